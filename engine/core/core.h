// Engine core: the candidate grid, sets, paths, undo, stopwatches and logging.
#pragma once
#include "engine/core/engine_lock.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/random.h"
#include "engine/core/selection.h"
#include "engine/core/set_names.h"
#include "engine/core/stopwatch.h"
#include "engine/core/transforms.h"
#include "engine/core/types.h"
#include "engine/core/undo_ring.h"
