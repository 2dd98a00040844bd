#include "gui/solver/solver_model.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/cand_bitset.h"
#include "engine/core/log.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store.h"
#include "engine/core/settings_ranges.h"
#include "engine/core/undo_ring.h"
#include "engine/files/defs_file.h"
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/solver/method_catalogue.h"
#include "engine/solver/path_record.h"
#include "engine/solver/step_solver.h"

// ---- Step list --------------------------------------------------------------

enum : int { STEP_LEFT_OUT = 0x1, STEP_SOLVED = 0x2, STATE_PREFERRED = 2 };

namespace {

struct Writer {
  StepDocument& doc;
  bool print;
  std::string line;  // the print line buffer

  void put(const std::string& s, ListColour c, bool font = false, bool bold = false) {
    doc.pieces.push_back({s, c, font, bold});
    doc.text += s;
    if (print && line.size() < PRINT_LINE_SIZE)
      line.append(s, 0, std::min(s.size(), (size_t)PRINT_LINE_SIZE - line.size()));
  }
  int pos() const { return (int)doc.text.size(); }
  void flush() {
    if (!line.empty()) doc.dump.push_back({line, 0});
    line.clear();
  }
};

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

int face_for(int size) { return std::min(std::max(size - 1, 0), SMILE_FACES - 1); }

std::string caption(const StepPanel& r) { return fmt("%s ", r.title); }
ListColour caption_colour(const StepPanel& r) { return r.state == STATE_PREFERRED ? LIST_RED : LIST_BLACK; }

}  // namespace

void take_solver_snapshot(SolverSnapshot& s) {
  s.step_shown = g_step_shown;
  s.step_total = g_step_total;
  const int last = std::min(g_step_total, (int)UNDO_SLOTS - 1);
  s.steps.assign(g_step_panels, g_step_panels + std::max(last + 1, 0));
  s.path_count = g_path_count;
  s.cur_path = g_cur_path;
  const int n = std::clamp(g_path_count, 0, (int)LIST_MAX_PATH_LINES);
  s.paths.resize(n);
  for (int j = 0; j < n; j++) {
    s.paths[j].truths = g_path_truth_counts[j];
    s.paths[j].name.assign(g_path_names[j], strnlen(g_path_names[j], PATH_NAME_SIZE));
    if (j < LISTED_PATHS) s.paths[j].desc.assign(g_path_desc[j], strnlen(g_path_desc[j], PATH_DESC_SIZE));
    else s.paths[j].desc.clear();
  }
  s.found_count = g_shs_found_count;
  const int shown = std::clamp(g_step_shown, 0, (int)UNDO_SLOTS - 1);
  s.match = g_step_panels[shown].truths == 0 ? 1 : step_matches_path(1);
  s.bit_count = g_bit_count;
  s.placed_count = g_placed_count;
  s.logic_name.assign(g_logic_name, strnlen(g_logic_name, LOGIC_NAME_SIZE));
}

static std::mutex s_snapshot_lock;
static std::shared_ptr<const SolverSnapshot> s_latest;

void publish_solver_snapshot(std::shared_ptr<const SolverSnapshot> s) {
  std::lock_guard<std::mutex> hold(s_snapshot_lock);
  s_latest = std::move(s);
}

std::shared_ptr<const SolverSnapshot> latest_solver_snapshot() {
  std::lock_guard<std::mutex> hold(s_snapshot_lock);
  return s_latest;
}

static void write_paths(Writer& w, const SolverSnapshot& s) {
  StepDocument& doc = w.doc;
  doc.apply = 1;
  if (w.print) w.flush();
  const int n = std::min((int)s.paths.size(), (int)LIST_MAX_PATH_LINES);
  for (int j = 0; j < n; j++) {
    const SnapshotPath& p = s.paths[j];
    doc.path_line_starts[j] = w.pos();
    doc.path_line_count = j + 1;
    w.put(fmt("%d) T%d %s = ", j + 1, p.truths, p.name.c_str()), j == s.cur_path ? LIST_BLUE : LIST_GREY);
    w.put(fmt("%s\n", p.desc.c_str()), LIST_GREEN);
    if (w.print) w.flush();
  }
  doc.path_region_end = w.pos() - 1;
}

void build_step_document(const SolverSnapshot& s, int type, int print, bool show_notation, StepDocument& doc) {
  doc.pieces.clear();
  doc.text.clear();
  doc.dump.clear();
  std::memset(doc.step_line_starts, 0, sizeof doc.step_line_starts);
  std::memset(doc.path_line_starts, 0, sizeof doc.path_line_starts);
  std::memset(doc.histogram, 0, sizeof doc.histogram);
  doc.step_line_last = -1;
  doc.path_line_count = 0;
  doc.path_region_end = 0;
  doc.counted = doc.truth_total = doc.longest = 0;
  doc.perm_total = 0;
  doc.face = -1;
  doc.apply = 0;
  const int cur = s.step_shown, last = std::min(s.step_total, (int)s.steps.size() - 1);
  const int match = s.match;
  std::snprintf(doc.step_counter, sizeof doc.step_counter, "%d of %d", cur + 1, last + 1);
  // A step without paths shows none: "0 of 0".
  std::snprintf(doc.path_counter, sizeof doc.path_counter, "%d of %d", std::min(s.cur_path + 1, s.path_count),
                s.path_count);
  if (s.path_count < 1) doc.apply = -1;

  Writer w{doc, print != 0, {}};
  bool solved = false;
  for (int k = 0; k <= last; k++) {
    const StepPanel& r = s.steps[k];
    if (r.kind & STEP_SOLVED) solved = true;
    doc.perm_total += r.perm_count;
    const int size = r.truths;
    if (k < last && !(r.kind & STEP_LEFT_OUT)) {
      const int bin = std::min(std::max(size, 0), (int)SCORE_MAX_BIN);
      doc.counted++;
      doc.truth_total += bin;
      doc.histogram[bin]++;
      doc.longest = std::max(doc.longest, size);
    }
    if (k < LIST_PICK_LINES) {
      doc.step_line_starts[k] = w.pos();
      doc.step_line_last = k;
    }
    w.line.clear();
    w.put(fmt("%2d [%d.%d] ", k + 1, r.placed, r.live), LIST_BLACK, true);
    if (k < cur) {
      w.put(caption(r), caption_colour(r));
      w.put(fmt("%s\n", r.description), LIST_GREEN);
    } else if (k == cur) {
      const int m = size == 0 ? 1 : match;
      if (r.kind & STEP_SOLVED) {
        w.put(caption(r), caption_colour(r), true, true);
        if (type != SHS_UPDATE_STEP_SHOWN) doc.face = face_for(size);
        w.put("Solved\n", LIST_RED, true);
      } else if (std::strncmp(r.title, "----", 4) == 0) {
        w.put(fmt("%s", r.title), LIST_BLACK, true);
        w.put(" -- Find/Solve?\n", LIST_BLACK);
      } else {
        w.put(caption(r), caption_colour(r), true, true);
        if (type != SHS_UPDATE_STEP_SHOWN) doc.face = face_for(size);
        w.put(fmt("%s\n", r.description), LIST_GREEN, true);
        if (show_notation && (type != SHS_UPDATE_STEP_SHOWN || print)) {
          if (m == 0) {
            w.put(fmt("%s\n", r.text), LIST_BLUE);
          } else {
            w.put(s.path_count >= 2 ? " -- Find/Apply/Solve?\n" : " -- Find/Solve?\n", LIST_BLUE);
            if (print) w.put(fmt("%s\n", r.description), LIST_BLUE);
          }
        }
        if (s.path_count >= 2) write_paths(w, s);
      }
    } else if (k < last) {
      w.put(caption(r), caption_colour(r));
      if (r.kind & STEP_SOLVED) w.put("Solved\n", LIST_RED);
      else w.put(fmt("%s\n", r.description), LIST_GREEN);
    } else {
      const bool solving = type == SHS_UPDATE_STEP_SHOWN && !print;
      w.put(solving ? " -- Solving\n" : " -- Find/Solve?\n", solving ? LIST_RED : LIST_BLACK);
    }
    if (print && k < last && ((r.kind & STEP_LEFT_OUT) || size != 0)) w.flush();
    w.line.clear();
  }

  const int n = doc.counted ? doc.counted : 1;
  doc.average = top_n_average(doc.histogram, 3);
  // A solve that ended without the solution rates nothing.
  if (last >= 0 && (s.steps[last].kind & STEP_KIND_UNFINISHED)) doc.average = RATING_NONE;
  if (type == SHS_UPDATE_STEP_SHOWN) doc.face = face_for(doc.longest);
  format_rating(doc.score, (int)sizeof doc.score, "%3.2f", doc.average);
  if (doc.average < 0)
    std::snprintf(doc.score_box, sizeof doc.score_box, "%s", doc.score);
  else if (doc.truth_total > 0 || solved)
    std::snprintf(doc.score_box, sizeof doc.score_box, "%d / %d / %s", doc.truth_total, doc.longest, doc.score);
  else
    doc.score_box[0] = 0;
  if (print) {
    doc.dump.push_back({fmt("\nSCORE: Truths: total=%d, longest=%d, top 3 avg.=%s Perms: total=%ld avg.=%3.2f\n",
                            doc.truth_total, doc.longest, doc.score, doc.perm_total, (double)doc.perm_total / n),
                        1});
    for (int r = 0; r < last; r++) {
      const StepPanel& p = s.steps[r];
      if (p.truths == 0) continue;
      doc.dump.push_back({fmt("%2d pith[%2d] %s => (%s)\n", r + 1, p.truths, p.text, p.description), 0});
    }
  }
}

std::string first_list_text(const std::string& logic_name) {
  const char* name = logic_name.c_str();
  if (name[0] == 0 || std::strncmp(name, "----", 4) == 0) return fmt("[--] %d. %s\n", 1, name);
  return fmt("[%3d] %d. %s  (Apply, All, Solve)\n", 0, 1, name);
}

std::string time_label(double ms) {
  return ms < 1000.0 ? fmt("Time: %.2fms", ms) : fmt("Time: %.3fs", ms / 1000.0);
}

std::string found_label(int paths) { return fmt("Found: %d paths", paths); }

ListPick pick_for_position(const StepDocument& doc, int pos, int path_count) {
  if (doc.path_line_count > 0 && pos > doc.path_line_starts[0] && pos < doc.path_region_end) {
    int j = doc.path_line_count - 1;
    for (int i = 0; i < doc.path_line_count - 1; i++)
      if (doc.path_line_starts[i + 1] > pos) {
        j = i;
        break;
      }
    if (j + 1 <= path_count) return {1, j};
  }
  int s = 0;
  for (int k = 0; k <= doc.step_line_last; k++)
    if (doc.step_line_starts[k] < pos) s = k;
  return {2, s};
}

StepGoto plan_step_goto(int s, int selected, int last) {
  if (s == selected) return {false, 0, 0, false};
  const int t = std::min(s, last);
  if (s >= last && t != 0) return {true, t, t - 1, true};
  return {true, t, t, false};
}

double ticks_to_ms(double ticks, u64 ticks_per_ms) {
  return ticks_per_ms ? ticks / (double)ticks_per_ms : 0.0;
}

// ---- Settings ---------------------------------------------------------------

int parse_field(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text) return 0;
  return (int)std::clamp(v, -1000000L, 1000000L);
}

static const struct {
  int id;
  const SettingRange& range;
} field_ranges[] = {
    {FIELD_MIN_TRUTHS, RANGE_MIN_TRUTHS},     {FIELD_MAX_TRUTHS, RANGE_MAX_TRUTHS},
    {FIELD_PERM_MIN, RANGE_PERM_MIN},         {FIELD_PERM_MAX, RANGE_PERM_MAX},
    {FIELD_STEP_CANDS, RANGE_NEW_CANDS_STEP}, {FIELD_LINK_CANDS, RANGE_NEW_CANDS_LINK},
    {FIELD_DEFER, RANGE_DEFER},               {FIELD_PATH_LIMIT, RANGE_PATH_LIMIT},
};

int clamp_field(int id, int value) {
  for (const auto& f : field_ranges)
    if (f.id == id) return f.range.clamp(value);
  return value;
}

int field_max_length(int id) {
  for (const auto& f : field_ranges)
    if (f.id == id) return std::snprintf(nullptr, 0, "%d", f.range.hi);
  return 0;
}

void clamp_solver_defs(DefsRecord& d) {
  d.shs_min_truths = (u8)clamp_field(FIELD_MIN_TRUTHS, d.shs_min_truths);
  d.shs_max_truths = (u8)clamp_field(FIELD_MAX_TRUTHS, d.shs_max_truths);
  d.shs_perm_min = (i16)clamp_field(FIELD_PERM_MIN, d.shs_perm_min);
  d.shs_perm_max = (i16)clamp_field(FIELD_PERM_MAX, d.shs_perm_max);
  d.shs_new_cands_step = (u8)clamp_field(FIELD_STEP_CANDS, (i8)d.shs_new_cands_step);
  d.shs_new_cands_link = (u8)clamp_field(FIELD_LINK_CANDS, (i8)d.shs_new_cands_link);
  d.shs_defer_size = (u8)clamp_field(FIELD_DEFER, d.shs_defer_size);
  d.shs_path_limit = (u8)clamp_field(FIELD_PATH_LIMIT, d.shs_path_limit);
}

enum : int { FINDER_PERMUTATION = 3 };
enum : u32 { OPT_LINK_WIDTH = 0x40, OPT_NEXT_LINK_WIDTHS = 0x80 };

TruthEnables truth_enables(bool full_interface, bool auto_box, int finder_mode, u32 active_options,
                           bool use_truth_types) {
  const bool manual = full_interface && !auto_box;
  const bool perm = manual && finder_mode == FINDER_PERMUTATION;
  TruthEnables e;
  e.min_max = manual;
  e.perm_fields = perm;
  e.step_cands = perm && (active_options & OPT_LINK_WIDTH);
  e.link_cands = perm && (active_options & OPT_NEXT_LINK_WIDTHS);
  e.solve = !manual;
  e.manual_boxes = manual;
  e.families = !auto_box && use_truth_types;
  return e;
}

// ---- Logic selector trees -----------------------------------------------------

static const char* const root_titles[3] = {"User 1 Settings", "User 2 Settings", "Default Settings"};

static int add_node(SelectorTree& t, int parent, int index, int level, int state, const char* text, int icon) {
  SelectorNode n{index, level, state, icon, parent, {}, text, true};
  t.nodes.push_back(n);
  const int id = (int)t.nodes.size() - 1;
  if (parent >= 0) t.nodes[parent].children.push_back(id);
  return id;
}

void build_selector_tree(SelectorTree& t, int count, int which, const u16* slots) {
  t.nodes.clear();
  t.root = -1;
  int category = -1, group = -1, recent = -1;
  count = std::min(count, (int)SELECTOR_SLOTS);
  for (int i = 0; i < count; i++) {
    int index, state;
    if (which == TREE_DEFAULT || !slots) {
      index = i;
      state = METHOD_FIND;
    } else {
      index = slots[i] >> SLOT_STATE_BITS;
      state = slots[i] & SLOT_STATE_MASK;
      if (index >= count) {
        log_text("settings oor\n", 3);
        index = 0;
      }
    }
    const LogicMethod& m = g_method_table[index];
    if (m.id == 0 && i != 0) state = METHOD_FIXED;
    const int level = m.level & 7;
    // A stray root entry (a repaired slot) goes under the root like a method.
    if (level == 0 && t.root >= 0) {
      add_node(t, t.root, index, m.level, state, m.name, 0);
      continue;
    }
    switch (level) {
      case 0:
        t.root = recent = add_node(t, -1, index, 0, state, root_titles[std::clamp(which, 0, 2)], ICON_BRANCH_OFF);
        break;
      case 1:
        if (t.root < 0) continue;
        category = recent = add_node(t, t.root, index, m.level, state, m.name, ICON_BRANCH_OFF);
        group = -1;
        break;
      case 2:
        if (category < 0) continue;
        group = recent = add_node(t, category, index, m.level, state, m.name, ICON_BRANCH_OFF);
        break;
      case 4:
        if (t.root >= 0) add_node(t, t.root, index, m.level, state, m.name, 0);
        break;
      case 5:
        if (category >= 0) add_node(t, category, index, m.level, state, m.name, 0);
        break;
      case 6:
        if (group >= 0) add_node(t, group, index, m.level, state, m.name, 0);
        break;
      case 7:
        if (recent >= 0) add_node(t, recent, index, m.level, state, m.name, 0);
        break;
      default:
        log_text("bad group\b", 3);
        selector_tree_icons(t);
        return;
    }
  }
  selector_tree_icons(t);
}

// Returns the mask of states below node (or of the node itself when childless).
static int node_icons(SelectorTree& t, int id, int depth) {
  SelectorNode& n = t.nodes[id];
  int mask = 0;
  if (depth < 3) {
    int seen = 0;
    for (int c : n.children) {
      if (!t.nodes[c].alive) continue;
      if (++seen > TREE_MAX_CHILDREN) break;
      const int m = node_icons(t, c, depth + 1);
      mask |= m;
    }
  }
  const int s = n.state;
  if (s == METHOD_FIXED) {
    n.icon = ICON_FIXED;
    return mask ? mask : 1 << s;
  }
  if (n.icon >= 0 && n.icon < ICON_BRANCH_OFF) {
    n.icon = s > 9 ? 0 : s;
    return mask ? mask : 1 << (s & 31);
  }
  if (n.icon < 0) return mask ? mask : 1 << (s & 31);
  if (mask == 0) mask = 1 << (s & 31);
  if (mask == 1 || mask == 2 || mask == 4 || mask == 8) {
    int l = 0;
    while ((1 << l) != mask) l++;
    n.state = l;
    n.icon = l + ICON_BRANCH_OFF;
  } else if (mask == 1 << (s & 31)) {
    n.icon = s < 6 ? s + ICON_BRANCH_OFF : ICON_BRANCH_OFF;
  } else {
    n.icon = (mask & (1 << METHOD_PRIORITY)) ? ICON_BRANCH_MIXED_PRIORITY : ICON_BRANCH_MIXED;
  }
  return mask;
}

void selector_tree_icons(SelectorTree& t) {
  if (t.root >= 0) node_icons(t, t.root, 0);
}

static void set_state_below(SelectorTree& t, int id, int state, int depth) {
  SelectorNode& n = t.nodes[id];
  if (n.state != METHOD_FIXED) n.state = state;
  if (depth >= 3) return;
  int seen = 0;
  for (int c : n.children) {
    if (!t.nodes[c].alive) continue;
    if (++seen > TREE_MAX_CHILDREN) break;
    set_state_below(t, c, state, depth + 1);
  }
}

void selector_tree_cycle(SelectorTree& t, const std::vector<int>& selected) {
  if (selected.empty()) return;
  const int s = t.nodes[selected[0]].state;
  if (s == METHOD_FIXED) return;
  const int next = s < METHOD_PRIORITY ? s + 1 : METHOD_OFF;
  for (int id : selected) set_state_below(t, id, next, 0);
  selector_tree_icons(t);
}

static int slot_of(const SelectorNode& n) { return (n.index & 0xFF) * 64 + n.state; }

static bool read_below(const SelectorTree& t, int id, int depth, u16* user, std::atomic<u16>* active, int& next,
                       int count) {
  int seen = 0;
  for (int c : t.nodes[id].children) {
    if (!t.nodes[c].alive) continue;
    if (++seen > TREE_MAX_CHILDREN) break;
    if (next < SELECTOR_SLOTS) {
      user[next] = (u16)slot_of(t.nodes[c]);
      active[next].store((u16)slot_of(t.nodes[c]));
    }
    next++;
    if (next > count || next >= SELECTOR_SLOTS) {
      log_text("tree too loong\n", 3);
      return false;
    }
    if (depth < 2 && !read_below(t, c, depth + 1, user, active, next, count)) return false;
  }
  return true;
}

int selector_tree_read(const SelectorTree& t, u16* user, std::atomic<u16>* active, int count) {
  if (t.root < 0) return -1;
  const SelectorNode& root = t.nodes[t.root];
  if ((root.index & 0xFF) != 0) {
    log_text("bad root id\n", 3);
    return -1;
  }
  user[0] = (u16)slot_of(root);
  active[0].store((u16)slot_of(root));
  if (count < 1) {
    log_text("tree too loong\n", 3);
    return -1;
  }
  int next = 1;
  return read_below(t, t.root, 0, user, active, next, count) ? 0 : -1;
}

bool selector_tree_move(SelectorTree& t, int dragged, int drop) {
  if (dragged < 0 || drop < 0 || dragged == t.root || dragged == drop) return false;
  const int parent = t.nodes[dragged].parent;
  if (parent < 0) return false;
  std::vector<int>& kids = t.nodes[parent].children;
  if (t.nodes[drop].parent == parent) {
    kids.erase(std::find(kids.begin(), kids.end(), dragged));
    kids.insert(std::find(kids.begin(), kids.end(), drop) + 1, dragged);
    return true;
  }
  if (drop == parent) {
    kids.erase(std::find(kids.begin(), kids.end(), dragged));
    kids.insert(kids.begin(), dragged);
    return true;
  }
  return false;
}

static void order_below(const SelectorTree& t, int id, std::vector<int>& out) {
  out.push_back(id);
  for (int c : t.nodes[id].children)
    if (t.nodes[c].alive) order_below(t, c, out);
}

std::vector<int> selector_tree_order(const SelectorTree& t) {
  std::vector<int> out;
  if (t.root >= 0) order_below(t, t.root, out);
  return out;
}
