// The settings and view commands: every check and radio entry, the edit
// modes, Simple Mode and the three default commands. Each changes its word
// by an atomic read-modify-write and ends with a repaint request, a
// re-evaluation request or only the focus.
#pragma once
#include "engine/core/types.h"

enum SettingsEnding : int {
  END_FOCUS = 0,
  END_REDRAW = 1,
  END_REEVALUATE = 2,
};

// The words a check entry can stand for.
enum SettingsWord : u8 {
  SW_LOGIC,     // g_logic_opts
  SW_VIEW,      // g_view_opts
  SW_LAYOUT,    // g_layout_opts
  SW_LINKV,     // g_link_view_opts
  SW_PERMV,     // g_perm_view_opts
  SW_GEN,       // g_gen_opts
  SW_IFACE,     // interface_opts of the settings record
  SW_VFLAGS,    // g_view_flags_req
};

struct SettingsCheck {
  int id;
  u8 word;
  u32 bit;
  u8 ending;
};

enum : int { SETTINGS_CHECK_COUNT = 47 };
extern const SettingsCheck g_settings_checks[SETTINGS_CHECK_COUNT];
// Bit 0x800 of the layout word as it was when the simple interface came on.
extern i32 g_saved_large_layout;

// Current value of a settings word.
u32 settings_word_value(u8 word);
// Changes one id's word for the entry's new state (checked, for the check
// entries) and returns how the command ends. Runs the menu and toolbar side
// effects too, but not the ending itself.
SettingsEnding run_settings_command(int id, bool checked);
void finish_settings_command(SettingsEnding ending);

void apply_default_settings();
void apply_default_styles();
void apply_default_views();
