// Logic search: candidate bitsets, permutations, exact cover.
#pragma once
#include "engine/core/core.h"
#include "engine/search/dlx.h"
