// The engine-wide 64-bit linear congruential generator.
#pragma once
#include "engine/core/types.h"

extern u64 g_rng_state;

void seed_random(u64 v);
// Advances the state and returns a draw below n (n > 0).
u32 rng_below(u32 n);
