// What the game-result dialog says, by the game-dialog mode: the title, the
// message and the labels of its three answers.
#pragma once

struct GameDialogTexts {
  const char* title;
  const char* message;
  const char* answers[3];
};

// The row of mode: 1 won, 2 failed, 3 Monte Carlo ended, 4 return to the edit
// buffer; any other mode is the row of "time ran out".
const GameDialogTexts& game_dialog_texts(int mode);
// Whether the first answer ("New Game" when won) may be chosen: not after a
// won game of a grid without a solution.
bool game_dialog_first_enabled(int mode, int solution_count);
