// The engine's main routine and command loop: it calls every subsystem below it.
#pragma once
#include "engine/loop/board_input.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/command_loop.h"
#include "engine/loop/engine_hooks.h"
#include "engine/loop/grid_edit.h"
#include "engine/loop/keys.h"
#include "engine/loop/path_choice.h"
#include "engine/loop/short_load.h"
