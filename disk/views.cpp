#include "disk/views.h"

#include <algorithm>

namespace qz {

// ------------------------------------------------------------ tree nodes

TTreeNode::TTreeNode(TTreeView& view, TTreeNode* parent, std::u16string text)
    : view_(view), parent_(parent), text_(std::move(text)) {}

TCustomDirectory* TTreeNode::Directory() const {
  auto* dir = std::get_if<TCustomDirectory*>(&Data);
  return dir != nullptr ? *dir : nullptr;
}

TTreeNode* TTreeNode::Parent() const { return parent_ == view_.root_.get() ? nullptr : parent_; }

size_t TTreeNode::Index() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return siblings.size();
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = Parent(); p != nullptr; p = p->Parent()) ++level;
  return level;
}

void TTreeNode::SetText(std::u16string text) {
  text_ = std::move(text);
  if (view_.window_) view_.window_->NodeChanged(*this);
}

void TTreeNode::SetImageIndex(int index) {
  imageIndex_ = index;
  if (view_.window_) view_.window_->NodeChanged(*this);
}

void TTreeNode::SetSelectedIndex(int index) {
  selectedIndex_ = index;
  if (view_.window_) view_.window_->NodeChanged(*this);
}

void TTreeNode::SetHasChildren(bool has) {
  hasChildren_ = has;
  if (view_.window_) view_.window_->NodeChanged(*this);
}

TTreeNode* TTreeNode::AddChild(std::u16string text) {
  children_.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(view_, this, std::move(text))));
  TTreeNode* node = children_.back().get();
  if (view_.window_) view_.window_->NodeAdded(*node);
  return node;
}

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) view_.Delete(children_.back().get());
}

void TTreeNode::AlphaSort(bool recurse, const TextCollation* collation) {
  // Parents first, as far down as the sort goes: one level at a time.
  std::vector<TTreeNode*> parents = {this};
  for (size_t i = 0; i < parents.size(); ++i) {
    TTreeNode* p = parents[i];
    std::stable_sort(
        p->children_.begin(), p->children_.end(),
        [collation](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
          return CompareTexts(collation, a->text_, b->text_) < 0;
        });
    if (view_.window_) view_.window_->ChildrenSorted(p == view_.root_.get() ? nullptr : p);
    if (recurse)
      for (const auto& c : p->children_)
        if (!c->children_.empty()) parents.push_back(c.get());
  }
}

// ------------------------------------------------------------ tree view

TTreeView::TTreeView() : root_(new TTreeNode(*this, nullptr, u"")) {}

TTreeView::~TTreeView() {
  window_ = nullptr;
  root_->children_.clear();
}

void TTreeView::Announce(TTreeNode& node) {
  window_->NodeAdded(node);
  for (const auto& c : node.children_) Announce(*c);
}

void TTreeView::SetWindow(TreeViewWindow* window) {
  window_ = window;
  if (!window_) return;
  window_->UpdateBegun();
  for (const auto& c : root_->children_) Announce(*c);
  window_->UpdateEnded();
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::u16string text) {
  return (parent != nullptr ? parent : root_.get())->AddChild(std::move(text));
}

void TTreeView::Forget(TTreeNode& node) {
  if (selected_ == &node) selected_ = nullptr;
  for (const auto& c : node.children_) Forget(*c);
}

void TTreeView::Delete(TTreeNode* node) {
  if (node == nullptr || &node->view_ != this || node == root_.get()) return;
  if (window_) window_->NodeDeleting(*node);
  const bool wasSelected = selected_ != nullptr;
  Forget(*node);
  auto& siblings = node->parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [node](const std::unique_ptr<TTreeNode>& c) { return c.get() == node; });
  if (it != siblings.end()) siblings.erase(it);
  if (wasSelected && selected_ == nullptr && OnChange) OnChange(nullptr);
}

void TTreeView::Clear() {
  BeginUpdate();
  root_->DeleteChildren();
  EndUpdate();
}

void TTreeView::BeginUpdate() {
  if (updates_++ == 0 && window_) window_->UpdateBegun();
}

void TTreeView::EndUpdate() {
  if (updates_ == 0) return;
  if (--updates_ == 0 && window_) window_->UpdateEnded();
}

void TTreeView::UserExpanding(TTreeNode& node) {
  if (OnExpanding) OnExpanding(node);
}

void TTreeView::UserSelected(TTreeNode* node) {
  selected_ = node;
  if (OnChange) OnChange(node);
}

// ------------------------------------------------------------ list items

namespace {
const std::u16string kEmpty;
}

void TListItem::Changed() {
  if (view_.window_) view_.window_->ItemChanged(*this);
}

void TListItem::SetCaption(std::u16string text) {
  caption_ = std::move(text);
  Changed();
}

const std::u16string& TListItem::SubItem(size_t i) const {
  return i < subItems_.size() ? subItems_[i] : kEmpty;
}

void TListItem::SetSubItem(size_t i, std::u16string text) {
  if (i >= subItems_.size()) subItems_.resize(i + 1);
  subItems_[i] = std::move(text);
  Changed();
}

const std::u16string& TListItem::ColumnText(size_t column) const {
  return column == 0 ? caption_ : SubItem(column - 1);
}

void TListItem::SetImageIndex(int index) {
  imageIndex_ = index;
  Changed();
}

size_t TListItem::Index() const { return view_.IndexOf(this); }

// ------------------------------------------------------------ list view

TListView::~TListView() { window_ = nullptr; }

void TListView::SetWindow(ListViewWindow* window) {
  window_ = window;
  if (!window_) return;
  window_->UpdateBegun();
  window_->ColumnsChanged();
  for (const auto& item : items_) window_->ItemAdded(*item);
  window_->UpdateEnded();
}

void TListView::AddColumn(std::u16string caption, int width) {
  columns_.push_back({std::move(caption), width});
  if (window_) window_->ColumnsChanged();
}

void TListView::ClearColumns() {
  columns_.clear();
  if (window_) window_->ColumnsChanged();
}

TListItem* TListView::Add() {
  items_.push_back(std::unique_ptr<TListItem>(new TListItem(*this)));
  TListItem* item = items_.back().get();
  if (window_) window_->ItemAdded(*item);
  return item;
}

size_t TListView::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return i;
  return items_.size();
}

void TListView::Delete(TListItem* item) {
  const size_t i = IndexOf(item);
  if (i == items_.size()) return;
  if (window_) window_->ItemDeleting(*item);
  if (selected_ == item) selected_ = nullptr;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

void TListView::Clear() {
  BeginUpdate();
  while (!items_.empty()) Delete(items_.back().get());
  EndUpdate();
}

void TListView::CustomSort(const std::function<int(TListItem&, TListItem&)>& compare) {
  if (!compare) return;
  std::stable_sort(items_.begin(), items_.end(),
                   [&compare](const std::unique_ptr<TListItem>& a,
                              const std::unique_ptr<TListItem>& b) { return compare(*a, *b) < 0; });
  if (window_) window_->ItemsSorted();
}

void TListView::BeginUpdate() {
  if (updates_++ == 0 && window_) window_->UpdateBegun();
}

void TListView::EndUpdate() {
  if (updates_ == 0) return;
  if (--updates_ == 0 && window_) window_->UpdateEnded();
}

void TListView::UserColumnClick(int column) {
  if (OnColumnClick) OnColumnClick(column);
}

void TListView::UserSelected(TListItem* item) {
  selected_ = IndexOf(item) < items_.size() ? item : nullptr;
}

}  // namespace qz
