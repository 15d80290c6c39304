// The control's form: its window (269 x 56 in place of the container's
// site), the image, the label and the device-list combo box. (The form's poll
// timer belongs to the control's HID link, on the control's event loop.)
// While the control is not in place in a container, the form lives in a
// hidden parking window of its own, so its device list works whether or not
// a container shows it.
//
// The components' places are given for 96 pixels per inch; the form lays
// them out, and makes its font, for its window's pixels per inch when made
// and again when they change (WM_DPICHANGED, or WM_DPICHANGED_AFTERPARENT
// in a per-monitor aware container), and within whatever site it is given:
// the device list keeps inside the form, and Label1 shows its caption
// whole or, where it does not fit, cut after a whole character and ended
// with an ellipsis. With Scaled false the form keeps its 96 pixels per
// inch layout and font at any pixels per inch.
#pragma once

#include <windows.h>

#include <memory>

#include "control/form_properties.h"
#include "control/win32/window_util.h"

namespace qz::win32 {

// What the form reports to its control.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void FormClick() = 0;
  virtual void FormDblClick() = 0;
  // A key press on the form (or, with KeyPreview, on one of its controls);
  // the handler may change the key, 0 swallows it.
  virtual void FormKeyPress(short& key) = 0;
  virtual void FormPaint() = 0;
  // The user put the focus into the form or clicked it.
  virtual void FormFocusIn() = 0;
  // USBLIstComboBox's click (a new selection).
  virtual void DeviceListClick() = 0;
  // The form's window was destroyed by someone else (its container's window
  // went before the control was deactivated); the form has no windows
  // until ControlForm::EnsureWindows makes them anew.
  virtual void FormWindowLost() = 0;
};

class ControlForm : private WindowHandler {
 public:
  // Throws ComError when the windows cannot be made.
  explicit ControlForm(FormEvents& events);
  ControlForm(const ControlForm&) = delete;
  ControlForm& operator=(const ControlForm&) = delete;
  ~ControlForm() override;

  // The form's window; null once it was lost.
  HWND Window() const { return form_.Get(); }
  // USBLIstComboBox: the device list.
  HWND DeviceList() const { return combo_; }
  // Label1.
  HWND Label() const { return label_; }

  // After the form's window was lost (FormEvents::FormWindowLost), makes
  // the form's windows anew in its parking window (and that window too
  // when it has gone), with the current properties and font, as the
  // constructor does: the device list comes back empty. True when the
  // form has its windows; false when they cannot be made, and then it
  // stays without them.
  bool EnsureWindows();

  // The pixels per inch the form is laid out for: its window's, or 96
  // when Scaled is false.
  int Dpi() const { return props_.Scaled ? dpi_ : 96; }

  FormProperties& Props() { return props_; }
  const FormProperties& Props() const { return props_; }
  // Brings the windows in line with Props() after a change.
  void ApplyProperties();

  // Puts the form into a container's window at pos, or back into its
  // parking window.
  void Dock(HWND parent, const RECT& pos);
  void Park();
  bool Docked() const { return docked_; }
  void Move(const RECT& pos);

  // Gives the focus to the form's first control.
  void FocusFirstControl();
  // True when the focus is on the form or one of its controls.
  bool HasFocus() const;

  // Draws the form into a DC at bounds (for the view object).
  void Draw(HDC dc, const RECT& bounds);

  // The labels' caption.
  static const char16_t* LabelCaption();

 private:
  // Throws the failure of the window that could not be made.
  [[noreturn]] void CreationFailed();
  // Makes the parking window when it is missing, then the form's window
  // in it with its components, for the current properties. False (the
  // thread's last error telling why) when a window could not be made;
  // then the form has none of its own windows but the parking window.
  bool MakeWindows();
  bool EnsureParking();
  // Destroys the form's window without reporting its loss, keeping the
  // thread's last error.
  void DropWindows();
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  static LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void PaintContent(HDC dc, const RECT& client);
  void UpdateFont();
  // Takes dpi as the window's pixels per inch and lays the form out for it.
  void ApplyDpi(int dpi);
  // Places the components for Dpi() inside the form's client area.
  void Layout();
  HCURSOR CursorFor(short cursor) const;

  FormEvents& events_;
  FormProperties props_;
  UniqueWindow parking_;
  UniqueWindow form_;
  HWND label_ = nullptr;  // children of form_, destroyed with it
  HWND combo_ = nullptr;
  WNDPROC comboProc_ = nullptr;
  UniqueFont font_;
  int dpi_ = 96;  // the window's pixels per inch
  bool docked_ = false;
  bool mouseDown_ = false;
  bool closing_ = false;  // the form is destroying its own windows
};

}  // namespace qz::win32
