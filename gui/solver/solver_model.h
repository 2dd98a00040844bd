// The solver window's documents, without the toolkit: the step list text with
// its styles and pick tables, the score, the time and count labels, the pick
// mapping, the settings clamps and enabling rules, and the logic selector tree
// model. The window turns them into controls; the tests read them directly.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/core/undo_ring.h"

// ---- Step list --------------------------------------------------------------

enum : int {
  LIST_PICK_LINES = 100,
  LIST_MAX_PATH_LINES = 99,
  SCORE_BINS = 32,
  SCORE_MAX_BIN = 31,
  PRINT_LINE_SIZE = 900,
  SMILE_FACES = 6,
};

enum ListColour : int { LIST_BLACK, LIST_RED, LIST_GREEN, LIST_BLUE, LIST_GREY };

// One run of text in one style. With font clear the font is left as it is.
struct ListPiece {
  std::string text;
  ListColour colour;
  bool font;
  bool bold;  // weight 700 and underlined
};

// A dump_text call: the text and its newline flag.
struct DumpLine {
  std::string text;
  int newline;
};

struct StepDocument {
  std::vector<ListPiece> pieces;
  std::string text;  // the pieces joined; positions index it
  // A window that has built no list yet picks from no lines.
  int step_line_starts[LIST_PICK_LINES] = {};
  int step_line_last = -1;
  int path_line_starts[LIST_PICK_LINES] = {};
  int path_line_count = 0;
  int path_region_end = 0;
  int histogram[SCORE_BINS] = {};
  int counted = 0;
  int truth_total = 0;
  int longest = 0;
  long perm_total = 0;
  double average = 0;
  // Face to show, -1 when the update leaves the face alone.
  int face = -1;
  // Apply Path: 1 enable, -1 disable, 0 leave.
  int apply = 0;
  char step_counter[32] = {};
  char path_counter[32] = {};
  char score[32] = {};  // the top 3 average, "not rated" for an unfinished solve
  // The Score box: truths used (singles left out), the largest step and the
  // average of the three largest, as "%d / %d / %s"; "not rated" for an
  // unfinished solve, empty while nothing is rated.
  char score_box[48] = {};
  std::vector<DumpLine> dump;
};

// One found path as the list shows it.
struct SnapshotPath {
  int truths;
  std::string name;
  std::string desc;
};

// What the window shows of the engine, copied at one moment under the engine
// lock: the window reads these copies and nothing else of the engine's, so
// a notice handled late shows the state it was sent for, whole.
struct SolverSnapshot {
  std::vector<StepPanel> steps;  // records 0..the last step
  int step_shown = 0;
  int step_total = 0;
  int path_count = 0;
  int cur_path = 0;
  std::vector<SnapshotPath> paths;  // the listed ones
  int found_count = 0;
  // step_matches_path(1) of the shown step.
  int match = 1;
  int bit_count = 0;
  int placed_count = 0;
  std::string logic_name;
};

// Copies the engine's state. The caller holds the engine lock, or runs while
// the engine thread waits for it.
void take_solver_snapshot(SolverSnapshot& s);
// The copy last handed over, and the handing over: either thread, each a
// moment under a small lock of their own.
void publish_solver_snapshot(std::shared_ptr<const SolverSnapshot> s);
std::shared_ptr<const SolverSnapshot> latest_solver_snapshot();

// Builds the step list of a snapshot for update type `type` (0, 1, 2, 3, 4,
// 7, 8); with print the dump lines too. show_notation is bit 5 of the solver
// options.
void build_step_document(const SolverSnapshot& s, int type, int print, bool show_notation, StepDocument& doc);
// The list's line before any step, of the technique name.
std::string first_list_text(const std::string& logic_name);

// "Time: %.2fms" below a second, else "Time: %.3fs".
std::string time_label(double ms);
std::string found_label(int paths);

// What a text position of the list picks.
struct ListPick {
  int kind;  // 0 nothing, 1 a path, 2 a step
  int index;
};
ListPick pick_for_position(const StepDocument& doc, int pos, int path_count);

// The go-to of a step pick: nothing when s is the selected step; else the
// step to load and whether the shown step then moves one further.
struct StepGoto {
  bool act;
  int target;
  int load;
  bool bump;
};
StepGoto plan_step_goto(int s, int selected, int last);

// Elapsed search time: ticks over the measured rate.
double ticks_to_ms(double ticks, u64 ticks_per_ms);

// ---- Settings ---------------------------------------------------------------

enum : int {
  FIELD_MIN_TRUTHS = 12301,
  FIELD_MAX_TRUTHS = 12302,
  FIELD_PERM_MIN = 12303,
  FIELD_PERM_MAX = 12304,
  FIELD_STEP_CANDS = 12305,
  FIELD_LINK_CANDS = 12306,
  FIELD_DEFER = 12307,
  FIELD_PATH_LIMIT = 12308,
};

// Number in text (base 10, C locale); 0 when it is not one.
int parse_field(const char* text);
// The value the field keeps; ids that are not fields return value.
int clamp_field(int id, int value);
// Characters field id takes: the digits of its largest value; 0 for ids
// that are not fields.
int field_max_length(int id);
// Clamps every solver field of the defs record into its field's range.
struct DefsRecord;
void clamp_solver_defs(DefsRecord& d);

struct TruthEnables {
  bool min_max;      // 12301, 12302
  bool perm_fields;  // 12303, 12304
  bool step_cands;   // 12305
  bool link_cands;   // 12306
  bool solve;
  bool manual_boxes;  // rank-0 box, truth-type radios, size boxes
  bool families;      // Rows, Columns, Cells, Boxes
};
TruthEnables truth_enables(bool full_interface, bool auto_box, int finder_mode, u32 active_options,
                           bool use_truth_types);

// ---- Logic selector trees -----------------------------------------------------

enum : int {
  TREE_USER1 = 0,
  TREE_USER2 = 1,
  TREE_DEFAULT = 2,
  TREE_MAX_CHILDREN = 999,
  // Icons: 0-3 method states, 4-8 branches, 9 fixed.
  ICON_BRANCH_OFF = 4,
  ICON_BRANCH_MIXED = 7,
  ICON_BRANCH_MIXED_PRIORITY = 8,
  ICON_FIXED = 9,
};

struct SelectorNode {
  int index;
  int level;
  int state;
  int icon;
  int parent;
  std::vector<int> children;
  std::string text;
  bool alive;
};

struct SelectorTree {
  std::vector<SelectorNode> nodes;
  int root = -1;
};

// Builds tree `which` from the catalogue positions 0..count-1: the Default
// tree from the catalogue, a user tree from its slots. Logs "settings oor\n"
// and "bad group\b".
void build_selector_tree(SelectorTree& t, int count, int which, const u16* slots);
// Icons and branch states from the item states.
void selector_tree_icons(SelectorTree& t);
// The right-click cycle on the selected items and their branches.
void selector_tree_cycle(SelectorTree& t, const std::vector<int>& selected);
// Writes the tree into user and active: slot 0 the root, then depth first.
// Returns 0, or -1 after "bad root id\n" / "tree too loong\n".
int selector_tree_read(const SelectorTree& t, u16* user, std::atomic<u16>* active, int count);
// Moves dragged after a sibling, or first under its parent when dropped on
// the parent. False when the drop changes nothing.
bool selector_tree_move(SelectorTree& t, int dragged, int drop);
// Depth-first order of the live nodes, root first (the tree's display order).
std::vector<int> selector_tree_order(const SelectorTree& t);
