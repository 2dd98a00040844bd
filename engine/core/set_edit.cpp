// The set-editing commands on the current pair of SetBits: toggling truths,
// links and candidates, the plane and family commands, clearing and swapping.
#include <cstdio>
#include <cstring>

#include "engine/core/cand_bitset.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/path_store_access.h"
#include "engine/core/set_names.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"

static void cursor_off() {
  g_cursor_mode = 0;
  update_board_cursor(0);
}

// Truth entry is tested first, so it wins when both mode bits are set. It rebuilds the mask and
// the grid marks before pushing the undo step, while the cover-group mode pushes first and then
// rebuilds.
void refresh_path_marks(u32 mode) {
  cursor_off();
  if (!g_path_count || !valid_path(g_cur_path)) return;
  if (mode & LOGIC_TRUTH_ENTRY) {
    path_mask_from_sets(g_cur_path);
    path_mask_to_grid(g_cur_path);
    undo_push(1, 1);
  } else if (mode & LOGIC_COVER_GROUPS) {
    undo_push(1, 1);
    path_mask_from_sets(g_cur_path);
    path_mask_to_grid(g_cur_path);
  }
}

// Flips one bit of the current mask, word c >> 5 and bit c & 31. Candidate 100 is word 3, bit 4,
// and the log calls it (2)r2c3. The undo step is pushed after the range check, so a rejected
// number leaves none and returns 0.
int toggle_mask_cand(int c) {
  if (c < 0 || c > NCANDS - 1) return 0;
  undo_push(1, 1);
  u32 bit = 1u << (c & 31);
  g_cur_mask[c >> 5] ^= bit;
  if (g_logic_opts & LOGIC_LOG_EDITS) {
    bool put = (g_cur_mask[c >> 5] & bit) != 0;
    log_fmt(put ? LOG_PLAIN : LOG_NOTICE, put ? "Put (%d)r%dc%d\n" : "Cut (%d)r%dc%d\n", c % 9 + 1,
            c / 81 + 1, c / 9 % 9 + 1);
  }
  g_request_a = REQA_GRID_EDITED;
  return 1;
}

// Cuts or puts the set's live candidates as a group instead of flipping each, so a partly marked
// set ends up uniform. With pair_only, just the picked and the hit candidate take part. Returns 1
// for a cut and 0 for a put or an invalid set, and pushes no undo step itself.
int toggle_set_cands(int set, int pair_only) {
  if (!valid_set(set)) return 0;
  int cands[9];
  int n = set_live_cands(set, cands);
  int take[9];
  int nt = 0, in_mask = 0;
  for (int k = 0; k < n; k++) {
    int c = cands[k];
    if (c < 0 || c >= NCANDS) continue;
    if (pair_only && c != g_pick_cand && c != g_hit_cand) continue;
    take[nt++] = c;
    if (g_cur_mask[c >> 5] & (1u << (c & 31))) in_mask++;
  }
  // Without pair_only and with four live candidates, three marked ones cut all four, while two
  // marked ones put the missing two.
  bool cut = in_mask > n / 2;
  for (int k = 0; k < nt; k++) {
    u32 bit = 1u << (take[k] & 31);
    if (cut) {
      g_cur_mask[take[k] >> 5] &= ~bit;
    } else {
      g_cur_mask[take[k] >> 5] |= bit;
    }
  }
  if (g_logic_opts & LOGIC_LOG_EDITS) {
    if (cut) {
      log_fmt(LOG_NOTICE, "Cut %d Can. from %s\n", n, truth_name(set));
    } else {
      log_fmt(LOG_PLAIN, "Put %d Can. in %s\n", n, truth_name(set));
    }
  }
  return cut ? 1 : 0;
}

// Returns the mode bits themselves, so test the result for non-zero, not for 1.
u32 entry_mode() { return g_logic_opts & (LOGIC_TRUTH_ENTRY | LOGIC_CAND_ENTRY); }

// Clears through the current pair's pointers, so what is wiped depends on where they were last
// pointed, the edit buffer or a stored path. The value 1 takes the truths, 2 the links, 3 both.
void clear_set_bits(int which) {
  if (which & 1) std::memset(g_base_bits, 0, SETBITS_BYTES);
  if (which & 2) std::memset(g_cover_bits, 0, SETBITS_BYTES);
}

// In candidate entry the sets stay as they are: cover is handed on as pair_only, the mask changes
// instead and 0 is returned. Otherwise the result tells whether the set is now on. Undo and
// clean-up are left to the caller, as in toggle_set_cmd.
int toggle_set(int set, int cover) {
  if (!valid_set(set)) return 0;
  if (g_logic_opts & LOGIC_CAND_ENTRY) {
    toggle_set_cands(set, cover);
    return 0;
  }
  u8* own = cover ? g_cover_bits : g_base_bits;
  u8* other = cover ? g_base_bits : g_cover_bits;
  // A set is a truth or a link, not both, so the opposite role goes before this one flips. Set 100
  // sits in byte 12, bit 4.
  setbit_off(other, set);
  own[set >> 3] ^= (u8)(1 << (set & 7));
  // Only the selection flag outlives the toggle.
  g_set_flags[set] &= SETF_SELECTED;
  return setbit_test(own, set) ? 1 : 0;
}

// A hand edit of the current path's truths: its kept chain (a solver step's
// order of truths, which the board and the status follow) no longer says
// what the truths are.
static void drop_edited_chain() {
  if (!valid_path(g_cur_path)) return;
  PathRecord& p = g_paths[g_cur_path];
  // The chain goes only when the current pair is this path's own storage. While the pointers stand
  // at the edit buffer, the stored truths are untouched and their chain still holds.
  if (g_base_bits == g_path_setbits + p.base_bits) p.flags &= ~(u32)PATH_CHAIN;
}

// The undo step comes before anything changes. Clean-up comes last because taking a truth away can
// leave links that touch no truth. In candidate entry the toggle changes only the mask, so the
// chain is kept.
void toggle_set_cmd(int set, int cover) {
  if (!valid_set(set)) return;
  undo_push(1, 1);
  if (!(g_logic_opts & LOGIC_CAND_ENTRY)) drop_edited_chain();
  toggle_set(set, cover);
  clean_busets();
}

// Candidate 100 is row 1, column 2, digit 1 counted from 0, which gives sets 10, 100 and 173 for
// families 0 to 2. Any other family value falls into the box case, so callers must keep to 0..3.
static int family_set_of(int c, int family) {
  int r = c / 81, col = c / 9 % 9, d = c % 9;
  switch (family) {
    case 0: return 9 * r + d;
    case 1: return 81 + 9 * col + d;
    case 2: return 162 + 9 * r + col;
    default: return 243 + 9 * box_of(r, col) + d;
  }
}

void toggle_family_of_selected(int family, int cover) {
  if (family < 0 || family > 3) return;
  undo_push(1, 1);
  if (!(g_logic_opts & LOGIC_CAND_ENTRY)) drop_edited_chain();
  for (int c = 0; c < NCANDS; c++)
    if (g_cand_sel[c]) toggle_set(family_set_of(c, family), cover);
  // Runs once, after the last toggle: in between, a link could lose its old truth before a new one
  // touching it is on.
  clean_busets();
}

// Takes the four sets through this candidate out of both roles. It pushes no undo step and leaves
// the path's chain flag alone.
void drop_cand_sets(int c) {
  if (c < 0 || c >= NCANDS) return;
  for (int f = 0; f < 4; f++) {
    int s = family_set_of(c, f);
    setbit_off(g_base_bits, s);
    setbit_off(g_cover_bits, s);
  }
}

// Fills the current pair from two lists, a null list counting as empty. The low nine bits of an
// entry are the set number, and a non-zero mask admits only covers whose flags share a bit with
// it. The result counts accepted cover entries, even those the truths then take away: with mask 0,
// covers 10 and 100 with truth 10 return 2 but leave only 100 as a link.
int fill_setbits(const i16* truths, int n, const i16* covers, int m, u32 mask) {
  clear_set_bits(3);
  int set_covers = 0;
  for (int i = 0; covers && i < m; i++) {
    int s = covers[i] & 0x1ff;
    if (!valid_set(s)) continue;
    if (mask && !(g_set_flags[s] & mask)) continue;
    setbit_on(g_cover_bits, s);
    set_covers++;
  }
  // Truths come second so that a set in both lists ends as a truth.
  for (int i = 0; truths && i < n; i++) {
    int s = truths[i] & 0x1ff;
    if (!valid_set(s)) continue;
    setbit_on(g_base_bits, s);
    setbit_off(g_cover_bits, s);
  }
  return set_covers;
}

void reset_edit_buffer() {
  // Must come before the clearing, which works through the pair's pointers and could otherwise
  // empty a stored path.
  point_pair_at_edit_buffer();
  clear_set_bits(3);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  for (u8& g : g_grid) g &= (u8)~GRID_PATH;
  for (u16& f : g_set_flags) f &= (u16)~SETF_SELECTED;
}

// Clears in two rounds, first the edit buffer with its marks, then the current path's stored pair
// and mask. With no valid current path, or one lacking either set array, it stops after the first
// round and the pair stays on the edit buffer.
void clear_all_logic(int request) {
  undo_push(1, 1);
  reset_edit_buffer();
  // The counts of the cleared logic go with it.
  g_kill = 0;
  g_assign_count = 0;
  if (!g_path_count || !valid_path(g_cur_path)) return;
  if (request) g_request_a = REQA_GRID_EDITED;
  PathRecord& p = g_paths[g_cur_path];
  if (!path_base(p) || !path_cover(p)) return;
  point_pair_at_path(g_cur_path);
  clear_set_bits(3);
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
  forget_path_logic(g_cur_path);
}

// Keeps the current path alone, moved into slot 0. With one path or none there is nothing to
// discard, and an invalid current number falls back to path 0.
void clean_edit_buffer() {
  if (g_path_count <= 1) return;
  int cur = valid_path(g_cur_path) ? g_cur_path : 0;
  const PathRecord& src = g_paths[cur];
  // The sets are copied out first because the writes below may land on the very bytes they come
  // from. A missing array yields empty sets.
  SetBits base{}, cover{};
  if (const u8* b = path_base(src)) std::memcpy(base.bytes, b, SETBITS_BYTES);
  if (const u8* c = path_cover(src)) std::memcpy(cover.bytes, c, SETBITS_BYTES);
  if (cur != 0) {
    g_paths[0] = src;
    g_path_sigs[0] = g_path_sigs[cur];
  }
  // Slot 0 may have just taken over another record's storage offsets, so it gets its own pair
  // again before the bits are written to the front of the storage.
  give_setbits(0);
  std::memcpy(g_path_setbits, base.bytes, SETBITS_BYTES);
  std::memcpy(g_path_setbits + SETBITS_BYTES, cover.bytes, SETBITS_BYTES);
  g_path_count = 1;
  g_cur_path = 0;
  g_setbits_next = SETBITS_PAIR;
  point_pair_at_path(0);
  g_redraw_request = 1;
  log_text("Cleaup Edit buffer\n", LOG_PLAIN);
}

void swap_path_base() {
  log_text("Swap path/base\n", LOG_INFO);
  if (g_path_count == 0) {
    g_path_count = 1;
    // Path 0 gets its own pair, so its base and cover never share bytes.
    give_setbits(0);
  }
  // Exchanges bytes, not pointers, so the current pair keeps its place in storage and a second
  // call brings the first sets back.
  u8 tmp[SETBITS_BYTES];
  std::memcpy(tmp, g_base_bits, SETBITS_BYTES);
  std::memcpy(g_base_bits, g_saved_base_bits.bytes, SETBITS_BYTES);
  std::memcpy(g_saved_base_bits.bytes, tmp, SETBITS_BYTES);
  std::memcpy(tmp, g_cover_bits, SETBITS_BYTES);
  std::memcpy(g_cover_bits, g_saved_cover_bits.bytes, SETBITS_BYTES);
  std::memcpy(g_saved_cover_bits.bytes, tmp, SETBITS_BYTES);
}

// Leaves two views of path n: the edit buffer holds the sets its lists give, links limited to
// those flagged SETF_COVER, while the current pair ends on the path's stored bits. g_cur_path does
// not change.
void path_lists_to_edit_buffer(int n) {
  if (!g_path_count || !valid_path(g_cur_path) || !valid_path(n)) return;
  const PathRecord& p = g_paths[n];
  point_pair_at_edit_buffer();
  clear_set_bits(3);
  int nb = base_list_len(p), nc = cover_list_len(p);
  for (int i = 0; i < nb; i++) {
    int s = g_base_lists[p.base_list + i] & 0x1ff;
    if (valid_set(s)) g_base_bits[s >> 3] ^= (u8)(1 << (s & 7));
  }
  for (int i = 0; i < nc; i++) {
    int s = g_cover_lists[p.cover_list + i] & 0x1ff;
    if (valid_set(s) && (g_set_flags[s] & SETF_COVER)) g_cover_bits[s >> 3] ^= (u8)(1 << (s & 7));
  }
  point_pair_at_path(n);
}

void edit_current_path(u32 mode) {
  cursor_off();
  if (!g_path_count || !valid_path(g_cur_path)) return;
  PathRecord& p = g_paths[g_cur_path];
  if (mode & LOGIC_TRUTH_ENTRY) {
    undo_push(1, 1);
    u8* cover = path_cover(p);
    // Only sets in the path's cover list are brought into line with their SETF_COVER flag. Other
    // bits of the cover array stay.
    if ((mode & LOGIC_AUTO) && cover) {
      int nc = cover_list_len(p);
      for (int i = 0; i < nc; i++) {
        int s = g_cover_lists[p.cover_list + i] & 0x1ff;
        if (!valid_set(s)) continue;
        if (g_set_flags[s] & SETF_COVER) {
          setbit_on(cover, s);
        } else {
          setbit_off(cover, s);
        }
      }
    }
  } else if (mode & LOGIC_CAND_ENTRY) {
    undo_push(1, 1);
    clear_set_bits(3);
    int nb = base_list_len(p);
    for (int i = 0; i < nb; i++) {
      int s = g_base_lists[p.base_list + i] & 0x1ff;
      if (valid_set(s)) setbit_on(g_base_bits, s);
    }
    int nc = cover_list_len(p), kept = 0;
    bool all = (g_link_view_opts & LINKV_ALL_COVERS) != 0;
    for (int i = 0; i < nc; i++) {
      i16 entry = g_cover_lists[p.cover_list + i];
      int s = entry & 0x1ff;
      if (!valid_set(s)) continue;
      if (!all && !(g_set_flags[s] & SETF_COVER)) continue;
      setbit_on(g_cover_bits, s);
      // Compacts the cover list in place and keeps each entry's upper bits. kept never passes i,
      // so nothing is overwritten before it is read: if entries 1 and 3 of five are dropped, 0, 2
      // and 4 move to 0, 1 and 2.
      g_cover_lists[p.cover_list + kept++] = entry;
    }
    p.cover_count = (i16)kept;
  }
}

// The plane commands: a whole RC, RCB, RN or CN plane through the picked candidate.
static void plane_command(int code) {
  undo_push(1, 1);
  drop_edited_chain();
  int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
  int ref_r = 9 * r + d, ref_c = 81 + 9 * c + d, ref_n = 162 + 9 * r + c;
  // Code 21 needs the most room, nine rows, nine columns and nine boxes of one digit. The other
  // planes take 18 sets.
  int sets[27];
  int n = 0;
  bool off = false;
  const char* text = "";
  int number = 0;
  switch (code) {
    case 20:
    case 21:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 9 * x + d;
        sets[n++] = 81 + 9 * x + d;
        if (code == 21) sets[n++] = 243 + 9 * x + d;
      }
      // The two sets crossing at the pick stand for the whole plane: when both are truths the
      // command removes it, otherwise it completes it. The boxes of code 21 have no say.
      off = setbit_test(g_base_bits, ref_r) && setbit_test(g_base_bits, ref_c);
      text = code == 20 ? "Set RC plane %d " : "Set RCB plane %d ";
      number = d + 1;
      break;
    case 22:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 9 * r + x;
        sets[n++] = 162 + 9 * r + x;
      }
      off = setbit_test(g_base_bits, ref_r) && setbit_test(g_base_bits, ref_n);
      text = "Set RN plane %d ";
      number = r + 1;
      break;
    default:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 81 + 9 * c + x;
        sets[n++] = 162 + 9 * x + c;
      }
      off = setbit_test(g_base_bits, ref_c) && setbit_test(g_base_bits, ref_n);
      text = "Set CN plane %d ";
      number = c + 1;
      break;
  }
  for (int i = 0; i < n; i++) {
    int s = sets[i];
    if (g_sets[s].live_count <= 0) continue;
    // The link role goes whether the plane is set or removed, so none of these sets is left as
    // truth and link at once.
    setbit_off(g_cover_bits, s);
    if (off) {
      setbit_off(g_base_bits, s);
    } else {
      setbit_on(g_base_bits, s);
    }
  }
  char line[64];
  int len = std::snprintf(line, sizeof line, text, number);
  std::snprintf(line + len, sizeof line - (size_t)len, "%s", off ? "off\n" : "on\n");
  log_text(line, off ? 0x1004 : 0x1000);
}

// code packs two numbers. code % 5 is the set family, or 4 for a clearing command, and code / 5
// the operation: 0 truths, 1 links, 2 selection. Code 7 thus toggles the picked cell's set as a
// link and code 14 clears the selection flags. Codes 20 to 23 are the planes, where the remainder
// picks the plane.
void apply_set_command(int code) {
  if (code < 0) return;
  int f = code % 5, op = code / 5;
  if (f == 4) {
    if (op == 2) {
      for (u16& fl : g_set_flags) fl &= (u16)~SETF_SELECTED;
    } else if (op == 0 && entry_mode()) {
      undo_push(1, 1);
      drop_edited_chain();
      clear_set_bits(3);
    } else if (op == 1 && entry_mode()) {
      undo_push(1, 1);
      clear_set_bits(2);
    }
    g_request_a = REQA_GRID_EDITED;
    return;
  }
  // Without a picked candidate there is no set to act on.
  if (g_pick_row < 0 || g_pick_row > 8 || g_pick_col < 0 || g_pick_col > 8 || g_pick_digit < 0 ||
      g_pick_digit > 8)
    return;
  int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
  int s = 0;
  switch (f) {
    case 0: s = 9 * r + d; break;
    case 1: s = 81 + 9 * c + d; break;
    case 2: s = 162 + 9 * r + c; break;
    default: s = 243 + 9 * box_of(r, c) + d; break;
  }
  // A truth or link command with no path yet starts from empty sets and marks and adds a path to
  // edit.
  if (!g_path_count && (code < 10 || op == 5)) {
    clear_set_bits(3);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    add_edit_path(0, 1);
  }
  int selected = 0;
  for (int k = 0; k < NCANDS; k++) selected += g_cand_sel[k] != 0;
  // Several selected candidates each toggle their own set of family f. With exactly one, the set s
  // worked out from the pick is used instead.
  if (selected > 1) {
    if (op != 0 && op != 1) return;
    if (entry_mode()) toggle_family_of_selected(f, op);
  } else if (selected == 1) {
    if (op == 2) {
      g_set_flags[s] ^= SETF_SELECTED;
    } else if (code >= 20 && code <= 23) {
      if (entry_mode()) plane_command(code);
    } else if (code > 14) {
      return;
    } else if ((op == 0 || op == 1) && entry_mode()) {
      toggle_set_cmd(s, op);
    }
  }
  g_request_a = REQA_GRID_EDITED;
}

void request_paths_redraw() {
  cursor_off();
  if (g_path_count) g_request_a = REQA_COVER_GROUPS;
}

// Marks the candidates held by truths or by V1, then checks the sets against the marks. A set with
// no live candidate loses both roles, and a link stays only if it holds a marked candidate. The
// marks must be complete before the second pass, since the truth that supports a link may have a
// higher number.
void clean_busets() {
  u8 marked[NCANDS] = {};
  for (int s = 0; s < NSETS; s++) {
    if (!setbit_test(g_base_bits, s)) continue;
    int cands[9];
    int m = set_live_cands(s, cands);
    for (int k = 0; k < m; k++)
      if (cands[k] >= 0 && cands[k] < NCANDS) marked[cands[k]] = 1;
  }
  int vcount = g_sets[SET_V1].live_count;
  if (vcount > 0) {
    int bit = -1;
    for (int k = 0; k < vcount; k++) {
      bit = next_bit(&g_set_bits[SET_V1], bit + 1);
      // live_count promised more bits than were found. The marks made so far are still used.
      if (bit < 0 || bit >= g_bit_count) {
        log_text("clean_busets: cbit\n", LOG_ERROR);
        break;
      }
      int cand = g_bit_cand[bit];
      if (cand >= 0 && cand < NCANDS) marked[cand] = 1;
    }
  }
  for (int s = 0; s < NSETS; s++) {
    bool in_base = setbit_test(g_base_bits, s), in_cover = setbit_test(g_cover_bits, s);
    if (!in_base && !in_cover) continue;
    int cands[9];
    int m = set_live_cands(s, cands);
    if (m == 0) {
      setbit_off(g_base_bits, s);
      setbit_off(g_cover_bits, s);
    } else if (in_base) {
      setbit_off(g_cover_bits, s);
    } else {
      bool hit = false;
      for (int k = 0; k < m && !hit; k++) hit = cands[k] >= 0 && cands[k] < NCANDS && marked[cands[k]];
      if (!hit) setbit_off(g_cover_bits, s);
    }
  }
}
