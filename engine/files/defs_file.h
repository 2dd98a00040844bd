// The defs file "quelt.dfs" (fallback "queltbak.dfs"): one 808-byte record of
// program settings, read at start-up and written at exit.
#pragma once
#include "engine/core/defs_record.h"
#include "engine/core/types.h"

int load_defs();
void save_defs();

// The record as a fresh home starts it (the shipped "queltbak.dfs").
void defs_set_defaults(DefsRecord& d);
void encode_defs(const DefsRecord& d, u8* out);
void decode_defs(DefsRecord& d, const u8* in);
// Puts every field outside its range back to its default; logs each.
void check_defs(DefsRecord& d);
