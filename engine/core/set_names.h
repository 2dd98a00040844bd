// Names of sets and candidates: the three-character set names in both
// notations, the candidate tags, the parser of a set name and the braced
// set-group text.
#pragma once
#include "engine/core/types.h"

enum : int {
  // parse_set_name's result for a text that is not one set name.
  SET_NAME_BAD = 511,
  // Characters parse_set_name looks at.
  SET_NAME_SCAN = 20,
  // Bit of a set argument that selects the lower-case (link) letter.
  SET_NAME_LOWER = (int)0x80000000u,
  // Flags of cand_tag.
  CAND_TAG_BIT = 1,
  CAND_TAG_ASSIGN = 2,
  CAND_TAG_BARE = 4,
  // Mode bit of cand_code: the number is a live-candidate bit.
  CAND_CODE_BIT = 0x1000,
  // Flags of write_set_group.
  GROUP_LOWER = 1,
  GROUP_NO_KEY = 2,
  GROUP_NO_BRACES = 4,
};

// Each routine returning text uses a buffer of its own per thread, overwritten
// by the next call on that thread.
const char* set_name(int i);
const char* truth_name(int i);
const char* link_name(int i);
const char* set_name_dh(int i);
const char* link_name_dh(int i);
const char* cand_tag(int c, int flags);
const char* cand_tag_sp(int c, int ch);
const char* cand_name_checked(int c, int flags);
// Writes 2, 4 or 6 characters without a terminating zero; returns the count,
// 0 for a candidate above 728 or a bit with no candidate.
int cand_code(char* buf, int c, int ch, int mode);
// Set index of the text, or 511. Results above 325 name no set (V13 and up):
// callers must reject them.
int parse_set_name(const char* text, const char** end, int base);
// Writes the braced group text of n sets into out (out_size bytes with its
// terminating zero). Returns the text length, or -1 when it would not fit,
// leaving out untouched. Indices above 325 are skipped.
int write_set_group(const i16* list, int n, char* out, int out_size, int flags);
