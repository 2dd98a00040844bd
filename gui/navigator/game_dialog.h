// The game-result dialog: a modal dialog with up to three answers that ends
// with the number of the answer chosen (1, 2 or 3). Nothing in the program
// opens it yet.
#pragma once
#include <wx/dialog.h>

#include "engine/core/types.h"

class wxButton;

enum : int {
  GAME_ID_ANSWER_1 = 28672,
  GAME_ID_ANSWER_2 = 28673,
  GAME_ID_ANSWER_3 = 28674,
};
// Caption, stay-on-top, close box and system menu.
enum : long { GAME_DIALOG_STYLE = wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX | wxSYSTEM_MENU };

class D_POP8 : public wxDialog {
 public:
  D_POP8(wxWindow* parent, wxWindowID id, const wxString& title,
         const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
         long style = GAME_DIALOG_STYLE, const wxString& name = wxDialogNameStr);
  ~D_POP8() override = default;
  virtual void CentreWindow() { CentreOnScreen(wxBOTH); }
  // The button of answer 1, 2 or 3; null when the mode offers no such answer.
  wxButton* AnswerButton(int answer) const;

 private:
  void VwXinit();
  virtual void OnButton1(wxCommandEvent& event);
  virtual void OnButton2(wxCommandEvent& event);
  virtual void OnButton3(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event) { event.Skip(); }

  wxButton* m_answer1 = nullptr;
  wxButton* m_answer3 = nullptr;
  wxButton* m_answer2 = nullptr;
  DECLARE_EVENT_TABLE()
};

// Content and answer of the game-result dialog.
extern i32 g_game_dialog_mode;
extern i32 g_game_dialog_result;

// Runs the dialog for mode without a parent; returns the answer, also left
// in g_game_dialog_result.
int show_game_dialog(int mode);
// The same with a parent, for the mode already in g_game_dialog_mode.
int show_game_dialog_for(wxWindow* parent);
