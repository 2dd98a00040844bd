// Software renderer: raster, fonts, board, status panel, cube.
#pragma once
#include "engine/core/core.h"
#include "engine/render/board_painter.h"
#include "engine/render/fonts.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/route_grid.h"
#include "engine/render/shared_counters.h"
#include "engine/render/status_panel.h"
#include "engine/render/view_handover.h"
