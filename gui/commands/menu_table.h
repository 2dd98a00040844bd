// The main menu bar: its fixed table of entries, the routines that build it
// and title it, and the item operations every other window uses. Items are
// addressed by id; top-level menus by their logical number 0-10, which the
// simple interface (without "Assume") maps to one bar position less.
#pragma once
#include "engine/core/types.h"

class wxMenuBar;

enum MenuKind : u8 { MENU_NORMAL, MENU_CHECK, MENU_RADIO, MENU_SEPARATOR, MENU_SUBMENU };

enum : int {
  TOP_MENU_COUNT = 11,
  // Logical number of "Assume", the menu the simple interface leaves out.
  ASSUME_MENU = 3,
  MENU_ENTRY_ROWS = 229,
  // The id every submenu entry but "Internal Settings" carries.
  SUBMENU_ID = 581,
  INTERNAL_SETTINGS_ID = 12,
  INTERFACE_SIMPLE = 0,
  INTERFACE_FULL = 3,
};

// The command ids: the menu entries' ids, the toolbar buttons that share the
// frame's handlers, and the few ids the handlers take that nothing in the bar
// or the toolbar raises. The frame's event table, the handlers and every
// enable or check of an item use these names.
enum CommandId : int {
  ID_CONTEXT_HELP = 3,  // Context Help
  ID_HELP_CONTENTS = 4,  // Contents
  ID_HELP_GETTING_STARTED = 5,  // Getting Started
  ID_HELP_ON_QUELT = 6,  // Help on Quelt
  ID_HELP_TUTORIALS = 7,  // Tutorials
  ID_HELP_SEARCH = 8,  // no entry: search the help
  ID_HELP_ON_SUDOKU = 9,  // Help on Sudoku
  ID_SHOW_SYMBOLS_LEGEND = 11,  // Show Image Symbols Legend
  ID_STOP = 17,  // *Stop
  ID_RESTORE_ORIGINAL = 25,  // Restore Original Puzzle
  ID_REMOVE_UNUSED_LINKS = 26,  // 3) *Remove Unused Links
  ID_FIND_ALL_ELIMS = 27,  // *Find All Eliminations
  ID_EDIT_COVER_GROUP = 30,  // *Edit This Cover Group [Enter]
  ID_EDIT_ALL_GROUPS = 31,  // *Edit All Groups [Shift_Enter]
  ID_RETURN_TO_EDIT = 32,  // *Return to Edit [Escape]
  ID_ALLOW_RELAXATION = 33,  // Allow relaxation
  ID_LINKS_TO_ELIMINATEES = 34,  // Show Links to Eliminatees
  ID_TRUTHS_TO_LINKS = 35,  // 2) *Convert Truths to Links
  ID_FIND_BASE_COVER = 36,  // 1) *Find Base/Cover Sets
  ID_RANK0_LINKS_BLACK = 41,  // Show Rank-0 Links as Black
  ID_AURS_BLACK = 42,  // Show AURs as Black Cand.
  ID_NO_ACTION_43 = 43,  // no entry: bound, no action
  ID_SHOW_ALL_COVER_SETS = 44,  // Show All Cover Sets (m)
  ID_SHOW_CAND_PERMS = 47,  // Show Candidate Permutations
  ID_FREEZE_3D = 48,  // Freeze 3D on entry
  ID_BACKTRACK_SOLVE = 50,  // *Solve by Backtrack
  ID_BACKTRACK_SAVE = 51,  // *Backtrack Solve and Save
  ID_QUICK_EDIT = 54,  // Quick Edit Current Puzzle
  ID_CLEAR_AND_EDIT = 55,  // Clear and Edit New Puzzle
  ID_EDITOR_SAVE_EXIT = 56,  // Save and Exit (Enter)
  ID_EDITOR_ABORT = 57,  // Abort and Exit (Escape)
  ID_EDITOR_ADD_EXIT = 58,  // Add Candidates, Exit (Shift_Enter)
  ID_CHAOTIC_SEARCH = 59,  // Quelt Chaotic Search Tool
  ID_DRAW_CANDIDATES = 61,  // [C] Draw Logic as Candidates
  ID_DRAW_TRUTHS = 62,  // [T] Draw Logic as Truths,
  ID_DRAW_TRUTHS_AUTO = 63,  // [A] Draw Logic as Truths, Auto
  ID_FIND_COVER_GROUPS = 64,  // *Find Cover Groups
  ID_BUTTON_DRAW_CANDIDATES = 65,  // toolbar: draw as candidates
  ID_BUTTON_DRAW_TRUTHS = 66,  // toolbar: draw as truths
  ID_BUTTON_DRAW_TRUTHS_AUTO = 67,  // toolbar: draw as truths, auto
  ID_BUTTON_APPLY_LOGIC = 68,  // toolbar: apply the shown logic
  ID_STOP_SPARE = 69,  // no entry or button; stops the task
  ID_SOLVER_WINDOW = 70,  // no entry; the toolbar button opens the solver window
  ID_METHODS_SEARCH = 73,  // Zireze Ruredad Odaruri
  ID_EDIT_METHODS_LIBRARY = 74,  // Edit Methods Library
  ID_GRID_360 = 80,  // Grid is 360 pixels
  ID_GRID_396 = 81,  // Grid is 396 pixels
  ID_GRID_432 = 82,  // Grid is 432 pixels
  ID_GRID_504 = 83,  // Grid is 504 pixels
  ID_SHOW_POSSIBLE_FINS = 84,  // Show Possible Fins
  ID_SHOW_ELIM_ZONES = 86,  // Show Elimination Zones
  ID_SOLVE_SINGLES_ONCE = 87,  // Solve All Singles Once
  ID_LOOP_MAKER = 88,  // Loop Puzzle Maker and Solver
  ID_ALWAYS_SOLVE_SINGLES = 89,  // Always Solve Singles
  ID_KEEP_SOLVED_SINGLES = 90,  // Don't Assign Solved Singles
  ID_COPY_SOLUTION = 91,  // Truth/Link Solution
  ID_COPY_SOLUTION_LONG = 92,  // Truth/Link Solution, long
  ID_COPY_DIAGRAM_NRC = 95,  // Logic Diagram, nrc=3r1c2
  ID_COPY_DIAGRAM_RCN = 96,  // Logic Diagram, rcn=123
  ID_COPY_DIAGRAM_SYMBOLS = 97,  // Logic Diagram, Symbols
  ID_IGNORE_SINGLES = 98,  // Ignore Singles in Patterns
  ID_SAVE_THUMBNAILS = 99,  // Save Thumbnail Files
  ID_HIDE_LOGIC = 100,  // Hide Logic
  ID_SHOW_LINK_ZONES = 101,  // Show Link Zones (weak links)
  ID_SHOW_TRUTH_ZONES = 102,  // Show Truth Zones (strong links)
  ID_TRANSPOSE = 103,  // Transpose Grid
  ID_VS_NO_TRUTHS = 104,  // Apply No Truths
  ID_VS_1_TRUTH = 105,  // Apply 1 Truth
  ID_VS_2_TRUTHS = 106,  // Apply 2 Truths
  ID_VS_3_TRUTHS = 107,  // Apply 3 Truths
  ID_VS_4_TRUTHS = 108,  // Apply 4 Truths
  ID_MAKER_LEVEL_0 = 109,  // Level 0 - Very Easy
  ID_MAKER_LEVEL_1 = 110,  // Level 1 - Easy
  ID_MAKER_LEVEL_2 = 111,  // Level 2 - Medium
  ID_MAKER_LEVEL_3 = 112,  // Level 3 - Hard
  ID_MAKER_LEVEL_4 = 113,  // Level 4 - Very Hard
  ID_MAKER_LEVEL_5_6 = 114,  // Level 5-6 - Extreme
  ID_MAKER_LEVEL_7_8 = 115,  // Level 7-8 - Beyond Extreme
  ID_MAKER_LEVEL_9 = 116,  // Level 9+ -  Armageddon
  ID_MAKER_HARDER = 117,  // Make Harder and Harder
  ID_MAKER_SYMMETRIC = 118,  // Make Symetrical Puzzles
  ID_MAKER_MINIMAL = 119,  // Make Minimal Puzzles
  ID_MAKER_TEMPLATE = 120,  // Use Current Puzzle as Template
  // The panel's four filter buttons, first to last.
  ID_FILTER_BUTTON_FIRST = 121,
  ID_FILTER_BUTTON_LAST = 124,
  ID_NEW_EMPTY_PATH = 126,  // no entry: appends an empty path
  ID_DEFAULT_STYLES = 127,  // Default (nice) Styles
  ID_DEFAULT_SETTINGS = 128,  // Default (nice) Settings
  ID_DEFAULT_VIEWS = 129,  // *Default (nice) Views
  ID_COLOUR_SPARE_130 = 130,  // no entry: ignored by the colour handler
  ID_GRID_EDITED = 131,  // no entry: the grid was edited
  ID_CUSTOM_GRID_COLOUR = 132,  // Set Custom Grid Color
  ID_COLOUR_SPARE_133 = 133,  // no entry: ignored by the colour handler
  ID_VALUES_IN_3D = 134,  // Show Assigned Values in 3D
  ID_CANDIDATES_IN_3D = 135,  // Show Candidates in 3D
  ID_HIDE_VALUES = 136,  // Hide Assigned Values
  ID_LITE_VALUES = 137,  // Lite Assigned Values
  ID_HIDE_CANDIDATES = 138,  // Hide Candidates
  ID_BUTTON_HIDE_CANDIDATES = 139,  // toolbar: hide/show candidates and logic
  ID_HIDE_DIAGRAM_ELIMS = 141,  // Hide Diagram Eliminations
  ID_CAND_LABELS_3D = 143,  // Show Candidate Labels in 3D
  ID_BACK_WALL_3D = 144,  // 3D Back Wall
  ID_3D_LARGE = 146,  // 3D Large Size
  ID_3D_NORMAL = 147,  // 3D Normal Size
  ID_3D_SMALL = 148,  // 3D Small Size
  ID_NON_OVERLAP_TRACKS = 149,  // Show Non-overlap Tracks
  ID_PASTE_GRID = 150,  // Paste Grid + Puzzle
  ID_PASTE_SOLUTION = 151,  // Truth/Link Solution or Logic
  ID_PASTE_RIBBON = 152,  // Ribbon/Perm Notation
  ID_PASTE_NRCTZ = 153,  // no entry: paste, nrctz notation
  ID_PASTE_EUREKA_CLEAN = 154,  // Paste Eureka Notation, Cleanup
  ID_PASTE_EUREKA = 155,  // Paste Eureka Notation, As Is
  ID_ADD_EUREKA_CLEAN = 156,  // Add Eureka Notation, Cleanup
  ID_ADD_EUREKA = 157,  // Add Eureka Notation, As Is
  ID_PASTE_NICE_LOOP = 158,  // no entry: paste, nice loop
  ID_COPY_PUZZLE = 159,  // Copy Puzzle to Clipboard
  ID_COPY_PM_GRID = 160,  // Copy Pencil Mark (PM) Grid
  ID_COPY_PM_AND_PUZZLE = 161,  // Copy PM Grid and Puzzle
  ID_BG_LIGHT_CREAM = 162,  // Light Cream
  ID_BG_WHITE = 163,  // Bright White
  ID_BG_LIGHT_GRAY = 164,  // Forum Light Gray
  ID_BG_DARK_GRAY = 165,  // Forum Dark Gray
  ID_SHOW_ALL_ELIMS = 166,  // Show All Eliminates
  ID_PUZZLE_EXPLORER = 167,  // Puzzle File Explorer
  ID_BUTTON_EXPLORER = 168,  // toolbar: puzzle file explorer
  ID_EQUAL_THUMBS = 169,  // Equal Thumb Size
  ID_SAVE_IMAGE_BORDER = 170,  // Save Grid Image + Border
  ID_SELECT_REGION_SAVE = 171,  // Select Region and Save (3D)
  ID_SAVE_LAST_REGION = 172,  // Save Image From Last Region
  ID_SAVE_GRID_IMAGE = 173,  // Save Grid Image
  ID_REMOVE_ALL_ASSUMES = 182,  // Remove All Assumptions
  ID_TOGGLE_ASSUMES = 183,  // Manually Toggle Assumes F/T/0
  ID_ASSUME_TRUE = 184,  // Assume True Candidate(s)
  ID_ASSUME_FALSE = 185,  // Assume False Candidate(s)
  ID_DONT_ASSUME = 186,  // Don't Assume Candidate(s)
  ID_STORE_DIAGRAM = 188,  // Store Logic Diagram
  ID_RETRIEVE_DIAGRAM = 189,  // Retrieve Logic Diagram
  ID_LOAD_PUZZLE = 190,  // Load Puzzle
  ID_LOAD_PUZZLE_ALT = 191,  // no entry: loads as 190
  ID_SELECT_PUZZLE_FILE = 192,  // Select Puzzle File
  ID_CLEAN_EDIT = 193,  // no entry: clean the edit buffer
  ID_RUN_VISUALIZER = 194,  // Run the Visualizer
  ID_VISUALIZE_SLOW = 195,  // Run Visualizer on Slow Steps
  ID_SAVE_PATTERN = 196,  // Save Logic as Pattern
  ID_SAVE_PATTERN_NO_ELIMS = 197,  // Save Pattern, No Eliminations
  ID_LOCK_BOARD_MODE = 199,  // Lock Board Mode
  ID_USE_CUSTOM_GRID_COLOUR = 200,  // Use Custom Grid Color
  ID_SHOW_CELL_TILES = 201,  // Show Cell Tiles
  ID_NO_ACTION_202 = 202,  // no entry: bound, no action
  ID_SET_IMAGE_DIR = 203,  // Set Image Directory
  ID_SET_IMAGE_INDEX = 204,  // Set Image File Index
  ID_SHOW_AXIS = 205,  // Show Row/Column Axis
  ID_BOARD_IS_BOTTOM = 206,  // Board is Bottom
  ID_ABOUT = 208,  // About Quelt
  ID_HIGHLIGHT_ALS = 210,  // Highlight ALS and AHS
  ID_REPORT_MORE = 214,  // Report More Detail
  ID_LOG_SAVED_PATHS = 215,  // Log Saved Paths
  ID_APPLY_VSET = 216,  // Apply Virtual Set to Logic
  ID_STRONG_LINKS = 217,  // Allow Links to be Strong
  ID_SHOW_LOGIC_CLASSES = 218,  // Show Logic Classes
  ID_SIMPLE_MODE = 219,  // Simple Mode
  ID_APPLY_AURS = 220,  // Apply AURs
  ID_SAVE_TO_SELECTED = 221,  // Save Puzzle to Selected
  ID_SAVE_AS_NEW = 222,  // Save as New Puzzle
  ID_SAVE_AFTER = 223,  // Save After Selected
  ID_SAVE_BEFORE = 224,  // Save Before Selected
  ID_PERSPECTIVE_3D = 225,  // Use 3D Perspective
  ID_DELETE_PUZZLE = 226,  // Delete Puzzle from File
  ID_RESAVE = 227,  // Resave This Puzzle
  ID_RESAVE_NOTES = 228,  // Resave and Edit Notes
  ID_RESAVE_URL = 229,  // Resave and Edit URL
  ID_GOTO_URL = 230,  // Goto URL
  ID_NO_ACTION_231 = 231,  // no entry: bound, no action
  ID_SWAP_PATH_BASE = 234,  // no entry: swap the base/cover pair
  ID_WARN_ON_ERRORS = 237,  // Warn On Errors
  ID_CLEAR_HIGHLIGHTS = 238,  // Clear Cell Highlights
  ID_CLEAR_USER_MARKS = 239,  // Clear All User Marks
  ID_CLEAR_RED_MARKS = 240,  // Clear Red User Marks
  ID_CLEAR_BLUE_MARKS = 241,  // Clear Blue User Marks
  ID_CLEAR_CAND_MARKS = 242,  // Clear Candidate Marks
  ID_SHOW_SOLUTION = 243,  // Show Puzzle Solution
  ID_BUTTON_MAKER = 244,  // toolbar: make a new puzzle
  ID_UNDO = 245,  // Undo Last Change; also its toolbar button
  ID_REDO = 246,  // Redo Last Change; also its toolbar button
  ID_BUTTON_PREV_PATH = 247,  // toolbar: previous logic path
  ID_BUTTON_NEXT_PATH = 248,  // toolbar: next logic path
  ID_BUTTON_LOAD_FILE = 249,  // toolbar: load from the puzzle list
  // The filter choice button; the nine digit buttons follow it, 1 to 9.
  ID_BUTTON_FILTER_CYCLE = 7777,
  ID_BUTTON_DIGIT_1 = 7778,
  ID_BUTTON_DIGIT_9 = 7786,
  // The last id of the digit buttons' event range (no button carries it).
  ID_BUTTON_DIGITS_END = 7787,
  ID_EXIT = 5006,  // Exit
};

// One row of the table: its top-level menu (1-11), its depth below that menu
// (0 in the menu itself, 1 in a submenu, 2 in a submenu of a submenu), kind,
// id, label (an accelerator after a tab), help text and whether only the full
// interface shows it. A submenu row is followed by its entries, one deeper.
struct MenuEntry {
  u8 menu;
  u8 depth;
  u8 kind;
  i16 id;
  const char* label;
  const char* help;
  u8 full_only;
};

struct MenuTitle {
  const char* long_form;
  const char* short_form;
};

extern const MenuEntry g_menu_entries[MENU_ENTRY_ROWS];
extern const MenuTitle g_menu_titles[TOP_MENU_COUNT];

extern wxMenuBar* g_menu_bar;
// 0 simple interface, 3 full interface.
// Defined by the engine (the logic diagram reads it).
extern i32 g_interface_level;

// Builds the eleven menus (ten in the simple interface) and attaches a new bar
// to the main frame; with rebuild 1 the previous bar and its menus are
// destroyed. Then titles the menus for the layout word.
void build_menu_bar(int rebuild);
// The states of the start: the 3D value and candidate items off, the small
// cube on, no assumption to remove and no stored region to save.
void set_start_menu_states();
// 0 long titles, 1 short ones.
void set_menu_titles(int short_form);

// Bar position of a logical top-level menu, or -1 when the bar lacks it.
int menu_bar_position(int logical);
// Item operations that skip an id the bar does not hold.
bool menu_has_item(int id);
void menu_enable(int id, bool on);
void menu_check(int id, bool on);
bool menu_is_checked(int id);
void menu_enable_top(int logical, bool on);
