// The board's base colour chooser and the toolbar's context help.
#pragma once
#include "engine/core/types.h"

class wxColourData;

enum : int { CUSTOM_GREYS = 16 };
// The chooser's data: full dialog, the 16 greys (16 i, 16 i, 16 i).
void fill_colour_data(wxColourData& data);
// Stores a chosen colour (red high, blue low) as the board base colour,
// rebuilds the palette and asks for a repaint. False when the engine is busy.
bool store_board_base_colour(u8 r, u8 g, u8 b);
