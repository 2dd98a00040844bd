// Puzzle files, settings files, dumps and text exchange.
#pragma once
#include "engine/core/core.h"
#include "engine/files/defs_file.h"
#include "engine/files/explorer_cases.h"
#include "engine/files/explorer_files.h"
#include "engine/files/file_io.h"
#include "engine/files/image_export.h"
#include "engine/files/logic_settings.h"
#include "engine/files/puzzle_clipboard.h"
#include "engine/files/puzzle_file.h"
#include "engine/files/puzzle_settings.h"
