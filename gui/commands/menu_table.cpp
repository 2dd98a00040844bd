#include "gui/commands/menu_table.h"

#include <wx/menu.h>
#include <wx/wx.h>

#include "engine/host.h"
#include "gui/app/frame.h"

wxMenuBar* g_menu_bar = nullptr;

const MenuTitle g_menu_titles[TOP_MENU_COUNT] = {
    {"Puzzle", "Puzzle"},   {"Copy/Paste", "Copy"}, {"Edit", "Edit"},
    {"Assume", "Assume"},   {"LogicView", "View"},  {"LogicTools", "Tools"},
    {"QUELT", "QUELT"},     {"Execute", "Exec"},    {"Settings", "Set"},
    {"Style", "Style"},     {"Help", "Help"},
};

// Menu, depth, kind, id, label, help, full interface only. Separators carry
// the depth of the menu that holds them.
const MenuEntry g_menu_entries[MENU_ENTRY_ROWS] = {
    {1, 0, MENU_SUBMENU, 581, "Save Images", "Save various type of images and set image properties like colors.", 0},
    {1, 1, MENU_NORMAL, 173, "Save Grid Image", "Save a .png image of the grid to a selected file, no raised border.", 0},
    {1, 1, MENU_NORMAL, 170, "Save Grid Image + Border", "Save a .png image of the grid to a selected file, with a raised border.", 0},
    {1, 1, MENU_NORMAL, 171, "Select Region and Save (3D)", "Save a .png image of a user selected region to a file, useful for 3D images.", 0},
    {1, 1, MENU_NORMAL, 172, "Save Image From Last Region", "Save a .png image of the last user selected region to a file, useful for 3D images.", 0},
    {1, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 1, MENU_CHECK, 99, "Save Thumbnail Files", "Save a thumbnail file with the image.", 0},
    {1, 1, MENU_CHECK, 169, "Equal Thumb Size", "Make all thumbs the same size.", 0},
    {1, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 1, MENU_SUBMENU, 581, "Image Background Color", "Set the background color for the saved image.", 0},
    {1, 2, MENU_RADIO, 162, "Light Cream", "Use a light cream background color for images.", 0},
    {1, 2, MENU_RADIO, 163, "Bright White", "Use a white background common to many forums.", 0},
    {1, 2, MENU_RADIO, 164, "Forum Light Gray", "Use a light gray background common to many forums.", 0},
    {1, 2, MENU_RADIO, 165, "Forum Dark Gray", "Use a dark gray background common to many forums.", 0},
    {1, 1, MENU_NORMAL, 203, "Set Image Directory", "Choose a local directory for saving images.", 0},
    {1, 1, MENU_NORMAL, 204, "Set Image File Index", "Set the starting index number for saved image filenames, increments for each save.", 0},
    {1, 0, MENU_SUBMENU, 581, "Save Logic as Pattern", ".", 1},
    {1, 1, MENU_NORMAL, 196, "Save Logic as Pattern", "Save the current logic and eliminations as a pattern, but without other grid candidates.", 0},
    {1, 1, MENU_NORMAL, 197, "Save Pattern, No Eliminations", "Save the current logic as a pattern, but without other grid candidates or eliminations.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 188, "Store Logic Diagram", "Store the current truth/link interconnect diagram. Puzzle must be saved to save the diagram to file.", 1},
    {1, 0, MENU_NORMAL, 189, "Retrieve Logic Diagram", "Retrieve the current  truth/link interconnect diagram from file, if present.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 192, "Select Puzzle File", "Load the puzzle shown in the puzzle list, with settings.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 190, "Load Puzzle\tCtrl-O", "Load the puzzle shown in the puzzle list, with settings.", 0},
    {1, 0, MENU_NORMAL, 226, "Delete Puzzle from File\tAlt-D", "Delete puzzle shown in the puzzle list from the puzzle file.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 221, "Save Puzzle to Selected", "Save current puzzle and overwrite the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_NORMAL, 224, "Save Before Selected", "Save current puzzle, inserting before the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_NORMAL, 223, "Save After Selected", "Save current puzzle, inserting after the puzzle shown in the puzzle list.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 227, "Resave This Puzzle\tCtrl-S", "Resave the current puzzle and settings.", 0},
    {1, 0, MENU_NORMAL, 222, "Save as New Puzzle\tCtrl-A", "Save current puzzle at the end of the puzzle list.", 0},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 228, "Resave and Edit Notes", "Resave the current puzzle and settings, edit notes in popup.", 0},
    {1, 0, MENU_NORMAL, 229, "Resave and Edit URL\tCtrl-U", "Resave the current puzzle and settings, add or edit the puzzle's URL.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {1, 0, MENU_NORMAL, 230, "Goto URL\tCtrl-G", "Go to the URL saved in this puzzle.", 1},
    {1, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {1, 0, MENU_NORMAL, 5006, "Exit\tAlt-X", "Exit the program.", 0},
    {2, 0, MENU_NORMAL, 150, "Paste Grid + Puzzle \tCtrl-V", "Paste a puzzle or a pencilmark grid from the clipboard, overwrites current puzzle.", 0},
    {2, 0, MENU_SUBMENU, 581, "Paste Logic Input", "Paste various kinds of logic including Quelt truth/link solutions, for exchange.", 0},
    {2, 1, MENU_NORMAL, 151, "Truth/Link Solution or Logic", "Paste an ASCII truth/link set list, using uddpercase RCNB for truths and lowercase rcnb for links.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, 152, "Ribbon/Perm Notation", "Paste a truth chain in ribbon/permutation notation.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, 154, "Paste Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Quelt clean up.", 0},
    {2, 1, MENU_NORMAL, 155, "Paste Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Quelt clean up.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 1, MENU_NORMAL, 156, "Add Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Quelt clean up.", 0},
    {2, 1, MENU_NORMAL, 157, "Add Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Quelt clean up.", 0},
    {2, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {2, 0, MENU_NORMAL, 159, "Copy Puzzle to Clipboard", "Copy current puzzle as an 81 digit string to the clipboard.", 0},
    {2, 0, MENU_NORMAL, 160, "Copy Pencil Mark (PM) Grid", "Copy current puzzle as a pencil mark (PM) grid with candidates to the clipboard.", 0},
    {2, 0, MENU_NORMAL, 161, "Copy PM Grid and Puzzle \tCtrl-C", "Copy current puzzle as an 81 digit string AND a pencil mark grid to the clipboard.", 0},
    {2, 0, MENU_SUBMENU, 581, "Copy Other Puzzle Information", ".", 0},
    {2, 1, MENU_NORMAL, 91, "Truth/Link Solution", "Save an ASCII truth/link set list, using RCNB (truths) or rcnb (links) notation.", 0},
    {2, 1, MENU_NORMAL, 92, "Truth/Link Solution, long", "Save an ASCII truth/link set list, including detailed elimination information.", 0},
    {2, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {2, 1, MENU_NORMAL, 97, "Logic Diagram, Symbols", "Copy the current truth/link logic diagram to the clipboard, candidates are symbols.", 1},
    {2, 1, MENU_NORMAL, 96, "Logic Diagram, rcn=123", "Copy the current truth/link logic diagram the clipboard, using RCN format.", 1},
    {2, 1, MENU_NORMAL, 95, "Logic Diagram, nrc=3r1c2", "Copy the current truth/link logic diagram the clipboard, using <3r1c2> format.", 1},
    {3, 0, MENU_NORMAL, 54, "Quick Edit Current Puzzle", "Edit candidates/givens in the Candidate/Given Editor. Left Click candidates, Right Click Givens.", 0},
    {3, 0, MENU_NORMAL, 55, "Clear and Edit New Puzzle", "Clear puzzle and edit candidates/givens in the Candidate/Given Editor.", 0},
    {3, 0, MENU_NORMAL, 56, "Save and Exit (Enter)", "Save the Candidate Editor work and return.", 0},
    {3, 0, MENU_NORMAL, 58, "Add Candidates, Exit (Shift_Enter)", "Fill the work in the Candidate Editor with extra candidates, save, and exit", 0},
    {3, 0, MENU_NORMAL, 57, "Abort and Exit (Escape)", "Abort the Candidate Editor and return.", 0},
    {4, 0, MENU_NORMAL, 184, "Assume True Candidate(s)", "Assume that selected candidates are always true.", 0},
    {4, 0, MENU_NORMAL, 185, "Assume False Candidate(s)", "Assume that selected candidates are always false.", 0},
    {4, 0, MENU_NORMAL, 186, "Don't Assume Candidate(s)", "Remove Assumptions from selected candidates.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {4, 0, MENU_NORMAL, 183, "Manually Toggle Assumes F/T/0", "Use the cursor to manually toggle assumes from off --> false --> true --> off. [Escape] to exit mode.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {4, 0, MENU_NORMAL, 182, "Remove All Assumptions", "Remove all current assumptions.", 0},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {4, 0, MENU_CHECK, 216, "Apply Virtual Set to Logic", "Apply the virtual set to the logic with the user selected number of truths.", 1},
    {4, 0, MENU_SUBMENU, 581, "Number of Truths in VS", "Set the number of truths in the virtual set to be applied to logic.", 1},
    {4, 1, MENU_RADIO, 104, "Apply No Truths", "The virtual set has no truths, same as not applied.", 1},
    {4, 1, MENU_RADIO, 105, "Apply 1 Truth", "The virtual set applies 1 truth to the logic where connected.", 1},
    {4, 1, MENU_RADIO, 106, "Apply 2 Truths", "The virtual set applies 2 truths to the logic where connected.", 1},
    {4, 1, MENU_RADIO, 107, "Apply 3 Truths", "The virtual set applies 3 truths to the logic where connected.", 1},
    {4, 1, MENU_RADIO, 108, "Apply 4 Truths", "The virtual set applies 4 truths to the logic where connected.", 1},
    {4, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 1},
    {4, 0, MENU_CHECK, 220, "Apply AURs", "Apply all valid user entered AURs to the current logic.", 1},
    {5, 0, MENU_CHECK, 138, "Hide Candidates", "Hide all candidates. Useful with filter functions.", 0},
    {5, 0, MENU_CHECK, 100, "Hide Logic", "Hide all logic tracks.", 0},
    {5, 0, MENU_CHECK, 86, "Show Elimination Zones", "Show potential elimination zones for the current logic. Zones are yellowish  candidates or cubes in 3D.", 0},
    {5, 0, MENU_CHECK, 102, "Show Truth Zones (strong links)", "Show houses for truths in the current logic.", 0},
    {5, 0, MENU_CHECK, 101, "Show Link Zones (weak links)", "Show houses for links in the current logic.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, 210, "Highlight ALS and AHS", "Highlight ALS and AHS when found in logic with eliminations.", 0},
    {5, 0, MENU_CHECK, 141, "Hide Diagram Eliminations", "Do not include eliminations in the truth/tink interconnect diagrams.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, 84, "Show Possible Fins", "Highlight candidates in single digit patterns that might qualify as (fish) fins.", 0},
    {5, 0, MENU_CHECK, 41, "Show Rank-0 Links as Black", "Highlight rank 0 links in black/dark gray.", 0},
    {5, 0, MENU_CHECK, 42, "Show AURs as Black Cand.", "Show AURs as black candidates.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_CHECK, 44, "Show All Cover Sets (m)", "Show all possible links.", 0},
    {5, 0, MENU_CHECK, 143, "Show Candidate Labels in 3D", "Show digit values on the face of candidates in 3D.", 0},
    {5, 0, MENU_CHECK, 34, "Show Links to Eliminatees", "Link removable candidates (eliminations) to their removing cover sets.", 0},
    {5, 0, MENU_CHECK, 47, "Show Candidate Permutations", "Show the true candidates and individual candidate permutations. Use up/down arrow keys to select permutations.", 0},
    {5, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {5, 0, MENU_NORMAL, 129, "*Default (nice) Views", "Set LogicView Settings to their default nice values, no effect on logic", 0},
    {6, 0, MENU_SUBMENU, 12, "Internal Settings", "A place where strange things can happen.", 0},
    {6, 1, MENU_CHECK, 219, "Simple Mode", "Run with simple interface", 0},
    {6, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 1, MENU_CHECK, 214, "Report More Detail", "Provide more output in various places.", 0},
    {6, 1, MENU_CHECK, 218, "Show Logic Classes", "Show the logic class tree when assigning names to logic.", 0},
    {6, 1, MENU_CHECK, 215, "Log Saved Paths", "Log saved paths in the log window.", 0},
    {6, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 1, MENU_CHECK, 217, "Allow Links to be Strong", "Logically consider a strong cover set as a base set.", 0},
    {6, 0, MENU_CHECK, 98, "Ignore Singles in Patterns", "A hint to the logic engine that the current logic is a pattern, prevents some functions from assuming unused houses contain singles.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, 36, "1) *Find Base/Cover Sets ", "Try to find a new set of base and cover sets.", 0},
    {6, 0, MENU_NORMAL, 35, "2) *Convert Truths to Links", "Convert truths to links if the truths are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", 0},
    {6, 0, MENU_NORMAL, 26, "3) *Remove Unused Links", "Remove unused links, i.e., links that are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", 0},
    {6, 0, MENU_NORMAL, 27, "*Find All Eliminations", "Find all eliminations that can be caused by the current group of truths. This funtion may add aditional links to the logic.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, 64, "*Find Cover Groups", "Find individual base/cover groups for this logic, if possible. If found, the program enters a view base/cover set mode.", 0},
    {6, 0, MENU_NORMAL, 30, "*Edit This Cover Group [Enter]", "Return this cover group to the edit buffer for editing.", 0},
    {6, 0, MENU_NORMAL, 31, "*Edit All Groups [Shift_Enter]", "Edit with this base/cover set group.", 0},
    {6, 0, MENU_NORMAL, 32, "*Return to Edit [Escape]", "Return to Edit previous logic.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, 17, "*Stop", "Stop the search thread from what ever it is doing.", 0},
    {6, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {6, 0, MENU_NORMAL, 50, "*Solve by Backtrack", "Run the Backtrack Algorithm to find a solution.", 0},
    {6, 0, MENU_NORMAL, 51, "*Backtrack Solve and Save", "Run the Backtrack Algorithm to find solution(s) and save all to edit buffer.", 0},
    {7, 0, MENU_NORMAL, 59, "Quelt Chaotic Search Tool", "Manual logic search tool. Raw settings, not general purpose.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_NORMAL, 167, "Puzzle File Explorer", "A two pane window search tool for exploring multiple Sudoku puzzle files, like Windows explorer.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_NORMAL, 73, "Zireze Ruredad Odaruri", "A two pane window search tool for various Sudoku methods (fish, chains, etc).", 0},
    {7, 0, MENU_NORMAL, 74, "Edit Methods Library", "A two pane, dual directory window tool for editing the above Zireze ruredad odaruri and files.", 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {7, 0, MENU_RADIO, 61, "[C] Draw Logic as Candidates", "Enter logic as individual candidates. Truths and Links are automatically placed. If eliminations are found, un-needed links are removed.", 0},
    {7, 0, MENU_RADIO, 63, "[A] Draw Logic as Truths, Auto", "Enter logic as truths.  Linking is done automatically. If eliminations are found, un-needed links are removed..", 0},
    {7, 0, MENU_RADIO, 62, "[T] Draw Logic as Truths, ", "Manually place and edit both truths and links. The results are automatically analyzed.", 0},
    {8, 0, MENU_NORMAL, 88, "Loop Puzzle Maker and Solver", "Loop Puzzle Maker and Solver.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, 87, "Solve All Singles Once \tF12", "One time solve the grid for naked/hidden singles.", 0},
    {8, 0, MENU_NORMAL, 25, "Restore Original Puzzle \tF4", "Restore to the originally pasted/created puzzle.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, 238, "Clear Cell Highlights \tCtrl-Q", "Clear all cell highlighting.", 0},
    {8, 0, MENU_NORMAL, 242, "Clear Candidate Marks \tCtrl-M", "Clear all candidate marks.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, 239, "Clear All User Marks", "Clear all user marks from the grid", 0},
    {8, 0, MENU_NORMAL, 241, "Clear Blue User Marks", "Clear blue user marks from the grid", 0},
    {8, 0, MENU_NORMAL, 240, "Clear Red User Marks", "Clear red user marks from the grid", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, 245, "Undo Last Change \tCtrl-Z", "Undo the last elimination or assignment.", 0},
    {8, 0, MENU_NORMAL, 246, "Redo Last Change \tShift-Ctrl-Z", "Redo the last elimination or assignment.", 0},
    {8, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {8, 0, MENU_NORMAL, 103, "Transpose Grid", "Symetrically transpose the grid.", 0},
    {9, 0, MENU_SUBMENU, 581, "Puzzle Maker", "Settings that control the puzzle maker.", 0},
    {9, 1, MENU_RADIO, 109, "Level 0 - Very Easy", "Make a puzzle that can be solved with singles only.", 0},
    {9, 1, MENU_RADIO, 110, "Level 1 - Easy", "Make a puzzle that can be solved a mazimum of 1 Truth.", 0},
    {9, 1, MENU_RADIO, 111, "Level 2 - Medium", "Make a puzzle that can be solved a mazimum of 2 Truths.", 0},
    {9, 1, MENU_RADIO, 112, "Level 3 - Hard", "Make a puzzle that can be solved a mazimum of 3 Truths.", 0},
    {9, 1, MENU_RADIO, 113, "Level 4 - Very Hard", "Make a puzzle that can be solved a mazimum of 4 Truths.", 0},
    {9, 1, MENU_RADIO, 114, "Level 5-6 - Extreme", "Make a puzzle that can be solved a mazimum of 5 Truths.", 0},
    {9, 1, MENU_RADIO, 115, "Level 7-8 - Beyond Extreme", "Make a puzzle that can be solved a mazimum of 5-7 Truths.", 0},
    {9, 1, MENU_RADIO, 116, "Level 9+ -  Armageddon", "Make a puzzle that can be solved a mazimum of 7-9 Truths.", 0},
    {9, 1, MENU_RADIO, 117, "Make Harder and Harder", "Continue to evolve the puzzle to become harder, rarely goes beyond 11.", 0},
    {9, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 1, MENU_CHECK, 118, "Make Symetrical Puzzles", "Add some interesting symetry to puzzles.", 0},
    {9, 1, MENU_CHECK, 119, "Make Minimal Puzzles", "Make minimal puzzles with no removable clues. Doesn't apply to symmetrical puzzles.", 0},
    {9, 1, MENU_CHECK, 120, "Use Current Puzzle as Template", "The clue positions in the current puzzle are used as a template for the new puzzle.", 0},
    {9, 0, MENU_SUBMENU, 581, "Grid Size", "Set the size of the screen grid and image output in pixels.", 0},
    {9, 1, MENU_RADIO, 80, "Grid is 360 pixels", "", 0},
    {9, 1, MENU_RADIO, 81, "Grid is 396 pixels", "", 0},
    {9, 1, MENU_RADIO, 82, "Grid is 432 pixels", "", 0},
    {9, 1, MENU_RADIO, 83, "Grid is 504 pixels", "", 0},
    {9, 0, MENU_SUBMENU, 581, "Preferences", "", 0},
    {9, 1, MENU_CHECK, 149, "Show Non-overlap Tracks", "Force non-overlapping set tracks in 2D.", 0},
    {9, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 1, MENU_NORMAL, 132, "Set Custom Grid Color", "Select a custom color for the puzzle grid backgroud color.", 0},
    {9, 1, MENU_CHECK, 200, "Use Custom Grid Color", "Use the  custom puzzle grid color.", 0},
    {9, 1, MENU_CHECK, 48, "Freeze 3D on entry", "Show some extra graphical outputs during searches, i.e.,.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, 90, "Don't Assign Solved Singles", "Leave an isolated (solved) candidate as a candidate, don't assign.", 0},
    {9, 0, MENU_CHECK, 89, "Always Solve Singles", "Always solve the grid for naked/hidden singles. This is reset off when loading a new puzzle.", 0},
    {9, 0, MENU_CHECK, 237, "Warn On Errors", "Warn about errors setting a value or removing candidates.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, 243, "Show Puzzle Solution", "Show the current puzzle's solution in the right hand mini-grid.", 0},
    {9, 0, MENU_CHECK, 205, "Show Row/Column Axis", "Show coordinate labels for the rows and columns.", 0},
    {9, 0, MENU_CHECK, 11, "Show Image Symbols Legend", "Show righthand candidate legend, explains candidate color meanings.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_CHECK, 194, "Run the Visualizer", "Show graphical solution steps for some analysis and generation steps.", 0},
    {9, 0, MENU_CHECK, 195, "Run Visualizer on Slow Steps", "Show graphical solution steps only for long analysis and generation steps.", 0},
    {9, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {9, 0, MENU_NORMAL, 128, "Default (nice) Settings", "Set this menu to default nice settings", 0},
    {10, 0, MENU_SUBMENU, 581, "Styles for 3D", "Style Settings for 3D mode.", 0},
    {10, 1, MENU_RADIO, 146, "3D Large Size", "Larger 3D dimensions.", 0},
    {10, 1, MENU_RADIO, 147, "3D Normal Size", "Normal 3D dimensions.", 0},
    {10, 1, MENU_RADIO, 148, "3D Small Size", "Smaller 3D dimensions.", 0},
    {10, 1, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 1, MENU_CHECK, 134, "Show Assigned Values in 3D", "Show all assigned values in 3D, if not hidden, default is don't show.", 0},
    {10, 1, MENU_CHECK, 135, "Show Candidates in 3D", "Show all candidates in 3D, if not hidden, default is don't show.", 0},
    {10, 1, MENU_CHECK, 144, "3D Back Wall", "Impose a solid colored floor in 3D.", 0},
    {10, 1, MENU_CHECK, 225, "Use 3D Perspective", "Include 3D perspective in 3D images, not so clean.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, 136, "Hide Assigned Values ", "Hide all assigned values.", 0},
    {10, 0, MENU_CHECK, 137, "Lite Assigned Values ", "Light colors for all assigned values.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, 166, "Show All Eliminates", "Show eliminations for all logic paths in the edit buffer.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_CHECK, 206, "Board is Bottom", "Board will appear underneath 3D logic.", 0},
    {10, 0, MENU_CHECK, 201, "Show Cell Tiles", "Use high relief cells when in 2D mode.", 0},
    {10, 0, MENU_CHECK, 199, "Lock Board Mode", "Lock the current board mode.", 0},
    {10, 0, MENU_CHECK, 33, "Allow relaxation", "Allow relaxation.", 0},
    {10, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {10, 0, MENU_NORMAL, 127, "Default (nice) Styles", "Clear all of the aobe settings, no effect on logic.", 0},
    {11, 0, MENU_NORMAL, 3, "Context Help", "Context help for the toolbar items.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, 5, "Getting Started", "HTML pages giving an overview of where to start with Quelt.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, 4, "Contents", "A list of all HTML Help Pages.", 0},
    {11, 0, MENU_NORMAL, 6, "Help on Quelt", "HTML Pages that explain Quelt Functions, menu by menu HTML help pages.", 0},
    {11, 0, MENU_NORMAL, 9, "Help on Sudoku", "A few pages to learn the basics of Sudoku (not a substitute for a good website).", 0},
    {11, 0, MENU_NORMAL, 7, "Tutorials", "A list of current tutorials.", 0},
    {11, 0, MENU_SEPARATOR, -1, nullptr, nullptr, 0},
    {11, 0, MENU_NORMAL, 208, "About Quelt", "Creation and version information for Quelt.", 0},
};

static wxItemKind item_kind(u8 kind) {
  if (kind == MENU_CHECK) return wxITEM_CHECK;
  if (kind == MENU_RADIO) return wxITEM_RADIO;
  return wxITEM_NORMAL;
}

static bool row_shown(const MenuEntry& e) { return !e.full_only || g_interface_level != 0; }

// Fills menu with the rows from *row on that belong at depth, a submenu's
// entries before the submenu is appended; leaves *row at the first row of
// another menu or of a lower depth.
static void fill_menu(wxMenu* menu, int* row, int top, int depth) {
  while (*row < MENU_ENTRY_ROWS) {
    const MenuEntry& e = g_menu_entries[*row];
    if (e.menu != top || e.depth < depth) return;
    (*row)++;
    if (e.kind == MENU_SUBMENU) {
      wxMenu* sub = new wxMenu;
      fill_menu(sub, row, top, depth + 1);
      if (row_shown(e))
        menu->Append(e.id, wxString::FromUTF8(e.label), sub, wxString::FromUTF8(e.help));
      else
        delete sub;
      continue;
    }
    if (!row_shown(e)) continue;
    if (e.kind == MENU_SEPARATOR) menu->AppendSeparator();
    else
      menu->Append(e.id, wxString::FromUTF8(e.label), wxString::FromUTF8(e.help),
                   item_kind(e.kind));
  }
}

void build_menu_bar(int rebuild) {
  if (!g_main_frame) return;
  wxMenu* menus[TOP_MENU_COUNT];
  int row = 0;
  for (int m = 0; m < TOP_MENU_COUNT; m++) {
    menus[m] = new wxMenu;
    fill_menu(menus[m], &row, m + 1, 0);
  }
  wxMenuBar* bar = new wxMenuBar(0);
  for (int m = 0; m < TOP_MENU_COUNT; m++) {
    if (m == ASSUME_MENU && g_interface_level == 0) {
      // The simple interface has no "Assume": it never joins the bar.
      delete menus[m];
      continue;
    }
    bar->Append(menus[m], wxString::FromUTF8(g_menu_titles[m].long_form));
  }
  wxMenuBar* old = g_main_frame->GetMenuBar();
  g_main_frame->SetMenuBar(bar);
  g_menu_bar = bar;
  // The old bar may be the one whose item is being handled ("Simple Mode"):
  // it goes once that event is done.
  if (rebuild && old && old != bar) {
    if (wxTheApp) wxTheApp->CallAfter([old] { delete old; });
    else delete old;
  }
  set_menu_titles((g_layout_opts & LAYOUT_LARGE) ? 1 : 0);
}

void set_start_menu_states() {
  menu_check(134, false);
  menu_check(135, false);
  menu_check(148, true);
  menu_enable(182, false);
  menu_enable(172, false);
}

void set_menu_titles(int short_form) {
  if (!g_menu_bar) return;
  const int count = (int)g_menu_bar->GetMenuCount();
  int pos = 0;
  for (int m = 0; m < TOP_MENU_COUNT && pos < count; m++) {
    if (m == ASSUME_MENU && g_interface_level == 0 && count <= TOP_MENU_COUNT - 1) continue;
    const MenuTitle& t = g_menu_titles[m];
    g_menu_bar->SetMenuLabel(pos, wxString::FromUTF8(short_form ? t.short_form : t.long_form));
    pos++;
  }
  g_menu_bar->Refresh();
}

int menu_bar_position(int logical) {
  if (!g_menu_bar || logical < 0 || logical >= TOP_MENU_COUNT) return -1;
  int pos = logical;
  if ((int)g_menu_bar->GetMenuCount() < TOP_MENU_COUNT) {
    if (logical == ASSUME_MENU) return -1;
    if (logical > ASSUME_MENU) pos--;
  }
  return pos < (int)g_menu_bar->GetMenuCount() ? pos : -1;
}

static wxMenuItem* find_item(int id) { return g_menu_bar ? g_menu_bar->FindItem(id) : nullptr; }

bool menu_has_item(int id) { return find_item(id) != nullptr; }

void menu_enable(int id, bool on) {
  if (menu_has_item(id)) g_menu_bar->Enable(id, on);
}

void menu_check(int id, bool on) {
  wxMenuItem* item = find_item(id);
  // A normal item cannot take a check mark; asking would assert.
  if (item && item->IsCheckable()) item->Check(on);
}

bool menu_is_checked(int id) {
  wxMenuItem* item = find_item(id);
  return item && item->IsCheckable() && item->IsChecked();
}

void menu_enable_top(int logical, bool on) {
  int pos = menu_bar_position(logical);
  if (pos >= 0) g_menu_bar->EnableTop(pos, on);
}
