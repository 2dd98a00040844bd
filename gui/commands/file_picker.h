// The modal puzzle-file picker: the directory tree under a start directory,
// the "*.sud" files of the selected directory, OK and Cancel.
#pragma once
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>

#include <set>
#include <string>

class SudokuFileDialog : public wxDialog {
 public:
  SudokuFileDialog(wxWindow* parent, const wxString& startDir, const wxString& fileName);
  void OnTreeSelChanged(wxTreeEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnListDClick(wxCommandEvent& event);
  void AddSubdirs(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& path);

  wxString m_selectedPath;
  wxListBox* m_listBox = nullptr;
  wxTreeCtrl* m_treeCtrl = nullptr;
  wxString m_rootDir;

 private:
  void FillList(const wxString& dir);
  void Choose();
  // Real paths of the directories in the tree: a link back up is not followed.
  std::set<std::string> m_seen;
};

class TreeItemData : public wxTreeItemData {
 public:
  explicit TreeItemData(const wxString& path) : m_path(path) {}
  wxString m_path;
};
