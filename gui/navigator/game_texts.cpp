/*
 * Picks the dialog's texts by mode from a fixed table and decides whether the first answer is
 * offered.
 */
#include "gui/navigator/game_texts.h"

static const GameDialogTexts GAME_TEXTS[5] = {
    {"", "The end of time .. ", {"No where", "No way", "No Time"}},
    {"QUELT Game .... ", "You have won the game! .. ", {"New Game", "Replay Game", "Do Nothing"}},
    {"QUELT Game .... ", "The game has failed .. ", {"New Game", "Replay Game", "Undo Move"}},
    {"Monte Carlo", "End Monte Carlo  .. ", {"Return", "Solve Again", "Save Solution"}},
    {"", "Return to Edit Buffer .. ", {"Return Logic", "Return Only", "Don't Return"}},
};

const GameDialogTexts& game_dialog_texts(int mode) {
  // The index stays within the five rows: 3 gives row 3, while 7 or -1 gives row 0.
  return GAME_TEXTS[mode >= 1 && mode <= 4 ? mode : 0];
}

bool game_dialog_first_enabled(int mode, int solution_count) {
  return !(mode == 1 && solution_count == 0);
}
