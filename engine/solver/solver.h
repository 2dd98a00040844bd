// Solvers, generator, method catalogue and classification.
#pragma once
#include "engine/core/core.h"
#include "engine/solver/backtrack.h"
#include "engine/solver/classifier.h"
#include "engine/solver/finder_schedule.h"
#include "engine/solver/generator.h"
#include "engine/solver/method_catalogue.h"
#include "engine/solver/orig_givens.h"
#include "engine/solver/path_record.h"
#include "engine/solver/puzzle_checks.h"
#include "engine/solver/random_grid.h"
#include "engine/solver/result_text.h"
#include "engine/solver/step_solver.h"
