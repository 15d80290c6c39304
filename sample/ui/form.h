// The Win32 layer of the sample host, in place of a class library's
// components: a form with a page control and its tab sheets, group boxes,
// labels, edits (with their label above them), fixed and editable
// drop-down lists, buttons, radio groups, memos, rich edits, a status bar,
// and the place of a hosted control. The components come from rows, one
// a component, with its name, kind, page, box, caption or label, default,
// items, typing limit, direction and place.
//
// Places are pixels for 96 pixels per inch in the client area of the
// component's box, page or form, and are scaled to the form's pixels per
// inch, again whenever it changes (WM_DPICHANGED). Captions and labels
// are Tahoma 8 point with the Arabic character set; edits, lists and the
// status bar the form's classic 8-point sans-serif font. The controls of
// pages and boxes are children of their page or box; their commands reach
// the form.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/unique_any.h"
#include "win32/window_handler.h"

namespace qz::orvalin::ui {

enum class Kind : unsigned char {
  PageControl,   // tabs; its pages are the TabSheet rows, in order
  TabSheet,      // a page of the page control, its caption the tab's text
  GroupBox,      // a frame with a caption, holding controls
  Label,         // a width or height of 0 fits the text
  Edit,          // with a text: a labelled edit, the label above it as wide as its
                 // text, from the edit's left edge (a Persian label: to its right edge)
  ComboBox,      // a fixed drop-down list: an item can only be picked
  EditComboBox,  // an editable drop-down list
  Button,
  RadioGroup,   // radio buttons in columns inside a captioned frame
  Memo,         // lines of text (the row's items)
  RichEdit,     // with a text: labelled, as an edit
  StatusBar,    // the form's bottom edge, at.h high, one panel at.w wide
  ControlSite,  // the place of a hosted control's window
};

// Text direction. Auto: right to left when the component's fixed text
// (caption, label, default text or items) is Persian, else left to right;
// an edit's label takes its own direction from its text.
enum class Dir : unsigned char { Auto, LeftToRight, RightToLeft };

struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};

struct ComponentRow {
  std::u16string_view name = {};
  Kind kind = {};
  std::u16string_view page = {};   // the tab sheet it is on; empty: the form
  std::u16string_view box = {};    // the group box it is in; empty: on the page (or form) itself
  std::u16string_view text = {};   // caption, or an edit's label; empty: none
  std::u16string_view value = {};  // default text; a list's or radio group's item selected at start
  std::u16string_view items = {};  // list and radio items, memo lines, with '\n' between them
  int limit = 0;                   // typing limit; 0: none
  Dir dir = Dir::Auto;
  Place at = {};          // at 96 pixels per inch
  bool password = false;  // typed characters show masked
  int columns = 1;        // radio group
};

// The items of a row.
std::vector<std::u16string_view> ItemsOf(const ComponentRow& row);
// True when a text holds Arabic-script letters.
bool IsPersian(std::u16string_view text);
// The direction of a row's control (and of its label, which goes by its text).
bool RightToLeft(const ComponentRow& row);
bool LabelRightToLeft(const ComponentRow& row);

class Form;

// One component's windows and what a handler reads and writes of it.
class Component {
 public:
  Component(const ComponentRow& row, int id) : row(row), id(id) {}
  const ComponentRow& row;
  const int id;

  HWND Window() const { return window_; }
  // The label of a labelled edit; null for others.
  HWND LabelWindow() const { return label_; }
  // The radio buttons of a radio group, in item order.
  const std::vector<HWND>& Buttons() const { return buttons_; }

  // Edits, lists, memos: the text; others: the caption.
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  // Lists: the selected item (an editable list: the item equal to the
  // text); radio groups: the checked button; -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::u16string Item(int index) const;
  int ItemCount() const;
  bool Enabled() const;
  void SetEnabled(bool enabled);

 private:
  friend class Form;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  std::vector<HWND> buttons_;
};

std::u16string WindowText(HWND window);

class Form : private win32::WindowHandler {
 public:
  struct Settings {
    std::u16string_view windowClass;
    std::u16string_view caption;
    SIZE client;  // at 96 pixels per inch
  };
  Form(Settings settings, std::vector<std::span<const ComponentRow>> rows);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Makes the window (hidden, centred on the desktop) and its components;
  // false when a window could not be made.
  bool Create();
  HWND Window() const { return window_.Get(); }
  int Dpi() const { return dpi_; }

  Component* Find(std::u16string_view name) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The window (not owned) that stands at a control site.
  void AttachWindow(std::u16string_view site, HWND window);
  // The window a component's windows are children of.
  HWND ParentWindow(const Component& c) const;
  // A component's place at the form's pixels per inch, in its parent's client area.
  RECT PlaceOf(const Component& c) const;

  // Shows page index (from 0) of the page control, as a click on its tab does.
  void SelectPage(int index);
  int SelectedPage() const;
  // Panel 0 of the status bar.
  void SetStatus(std::u16string_view text);
  std::u16string Status() const;

  void Show(int command);
  // Lays everything out for dpi, as WM_DPICHANGED does (suggested: the
  // window's new place; null keeps its top-left corner).
  void ApplyDpi(int dpi, const RECT* suggested = nullptr);

  // A click on a button or a radio group's button.
  std::function<void(Component&)> onClick;
  // Once, the first time the form shows, queued behind what was queued by then.
  std::function<void()> onShow;
  // WM_CLOSE: true lets the window go now.
  std::function<bool()> onCloseQuery;
  // WM_DESTROY.
  std::function<void()> onDestroy;

 private:
  class Container;
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  bool MakeWindows(Component& c);
  void Layout();
  void ArrangeRadioButtons(const Component& c);
  void ShowSelectedPage();
  // The first component of a kind (the page control, the status bar); null: none.
  Component* FirstOf(Kind kind) const;
  Component* ById(int id) const;
  HFONT FontOf(const ComponentRow& row, bool label) const;
  SIZE WindowSize() const;
  // Takes dpi as the form's pixels per inch and makes its fonts for it.
  void SetDpi(int dpi);

  Settings settings_;
  std::vector<std::span<const ComponentRow>> rows_;
  win32::UniqueWindow window_;
  int dpi_ = 96;
  win32::UniqueFont formFont_, captionFont_;
  std::vector<std::unique_ptr<Component>> components_;
  std::map<std::u16string, Component*, std::less<>> byName_;
  std::map<int, Component*> byId_;
  std::vector<std::unique_ptr<Container>> containers_;
  bool shown_ = false;
  int nextId_ = 1000;  // control ids
};

}  // namespace qz::orvalin::ui
