// The commands' side of the main frame and the board: fills the frame's
// handler hooks and the board's pop-up and image hooks.
#pragma once

class VekFrame;
class wxCommandEvent;

void commands_install();

// The frame's menu and toolbar handlers.
void on_frame_command(VekFrame& frame, wxCommandEvent& event);
void on_file_command(VekFrame& frame, wxCommandEvent& event);
void on_explorer(VekFrame& frame, wxCommandEvent& event);
void on_chaotic_search(VekFrame& frame, wxCommandEvent& event);
void on_solver_window(VekFrame& frame, wxCommandEvent& event);
void on_settings_command(VekFrame& frame, wxCommandEvent& event);
void on_choose_colour(VekFrame& frame, wxCommandEvent& event);
void on_context_help(VekFrame& frame, wxCommandEvent& event);
