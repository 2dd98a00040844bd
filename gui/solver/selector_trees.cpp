// The three logic selector trees of the solver window. Each tree shows its
// SelectorTree model; every item also carries its catalogue index, level and
// state in its text colour (red, green, blue).
#include <wx/imaglist.h>
#include <wx/wx.h>

#include "engine/engine.h"
#include "gui/frame/resources.h"
#include "gui/solver/solver_window.h"

void ensure_ico_handler();

enum : int { TREE_ICONS = 10, TREE_ICON_SIZE = 16 };

// A list waits here until Fill hands it to its tree; from then on the slot is null and the tree
// owns the list.
static wxImageList* g_tree_image_lists[3];
// The three trees share one drag state. OnBeginDrag sets it, OnMotion reads it for the cursor, and
// OnEndDrag clears the flag and uses the item.
static int g_drag_active = 0;
static PTree* g_drag_tree = nullptr;
static wxTreeItemId g_drag_item;
static wxTreeItemId g_drag_parent;
static PTree* g_drop_tree = nullptr;
static wxTreeItemId g_drop_item;

// The position in this array is the image number that the items use, so a changed order changes
// the icons shown.
static const char* const tree_icon_files[TREE_ICONS] = {
    "bitmaps/tree0.ico",  "bitmaps/tree1.ico",  "bitmaps/tree2.ico",  "bitmaps/tree3.ico",  "bitmaps/rtree0.ico",
    "bitmaps/rtree1.ico", "bitmaps/rtree2.ico", "bitmaps/rtree3.ico", "bitmaps/rtree4.ico", "bitmaps/yield.ico"};

// Null marks the default tree, which has no slots of its own to edit.
static u16* user_slots(int which) {
  return which == TREE_USER1 ? g_selector_user1 : which == TREE_USER2 ? g_selector_user2 : nullptr;
}

BEGIN_EVENT_TABLE(PTree, wxTreeCtrl)
  EVT_TREE_BEGIN_DRAG(ID_SHS_TREE, PTree::OnBeginDrag)
  EVT_TREE_BEGIN_DRAG(ID_SHS_TREE + 1, PTree::OnBeginDrag)
  EVT_TREE_BEGIN_DRAG(ID_SHS_TREE + 2, PTree::OnBeginDrag)
  EVT_TREE_END_DRAG(ID_SHS_TREE, PTree::OnEndDrag)
  EVT_TREE_END_DRAG(ID_SHS_TREE + 1, PTree::OnEndDrag)
  EVT_TREE_END_DRAG(ID_SHS_TREE + 2, PTree::OnEndDrag)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_SHS_TREE, PTree::OnItemRightClick)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_SHS_TREE + 1, PTree::OnItemRightClick)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_SHS_TREE + 2, PTree::OnItemRightClick)
  EVT_MOTION(PTree::OnMotion)
END_EVENT_TABLE()

PTree::PTree(wxWindow* parent, int which)
    : wxTreeCtrl(parent, ID_SHS_TREE + which, wxPoint(495, 36), wxSize(230, 703), wxTR_NO_LINES | wxTR_MULTIPLE,
                 wxDefaultValidator, "tree"),
      m_which(which) {}

// Run this before a tree is filled: Fill takes its icons from these lists, and EnsureFilled passes
// g_logic_count on as the number of entries.
void PTree::SetupImageList() {
  // A list is left over when its window closed before the tree was filled.
  for (int i = 0; i < 3; i++) {
    delete g_tree_image_lists[i];
    g_tree_image_lists[i] = new wxImageList(TREE_ICON_SIZE, TREE_ICON_SIZE, true, 1);
  }
  LoadIcons();
  if (g_logic_count <= 0) {
    // The count is the index just before the end marker: a marker at index 40 gives 39. Without a
    // marker in the range searched, 255 stands.
    int n = 255;
    for (int i = 0; i < SELECTOR_SLOTS && i <= METHOD_COUNT; i++)
      if (g_method_table[i].level == METHOD_LEVEL_END) {
        n = i - 1;
        break;
      }
    g_logic_count = n;
  }
}

// The icons are read once a run.
static wxBitmap s_tree_icons[TREE_ICONS];

// An icon that can't be loaded still gets a bitmap of the same size, so the later icons keep their
// numbers. That bitmap counts as valid, so the file is not tried again.
void PTree::LoadIcons() {
  ensure_ico_handler();
  for (int k = 0; k < TREE_ICONS; k++) {
    wxBitmap& bmp = s_tree_icons[k];
    if (!bmp.IsOk()) {
      wxImage img;
      if (load_image_file(img, tree_icon_files[k], wxBITMAP_TYPE_ICO))
        bmp = wxBitmap(img.Scale(TREE_ICON_SIZE, TREE_ICON_SIZE));
      else
        bmp = wxBitmap(TREE_ICON_SIZE, TREE_ICON_SIZE);
    }
    for (wxImageList* list : g_tree_image_lists) list->Add(bmp);
  }
}

// Only the low byte of each value fits: index 300 shows up as red 44.
static wxColour node_colour(const SelectorNode& n) { return wxColour(n.index & 0xFF, n.level & 0xFF, n.state & 0xFF); }

// The tree's items in its model's order, each with its text, icon and colour.
static void add_items(PTree& t) {
  // A parent has to come before its children in this order, because its item is looked up in
  // m_items. The caller must already have sized m_items to the model.
  for (int id : selector_tree_order(t.m_model)) {
    const SelectorNode& n = t.m_model.nodes[id];
    wxTreeItemId item = n.parent < 0 ? t.AddRoot(n.text, n.icon) : t.AppendItem(t.m_items[n.parent], n.text, n.icon);
    if (n.parent < 0) t.SetItemBold(item, true);
    t.SetItemTextColour(item, node_colour(n));
    t.m_items[id] = item;
  }
}

void PTree::Fill(int count, bool withImages, int which) {
  DeleteAllItems();
  if (withImages && g_tree_image_lists[which]) {
    // AssignImageList makes the control the owner. Clearing the slot keeps SetupImageList from
    // deleting the same list a second time.
    AssignImageList(g_tree_image_lists[which]);
    g_tree_image_lists[which] = nullptr;
  }
  build_selector_tree(m_model, count, which, user_slots(which));
  // Node ids index both m_model.nodes and m_items, so the two must have the same length before
  // items are added.
  m_items.assign(m_model.nodes.size(), wxTreeItemId());
  add_items(*this);
  if (m_model.root >= 0) Expand(m_items[m_model.root]);
  m_filled = true;
}

// Filling waits until the tree is first needed, for instance when SelectLogicTree shows it.
void PTree::EnsureFilled() {
  if (!m_filled) Fill(g_logic_count, true, m_which);
}

// Updates icons and colours on the existing items, so expansion and selection survive. A change of
// order needs the rebuild in OnEndDrag instead.
void PTree::SetItemStates() {
  selector_tree_icons(m_model);
  for (size_t id = 0; id < m_model.nodes.size(); id++) {
    const SelectorNode& n = m_model.nodes[id];
    if (!n.alive || !m_items[id].IsOk()) continue;
    SetItemImage(m_items[id], n.icon);
    SetItemTextColour(m_items[id], node_colour(n));
  }
}

// A linear search that gives -1 for an item without a live node; callers must check for that
// before indexing.
int PTree::NodeOf(const wxTreeItemId& item) const {
  for (size_t id = 0; id < m_items.size(); id++)
    if (m_model.nodes[id].alive && m_items[id] == item) return (int)id;
  return -1;
}

// Callers run this after the model has changed and before build_method_order, so that the order is
// built from the new settings. For the default tree it does nothing.
void PTree::ReadState(int which) {
  u16* slots = user_slots(which);
  if (!slots) return;
  selector_tree_read(m_model, slots, g_selector_active, g_logic_count);
}

// The engine reads the active selector while it searches: edits wait for it.
static bool engine_searching(wxWindow* w) {
  // Callers ask before they touch the model or the slots, so a refused edit leaves both as they
  // were.
  if (!g_solver_busy) return false;
  if (g_shs_live_window) g_shs_live_window->ShowBusy();
  (void)w;
  return true;
}

void PTree::OnItemRightClick(wxTreeEvent& event) {
  if (m_which == TREE_DEFAULT) {
    event.Skip();
    return;
  }
  wxArrayTreeItemIds sel;
  GetSelections(sel);
  // With a selection present, the clicked item is not consulted: the whole selection is cycled,
  // even if the click landed elsewhere.
  if (sel.empty()) {
    // A right click on an unselected item selects it first.
    if (event.GetItem().IsOk()) sel.push_back(event.GetItem());
    if (sel.empty()) {
      event.Skip();
      return;
    }
  }
  if (engine_searching(this)) {
    event.Skip();
    return;
  }
  std::vector<int> nodes;
  for (const wxTreeItemId it : sel) {
    const int id = NodeOf(it);
    if (id >= 0) nodes.push_back(id);
  }
  selector_tree_cycle(m_model, nodes);
  SetItemStates();
  ReadState(m_which);
  build_method_order();
  event.Skip();
}

void PTree::OnBeginDrag(wxTreeEvent& event) {
  // Cleared first, so that a refused drag doesn't leave OnMotion changing the cursor.
  g_drag_active = 0;
  if (m_which == TREE_DEFAULT || event.GetItem() == GetRootItem()) return;
  g_drag_tree = this;
  g_drag_item = event.GetItem();
  g_drag_parent = GetItemParent(g_drag_item);
  // wxWidgets vetoes a tree drag unless the handler allows it.
  event.Allow();
  g_drag_active = 1;
}

void PTree::OnMotion(wxMouseEvent& event) {
  if (g_drag_active && g_drag_tree && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
    int flags = 0;
    wxTreeItemId hit = g_drag_tree->HitTest(event.GetPosition(), flags);
    wxStockCursor c = wxCURSOR_NO_ENTRY;
    // The arrow marks a sibling of the dragged item and the left-pointing hand its parent. This is
    // feedback only; selector_tree_move decides whether the drop counts.
    if (hit.IsOk() && g_drag_tree->GetItemParent(hit) == g_drag_parent) c = wxCURSOR_ARROW;
    else if (hit.IsOk() && hit == g_drag_parent) c = wxCURSOR_POINT_LEFT;
    g_drag_tree->SetCursor(wxCursor(c));
  }
  event.Skip();
}

void PTree::OnEndDrag(wxTreeEvent& event) {
  g_drop_tree = this;
  g_drop_item = event.GetItem();
  g_drag_active = 0;
  if (m_which == TREE_DEFAULT || g_drag_tree != this) return;
  SetCursor(wxCursor(wxCURSOR_ARROW));
  if (engine_searching(this)) return;
  const int dragged = NodeOf(g_drag_item);
  // A drop on empty space gives -1: nothing moves, yet the selector and the method order are still
  // refreshed below.
  const int drop = g_drop_item.IsOk() ? NodeOf(g_drop_item) : -1;
  if (drop >= 0) {
    if (!selector_tree_move(m_model, dragged, drop)) return;
    // Rebuild the items in the model's new order, keeping the expanded branches.
    std::vector<bool> open(m_model.nodes.size(), false);
    // The open branches are noted by node id before DeleteAllItems, since the item ids become
    // invalid with the items.
    for (size_t id = 0; id < m_items.size(); id++)
      open[id] = m_items[id].IsOk() && ItemHasChildren(m_items[id]) && IsExpanded(m_items[id]);
    Freeze();
    DeleteAllItems();
    add_items(*this);
    for (size_t id = 0; id < m_items.size(); id++)
      if (open[id] && m_items[id].IsOk()) Expand(m_items[id]);
    Thaw();
  }
  ReadState(m_which);
  build_method_order();
}

// Two kinds of copy pass: default to a user tree (restore) and one user tree to the other (save).
// Any other pair, such as User 1 to itself, returns without a change.
void PTree::CopySettings(int target, int source) {
  const bool restore = source == TREE_DEFAULT && (target == TREE_USER1 || target == TREE_USER2);
  const bool save = (source == TREE_USER1 && target == TREE_USER2) || (source == TREE_USER2 && target == TREE_USER1);
  if (!restore && !save) return;
  if (engine_searching(nullptr)) return;
  u16* to = user_slots(target);
  const u16* from = restore ? g_selector_default : user_slots(source);
  std::copy(from, from + SELECTOR_SLOTS, to);
  // Without a live window the slots are still copied, and there is no tree to refill.
  PTree* tree = g_shs_live_window ? g_shs_live_window->LogicTree(target) : nullptr;
  // An unfilled tree takes its icons with its first fill.
  if (tree) tree->Fill(g_logic_count, !tree->m_filled, target);
  // A restore also refreshes the method order, while a save leaves it alone and just fills the
  // target tree anew.
  if (restore) {
    if (tree) tree->ReadState(target);
    build_method_order();
    log_text(target == TREE_USER1 ? "User 1 restored\n" : "User 2 restored\n", 4);
  } else {
    log_text(source == TREE_USER1 ? "User 1 saved to User 2\n" : "User 2 saved to User 1\n", 4);
  }
}
