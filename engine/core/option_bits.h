// Names of the bits of the shared mailbox and option words. The GUI sets
// them and the engine tests them; both sides use these names, never the
// bare values, since the values are also what the settings block and the
// defs file store.
#pragma once
#include <initializer_list>

#include "engine/core/types.h"

// g_request_a: one-shot requests. translate_request_a serves the first bit
// it finds, in its own order; the work bits stay in the word for the pass.
enum : u32 {
  REQA_PASTE_NICE_LOOP = 0x1,
  // "*Solve by Backtrack": count the solutions.
  REQA_BACKTRACK = 0x2,
  // SOLVE: a work bit.
  REQA_SOLVE = 0x4,
  // Path operation 5: reduce the links, then search the cover groups.
  // The GUI reads it as "redraw the paths" ("*Find Cover Groups").
  REQA_COVER_GROUPS = 0x8,
  // Set by the engine after a paste or an undo: the next pass skips the
  // basic check.
  REQA_SKIP_CHECK = 0x10,
  // "Truth/Link Solution or Logic" paste.
  REQA_PASTE_SETS = 0x20,
  // "Ribbon/Perm Notation" paste.
  REQA_PASTE_RIBBON = 0x40,
  // Truths pasted in nrctz notation.
  REQA_PASTE_NRCTZ = 0x80,
  // "Quick Edit Current Puzzle".
  REQA_QUICK_EDIT = 0x100,
  // "Clear and Edit New Puzzle".
  REQA_NEW_GRID = 0x200,
  // Candidate editor: "Save and Exit (Enter)".
  REQA_EDITOR_SAVE = 0x400,
  // Candidate editor: "Abort and Exit (Escape)".
  REQA_EDITOR_ABORT = 0x800,
  // Grid edited: store or update the edit path. The GUI sends it to have
  // the current logic re-evaluated. A work bit.
  REQA_GRID_EDITED = 0x1000,
  // Eureka chain pastes, served as paste_chain(0) .. paste_chain(3).
  REQA_PASTE_EUREKA_CLEAN = 0x4000,  // "Paste Eureka Notation, Cleanup"
  REQA_PASTE_EUREKA = 0x8000,        // "Paste Eureka Notation, As Is"
  REQA_ADD_EUREKA_CLEAN = 0x10000,   // "Add Eureka Notation, Cleanup"
  REQA_ADD_EUREKA = 0x20000,         // "Add Eureka Notation, As Is"
  // The pass runs solve_driver(2); never turned into a command code.
  REQA_SOLVE_DRIVER_2 = 0x40000,
  // "Manually Toggle Assumes F/T/0": start a candidate pick.
  REQA_PICK = 0x80000,
  // "Paste Grid + Puzzle".
  REQA_PASTE_GRID = 0x100000,
  // Candidate editor: "Add Candidates, Exit (Shift_Enter)".
  REQA_EDITOR_ADD = 0x1000000,
  // "2) *Convert Truths to Links": path operation 1.
  REQA_TRUTHS_TO_LINKS = 0x2000000,
  // "*Backtrack Solve and Save": every solution becomes a path.
  REQA_BACKTRACK_SAVE = 0x4000000,
  // FIND ("Find in Grid"): a work bit.
  REQA_FIND = 0x8000000,
  // Chaotic search in the mode of g_chaos_mode: a work bit.
  REQA_CHAOS = 0x40000000,
  // The work bits: left in the word for the pass that serves them.
  REQA_WORK_BITS = REQA_GRID_EDITED | REQA_FIND | REQA_SOLVE | REQA_CHAOS,
};

// g_request_b: the second request word; cleared after every call.
enum : u32 {
  REQB_REEVALUATE = 0x1,
  // Generate a new puzzle (the maker button).
  REQB_GENERATE = 0x2,
  // "Undo Last Change".
  REQB_UNDO = 0x20,
  // "Clear Cell Highlights".
  REQB_CLEAR_COLOURS = 0x40,
  // "Loop Puzzle Maker and Solver": the engine only clears it.
  REQB_MAKER_LOOP = 0x80,
  // "Solve All Singles Once": undo push, then a full basic check.
  REQB_SINGLES = 0x100,
  // "Redo Last Change".
  REQB_REDO = 0x200,
  // "Clear Candidate Marks": the temporary marks (grid flag 0x40).
  REQB_CLEAR_TEMP_MARKS = 0x400,
  // "*Edit This Cover Group [Enter]".
  REQB_EDIT_GROUP = 0x800,
  // "*Return to Edit [Escape]": leave the entry modes for truth entry.
  REQB_LEAVE_GROUPS = 0x1000,
  // "*Edit All Groups [Shift_Enter]".
  REQB_EDIT_ALL_GROUPS = 0x2000,
  // "3) *Remove Unused Links": path operation 4.
  REQB_REMOVE_LINKS = 0x4000,
  // "1) *Find Base/Cover Sets ": path operation 2.
  REQB_FIND_SETS = 0x8000,
  // "*Find All Eliminations": path operation 7.
  REQB_FIND_ELIMS = 0x40000,
  REQB_CLEAN_EDIT = 0x80000,
  // "Clear All User Marks" and its red and blue forms: the colours are in
  // g_grid_clear_mask.
  REQB_CLEAR_USER_MARKS = 0x200000,
  // "Restore Original Puzzle": reload the stored start position.
  REQB_RESTORE_START = 0x400000,
};

// g_logic_opts: engine and logic options, kept with each puzzle.
enum : u32 {
  // "Report More Detail": log the candidate edits.
  LOGIC_LOG_EDITS = 0x10,
  // "Log Saved Paths".
  LOGIC_LOG_PATHS = 0x100,
  // "Apply Virtual Set to Logic".
  LOGIC_USE_VSET = 0x200,
  // The members of the virtual truth are drawn in their own colour. The
  // GUI's check entry for it is "Show Possible Fins".
  LOGIC_VSET_TRUTH = 0x400,
  // The engine only clears it, at the start of every puzzle.
  LOGIC_CLEARED_AT_START = 0x800,
  // "Show Links to Eliminatees": link members with a verdict are kept.
  LOGIC_LINKS_TO_ELIMS = 0x1000,
  // "Allow relaxation".
  LOGIC_RELAX = 0x2000,
  // Truth-entry mode ("[T]", or "[A]" with LOGIC_AUTO).
  LOGIC_TRUTH_ENTRY = 0x8000,
  // Chaotic search: start from the sets of the saved SetBits pair.
  LOGIC_CHAOS_SAVED_START = 0x10000,
  // Chaotic search: the saved pair's sets cost 1 in the set choice.
  LOGIC_CHAOS_SAVED_CHEAP = 0x20000,
  // "Allow Links to be Strong": a link wholly inside the truths gets no
  // slack column, and the reduction from marks keeps its truths.
  LOGIC_STRONG_LINKS = 0x80000,
  // The engine only clears it, in the settings fix-up of a loaded puzzle.
  LOGIC_CLEARED_AT_LOAD = 0x200000,
  // "Apply AURs": the unique rectangles take part in the logic.
  LOGIC_USE_URS = 0x400000,
  // The rating key also weighs assignments and eliminations.
  LOGIC_RATE_COUNTS = 0x1000000,
  // Loop mode of the finders' node list.
  LOGIC_FINDER_LOOPS = 0x2000000,
  // Candidate-entry mode ("[C] Draw Logic as Candidates").
  LOGIC_CAND_ENTRY = 0x4000000,
  // Cover-group stepping ("*Find Cover Groups").
  LOGIC_COVER_GROUPS = 0x8000000,
  // "Ignore Singles in Patterns": sets of one candidate are left out.
  LOGIC_SKIP_SINGLES = 0x10000000,
  // Automatic linking in truth entry ("[A] Draw Logic as Truths, Auto").
  LOGIC_AUTO = 0x20000000,
  // Truth or candidate entry (what entry_mode tests).
  LOGIC_ENTRY_MODES = LOGIC_TRUTH_ENTRY | LOGIC_CAND_ENTRY,
  // The three edit modes; exactly one is in force.
  LOGIC_EDIT_MODES = LOGIC_TRUTH_ENTRY | LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS,
};

// g_view_opts: view options, kept with each puzzle.
enum : u32 {
  VIEW_CANDS_3D = 0x2,         // "Show Candidates in 3D"
  VIEW_LINK_ZONES = 0x4,       // "Show Link Zones (weak links)"
  // Evaluation marks the truth and link candidates, and the board shows the
  // marked ones. The GUI's "Show Elimination Zones".
  VIEW_MARK_LOGIC = 0x8,
  VIEW_PERSPECTIVE = 0x10,     // "Use 3D Perspective"
  VIEW_ASSIGNED_3D = 0x20,     // "Show Assigned Values in 3D"
  // "Hide Diagram Eliminations": the diagram leaves out the virtual set.
  VIEW_HIDE_DIAG_ELIMS = 0x40,
  VIEW_TRUTH_ZONES = 0x80,     // "Show Truth Zones (strong links)"
  VIEW_ALS_HIGHLIGHT = 0x100,  // "Highlight ALS and AHS"
  // The board lid of the spinning view; set by the engine for each puzzle.
  VIEW_BOARD_LID = 0x200,
  VIEW_BACK_WALL = 0x400,      // "3D Back Wall"
  VIEW_HIDE_LOGIC = 0x800,     // "Hide Logic"
  VIEW_SIZE_LARGE = 0x2000,    // "3D Large Size"
  VIEW_SIZE_SMALL = 0x8000,    // "3D Small Size"; neither bit: normal
  VIEW_LITE_ASSIGNED = 0x20000,  // "Lite Assigned Values "
  // Set-bar styles of the 3D scene, bits 18 to 21. The engine sets the
  // plain style for a puzzle when none is set.
  VIEW_BARS_PLAIN = 0x40000,
  VIEW_BARS_UNBLENDED = 0x80000,  // unblended bars, 2 thick
  VIEW_BARS_OUTLINED = 0x100000,  // no blending, outline rule 8
  VIEW_BARS_BLENDED = 0x200000,   // blending, no outline rule 8
  VIEW_BAR_STYLES = VIEW_BARS_PLAIN | VIEW_BARS_UNBLENDED | VIEW_BARS_OUTLINED | VIEW_BARS_BLENDED,
  // Link members outside the truths are shown as grey cubes.
  VIEW_LINK_CANDS = 0x400000,
  VIEW_HIDE_ASSIGNED = 0x800000,  // "Hide Assigned Values "
  // Draw the kill marks. The GUI's "Show All Eliminates".
  VIEW_KILL_MARKS = 0x1000000,
  VIEW_CAND_LABELS = 0x2000000,  // "Show Candidate Labels in 3D"
  // Check view: candidates hidden, and board clicks set check colours.
  // The GUI's "Hide Candidates".
  VIEW_CHECK = 0x8000000,
  VIEW_CELL_TILES = 0x40000000,  // "Show Cell Tiles"
  // The show/hide toolbar button flips both together.
  VIEW_HIDE_ALL = VIEW_CHECK | VIEW_HIDE_LOGIC,
};

// g_layout_opts: layout and paint options, a u16 field of the defs record
// held in a u32 word.
enum : u32 {
  LAYOUT_SIMPLE = 0x1,            // "Simple Mode"
  // "Don't Assign Solved Singles": the basic check leaves out its 0x1000.
  LAYOUT_NO_ASSIGN_SINGLES = 0x2,
  LAYOUT_SOLVE_SINGLES = 0x4,     // "Always Solve Singles"
  LAYOUT_FREEZE_3D = 0x8,         // "Freeze 3D on entry"
  LAYOUT_WARN_ERRORS = 0x10,      // "Warn On Errors"
  // "Use Custom Grid Color": the image palette while the board is painted.
  LAYOUT_CUSTOM_COLOUR = 0x20,
  // "Run the Visualizer": the reduction shows its progress bar at once.
  LAYOUT_VISUALIZER = 0x40,
  LAYOUT_SHOW_SOLUTION = 0x80,    // "Show Puzzle Solution"
  LAYOUT_AXIS_LABELS = 0x100,     // "Show Row/Column Axis"
  // Grid size, two bits: both 360 pixels, LO alone 396, HI alone 432,
  // neither 504. LO also picks the larger digit font.
  LAYOUT_GRID_SIZE_LO = 0x200,
  LAYOUT_GRID_SIZE_HI = 0x2000,
  LAYOUT_THUMBNAILS = 0x400,      // "Save Thumbnail Files"
  LAYOUT_LARGE = 0x800,           // large layout: no status panel, no diagram
  // "Show Logic Classes": the step classifier's trace.
  LAYOUT_CLASS_TRACE = 0x4000,
  LAYOUT_LEGEND = 0x8000,         // "Show Image Symbols Legend"
};

// g_render_opts: renderer options, kept with each puzzle.
enum : u32 {
  // Faces of lit cuboids are shaded while the view spins; the engine sets
  // it for each puzzle.
  RENDER_LIT_FACES = 0x4,
};

// g_link_view_opts: logic display options, a byte kept with each puzzle.
enum : u32 {
  LINKV_AURS_BLACK = 0x4,    // "Show AURs as Black Cand."
  LINKV_RANK0_BLACK = 0x8,   // "Show Rank-0 Links as Black"
  LINKV_ALL_COVERS = 0x20,   // "Show All Cover Sets (m)"
};

// g_perm_view_opts: permutation display options, a byte kept with each
// puzzle.
enum : u32 {
  // "Show Candidate Permutations": the up and down keys pick one.
  PERMV_SHOW_PERMS = 0x20,
  // A further flag that "*Default (nice) Views" clears.
  PERMV_DEFAULT_OFF = 0x80,
};

// g_view_flags (in force) and g_view_flags_req (asked for by the GUI).
enum : u32 {
  // Board mode; on the request word "Lock Board Mode".
  VFLAG_BOARD = 0x1,
  VFLAG_BOARD_TOP = 0x4,
  // "Board is Bottom".
  VFLAG_BOARD_BOTTOM = 0x8,
  VFLAG_PERSPECTIVE = 0x10,
  VFLAG_INITIAL = VFLAG_BOARD | VFLAG_BOARD_TOP,
};

// g_gen_opts: the puzzle generator's settings, kept in the defs file.
enum : u32 {
  GEN_TARGET_MASK = 0xFFFF,   // target rating level
  GEN_SYMMETRIC = 0x10000,    // "Make Symetrical Puzzles"
  GEN_TEMPLATE = 0x20000,     // "Use Current Puzzle as Template"
  GEN_MINIMAL = 0x40000,      // "Make Minimal Puzzles"
};

// g_chaos_flags: the navigator's check boxes and radio buttons, read by
// the chaotic search and the permutation engine.
enum : u32 {
  CHAOS_TIME_LIMIT = 0x1,          // g_chaos_time, "Time, ms."
  CHAOS_SET_LIMIT = 0x2,           // g_chaos_max_sets, "Length, sets"
  CHAOS_PERM_LIMIT = 0x4,          // g_chaos_max_perms, "Logic Size, P"
  CHAOS_RETRACE_TIME_LIMIT = 0x8,  // g_chaos_retrace_time
  CHAOS_RETRACE_SET_LIMIT = 0x10,  // g_chaos_retrace_max_sets
  CHAOS_RETRACE_PERM_LIMIT = 0x20, // g_chaos_retrace_max_perms, thousands
  // The candidate "T Marks" pass is allowed. The navigator labels it
  // "Allow 1 cand." (a single-result pick).
  CHAOS_TMARKS = 0x40,
  // Focus on g_chaos_cand_1 ("Use only p" of that row).
  CHAOS_FOCUS = 0x80,
  // Multi-result picks ("Allow N cand.") and their focus ("Use only p").
  CHAOS_MULTI_PICK = 0x100,
  CHAOS_MULTI_FOCUS = 0x200,
  // Full duplicate test of perms_add_mask ("No Duplicates").
  CHAOS_FULL_DUP_TEST = 0x400,
  // Eliminations are not counted. The navigator labels it "Find Assign".
  CHAOS_NO_ELIM_COUNT = 0x800,
  // Candidate searches instead of set searches ("Nodes").
  CHAOS_CAND_SEARCH = 0x2000,
  // Recheck a retraced result ("Do Recheck").
  CHAOS_RECHECK = 0x4000,
  // "Solve True" and "Solve False"; both: a candidate search assumes its
  // candidate false.
  CHAOS_SOLVE_TRUE = 0x8000,
  CHAOS_SOLVE_FALSE = 0x10000,
  // All sets 0-323 instead of the range ("All Sets").
  CHAOS_ALL_SETS = 0x20000,
  // A T mark must shorten the search by more than one set ("Marks 2X").
  CHAOS_MARKS_2X = 0x40000,
  // No more sets than g_chaos_set_bound. The navigator labels it
  // "Best Minimum".
  CHAOS_SET_BOUND = 0x80000,
  // The navigator's "Matrix".
  CHAOS_MATRIX = 0x100000,
  // Retrace node choice (radio buttons); none of the three: by sets.
  CHAOS_BEST_LENGTH = 0x10000000,  // "Best Length"
  CHAOS_BEST_PERMS = 0x20000000,   // "Best Perms"
  CHAOS_BEST_AVERAGE = 0x40000000, // "Best Average": perms x sets
};

// g_chaos_opts: the low byte is the navigator's choice; the searches OR the
// run bits above it into the opts they pass on.
enum : u32 {
  CHAOS_OPT_ORDER = 0x3,       // "Order:" choice 0-3
  CHAOS_OPT_USE_MARKS = 0x4,   // "Use Marks"
  // Search to the end: stop only when every live candidate is decided or
  // every set is used.
  CHAOS_OPT_TO_END = 0x20000,
  CHAOS_OPT_STOP_AT_CONTRADICTION = 0x40000,
  CHAOS_OPT_FIXED_LIMITS = 0x100000,
  // Keep g_chaos_marked as it is.
  CHAOS_OPT_KEEP_MARKED = 0x200000,
};

// interface_opts of the defs record (set_router.h names 0x40000, the
// non-overlapping tracks).
enum : u32 {
  INTERFACE_SLOW_VISUALIZER = 0x10000,  // "Run Visualizer on Slow Steps"
  INTERFACE_EQUAL_THUMBS = 0x20000,     // "Equal Thumb Size"
};

// g_truth_sizes: bit n allows truths of n candidates ("n Cand. Truth"
// boxes, n = 1..8); a new session starts with sizes 1 to 3.
enum : u32 {
  TRUTH_SIZES_KNOWN = 0x1FE,
  TRUTH_SIZES_INITIAL = 0x000E,
};

// Two names on one bit of a word would pass every test that sets one of
// them; the build refuses it instead.
constexpr bool option_bits_distinct(std::initializer_list<u32> bits) {
  u32 seen = 0;
  for (u32 b : bits) {
    if (b == 0 || (seen & b)) return false;
    seen |= b;
  }
  return true;
}
static_assert(option_bits_distinct({REQA_PASTE_NICE_LOOP, REQA_BACKTRACK, REQA_SOLVE, REQA_COVER_GROUPS,
                                    REQA_SKIP_CHECK, REQA_PASTE_SETS, REQA_PASTE_RIBBON, REQA_PASTE_NRCTZ,
                                    REQA_QUICK_EDIT, REQA_NEW_GRID, REQA_EDITOR_SAVE, REQA_EDITOR_ABORT,
                                    REQA_GRID_EDITED, REQA_PASTE_EUREKA_CLEAN, REQA_PASTE_EUREKA,
                                    REQA_ADD_EUREKA_CLEAN, REQA_ADD_EUREKA, REQA_SOLVE_DRIVER_2, REQA_PICK,
                                    REQA_PASTE_GRID, REQA_EDITOR_ADD, REQA_TRUTHS_TO_LINKS,
                                    REQA_BACKTRACK_SAVE, REQA_FIND, REQA_CHAOS}));
static_assert(REQA_WORK_BITS == (0x1000u | 0x8000000u | 0x4u | 0x40000000u));
static_assert(option_bits_distinct({REQB_REEVALUATE, REQB_GENERATE, REQB_UNDO, REQB_CLEAR_COLOURS,
                                    REQB_MAKER_LOOP, REQB_SINGLES, REQB_REDO, REQB_CLEAR_TEMP_MARKS,
                                    REQB_EDIT_GROUP, REQB_LEAVE_GROUPS, REQB_EDIT_ALL_GROUPS,
                                    REQB_REMOVE_LINKS, REQB_FIND_SETS, REQB_FIND_ELIMS, REQB_CLEAN_EDIT,
                                    REQB_CLEAR_USER_MARKS, REQB_RESTORE_START}));
static_assert(option_bits_distinct({LOGIC_LOG_EDITS, LOGIC_LOG_PATHS, LOGIC_USE_VSET, LOGIC_VSET_TRUTH,
                                    LOGIC_CLEARED_AT_START, LOGIC_LINKS_TO_ELIMS, LOGIC_RELAX,
                                    LOGIC_TRUTH_ENTRY, LOGIC_CHAOS_SAVED_START, LOGIC_CHAOS_SAVED_CHEAP,
                                    LOGIC_STRONG_LINKS, LOGIC_CLEARED_AT_LOAD, LOGIC_USE_URS,
                                    LOGIC_RATE_COUNTS, LOGIC_FINDER_LOOPS, LOGIC_CAND_ENTRY,
                                    LOGIC_COVER_GROUPS, LOGIC_SKIP_SINGLES, LOGIC_AUTO}));
static_assert(option_bits_distinct({VIEW_CANDS_3D, VIEW_LINK_ZONES, VIEW_MARK_LOGIC, VIEW_PERSPECTIVE,
                                    VIEW_ASSIGNED_3D, VIEW_HIDE_DIAG_ELIMS, VIEW_TRUTH_ZONES,
                                    VIEW_ALS_HIGHLIGHT, VIEW_BOARD_LID, VIEW_BACK_WALL, VIEW_HIDE_LOGIC,
                                    VIEW_SIZE_LARGE, VIEW_SIZE_SMALL, VIEW_LITE_ASSIGNED, VIEW_BAR_STYLES,
                                    VIEW_LINK_CANDS, VIEW_HIDE_ASSIGNED, VIEW_KILL_MARKS, VIEW_CAND_LABELS,
                                    VIEW_CHECK, VIEW_CELL_TILES}));
static_assert(option_bits_distinct({LAYOUT_SIMPLE, LAYOUT_NO_ASSIGN_SINGLES, LAYOUT_SOLVE_SINGLES,
                                    LAYOUT_FREEZE_3D, LAYOUT_WARN_ERRORS, LAYOUT_CUSTOM_COLOUR,
                                    LAYOUT_VISUALIZER, LAYOUT_SHOW_SOLUTION, LAYOUT_AXIS_LABELS,
                                    LAYOUT_GRID_SIZE_LO, LAYOUT_GRID_SIZE_HI, LAYOUT_THUMBNAILS,
                                    LAYOUT_LARGE, LAYOUT_CLASS_TRACE, LAYOUT_LEGEND}));
// The layout word is stored as a u16.
static_assert(LAYOUT_LEGEND <= 0xFFFFu);
static_assert(option_bits_distinct({CHAOS_TIME_LIMIT, CHAOS_SET_LIMIT, CHAOS_PERM_LIMIT,
                                    CHAOS_RETRACE_TIME_LIMIT, CHAOS_RETRACE_SET_LIMIT,
                                    CHAOS_RETRACE_PERM_LIMIT, CHAOS_TMARKS, CHAOS_FOCUS, CHAOS_MULTI_PICK,
                                    CHAOS_MULTI_FOCUS, CHAOS_FULL_DUP_TEST, CHAOS_NO_ELIM_COUNT,
                                    CHAOS_CAND_SEARCH, CHAOS_RECHECK, CHAOS_SOLVE_TRUE, CHAOS_SOLVE_FALSE,
                                    CHAOS_ALL_SETS, CHAOS_MARKS_2X, CHAOS_SET_BOUND, CHAOS_MATRIX,
                                    CHAOS_BEST_LENGTH, CHAOS_BEST_PERMS, CHAOS_BEST_AVERAGE}));
