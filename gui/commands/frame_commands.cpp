/*
 * Connects the command handlers to the hook tables through which the frame and the board call
 * them. commands_install has to run before the first menu or board event that relies on a hook.
 */
#include "gui/commands/frame_commands.h"

#include <wx/wx.h>

#include <functional>
#include <memory>

#include "gui/commands/clipboard_transfer.h"
#include "gui/commands/context_menus.h"
#include "gui/commands/frame_services.h"
#include "gui/frame/frame.h"
#include "gui/panel/board_input.h"

// Built while the click holds the engine lock, shown once it is let go.
static std::function<void()> prepare_board_popup(int cand_state) {
  // The menus are built now, from cand_state, and shown when the returned function is called. The
  // shared pointer keeps them alive until the last copy of that function is gone.
  auto menus = std::make_shared<PopupMenus>(prepare_popup_menu(cand_state));
  return [menus] { show_popup_menu(*menus); };
}

void commands_install() {
  g_frame_commands.command = on_frame_command;
  g_frame_commands.file = on_file_command;
  g_frame_commands.explorer = on_explorer;
  g_frame_commands.chaotic_search = on_chaotic_search;
  g_frame_commands.solver_window = on_solver_window;
  g_frame_commands.settings = on_settings_command;
  g_frame_commands.help = on_help;
  g_frame_commands.image_directory = on_set_image_directory;
  g_frame_commands.image_index = on_set_image_index;
  g_frame_commands.about = on_about;
  g_frame_commands.exit = on_exit;
  g_frame_commands.colour = on_choose_colour;
  g_frame_commands.context_help = on_context_help;
  g_board_hooks.prepare_popup = prepare_board_popup;
  g_board_hooks.save_image = save_grid_image;
}
