// The hook table's entries, set to the floors above that answer them.
#pragma once

// Sets every entry; the engine's start and the tests' call it.
void fill_engine_hooks();
