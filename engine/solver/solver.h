// Solvers, generator, method catalogue and classification.
#pragma once
#include "engine/core/core.h"
#include "engine/solver/method_catalogue.h"
