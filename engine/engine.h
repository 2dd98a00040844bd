// Everything the engine offers: one include for the program, tests and benchmarks.
#pragma once
#include "engine/host.h"
#include "engine/core/core.h"
#include "engine/search/search.h"
#include "engine/solver/solver.h"
#include "engine/files/files.h"
#include "engine/render/render.h"
#include "engine/loop/loop.h"
