// Puzzle files, settings files, dumps and text exchange.
#pragma once
#include "engine/core/core.h"
#include "engine/files/logic_settings.h"
