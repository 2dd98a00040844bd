// The set-line router of the shown path: whether the straight set lines of
// its truths and links would cross candidate glyphs (then the candidates
// lean in the spread layout), and the route grid marks of its lines.
#pragma once
#include "engine/core/path_store.h"
#include "engine/core/types.h"

// Links take part in the router only with this role bit.
enum : u8 { SET_ROLE_ROUTED = 0x08 };
// Defs interface option that forces the spread layout on.
enum : u32 { INTERFACE_SPREAD = 0x40000 };

// Per candidate slot (cell * 9 + 3 * slot row + slot column): bit 1 crossed by
// a horizontal line, bit 2 by a vertical one; and the set number that
// stamped it last.
extern u8 g_slot_lines[NCANDS];
extern u16 g_slot_stamp[NCANDS];

int route_path_sets(PathRecord* path);
void mark_path_routes(PathRecord* path);
int sets_collide(const i16* sets, int count, int covers);
void route_sets(const i16* sets, int count, int covers);
