// A small form library over Win32 for the disk layer's dialogs: top-level
// forms with a dialog border, the controls they hold (buttons, labels,
// edits, check and radio buttons, group boxes, a page control with its tab
// sheets, lowered panels, bevels, progress bars, track bars, tree views,
// list views, list boxes), the font dialog, and fonts and colours as the
// options keep them.
//
// Places are pixels given for 96 pixels per inch, scaled to the screen's.
// Group boxes, tab sheets and panels are containers: their controls are
// placed in the container's client area, and the commands of every control
// reach the form.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/options.h"
#include "win32/screen.h"
#include "win32/unique_any.h"
#include "win32/window_handler.h"

namespace qz::win32 {

// ------------------------------------------------------------ places, colours, fonts

// A place given for 96 pixels per inch, at ppi (rounded half away from 0).
int ScaleFrom96(int value, int ppi);

// A colour value of the options: 0x800000nn is the system colour nn, any
// other value an RGB value.
COLORREF ColorRefOf(uint32_t color);

// A font at a device's pixels per inch: the same size in points as the
// font has at its own pixels per inch. Regular weight, no effects.
LOGFONTW LogFontOf(const TFont& font, int ppi);
// The font a LOGFONT made at ppi stands for: its face name and height, with
// the colour and the pixels per inch of like.
TFont FontOf(const LOGFONTW& lf, int ppi, const TFont& like);

UniqueFont CreateFontHandle(const TFont& font, int ppi);

std::wstring WindowText(HWND wnd);
// The text as the wide Win32 calls take it: the same UTF-16 units, not
// copied (valid while text is).
inline const wchar_t* WideText(const std::u16string& text) {
  static_assert(sizeof(char16_t) == sizeof(wchar_t));
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// ------------------------------------------------------------ font dialog

// The system's font dialog, started from a font. The call itself can be
// replaced (the tests look at what it is given).
class FontDialog {
 public:
  using Chooser = std::function<BOOL(CHOOSEFONTW&)>;
  static BOOL SystemChooser(CHOOSEFONTW& cf) { return ::ChooseFontW(&cf); }

  // Sizes in points; both 0: any size.
  int MinFontSize = 0;
  int MaxFontSize = 0;
  Chooser chooser = SystemChooser;

  // Screen fonts only, no effects (so no colour). True when the user
  // confirmed; font then holds the choice, its colour unchanged.
  bool Execute(HWND owner, TFont& font, int ppi) const;
};

// ------------------------------------------------------------ forms

enum class ControlKind {
  Button,
  DefaultButton,
  Label,      // one line
  WrapLabel,  // word-wrapped
  Edit,
  ReadOnlyEdit,
  CheckBox,
  RadioButton,   // the first of its container starts the group
  GroupBox,      // container with an etched frame and a caption
  PageControl,   // tabs; its pages come from AddTabSheet
  LoweredPanel,  // container with a lowered edge and a centred caption
  Bevel,         // etched frame
  ProgressBar,   // range 0 to 100
  TrackBar,      // horizontal, range 0 to 100 until set; its moves reach OnChange
  TabSheet,      // a page of a page control (AddComponents only)
  TreeView,      // buttons and lines, also at the root; its notices reach OnNotify
  ListView,      // report view with column headers; its notices reach OnNotify
  ListBox,       // one column, a vertical scroll bar
};

// A component of a form: where it sits (its container's id, 0 for the form)
// and what it shows. Tab sheets sit on their page control, in page order.
struct FormComponent {
  int id;
  int parent;
  ControlKind kind;
  int x, y, width, height;  // 96-DPI pixels; 0: fitted to the text
  const wchar_t* text;
};

// The window classes of the form library's own windows.
inline constexpr const wchar_t* kFormClass = L"QzForm";
inline constexpr const wchar_t* kGroupBoxClass = L"QzGroupBox";
inline constexpr const wchar_t* kTabSheetClass = L"QzTabSheet";
inline constexpr const wchar_t* kPanelClass = L"QzPanel";

class Form : private WindowHandler {
 public:
  // A hidden form owned by owner (none: a form of its own): the client area
  // width x height, a dialog border with a title bar and a close box,
  // centred on the screen, its controls in font.
  Form(HWND owner, std::wstring_view caption, int width, int height, const TFont& font);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Null when the window could not be made; every call is then harmless.
  HWND Window() const { return window_.Get(); }
  int PixelsPerInch() const { return ppi_; }
  int Scale(int value) const { return ScaleFrom96(value, ppi_); }

  // A control on parent (the form, or one of its containers) at x, y, width
  // x height of parent's client area. A width or height of 0 fits the text
  // (labels, check and radio buttons).
  HWND Add(ControlKind kind, HWND parent, int id, int x, int y, int width, int height,
           std::wstring_view text);
  // Adds the components in order (containers before what they hold).
  void AddComponents(std::span<const FormComponent> components);
  // The next page of a page control; its controls go on the sheet returned.
  HWND AddTabSheet(HWND pageControl, int id, std::wstring_view caption);
  // Shows page index (from 0) of a page control, as a click on its tab does.
  void SelectPage(HWND pageControl, int index);
  // The control with this id, wherever it sits; null when there is none.
  HWND Control(int id) const;
  // Narrows each check and radio button fitted to its text so that it ends
  // before the next control to its right on its row (fonts wider than the
  // places were made for would otherwise cover that control).
  void FitToNeighbours();

  // A click on the button id (or Enter on the default button, Escape for
  // IDCANCEL) runs handler.
  void OnClick(int id, std::function<void()> handler);
  // A move of the track bar id (by mouse or keys) runs handler.
  void OnChange(int id, std::function<void()> handler);
  // A notice (WM_NOTIFY) of the control id runs handler, whose answer is
  // the notice's.
  void OnNotify(int id, std::function<LRESULT(const NMHDR& notice)> handler);
  // Closing the form by its close box or Alt+F4 runs this; without one a
  // modal form ends as cancelled and a modeless one stays.
  std::function<void()> onClose;

  // A lowered panel's font (not owned) and text colour.
  void SetPanelFont(HWND panel, HFONT font, COLORREF color);

  // Runs the form modally, its owner disabled, until EndModal; answers the
  // result (IDCANCEL when the message loop is told to quit).
  int ShowModal();
  void EndModal(int result) { modalResult_ = result; }

  // Modeless. With disableOwner the owner takes no input while it shows.
  void Show(bool disableOwner);
  void Hide();
  bool Visible() const { return window_ && ::IsWindowVisible(window_.Get()); }
  // Runs the messages waiting for the form and its controls, and no others.
  void PumpMessages();
  // Waits, without using the processor, for the next message of the
  // thread and runs it (the form's keys as a dialog's); false when the
  // message loop is told to quit (the quit stays for the loop outside).
  bool WaitAndDispatch();

 private:
  struct Container;
  struct Pages {
    HWND tab;
    std::vector<HWND> sheets;
  };
  static void RegisterClasses();
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  SIZE TextExtent(std::wstring_view text, bool wrap, int width) const;
  void LayoutSheets(Pages& pages);
  void ShowSelectedSheet(HWND tab);
  void Dispatch(MSG& msg);

  UniqueWindow window_;  // known from WM_NCCREATE to WM_NCDESTROY
  HWND owner_ = nullptr;
  bool ownerDisabled_ = false;
  int ppi_ = 96;
  UniqueFont font_;
  int defaultId_ = 0;
  bool modal_ = false;
  int modalResult_ = 0;
  std::map<int, std::function<void()>> clicks_;
  std::map<int, std::function<void()>> changes_;
  std::map<int, std::function<LRESULT(const NMHDR&)>> notices_;
  std::map<int, HWND> controls_;
  std::vector<Pages> pages_;
  std::vector<std::unique_ptr<Container>> containers_;
  std::set<HWND> radioGroups_;  // containers whose first radio button is placed
  std::vector<HWND> fitted_;    // check and radio buttons sized to their text
};

}  // namespace qz::win32
