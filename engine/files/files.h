// Puzzle files, settings files, dumps and text exchange.
#pragma once
#include "engine/core/core.h"
