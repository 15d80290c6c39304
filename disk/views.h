// The tree view and the list view that the recovery functions fill, with
// their nodes and items: portable models holding what the controls show.
// Each tells its window every change once it is made (the Windows controls
// of disk/win32/win_views.h), and runs without one as well; the window in
// turn hands the user's expanding, selecting and column clicks back.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "disk/collation.h"

namespace qz {

class TDevice;
class TCustomDrive;
class TCustomDirectory;
class TDirItem;
class TTreeView;
class TTreeNode;
class TListView;
class TListItem;

// What a tree node carries: a device, a drive or a directory of a drive.
using TreeNodeData = std::variant<std::monostate, TDevice*, TCustomDrive*, TCustomDirectory*>;

// The window of a tree view, told each change after the model made it.
class TreeViewWindow {
 public:
  virtual ~TreeViewWindow() = default;
  // node is now the last child of its parent (or of the top level).
  virtual void NodeAdded(TTreeNode& node) = 0;
  // Its text, images or expand button changed.
  virtual void NodeChanged(TTreeNode& node) = 0;
  // node and its subtree are about to go.
  virtual void NodeDeleting(TTreeNode& node) = 0;
  // The children of parent (null: the top level) are in a new order.
  virtual void ChildrenSorted(TTreeNode* parent) = 0;
  virtual void UpdateBegun() = 0;
  virtual void UpdateEnded() = 0;
};

class TTreeNode {
 public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  const std::u16string& Text() const { return text_; }
  void SetText(std::u16string text);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  // The expand button shows: set, or the node has children.
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool has);

  TreeNodeData Data;
  bool CarriesObject() const { return !std::holds_alternative<std::monostate>(Data); }
  TCustomDirectory* Directory() const;

  // Null for a node of the top level.
  TTreeNode* Parent() const;
  TTreeView& TreeView() const { return view_; }
  size_t Count() const { return children_.size(); }
  TTreeNode* Item(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Its place among its siblings.
  size_t Index() const;
  // Depth below the top level (0 for a top-level node).
  int Level() const;

  TTreeNode* AddChild(std::u16string text);
  void DeleteChildren();
  // Sorts the children by their texts in the collation's order (ties keep
  // their order); with recurse every subtree below as well.
  void AlphaSort(bool recurse, const TextCollation* collation = nullptr);

 private:
  friend class TTreeView;
  TTreeNode(TTreeView& view, TTreeNode* parent, std::u16string text);

  TTreeView& view_;
  TTreeNode* parent_;  // the view's hidden root for the top level
  std::u16string text_;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  bool hasChildren_ = false;
  std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeView {
 public:
  TTreeView();
  ~TTreeView();
  TTreeView(const TTreeView&) = delete;
  TTreeView& operator=(const TTreeView&) = delete;

  // A new window is told every node there is (none: the model alone).
  void SetWindow(TreeViewWindow* window);
  TreeViewWindow* Window() const { return window_; }

  // parent null: a node of the top level.
  TTreeNode* AddChild(TTreeNode* parent, std::u16string text);
  void Delete(TTreeNode* node);
  void Clear();
  size_t Count() const { return root_->Count(); }
  TTreeNode* Item(size_t i) const { return root_->Item(i); }

  // Changes made between these reach the window as one.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updates_ > 0; }

  TTreeNode* Selected() const { return selected_; }

  // The program's handlers: a node is about to show its children; the
  // selection changed.
  std::function<void(TTreeNode&)> OnExpanding;
  std::function<void(TTreeNode*)> OnChange;
  // What the window reports of the user.
  void UserExpanding(TTreeNode& node);
  void UserSelected(TTreeNode* node);

 private:
  friend class TTreeNode;
  void Forget(TTreeNode& node);
  void Announce(TTreeNode& node);

  std::unique_ptr<TTreeNode> root_;
  TreeViewWindow* window_ = nullptr;
  TTreeNode* selected_ = nullptr;
  int updates_ = 0;
};

struct TListColumn {
  std::u16string Caption;
  int Width = 50;  // pixels at 96 pixels per inch
};

// The window of a list view, told each change after the model made it.
class ListViewWindow {
 public:
  virtual ~ListViewWindow() = default;
  virtual void ColumnsChanged() = 0;
  // item is now the last item.
  virtual void ItemAdded(TListItem& item) = 0;
  // Its caption, sub-items or image changed.
  virtual void ItemChanged(TListItem& item) = 0;
  virtual void ItemDeleting(TListItem& item) = 0;
  // The items are in a new order.
  virtual void ItemsSorted() = 0;
  virtual void UpdateBegun() = 0;
  virtual void UpdateEnded() = 0;
};

class TListItem {
 public:
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string text);
  // Sub-item i (from 0) is the text of column i + 1; one past the list
  // reads empty, and setting it grows the list.
  size_t SubItemCount() const { return subItems_.size(); }
  const std::u16string& SubItem(size_t i) const;
  void SetSubItem(size_t i, std::u16string text);
  // Column 0 the caption, column k sub-item k - 1.
  const std::u16string& ColumnText(size_t column) const;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

  TDirItem* Data = nullptr;  // the file or directory it shows (not owned)

  TListView& ListView() const { return view_; }
  size_t Index() const;

 private:
  friend class TListView;
  explicit TListItem(TListView& view) : view_(view) {}
  void Changed();

  TListView& view_;
  std::u16string caption_;
  std::vector<std::u16string> subItems_;
  int imageIndex_ = -1;
};

class TListView {
 public:
  TListView() = default;
  ~TListView();
  TListView(const TListView&) = delete;
  TListView& operator=(const TListView&) = delete;

  // A new window is told the columns and every item.
  void SetWindow(ListViewWindow* window);
  ListViewWindow* Window() const { return window_; }

  void AddColumn(std::u16string caption, int width);
  void ClearColumns();
  const std::vector<TListColumn>& Columns() const { return columns_; }

  TListItem* Add();
  void Delete(TListItem* item);
  void Clear();
  size_t Count() const { return items_.size(); }
  TListItem* Item(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
  size_t IndexOf(const TListItem* item) const;  // Count() when it is none of them

  // Orders the items by compare (negative: a before b); ties keep their
  // order.
  void CustomSort(const std::function<int(TListItem& a, TListItem& b)>& compare);

  void BeginUpdate();
  void EndUpdate();

  TListItem* Selected() const { return selected_; }

  // The program's handler of a click on a column's header.
  std::function<void(int column)> OnColumnClick;
  // What the window reports of the user.
  void UserColumnClick(int column);
  void UserSelected(TListItem* item);

 private:
  friend class TListItem;
  std::vector<TListColumn> columns_;
  std::vector<std::unique_ptr<TListItem>> items_;
  ListViewWindow* window_ = nullptr;
  TListItem* selected_ = nullptr;
  int updates_ = 0;
};

}  // namespace qz
