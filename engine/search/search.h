// Logic search: candidate bitsets, permutations, exact cover.
#pragma once
#include "engine/core/core.h"
#include "engine/search/cand_bits.h"
#include "engine/search/als.h"
#include "engine/search/unique_rects.h"
#include "engine/search/aur_dlx.h"
#include "engine/search/dlx.h"
#include "engine/search/perms.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/exact_cover.h"
#include "engine/search/fast_index.h"
#include "engine/search/fast_finders.h"
