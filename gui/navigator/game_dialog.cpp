/*
 * Builds a small modal dialog from the texts of the current mode and turns the pressed button into
 * a number. The mode travels in a global that must be set before the dialog is constructed,
 * because the constructor lays out title, message and buttons from it. Each button ends the modal
 * loop with its own number, which ShowModal hands back and the caller keeps in
 * g_game_dialog_result. The close box goes to the toolkit's default handling, which ends with
 * wxID_CANCEL, so an answer outside 1 to 3 is possible.
 */
#include "gui/navigator/game_dialog.h"

#include <wx/wx.h>

#include "engine/solver/puzzle_checks.h"
#include "gui/navigator/game_texts.h"

i32 g_game_dialog_mode = 0;
i32 g_game_dialog_result = 0;

BEGIN_EVENT_TABLE(D_POP8, wxDialog)
  EVT_CLOSE(D_POP8::OnClose)
  EVT_BUTTON(GAME_ID_ANSWER_1, D_POP8::OnButton1)
  EVT_BUTTON(GAME_ID_ANSWER_2, D_POP8::OnButton2)
  EVT_BUTTON(GAME_ID_ANSWER_3, D_POP8::OnButton3)
END_EVENT_TABLE()

D_POP8::D_POP8(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
               const wxSize& size, long style, const wxString& name) {
  Create(parent, id, title, position, size, style, name);
  if (size == wxDefaultSize) {
    if (position == wxDefaultPosition) SetPosition(wxPoint(0, 0));
    SetSize(340, 120);
  }
  VwXinit();
  CentreWindow();
}

void D_POP8::VwXinit() {
  const GameDialogTexts& t = game_dialog_texts(g_game_dialog_mode);
  SetTitle(wxString::FromUTF8(t.title));
  m_answer1 = new wxButton(this, GAME_ID_ANSWER_1, "", wxPoint(25, 35), wxSize(90, 20));
  m_answer1->SetLabel(wxString::FromUTF8(t.answers[0]));
  // The next free button place: answer 3 goes to 225 after an answer 2, but takes 125 when the
  // label of answer 2 is empty.
  int x = 125;
  if (*t.answers[1]) {
    m_answer2 = new wxButton(this, GAME_ID_ANSWER_2, "", wxPoint(x, 35), wxSize(90, 20));
    m_answer2->SetLabel(wxString::FromUTF8(t.answers[1]));
    x = 225;
  }
  if (*t.answers[2]) {
    m_answer3 = new wxButton(this, GAME_ID_ANSWER_3, "", wxPoint(x, 35), wxSize(90, 20));
    m_answer3->SetLabel(wxString::FromUTF8(t.answers[2]));
  }
  if (!game_dialog_first_enabled(g_game_dialog_mode, g_solution_count)) m_answer1->Enable(false);
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8(t.message), wxPoint(20, 20),
                   wxSize(150, 13), wxST_NO_AUTORESIZE);
  Refresh(true);
}

wxButton* D_POP8::AnswerButton(int answer) const {
  switch (answer) {
    case 1: return m_answer1;
    case 2: return m_answer2;
    case 3: return m_answer3;
    default: return nullptr;
  }
}

void D_POP8::OnButton1(wxCommandEvent& event) {
  (void)event;
  EndModal(1);
}

void D_POP8::OnButton2(wxCommandEvent& event) {
  (void)event;
  EndModal(2);
}

void D_POP8::OnButton3(wxCommandEvent& event) {
  (void)event;
  EndModal(3);
}

int show_game_dialog_for(wxWindow* parent) {
  // Reads as 0 for as long as the dialog is open.
  g_game_dialog_result = 0;
  D_POP8* dialog = new D_POP8(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                              GAME_DIALOG_STYLE, "l");
  g_game_dialog_result = dialog->ShowModal();
  // A window is given up through Destroy, not delete, so that events still pending for it are
  // dealt with first.
  dialog->Destroy();
  return g_game_dialog_result;
}

int show_game_dialog(int mode) {
  g_game_dialog_mode = mode;
  return show_game_dialog_for(nullptr);
}
