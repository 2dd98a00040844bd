// What the chaotic search's files share: its clock, the status refresh of a
// running scan and the node cap of a retrace. Engine thread only.
#pragma once
#include "engine/core/types.h"

// Nodes a retrace tells apart: one bit each of a 32-bit mask.
enum : int { CHAOS_MAX_NODES = 32 };

// Milliseconds since start on the tick clock.
u64 chaos_elapsed_ms(u64 start);
// The status refresh of a running scan, due every CHAOS_STATUS_MS.
void chaos_status_due(int value);
// Node count of the current result's targets, at most CHAOS_MAX_NODES.
int chaos_target_nodes();
