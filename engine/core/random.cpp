/*
 * Equal seeds give equal draw sequences, taken from state bits 21 to 52.
 */
#include "engine/core/random.h"

u64 g_rng_state = 1;

void seed_random(u64 v) { g_rng_state = v; }

u32 rng_below(u32 n) {
  g_rng_state = g_rng_state * 6364136223846793005ull + 1u;
  return (u32)(g_rng_state >> 21) % n;
}
