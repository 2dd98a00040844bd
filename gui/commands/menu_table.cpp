/*
 * Holds the menu bar as one flat table of rows and turns it into wxMenu objects. build_menu_bar
 * walks the table once with a single row counter; fill_menu moves that counter on menu by menu
 * and, by calling itself, submenu by submenu, so the order of the rows is the layout. row_shown
 * filters by g_interface_level while the menus are being built, so a change of level shows only
 * after another build. The finished bar replaces the one on the frame and the one in g_menu_bar.
 * set_start_menu_states addresses items by id and therefore belongs after a build.
 */
#include "gui/commands/menu_table.h"

#include <wx/menu.h>
#include <wx/wx.h>

#include "engine/host.h"
#include "gui/frame/frame.h"


// Menu, depth, kind, id, label, help, full interface only. Separators carry
// the depth of the menu that holds them.
const MenuEntry g_menu_entries[MENU_ENTRY_ROWS] = {
    {1, 0, MENU_SUBMENU, SUBMENU_ID, "Save Images", "Save various type of images and set image properties like colors.", 0},
    {1, 1, MENU_NORMAL, ID_SAVE_GRID_IMAGE, "Save Grid Image", "Save a .png image of the grid to a selected file, no raised border.", 0},
    {1, 1, MENU_NORMAL, ID_SAVE_IMAGE_BORDER, "Save Grid Image + Border", "Save a .png image of the grid to a selected file, with a raised border.", 0},
    {1, 1, MENU_NORMAL, ID_SELECT_REGION_SAVE, "Select Region and Save (3D)", "Save a .png image of a user selected region to a file, useful for 3D images.", 0},
    {1, 1, MENU_NORMAL, ID_SAVE_LAST_REGION, "Save Image From Last Region", "Save a .png image of the last user selected region to a file, useful for 3D images.", 0},
    {1, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 1, MENU_CHECK, ID_SAVE_THUMBNAILS, "Save Thumbnail Files", "Save a thumbnail file with the image.", 0},
    {1, 1, MENU_CHECK, ID_EQUAL_THUMBS, "Equal Thumb Size", "Make all thumbs the same size.", 0},
    {1, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 1, MENU_SUBMENU, SUBMENU_ID, "Image Background Color", "Set the background color for the saved image.", 0},
    {1, 2, MENU_RADIO, ID_BG_LIGHT_CREAM, "Light Cream", "Use a light cream background color for images.", 0},
    {1, 2, MENU_RADIO, ID_BG_WHITE, "Bright White", "Use a white background common to many forums.", 0},
    {1, 2, MENU_RADIO, ID_BG_LIGHT_GRAY, "Forum Light Gray", "Use a light gray background common to many forums.", 0},
    {1, 2, MENU_RADIO, ID_BG_DARK_GRAY, "Forum Dark Gray", "Use a dark gray background common to many forums.", 0},
    {1, 1, MENU_NORMAL, ID_SET_IMAGE_DIR, "Set Image Directory", "Choose a local directory for saving images.", 0},
    {1, 1, MENU_NORMAL, ID_SET_IMAGE_INDEX, "Set Image File Index", "Set the starting index number for saved image filenames, increments for each save.", 0},
    {1, 0, MENU_SUBMENU, SUBMENU_ID, "Save Logic as Pattern", ".", 1},
    {1, 1, MENU_NORMAL, ID_SAVE_PATTERN, "Save Logic as Pattern", "Save the current logic and eliminations as a pattern, but without other grid candidates.", 0},
    {1, 1, MENU_NORMAL, ID_SAVE_PATTERN_NO_ELIMS, "Save Pattern, No Eliminations", "Save the current logic as a pattern, but without other grid candidates or eliminations.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_STORE_DIAGRAM, "Store Logic Diagram", "Store the current truth/link interconnect diagram. Puzzle must be saved to save the diagram to file.", 1},
    {1, 0, MENU_NORMAL, ID_RETRIEVE_DIAGRAM, "Retrieve Logic Diagram", "Retrieve the current  truth/link interconnect diagram from file, if present.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_SELECT_PUZZLE_FILE, "Select Puzzle File", "Load the puzzle shown in the puzzle list, with settings.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_LOAD_PUZZLE, "Load Puzzle\tCtrl-O", "Load the puzzle shown in the puzzle list, with settings.", 0},
    {1, 0, MENU_NORMAL, ID_DELETE_PUZZLE, "Delete Puzzle from File\tAlt-D", "Delete puzzle shown in the puzzle list from the puzzle file.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_SAVE_TO_SELECTED, "Save Puzzle to Selected", "Save current puzzle and overwrite the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_NORMAL, ID_SAVE_BEFORE, "Save Before Selected", "Save current puzzle, inserting before the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_NORMAL, ID_SAVE_AFTER, "Save After Selected", "Save current puzzle, inserting after the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_RESAVE, "Resave This Puzzle\tCtrl-S", "Resave the current puzzle and settings.", 0},
    {1, 0, MENU_NORMAL, ID_SAVE_AS_NEW, "Save as New Puzzle\tCtrl-A", "Save current puzzle at the end of the puzzle list.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_RESAVE_NOTES, "Resave and Edit Notes", "Resave the current puzzle and settings, edit notes in popup.", 0},
    {1, 0, MENU_NORMAL, ID_RESAVE_URL, "Resave and Edit URL\tCtrl-U", "Resave the current puzzle and settings, add or edit the puzzle's URL.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {1, 0, MENU_NORMAL, ID_GOTO_URL, "Goto URL\tCtrl-G", "Go to the URL saved in this puzzle.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, ID_EXIT, "Exit\tAlt-X", "Exit the program.", 0},
    {2, 0, MENU_NORMAL, ID_PASTE_GRID, "Paste Grid + Puzzle \tCtrl-V", "Paste a puzzle or a pencilmark grid from the clipboard, overwrites current puzzle.", 0},
    {2, 0, MENU_SUBMENU, SUBMENU_ID, "Paste Logic Input", "Paste various kinds of logic including Quelt truth/link solutions, for exchange.", 0},
    {2, 1, MENU_NORMAL, ID_PASTE_SOLUTION, "Truth/Link Solution or Logic", "Paste an ASCII truth/link set list, using uddpercase RCNB for truths and lowercase rcnb for links.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, ID_PASTE_RIBBON, "Ribbon/Perm Notation", "Paste a truth chain in ribbon/permutation notation.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, ID_PASTE_EUREKA_CLEAN, "Paste Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Quelt clean up.", 0},
    {2, 1, MENU_NORMAL, ID_PASTE_EUREKA, "Paste Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Quelt clean up.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, ID_ADD_EUREKA_CLEAN, "Add Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Quelt clean up.", 0},
    {2, 1, MENU_NORMAL, ID_ADD_EUREKA, "Add Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Quelt clean up.", 0},
    {2, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 0, MENU_NORMAL, ID_COPY_PUZZLE, "Copy Puzzle to Clipboard", "Copy current puzzle as an 81 digit string to the clipboard.", 0},
    {2, 0, MENU_NORMAL, ID_COPY_PM_GRID, "Copy Pencil Mark (PM) Grid", "Copy current puzzle as a pencil mark (PM) grid with candidates to the clipboard.", 0},
    {2, 0, MENU_NORMAL, ID_COPY_PM_AND_PUZZLE, "Copy PM Grid and Puzzle \tCtrl-C", "Copy current puzzle as an 81 digit string AND a pencil mark grid to the clipboard.", 0},
    {2, 0, MENU_SUBMENU, SUBMENU_ID, "Copy Other Puzzle Information", ".", 0},
    {2, 1, MENU_NORMAL, ID_COPY_SOLUTION, "Truth/Link Solution", "Save an ASCII truth/link set list, using RCNB (truths) or rcnb (links) notation.", 0},
    {2, 1, MENU_NORMAL, ID_COPY_SOLUTION_LONG, "Truth/Link Solution, long", "Save an ASCII truth/link set list, including detailed elimination information.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {2, 1, MENU_NORMAL, ID_COPY_DIAGRAM_SYMBOLS, "Logic Diagram, Symbols", "Copy the current truth/link logic diagram to the clipboard, candidates are symbols.", 1},
    {2, 1, MENU_NORMAL, ID_COPY_DIAGRAM_RCN, "Logic Diagram, rcn=123", "Copy the current truth/link logic diagram the clipboard, using RCN format.", 1},
    {2, 1, MENU_NORMAL, ID_COPY_DIAGRAM_NRC, "Logic Diagram, nrc=3r1c2", "Copy the current truth/link logic diagram the clipboard, using <3r1c2> format.", 1},
    {3, 0, MENU_NORMAL, ID_QUICK_EDIT, "Quick Edit Current Puzzle", "Edit candidates/givens in the Candidate/Given Editor. Left Click candidates, Right Click Givens.", 0},
    {3, 0, MENU_NORMAL, ID_CLEAR_AND_EDIT, "Clear and Edit New Puzzle", "Clear puzzle and edit candidates/givens in the Candidate/Given Editor.", 0},
    {3, 0, MENU_NORMAL, ID_EDITOR_SAVE_EXIT, "Save and Exit (Enter)", "Save the Candidate Editor work and return.", 0},
    {3, 0, MENU_NORMAL, ID_EDITOR_ADD_EXIT, "Add Candidates, Exit (Shift_Enter)", "Fill the work in the Candidate Editor with extra candidates, save, and exit", 0},
    {3, 0, MENU_NORMAL, ID_EDITOR_ABORT, "Abort and Exit (Escape)", "Abort the Candidate Editor and return.", 0},
    {4, 0, MENU_NORMAL, ID_ASSUME_TRUE, "Assume True Candidate(s)", "Assume that selected candidates are always true.", 0},
    {4, 0, MENU_NORMAL, ID_ASSUME_FALSE, "Assume False Candidate(s)", "Assume that selected candidates are always false.", 0},
    {4, 0, MENU_NORMAL, ID_DONT_ASSUME, "Don't Assume Candidate(s)", "Remove Assumptions from selected candidates.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {4, 0, MENU_NORMAL, ID_TOGGLE_ASSUMES, "Manually Toggle Assumes F/T/0", "Use the cursor to manually toggle assumes from off --> false --> true --> off. [Escape] to exit mode.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {4, 0, MENU_NORMAL, ID_REMOVE_ALL_ASSUMES, "Remove All Assumptions", "Remove all current assumptions.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {4, 0, MENU_CHECK, ID_APPLY_VSET, "Apply Virtual Set to Logic", "Apply the virtual set to the logic with the user selected number of truths.", 1},
    {4, 0, MENU_SUBMENU, SUBMENU_ID, "Number of Truths in VS", "Set the number of truths in the virtual set to be applied to logic.", 1},
    {4, 1, MENU_RADIO, ID_VS_NO_TRUTHS, "Apply No Truths", "The virtual set has no truths, same as not applied.", 1},
    {4, 1, MENU_RADIO, ID_VS_1_TRUTH, "Apply 1 Truth", "The virtual set applies 1 truth to the logic where connected.", 1},
    {4, 1, MENU_RADIO, ID_VS_2_TRUTHS, "Apply 2 Truths", "The virtual set applies 2 truths to the logic where connected.", 1},
    {4, 1, MENU_RADIO, ID_VS_3_TRUTHS, "Apply 3 Truths", "The virtual set applies 3 truths to the logic where connected.", 1},
    {4, 1, MENU_RADIO, ID_VS_4_TRUTHS, "Apply 4 Truths", "The virtual set applies 4 truths to the logic where connected.", 1},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {4, 0, MENU_CHECK, ID_APPLY_AURS, "Apply AURs", "Apply all valid user entered AURs to the current logic.", 1},
    {5, 0, MENU_CHECK, ID_HIDE_CANDIDATES, "Hide Candidates", "Hide all candidates. Useful with filter functions.", 0},
    {5, 0, MENU_CHECK, ID_HIDE_LOGIC, "Hide Logic", "Hide all logic tracks.", 0},
    {5, 0, MENU_CHECK, ID_SHOW_ELIM_ZONES, "Show Elimination Zones", "Show potential elimination zones for the current logic. Zones are yellowish  candidates or cubes in 3D.", 0},
    {5, 0, MENU_CHECK, ID_SHOW_TRUTH_ZONES, "Show Truth Zones (strong links)", "Show houses for truths in the current logic.", 0},
    {5, 0, MENU_CHECK, ID_SHOW_LINK_ZONES, "Show Link Zones (weak links)", "Show houses for links in the current logic.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, ID_HIGHLIGHT_ALS, "Highlight ALS and AHS", "Highlight ALS and AHS when found in logic with eliminations.", 0},
    {5, 0, MENU_CHECK, ID_HIDE_DIAGRAM_ELIMS, "Hide Diagram Eliminations", "Do not include eliminations in the truth/tink interconnect diagrams.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, ID_SHOW_POSSIBLE_FINS, "Show Possible Fins", "Highlight candidates in single digit patterns that might qualify as (fish) fins.", 0},
    {5, 0, MENU_CHECK, ID_RANK0_LINKS_BLACK, "Show Rank-0 Links as Black", "Highlight rank 0 links in black/dark gray.", 0},
    {5, 0, MENU_CHECK, ID_AURS_BLACK, "Show AURs as Black Cand.", "Show AURs as black candidates.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, ID_SHOW_ALL_COVER_SETS, "Show All Cover Sets (m)", "Show all possible links.", 0},
    {5, 0, MENU_CHECK, ID_CAND_LABELS_3D, "Show Candidate Labels in 3D", "Show digit values on the face of candidates in 3D.", 0},
    {5, 0, MENU_CHECK, ID_LINKS_TO_ELIMINATEES, "Show Links to Eliminatees", "Link removable candidates (eliminations) to their removing cover sets.", 0},
    {5, 0, MENU_CHECK, ID_SHOW_CAND_PERMS, "Show Candidate Permutations", "Show the true candidates and individual candidate permutations. Use up/down arrow keys to select permutations.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_NORMAL, ID_DEFAULT_VIEWS, "*Default (nice) Views", "Set LogicView Settings to their default nice values, no effect on logic", 0},
    {6, 0, MENU_SUBMENU, INTERNAL_SETTINGS_ID, "Internal Settings", "A place where strange things can happen.", 0},
    {6, 1, MENU_CHECK, ID_SIMPLE_MODE, "Simple Mode", "Run with simple interface", 0},
    {6, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 1, MENU_CHECK, ID_REPORT_MORE, "Report More Detail", "Provide more output in various places.", 0},
    {6, 1, MENU_CHECK, ID_SHOW_LOGIC_CLASSES, "Show Logic Classes", "Show the logic class tree when assigning names to logic.", 0},
    {6, 1, MENU_CHECK, ID_LOG_SAVED_PATHS, "Log Saved Paths", "Log saved paths in the log window.", 0},
    {6, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 1, MENU_CHECK, ID_STRONG_LINKS, "Allow Links to be Strong", "Logically consider a strong cover set as a base set.", 0},
    {6, 0, MENU_CHECK, ID_IGNORE_SINGLES, "Ignore Singles in Patterns", "A hint to the logic engine that the current logic is a pattern, prevents some functions from assuming unused houses contain singles.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, ID_FIND_BASE_COVER, "1) *Find Base/Cover Sets ", "Try to find a new set of base and cover sets.", 0},
    {6, 0, MENU_NORMAL, ID_TRUTHS_TO_LINKS, "2) *Convert Truths to Links", "Convert truths to links if the truths are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", 0},
    {6, 0, MENU_NORMAL, ID_REMOVE_UNUSED_LINKS, "3) *Remove Unused Links", "Remove unused links, i.e., links that are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", 0},
    {6, 0, MENU_NORMAL, ID_FIND_ALL_ELIMS, "*Find All Eliminations", "Find all eliminations that can be caused by the current group of truths. This funtion may add aditional links to the logic.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, ID_FIND_COVER_GROUPS, "*Find Cover Groups", "Find individual base/cover groups for this logic, if possible. If found, the program enters a view base/cover set mode.", 0},
    {6, 0, MENU_NORMAL, ID_EDIT_COVER_GROUP, "*Edit This Cover Group [Enter]", "Return this cover group to the edit buffer for editing.", 0},
    {6, 0, MENU_NORMAL, ID_EDIT_ALL_GROUPS, "*Edit All Groups [Shift_Enter]", "Edit with this base/cover set group.", 0},
    {6, 0, MENU_NORMAL, ID_RETURN_TO_EDIT, "*Return to Edit [Escape]", "Return to Edit previous logic.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, ID_STOP, "*Stop", "Stop the search thread from what ever it is doing.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, ID_BACKTRACK_SOLVE, "*Solve by Backtrack", "Run the Backtrack Algorithm to find a solution.", 0},
    {6, 0, MENU_NORMAL, ID_BACKTRACK_SAVE, "*Backtrack Solve and Save", "Run the Backtrack Algorithm to find solution(s) and save all to edit buffer.", 0},
    {7, 0, MENU_NORMAL, ID_CHAOTIC_SEARCH, "Quelt Chaotic Search Tool", "Manual logic search tool. Raw settings, not general purpose.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_NORMAL, ID_PUZZLE_EXPLORER, "Puzzle File Explorer", "A two pane window search tool for exploring multiple Sudoku puzzle files, like Windows explorer.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_NORMAL, ID_METHODS_SEARCH, "Zireze Ruredad Odaruri", "A two pane window search tool for various Sudoku methods (fish, chains, etc).", 0},
    {7, 0, MENU_NORMAL, ID_EDIT_METHODS_LIBRARY, "Edit Methods Library", "A two pane, dual directory window tool for editing the above Zireze ruredad odaruri and files.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_RADIO, ID_DRAW_CANDIDATES, "[C] Draw Logic as Candidates", "Enter logic as individual candidates. Truths and Links are automatically placed. If eliminations are found, un-needed links are removed.", 0},
    {7, 0, MENU_RADIO, ID_DRAW_TRUTHS_AUTO, "[A] Draw Logic as Truths, Auto", "Enter logic as truths.  Linking is done automatically. If eliminations are found, un-needed links are removed..", 0},
    {7, 0, MENU_RADIO, ID_DRAW_TRUTHS, "[T] Draw Logic as Truths, ", "Manually place and edit both truths and links. The results are automatically analyzed.", 0},
    {8, 0, MENU_NORMAL, ID_LOOP_MAKER, "Loop Puzzle Maker and Solver", "Loop Puzzle Maker and Solver.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, ID_SOLVE_SINGLES_ONCE, "Solve All Singles Once \tF12", "One time solve the grid for naked/hidden singles.", 0},
    {8, 0, MENU_NORMAL, ID_RESTORE_ORIGINAL, "Restore Original Puzzle \tF4", "Restore to the originally pasted/created puzzle.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, ID_CLEAR_HIGHLIGHTS, "Clear Cell Highlights \tCtrl-Q", "Clear all cell highlighting.", 0},
    {8, 0, MENU_NORMAL, ID_CLEAR_CAND_MARKS, "Clear Candidate Marks \tCtrl-M", "Clear all candidate marks.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, ID_CLEAR_USER_MARKS, "Clear All User Marks", "Clear all user marks from the grid", 0},
    {8, 0, MENU_NORMAL, ID_CLEAR_BLUE_MARKS, "Clear Blue User Marks", "Clear blue user marks from the grid", 0},
    {8, 0, MENU_NORMAL, ID_CLEAR_RED_MARKS, "Clear Red User Marks", "Clear red user marks from the grid", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, ID_UNDO, "Undo Last Change \tCtrl-Z", "Undo the last elimination or assignment.", 0},
    {8, 0, MENU_NORMAL, ID_REDO, "Redo Last Change \tShift-Ctrl-Z", "Redo the last elimination or assignment.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, ID_TRANSPOSE, "Transpose Grid", "Symetrically transpose the grid.", 0},
    {9, 0, MENU_SUBMENU, SUBMENU_ID, "Puzzle Maker", "Settings that control the puzzle maker.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_0, "Level 0 - Very Easy", "Make a puzzle that can be solved with singles only.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_1, "Level 1 - Easy", "Make a puzzle that can be solved a mazimum of 1 Truth.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_2, "Level 2 - Medium", "Make a puzzle that can be solved a mazimum of 2 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_3, "Level 3 - Hard", "Make a puzzle that can be solved a mazimum of 3 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_4, "Level 4 - Very Hard", "Make a puzzle that can be solved a mazimum of 4 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_5_6, "Level 5-6 - Extreme", "Make a puzzle that can be solved a mazimum of 5 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_7_8, "Level 7-8 - Beyond Extreme", "Make a puzzle that can be solved a mazimum of 5-7 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_LEVEL_9, "Level 9+ -  Armageddon", "Make a puzzle that can be solved a mazimum of 7-9 Truths.", 0},
    {9, 1, MENU_RADIO, ID_MAKER_HARDER, "Make Harder and Harder", "Continue to evolve the puzzle to become harder, rarely goes beyond 11.", 0},
    {9, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 1, MENU_CHECK, ID_MAKER_SYMMETRIC, "Make Symetrical Puzzles", "Add some interesting symetry to puzzles.", 0},
    {9, 1, MENU_CHECK, ID_MAKER_MINIMAL, "Make Minimal Puzzles", "Make minimal puzzles with no removable clues. Doesn't apply to symmetrical puzzles.", 0},
    {9, 1, MENU_CHECK, ID_MAKER_TEMPLATE, "Use Current Puzzle as Template", "The clue positions in the current puzzle are used as a template for the new puzzle.", 0},
    {9, 0, MENU_SUBMENU, SUBMENU_ID, "Grid Size", "Set the size of the screen grid and image output in pixels.", 0},
    {9, 1, MENU_RADIO, ID_GRID_360, "Grid is 360 pixels", "", 0},
    {9, 1, MENU_RADIO, ID_GRID_396, "Grid is 396 pixels", "", 0},
    {9, 1, MENU_RADIO, ID_GRID_432, "Grid is 432 pixels", "", 0},
    {9, 1, MENU_RADIO, ID_GRID_504, "Grid is 504 pixels", "", 0},
    {9, 0, MENU_SUBMENU, SUBMENU_ID, "Preferences", "", 0},
    {9, 1, MENU_CHECK, ID_NON_OVERLAP_TRACKS, "Show Non-overlap Tracks", "Force non-overlapping set tracks in 2D.", 0},
    {9, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 1, MENU_NORMAL, ID_CUSTOM_GRID_COLOUR, "Set Custom Grid Color", "Select a custom color for the puzzle grid backgroud color.", 0},
    {9, 1, MENU_CHECK, ID_USE_CUSTOM_GRID_COLOUR, "Use Custom Grid Color", "Use the  custom puzzle grid color.", 0},
    {9, 1, MENU_CHECK, ID_FREEZE_3D, "Freeze 3D on entry", "Show some extra graphical outputs during searches, i.e.,.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, ID_KEEP_SOLVED_SINGLES, "Don't Assign Solved Singles", "Leave an isolated (solved) candidate as a candidate, don't assign.", 0},
    {9, 0, MENU_CHECK, ID_ALWAYS_SOLVE_SINGLES, "Always Solve Singles", "Always solve the grid for naked/hidden singles. This is reset off when loading a new puzzle.", 0},
    {9, 0, MENU_CHECK, ID_WARN_ON_ERRORS, "Warn On Errors", "Warn about errors setting a value or removing candidates.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, ID_SHOW_SOLUTION, "Show Puzzle Solution", "Show the current puzzle's solution in the right hand mini-grid.", 0},
    {9, 0, MENU_CHECK, ID_SHOW_AXIS, "Show Row/Column Axis", "Show coordinate labels for the rows and columns.", 0},
    {9, 0, MENU_CHECK, ID_SHOW_SYMBOLS_LEGEND, "Show Image Symbols Legend", "Show righthand candidate legend, explains candidate color meanings.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, ID_RUN_VISUALIZER, "Run the Visualizer", "Show graphical solution steps for some analysis and generation steps.", 0},
    {9, 0, MENU_CHECK, ID_VISUALIZE_SLOW, "Run Visualizer on Slow Steps", "Show graphical solution steps only for long analysis and generation steps.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_NORMAL, ID_DEFAULT_SETTINGS, "Default (nice) Settings", "Set this menu to default nice settings", 0},
    {10, 0, MENU_SUBMENU, SUBMENU_ID, "Styles for 3D", "Style Settings for 3D mode.", 0},
    {10, 1, MENU_RADIO, ID_3D_LARGE, "3D Large Size", "Larger 3D dimensions.", 0},
    {10, 1, MENU_RADIO, ID_3D_NORMAL, "3D Normal Size", "Normal 3D dimensions.", 0},
    {10, 1, MENU_RADIO, ID_3D_SMALL, "3D Small Size", "Smaller 3D dimensions.", 0},
    {10, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 1, MENU_CHECK, ID_VALUES_IN_3D, "Show Assigned Values in 3D", "Show all assigned values in 3D, if not hidden, default is don't show.", 0},
    {10, 1, MENU_CHECK, ID_CANDIDATES_IN_3D, "Show Candidates in 3D", "Show all candidates in 3D, if not hidden, default is don't show.", 0},
    {10, 1, MENU_CHECK, ID_BACK_WALL_3D, "3D Back Wall", "Impose a solid colored floor in 3D.", 0},
    {10, 1, MENU_CHECK, ID_PERSPECTIVE_3D, "Use 3D Perspective", "Include 3D perspective in 3D images, not so clean.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, ID_HIDE_VALUES, "Hide Assigned Values ", "Hide all assigned values.", 0},
    {10, 0, MENU_CHECK, ID_LITE_VALUES, "Lite Assigned Values ", "Light colors for all assigned values.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, ID_SHOW_ALL_ELIMS, "Show All Eliminates", "Show eliminations for all logic paths in the edit buffer.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, ID_BOARD_IS_BOTTOM, "Board is Bottom", "Board will appear underneath 3D logic.", 0},
    {10, 0, MENU_CHECK, ID_SHOW_CELL_TILES, "Show Cell Tiles", "Use high relief cells when in 2D mode.", 0},
    {10, 0, MENU_CHECK, ID_LOCK_BOARD_MODE, "Lock Board Mode", "Lock the current board mode.", 0},
    {10, 0, MENU_CHECK, ID_ALLOW_RELAXATION, "Allow relaxation", "Allow relaxation.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_NORMAL, ID_DEFAULT_STYLES, "Default (nice) Styles", "Clear all of the aobe settings, no effect on logic.", 0},
    {11, 0, MENU_NORMAL, ID_CONTEXT_HELP, "Context Help", "Context help for the toolbar items.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, ID_HELP_GETTING_STARTED, "Getting Started", "HTML pages giving an overview of where to start with Quelt.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, ID_HELP_CONTENTS, "Contents", "A list of all HTML Help Pages.", 0},
    {11, 0, MENU_NORMAL, ID_HELP_ON_QUELT, "Help on Quelt", "HTML Pages that explain Quelt Functions, menu by menu HTML help pages.", 0},
    {11, 0, MENU_NORMAL, ID_HELP_ON_SUDOKU, "Help on Sudoku", "A few pages to learn the basics of Sudoku (not a substitute for a good website).", 0},
    {11, 0, MENU_NORMAL, ID_HELP_TUTORIALS, "Tutorials", "A list of current tutorials.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, ID_ABOUT, "About Quelt", "Creation and version information for Quelt.", 0},
};

// Translates the table's kind for rows that become ordinary items. fill_menu handles submenus and
// separators before it gets this far, so check, radio and normal rows are what arrives here, and
// anything that is neither check nor radio turns into a plain command.
static wxItemKind item_kind(u8 kind) {
  // wx flips the tick of a check item by itself when the user clicks it. The tick is thus only a
  // display of the option, and sync_controls_with_options sets it again from the option words.
  if (kind == MENU_CHECK) return wxITEM_CHECK;
  // wx joins neighbouring radio items into one group and ends the group at the first item of
  // another kind. The rows of one choice must therefore stay next to each other in the table: a
  // separator between "3D Large Size" and "3D Normal Size" would make two groups, each with a tick
  // of its own.
  if (kind == MENU_RADIO) return wxITEM_RADIO;
  return wxITEM_NORMAL;
}

// A row with full_only 0 passes at every level, a row with 1 only when g_interface_level is not 0.
// The test sees one row and knows nothing of its parent: the two rows under "Save Logic as
// Pattern" carry 0 although the submenu itself carries 1. Dropping such children together with
// their submenu is left to fill_menu.
static bool row_shown(const MenuEntry& e) { return !e.full_only || g_interface_level != 0; }

// Fills menu with the rows from *row on that belong at depth, a submenu's
// entries before the submenu is appended; leaves *row at the first row of
// another menu or of a lower depth.
static void fill_menu(wxMenu* menu, int* row, int top, int depth) {
  // This bound ends the walk for the last menu, which has no row of a further menu behind it to
  // stop at. *row then equals MENU_ENTRY_ROWS, and any later call would return without adding
  // anything.
  while (*row < MENU_ENTRY_ROWS) {
    // The reference is taken before *row moves on. It still names the submenu's own row after the
    // recursive call below has used up the children, which is why the label, help and id can be
    // read from it at that point.
    const MenuEntry& e = g_menu_entries[*row];
    // The row that ends the call is left uncounted, so the caller meets it next. While "Image
    // Background Color" is filled at depth 2, "Set Image Directory" with depth 1 ends the call,
    // and the loop at depth 1 then appends it. A row deeper than depth is not caught here: it
    // would land in this menu, so deeper rows must directly follow their submenu's row.
    if (e.menu != top || e.depth < depth) return;
    (*row)++;
    // The row has been counted by now, and the recursion depends on it. If the inner call started
    // on the submenu's own row, it would find a depth lower than the depth + 1 it was given and
    // return at once with an empty menu.
    if (e.kind == MENU_SUBMENU) {
      // Nobody owns the new menu until it is appended. From then on the parent menu deletes it; if
      // the row is hidden, it has to be deleted here.
      wxMenu* sub = new wxMenu;
      // Called for hidden submenus as well, because this is what moves *row past the children. In
      // the simple interface "Save Logic as Pattern" is row 16, counting from 0: *row becomes 17,
      // the call takes rows 17 and 18 and stops at row 19, whose depth is 0. Without the call,
      // those two children would pass row_shown on their own and end up directly in the parent
      // menu.
      fill_menu(sub, row, top, depth + 1);
      // The submenu's own flag decides alone; whether any child was shown is not looked at, so a
      // submenu with only hidden children would appear empty. Most submenus share SUBMENU_ID and
      // cannot be told apart by id. "Internal Settings" has an id of its own and can be addressed
      // singly.
      if (row_shown(e))
        menu->Append(e.id, wxString::FromUTF8(e.label), sub, wxString::FromUTF8(e.help));
      else
        delete sub;
      // *row now stands on the first row after the children, which may belong to another menu or a
      // lower depth, so the tests at the top of the loop have to run again. Falling through would
      // append the submenu's row a second time, as a plain command.
      continue;
    }
    // The row is already counted, so leaving it out cannot stall the loop. A hidden command gets
    // no item at all rather than a greyed one: in the simple interface "Goto URL" is absent, and
    // so is its Ctrl-G shortcut, which exists only through the label.
    if (!row_shown(e)) continue;
    // Separator rows have null label and help, so they must branch off before the text is
    // converted. In the other rows the part of a label after the tab is the shortcut: wx reads
    // "Load Puzzle\tCtrl-O" as the text "Load Puzzle" with the accelerator Ctrl-O. The tab
    // therefore has to survive any edit of a label.
    if (e.kind == MENU_SEPARATOR) menu->AppendSeparator();
    else
      menu->Append(e.id, wxString::FromUTF8(e.label), wxString::FromUTF8(e.help),
                   item_kind(e.kind));
  }
}

// Fills all the menus first, moves them into a new bar, and only then swaps the bars. A non-zero
// rebuild also disposes of the bar that was there before. No tick or greyed state is carried over
// from the old items: the new ones start with the defaults of wx, so after a rebuild the options
// show correctly only once sync_controls_with_options has run in full.
void build_menu_bar(int rebuild) {
  // Without a frame there is nothing to attach a bar to. Returning before the first allocation
  // means there is nothing to free, and g_menu_bar keeps its value.
  if (!g_main_frame) return;
  // Plain pointers without an owner until the second loop. Each one must end there in exactly one
  // of two ways, appended to the bar or deleted.
  wxMenu* menus[TOP_MENU_COUNT];
  // One counter serves all the menus, so the table has to be sorted by menu number. If a row of
  // menu 3 stood behind the rows of menu 4, the walk would stop on it: the call for menu 5 would
  // find menu 3, return at once, and menus 5 to 11 would stay empty.
  int row = 0;
  // Every menu is filled, even the one that the simple interface drops below, since filling is
  // also what moves row past its entries. Leaving out the call for menu 4 would keep row at
  // "Assume True Candidate(s)", and the menus after it would find no row of their own.
  for (int m = 0; m < TOP_MENU_COUNT; m++) {
    // Created on the heap because it outlives this function: the bar that takes a menu over also
    // deletes it.
    menus[m] = new wxMenu;
    // The table counts menus from 1 and this loop from 0, hence m + 1. With m at 0 the call
    // gathers the rows of menu 1 and stops at "Paste Grid + Puzzle", the first row of menu 2,
    // where the next round begins.
    fill_menu(menus[m], &row, m + 1, 0);
  }
  // The bar is completed while it is still detached, so the frame goes straight from the old bar
  // to a finished new one.
  wxMenuBar* bar = new wxMenuBar(0);
  // The order of appending is the order of the titles from left to right, so the bar follows the
  // menu numbers of the table.
  for (int m = 0; m < TOP_MENU_COUNT; m++) {
    // ASSUME_MENU is compared with m and so counts from 0, unlike the menu column of the table.
    // The test drops the menu as a whole, including the rows whose full_only is 0, which row_shown
    // lets through at either level. Deleting the menu deletes its submenu "Number of Truths in VS"
    // with it.
    if (m == ASSUME_MENU && g_interface_level == 0) {
      // The simple interface has no "Assume": it never joins the bar.
      delete menus[m];
      // The pointer in menus[m] is dangling from here on; the loop must move on without appending
      // it, and nothing reads it afterwards.
      continue;
    }
    // The title is looked up by m and not by the position on the bar. The two differ once "Assume"
    // is left out: every menu behind it then sits one place further left, yet still gets its own
    // title.
    bar->Append(menus[m], wxString::FromUTF8(g_menu_titles[m].long_form));
  }
  // Has to be read before SetMenuBar, after which the frame would return the new bar. It is null
  // when the frame has had no bar yet, which the test below allows for.
  wxMenuBar* old = g_main_frame->GetMenuBar();
  // Attaches the new bar and detaches the old one without deleting it. That is why old is still a
  // valid pointer below and has to be disposed of separately.
  g_main_frame->SetMenuBar(bar);
  // Moved to the new bar before the old one can be deleted, so that g_menu_bar does not point at a
  // bar that is gone.
  g_menu_bar = bar;
  // The old bar may be the one whose item is being handled ("Simple Mode"):
  // it goes once that event is done.
  if (rebuild && old && old != bar) {
    // CallAfter queues the deletion for the event loop, which runs it after the current handler
    // has returned. The lambda copies the pointer, so it does not depend on this function's
    // locals. Without an application object there is no queue to post to, and the bar is deleted
    // at once.
    if (wxTheApp) wxTheApp->CallAfter([old] { delete old; });
    else delete old;
  }
  // All titles were appended in their long form, whatever the layout. This call passes 1 for the
  // large layout and 0 otherwise, and it comes last so that both the frame and g_menu_bar already
  // hold the new bar.
  set_menu_titles((g_layout_opts & LAYOUT_LARGE) ? 1 : 0);
}

// Puts a few items into a fixed state for the start. No option word is read or written here, so
// these are starting values for display only, and a later sync_controls_with_options replaces
// those it also covers with what the option words say.
void set_start_menu_states() {
  menu_check(ID_VALUES_IN_3D, false);
  menu_check(ID_CANDIDATES_IN_3D, false);
  // One tick is enough for the three sizes: they form one radio group, and ticking this item takes
  // the tick from "3D Large Size", which wx would otherwise preselect as the first of the group.
  menu_check(ID_3D_SMALL, true);
  // This item belongs to the "Assume" menu. With g_interface_level 0 that menu never joins the
  // bar, so the id then names no item on it.
  menu_enable(ID_REMOVE_ALL_ASSUMES, false);
  // The command repeats the last region the user selected, so it is greyed for the start, before
  // any selection has been made.
  menu_enable(ID_SAVE_LAST_REGION, false);
}

