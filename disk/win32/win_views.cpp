#include "disk/win32/win_views.h"

#include <cstdint>
#include <string>

#include "disk/win32/win_forms.h"

namespace qz::win32 {

namespace {

constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// The order of two items (their lParam) by their places in the model.
template <typename T>
int ByPlace(const std::unordered_map<const T*, size_t>& order, LPARAM a, LPARAM b) {
  auto ia = order.find(reinterpret_cast<const T*>(a));
  auto ib = order.find(reinterpret_cast<const T*>(b));
  const size_t pa = ia == order.end() ? SIZE_MAX : ia->second;
  const size_t pb = ib == order.end() ? SIZE_MAX : ib->second;
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}

// Draws the pictures with plain GDI shapes.
class Painter {
 public:
  Painter(HDC dc, int size) : dc_(dc), s_(size) {}
  void Box(int x, int l, int t, int r, int b, COLORREF fill, COLORREF line) {
    UniqueBrush brush(::CreateSolidBrush(fill));
    UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, line));
    HGDIOBJ oldBrush = ::SelectObject(dc_, brush.Get());
    HGDIOBJ oldPen = ::SelectObject(dc_, pen.Get());
    ::Rectangle(dc_, x + At(l), At(t), x + At(r), At(b));
    ::SelectObject(dc_, oldBrush);
    ::SelectObject(dc_, oldPen);
  }
  void Line(int x, int x0, int y0, int x1, int y1, COLORREF colour, int width) {
    UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, width, colour));
    HGDIOBJ old = ::SelectObject(dc_, pen.Get());
    ::MoveToEx(dc_, x + At(x0), At(y0), nullptr);
    ::LineTo(dc_, x + At(x1), At(y1));
    ::SelectObject(dc_, old);
  }
  // Places given in sixteenths of the picture.
  int At(int sixteenths) const { return ::MulDiv(sixteenths, s_, 16); }

  void Folder(int x, bool open) {
    Box(x, 1, 3, 8, 6, RGB(230, 180, 60), RGB(150, 100, 20));
    Box(x, 1, 5, 15, 14, open ? RGB(255, 225, 120) : RGB(240, 200, 80), RGB(150, 100, 20));
  }
  void Page(int x) {
    Box(x, 3, 1, 13, 15, RGB(255, 255, 255), RGB(110, 110, 110));
    for (int y : {5, 8, 11}) Line(x, 5, y, 11, y, RGB(160, 160, 160), 1);
  }
  void Cross(int x) {
    Line(x, 8, 8, 15, 15, RGB(210, 0, 0), std::max(1, s_ / 8));
    Line(x, 15, 8, 8, 15, RGB(210, 0, 0), std::max(1, s_ / 8));
  }

 private:
  HDC dc_;
  int s_;
};

}  // namespace

UniqueImageList CreateRecoveryImages(int size) {
  if (size <= 0) size = 16;
  UniqueImageList list(::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kRecoveryImages, 0));
  if (!list) return list;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return list;
  UniqueDC dc(::CreateCompatibleDC(screen));
  UniqueBitmap strip(::CreateCompatibleBitmap(screen, size * kRecoveryImages, size));
  ::ReleaseDC(nullptr, screen);
  if (!dc || !strip) return list;
  HGDIOBJ old = ::SelectObject(dc.Get(), strip.Get());
  RECT all = {0, 0, size * kRecoveryImages, size};
  UniqueBrush mask(::CreateSolidBrush(kMaskColour));
  ::FillRect(dc.Get(), &all, mask.Get());
  Painter p(dc.Get(), size);
  p.Folder(kImageFolder * size, false);
  p.Folder(kImageOpenFolder * size, true);
  p.Box(kImageDrive * size, 1, 5, 15, 12, RGB(190, 190, 190), RGB(80, 80, 80));
  p.Box(kImageDrive * size, 11, 8, 13, 10, RGB(0, 200, 0), RGB(0, 120, 0));
  p.Box(kImageDevice * size, 2, 3, 14, 14, RGB(120, 120, 130), RGB(40, 40, 50));
  p.Page(kImageFile * size);
  p.Page(kImageDeletedFile * size);
  p.Cross(kImageDeletedFile * size);
  p.Folder(kImageDeletedFolder * size, false);
  p.Cross(kImageDeletedFolder * size);
  ::SelectObject(dc.Get(), old);
  ::ImageList_AddMasked(list.Get(), strip.Get(), kMaskColour);
  return list;
}

// ------------------------------------------------------------ tree view

WinTreeView::WinTreeView(TTreeView& model, HWND control, HIMAGELIST images)
    : model_(model), control_(control) {
  if (control_ && images)
    ::SendMessageW(control_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  model_.SetWindow(this);
}

WinTreeView::~WinTreeView() {
  if (model_.Window() == this) model_.SetWindow(nullptr);
}

HTREEITEM WinTreeView::ItemOf(const TTreeNode* node) const {
  auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

TTreeNode* WinTreeView::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW tv = {};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!::SendMessageW(control_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  auto* node = reinterpret_cast<TTreeNode*>(tv.lParam);
  return items_.count(node) ? node : nullptr;
}

void WinTreeView::Fill(TVITEMW& item, TTreeNode& node, std::wstring& text) {
  text.assign(WideText(node.Text()));
  item.mask |= TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
  item.pszText = text.data();
  item.iImage = node.ImageIndex();
  item.iSelectedImage = node.SelectedIndex();
  item.cChildren = node.HasChildren() ? 1 : 0;
  item.lParam = reinterpret_cast<LPARAM>(&node);
}

void WinTreeView::NodeAdded(TTreeNode& node) {
  if (!control_) return;
  std::wstring text;
  TVINSERTSTRUCTW ins = {};
  HTREEITEM parent = node.Parent() ? ItemOf(node.Parent()) : TVI_ROOT;
  if (!parent) return;  // its parent is not shown
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  Fill(ins.item, node, text);
  auto item = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(control_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  if (!item) return;
  items_[&node] = item;
  if (node.Parent()) NodeChanged(*node.Parent());  // it has children now
}

void WinTreeView::NodeChanged(TTreeNode& node) {
  HTREEITEM item = ItemOf(&node);
  if (!item) return;
  std::wstring text;
  TVITEMW tv = {};
  tv.mask = TVIF_HANDLE;
  tv.hItem = item;
  Fill(tv, node, text);
  ::SendMessageW(control_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

void WinTreeView::Forget(const TTreeNode& node) {
  items_.erase(&node);
  for (size_t i = 0; i < node.Count(); ++i) Forget(*node.Item(i));
}

void WinTreeView::NodeDeleting(TTreeNode& node) {
  HTREEITEM item = ItemOf(&node);
  Forget(node);
  if (item) ::SendMessageW(control_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

int CALLBACK WinTreeView::ByModelOrder(LPARAM a, LPARAM b, LPARAM self) {
  return ByPlace(reinterpret_cast<WinTreeView*>(self)->order_, a, b);
}

void WinTreeView::ChildrenSorted(TTreeNode* parent) {
  if (!control_) return;
  HTREEITEM item = parent ? ItemOf(parent) : TVI_ROOT;
  if (!item) return;
  order_.clear();
  const size_t n = parent ? parent->Count() : model_.Count();
  for (size_t i = 0; i < n; ++i) order_[parent ? parent->Item(i) : model_.Item(i)] = i;
  TVSORTCB sort = {};
  sort.hParent = item;
  sort.lpfnCompare = &WinTreeView::ByModelOrder;
  sort.lParam = reinterpret_cast<LPARAM>(this);
  ::SendMessageW(control_, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort));
  order_.clear();
}

void RedrawHold::Begin(HWND control) {
  if (depth_++ == 0 && control) ::SendMessageW(control, WM_SETREDRAW, FALSE, 0);
}

void RedrawHold::End(HWND control) {
  if (depth_ == 0 || --depth_ > 0 || !control) return;
  ::SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(control, nullptr, TRUE);
}

LRESULT WinTreeView::Notify(const NMHDR& notice) {
  if (notice.hwndFrom != control_) return 0;
  switch (notice.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& n = reinterpret_cast<const NMTREEVIEWW&>(notice);
      if ((n.action & TVE_EXPAND) != 0)
        if (TTreeNode* node = NodeOf(n.itemNew.hItem)) model_.UserExpanding(*node);
      return FALSE;  // let it open
    }
    case TVN_SELCHANGEDW: {
      const auto& n = reinterpret_cast<const NMTREEVIEWW&>(notice);
      model_.UserSelected(NodeOf(n.itemNew.hItem));
      return 0;
    }
    default:
      return 0;
  }
}

// ------------------------------------------------------------ list view

WinListView::WinListView(TListView& model, HWND control, HIMAGELIST images, int ppi)
    : model_(model), control_(control), ppi_(ppi > 0 ? ppi : 96) {
  if (control_ && images)
    ::SendMessageW(control_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  model_.SetWindow(this);
}

WinListView::~WinListView() {
  if (model_.Window() == this) model_.SetWindow(nullptr);
}

int WinListView::RowOf(const TListItem* item) const {
  if (!control_ || !item) return -1;
  LVFINDINFOW find = {};
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(item);
  return static_cast<int>(::SendMessageW(control_, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(&find)));
}

void WinListView::ColumnsChanged() {
  if (!control_) return;
  while (columns_ > 0) ::SendMessageW(control_, LVM_DELETECOLUMN, --columns_, 0);
  // A list that had no columns yet may have rows without sub-items: begin
  // again from the model.
  const auto& cols = model_.Columns();
  for (size_t i = 0; i < cols.size(); ++i) {
    std::wstring caption(WideText(cols[i].Caption));
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    c.fmt = LVCFMT_LEFT;
    c.cx = ScaleFrom96(cols[i].Width, ppi_);
    c.pszText = caption.data();
    c.iSubItem = static_cast<int>(i);
    if (::SendMessageW(control_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c)) >= 0)
      ++columns_;
  }
  for (size_t r = 0; r < model_.Count(); ++r) SetTexts(static_cast<int>(r), *model_.Item(r));
}

void WinListView::SetTexts(int row, const TListItem& item) {
  for (int col = 1; col < columns_; ++col) {
    std::wstring text(WideText(item.SubItem(static_cast<size_t>(col - 1))));
    LVITEMW sub = {};
    sub.iSubItem = col;
    sub.pszText = text.data();
    ::SendMessageW(control_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
  }
}

void WinListView::ItemAdded(TListItem& item) {
  if (!control_) return;
  std::wstring caption(WideText(item.Caption()));
  LVITEMW lv = {};
  lv.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  lv.iItem = static_cast<int>(::SendMessageW(control_, LVM_GETITEMCOUNT, 0, 0));
  lv.pszText = caption.data();
  lv.iImage = item.ImageIndex();
  lv.lParam = reinterpret_cast<LPARAM>(&item);
  const int row =
      static_cast<int>(::SendMessageW(control_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
  if (row >= 0) SetTexts(row, item);
}

void WinListView::ItemChanged(TListItem& item) {
  const int row = RowOf(&item);
  if (row < 0) return;
  std::wstring caption(WideText(item.Caption()));
  LVITEMW lv = {};
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  lv.iItem = row;
  lv.pszText = caption.data();
  lv.iImage = item.ImageIndex();
  ::SendMessageW(control_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
  SetTexts(row, item);
}

void WinListView::ItemDeleting(TListItem& item) {
  const int row = RowOf(&item);
  if (row >= 0) ::SendMessageW(control_, LVM_DELETEITEM, row, 0);
}

int CALLBACK WinListView::ByModelOrder(LPARAM a, LPARAM b, LPARAM self) {
  return ByPlace(reinterpret_cast<WinListView*>(self)->order_, a, b);
}

void WinListView::ItemsSorted() {
  if (!control_) return;
  order_.clear();
  for (size_t i = 0; i < model_.Count(); ++i) order_[model_.Item(i)] = i;
  ::SendMessageW(control_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                 reinterpret_cast<LPARAM>(&WinListView::ByModelOrder));
  order_.clear();
}

LRESULT WinListView::Notify(const NMHDR& notice) {
  if (notice.hwndFrom != control_) return 0;
  const auto& n = reinterpret_cast<const NMLISTVIEW&>(notice);
  switch (notice.code) {
    case LVN_COLUMNCLICK:
      model_.UserColumnClick(n.iSubItem);
      return 0;
    case LVN_ITEMCHANGED:
      if ((n.uChanged & LVIF_STATE) && (n.uNewState & LVIS_SELECTED) &&
          !(n.uOldState & LVIS_SELECTED))
        model_.UserSelected(reinterpret_cast<TListItem*>(n.lParam));
      return 0;
    default:
      return 0;
  }
}

}  // namespace qz::win32
