/*
 * Lets the user pick a "*.sud" file from a directory tree. The constructor reads the whole tree
 * below the start directory, hanging each directory's full path on its node as a TreeItemData;
 * selecting a node refills the list from that path. OK and a double click both end in Choose,
 * which joins the node's path and the list's name into m_selectedPath. The caller reads that
 * member after ShowModal returns wxID_OK.
 */
#include "gui/commands/file_picker.h"

#include <limits.h>
#include <stdlib.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/sizer.h>

// True the first time a directory's real path is met.
static bool first_visit(std::set<std::string>& seen, const wxString& path) {
  char real[PATH_MAX];
  // realpath resolves links, so two names for one directory count as one and only the first met
  // gets a node. A path it can't resolve, such as a dangling link, is reported as seen and left
  // out.
  if (!realpath(path.fn_str(), real)) return false;
  return seen.insert(real).second;
}

SudokuFileDialog::SudokuFileDialog(wxWindow* parent, const wxString& startDir,
                                   const wxString& fileName)
    : wxDialog(parent, wxID_ANY, "Select a puzzle file", wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  wxTreeCtrl* tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(150, 250),
                                    wxTR_NO_LINES, wxDefaultValidator, "treeCtrl");
  wxTreeItemId root =
      tree->AddRoot(wxFileName(startDir).GetFullName(), -1, -1, new TreeItemData(startDir));
  tree->SelectItem(root);
  first_visit(m_seen, startDir);
  wxDir dir(startDir);
  if (dir.IsOpened()) {
    wxString name;
    for (bool more = dir.GetFirst(&name, "", wxDIR_DIRS); more; more = dir.GetNext(&name)) {
      const wxString full = wxFileName(startDir, name).GetFullPath();
      if (!first_visit(m_seen, full)) continue;
      wxTreeItemId child = tree->AppendItem(root, name, -1, -1, new TreeItemData(full));
      AddSubdirs(tree, child, full);
    }
  }
  tree->Expand(root);
  m_listBox = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 250), 0, nullptr,
                            wxLB_SINGLE, wxDefaultValidator, "listBox");
  FillList(startDir);
  // A name that is not in the start directory's own list, for example one with a subdirectory in
  // front, selects nothing.
  m_listBox->SetStringSelection(fileName);
  // Bound only after the root is selected and the list filled, so building the dialog does not set
  // off the handlers.
  tree->Bind(wxEVT_TREE_SEL_CHANGED, &SudokuFileDialog::OnTreeSelChanged, this);
  Bind(wxEVT_BUTTON, &SudokuFileDialog::OnOK, this, wxID_OK);
  m_listBox->Bind(wxEVT_LISTBOX_DCLICK, &SudokuFileDialog::OnListDClick, this);
  wxButton* ok = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
  wxButton* cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize,
                                  0, wxDefaultValidator, "button");
  wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(ok, 0, wxALL | wxEXPAND, 5);
  buttons->Add(cancel, 0, wxALL | wxEXPAND, 5);
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(tree, 0, wxALL | wxEXPAND, 5);
  row->Add(m_listBox, 1, wxALL | wxEXPAND, 5);
  row->Add(buttons, 0, wxALL | wxEXPAND, 5);
  SetSizerAndFit(row);
  m_treeCtrl = tree;
  m_rootDir = startDir;
}

// Goes depth first and ends even with circular links, because m_seen lets each real directory
// through once.
void SudokuFileDialog::AddSubdirs(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& path) {
  wxDir dir(path);
  if (!dir.IsOpened()) return;
  wxString name;
  for (bool more = dir.GetFirst(&name, "", wxDIR_DIRS); more; more = dir.GetNext(&name)) {
    const wxString full = wxFileName(path, name).GetFullPath();
    if (!first_visit(m_seen, full)) continue;
    wxTreeItemId child = tree->AppendItem(parent, name, -1, -1, new TreeItemData(full));
    AddSubdirs(tree, child, full);
  }
}

// Appends without clearing, so a caller that changes directory has to empty the list first. An
// unreadable directory adds nothing.
void SudokuFileDialog::FillList(const wxString& path) {
  wxDir dir(path);
  if (!dir.IsOpened()) return;
  wxArrayString names;
  wxString name;
  for (bool more = dir.GetFirst(&name, "*.sud", wxDIR_FILES); more; more = dir.GetNext(&name))
    names.Add(name);
  for (const wxString& n : names) m_listBox->Append(wxFileName(n).GetFullName());
}

void SudokuFileDialog::OnTreeSelChanged(wxTreeEvent& event) {
  (void)event;
  if (!m_treeCtrl || !m_listBox) return;
  wxTreeItemId item = m_treeCtrl->GetSelection();
  if (!item.IsOk()) return;
  TreeItemData* data = dynamic_cast<TreeItemData*>(m_treeCtrl->GetItemData(item));
  if (!data || !data->m_path.StartsWith(m_rootDir)) return;
  m_listBox->Clear();
  FillList(data->m_path);
}

// Needs both a file and a directory selected; otherwise it returns without EndModal and the dialog
// stays open.
void SudokuFileDialog::Choose() {
  const int sel = m_listBox->GetSelection();
  if (sel == wxNOT_FOUND || !m_treeCtrl) return;
  wxTreeItemId item = m_treeCtrl->GetSelection();
  TreeItemData* data =
      item.IsOk() ? dynamic_cast<TreeItemData*>(m_treeCtrl->GetItemData(item)) : nullptr;
  if (!data) return;
  m_selectedPath = data->m_path + wxFileName::GetPathSeparators()[0] + m_listBox->GetString(sel);
  EndModal(wxID_OK);
}

// The event is not skipped, so wxDialog's own OK handling does not close the dialog when Choose
// finds nothing selected.
void SudokuFileDialog::OnOK(wxCommandEvent& event) {
  (void)event;
  Choose();
}

void SudokuFileDialog::OnListDClick(wxCommandEvent& event) {
  (void)event;
  Choose();
}
