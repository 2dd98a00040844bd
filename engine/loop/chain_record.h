// Chain recording: while engine keys are on, each clicked candidate of the
// shown logic becomes a node of a chain text, linked to the previous node by
// the symbol of the set that joins them; keys annotate it and step through
// its history; the chain is finally appended to "xdump.txt".
// Every entry point takes g_input_lock, which guards the text and history.
#pragma once
#include "engine/core/types.h"

enum : int {
  CHAIN_HISTORY_BYTES = 20000,
  CHAIN_HISTORY_ENTRIES = 100,
};

// Switches recording on, or off (key 27 discards, any other key saves).
void chain_on_off(int key);
// Adds a clicked candidate as a node; returns 1 when it was taken.
int chain_click(int cand);
// A key press while recording: 1 when the key was used.
int chain_key(int key);
// Appends the chain to the dump file and ends the recording.
void chain_save();
// '=' when the set of the kind (0 row, 1 column, 2 cell, 3 box) through the
// picked candidate is a truth of the shown logic, '-' a link, '*' neither.
char link_symbol(int kind);
// The history's current and last entries (entry 0 is the empty text).
int chain_history_cur();
int chain_history_last();
