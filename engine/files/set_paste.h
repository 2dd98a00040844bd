// Pasted logic: braced set groups, ribbon and nrctz truth names, and Eureka
// chains, read from g_paste_buf on the engine thread. An accepted paste
// becomes the only path of the path store.
#pragma once
#include "engine/core/types.h"

enum : int {
  // Entries of each collected list.
  PASTE_LIST_MAX = 328,
  // Longest braced group, chain text and chain token read.
  SET_GROUP_MAX = 323,
  CHAIN_TEXT_MAX = 1700,
  CHAIN_TOKEN_MAX = 61,
  // Set-name log lines of one paste before a summary takes their place.
  PASTE_LOG_NAMES_MAX = 60,
};

extern i32 g_paste_truth_count;
extern i32 g_paste_link_count;
// The set indices the current paste collected.
extern i16 g_paste_truths[PASTE_LIST_MAX];
extern i16 g_paste_links[PASTE_LIST_MAX];

// 729 candidate bits, one per candidate number.
struct CandSet {
  u64 w[12];
};

int paste_sets(int all_truths);
int parse_set_group(const char* group, i16* truths, i16* links, int all_truths);
int report_bad_sets(const i16* truths, const i16* links, int ntruths, int nlinks);
int paste_ribbon();
int paste_nrctz();
// Clears g_stop_request and runs paste_eureka(mode).
int paste_chain(int mode);
// Mode bit 0: as it is (no clean-up); bit 1: add the current path's truths.
int paste_eureka(int mode);
// The node at or next to pos (searching by step) into bits: the number of
// candidates it names, 0 when it names none.
int parse_cand_group(const char* text, int pos, int step, CandSet* bits);
const char* copy_chain_token(const char* text, char* out, char delimiter);
int group_letters_ok(const char* text, char a, char b);
void paste_nice_loop();

