// Software renderer: raster, fonts, board, status panel, cube.
#pragma once
#include "engine/core/core.h"
