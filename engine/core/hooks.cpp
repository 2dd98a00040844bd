/*
 * Defines the hook table; as static storage, its entries start null.
 */
#include "engine/core/hooks.h"

EngineHooks g_hooks;
