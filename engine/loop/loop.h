// The engine's main routine and command loop: it calls every subsystem below it.
#pragma once
#include "engine/loop/command_loop.h"
#include "engine/loop/path_ops.h"
