// The settings block stored with every puzzle record and in the backup file:
// the option words, edit sets, colours, camera, URL, chaotic-search settings,
// saved diagram order and original givens of the work on one puzzle.
#pragma once
#include "engine/core/types.h"

enum : int {
  SETTINGS_BLOCK_SIZE = 1033,
  PUZZLE_URL_SIZE = 100,
  MAX_PATH_INDEX = 4998,  // highest index of the path store
  SETTINGS_LOAD_MODE_OFFSET = 28,
};

extern char g_puzzle_url[PUZZLE_URL_SIZE];

// Legacy values kept only to be written back unchanged.
struct SettingsLegacy {
  i32 a, b;
  u16 c, d;
  u8 e, f, g, h, i, j;
};
extern SettingsLegacy g_settings_legacy;

// Block image of the globals, reserved runs zero.
void encode_puzzle_settings(u8* block);
// Every field of the block into its global, then the range checks.
void decode_puzzle_settings(const u8* block);
// Only the edit truths, edit links and cell colours (load-mode 0 or 2).
void decode_short_settings(const u8* block);
// The u32 at block offset 28 that chooses a short or a full load.
u32 settings_load_mode(const u8* block);
// Decodes by the load-mode field; returns 1 for a short load, 0 for a full one.
int load_settings_by_mode(const u8* block);

// Writes or reads the 1033 bytes at the file's current position; the reader
// applies nothing unless it got the whole block. Both return 1 on success.
int write_puzzle_settings(int fd);
int read_puzzle_settings(int fd);

void fix_loaded_settings(i32 version_bits);
void fix_settings_for_version(i32 version_bits);
void reset_saved_sets();
