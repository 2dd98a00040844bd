// Solvers, generator, method catalogue and classification.
#pragma once
#include "engine/core/core.h"
