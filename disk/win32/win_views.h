// The tree view and the list view of the recovery functions over the
// common controls: each shows its model (disk/views.h) and hands the
// user's expanding, selecting and column clicks back to it. The image list
// holds the pictures the objects name: 0 a folder, 6 a deleted folder.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <unordered_map>

#include "disk/views.h"
#include "win32/unique_any.h"

namespace qz::win32 {

using UniqueImageList = UniqueAny<HIMAGELIST, CloseWith<&::ImageList_Destroy>>;

// The pictures of tree and list items, size x size pixels: 0 folder, 1 open
// folder, 2 drive, 3 device, 4 file, 5 deleted file, 6 deleted folder.
enum RecoveryImage : int {
  kImageFolder = 0,
  kImageOpenFolder = 1,
  kImageDrive = 2,
  kImageDevice = 3,
  kImageFile = 4,
  kImageDeletedFile = 5,
  kImageDeletedFolder = 6,
  kRecoveryImages = 7,
};
UniqueImageList CreateRecoveryImages(int size);

// Holds a control's drawing while updates nest; draws it again after the
// last.
class RedrawHold {
 public:
  void Begin(HWND control);
  void End(HWND control);

 private:
  int depth_ = 0;
};

class WinTreeView : public TreeViewWindow {
 public:
  // Shows model in the tree-view control (made by the form library); the
  // images are not owned. Detaches itself when it goes.
  WinTreeView(TTreeView& model, HWND control, HIMAGELIST images);
  ~WinTreeView() override;
  WinTreeView(const WinTreeView&) = delete;
  WinTreeView& operator=(const WinTreeView&) = delete;

  HWND Control() const { return control_; }
  // The control's item of a node, and the node of an item.
  HTREEITEM ItemOf(const TTreeNode* node) const;
  TTreeNode* NodeOf(HTREEITEM item) const;
  // The control's notices (from its parent's WM_NOTIFY).
  LRESULT Notify(const NMHDR& notice);

  void NodeAdded(TTreeNode& node) override;
  void NodeChanged(TTreeNode& node) override;
  void NodeDeleting(TTreeNode& node) override;
  void ChildrenSorted(TTreeNode* parent) override;
  void UpdateBegun() override { hold_.Begin(control_); }
  void UpdateEnded() override { hold_.End(control_); }

 private:
  static int CALLBACK ByModelOrder(LPARAM a, LPARAM b, LPARAM self);
  void Forget(const TTreeNode& node);
  void Fill(TVITEMW& item, TTreeNode& node, std::wstring& text);

  TTreeView& model_;
  HWND control_;
  std::unordered_map<const TTreeNode*, HTREEITEM> items_;
  std::unordered_map<const TTreeNode*, size_t> order_;  // while sorting
  RedrawHold hold_;
};

class WinListView : public ListViewWindow {
 public:
  // Shows model in the list-view control; column widths are given for 96
  // pixels per inch and shown at ppi. Detaches itself when it goes.
  WinListView(TListView& model, HWND control, HIMAGELIST images, int ppi);
  ~WinListView() override;
  WinListView(const WinListView&) = delete;
  WinListView& operator=(const WinListView&) = delete;

  HWND Control() const { return control_; }
  // The control's row of an item; -1 for none.
  int RowOf(const TListItem* item) const;
  LRESULT Notify(const NMHDR& notice);

  void ColumnsChanged() override;
  void ItemAdded(TListItem& item) override;
  void ItemChanged(TListItem& item) override;
  void ItemDeleting(TListItem& item) override;
  void ItemsSorted() override;
  void UpdateBegun() override { hold_.Begin(control_); }
  void UpdateEnded() override { hold_.End(control_); }

 private:
  static int CALLBACK ByModelOrder(LPARAM a, LPARAM b, LPARAM self);
  void SetTexts(int row, const TListItem& item);

  TListView& model_;
  HWND control_;
  int ppi_;
  int columns_ = 0;
  std::unordered_map<const TListItem*, size_t> order_;  // while sorting
  RedrawHold hold_;
};

}  // namespace qz::win32
