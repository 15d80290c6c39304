// A small ActiveX container: a host window that embeds one control, with
// the client site, the in-place site and frame, the control site and the
// ambient properties a control asks for. Used by the tests and by the
// sample host.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <memory>
#include <optional>
#include <string>

#include "win32/com_util.h"
#include "win32/unique_any.h"
#include "win32/window_handler.h"

namespace qz::win32 {

// The ambient properties the container answers.
struct AmbientProperties {
  // Run mode (true) or design mode (false); nothing: the container does not
  // answer the property.
  std::optional<bool> UserMode = true;
  std::u16string DisplayName = u"Control1";
  OLE_COLOR BackColor = 0x8000000F;  // button face
  OLE_COLOR ForeColor = 0x80000012;  // button text
  LCID LocaleId = 0x0409;
};

// What the control asked of its container, for tests and diagnostics.
struct SiteLog {
  int InPlaceActivations = 0;
  int UIActivations = 0;
  int UIDeactivations = 0;
  int InPlaceDeactivations = 0;
  int SaveObjectCalls = 0;
  int AmbientQueries = 0;
  // The frame's active object, as the control set it last.
  ComPtr<IOleInPlaceActiveObject> ActiveObject;
};

class ContainerSite;

class AxHost : private WindowHandler {
 public:
  AxHost(const AxHost&) = delete;
  AxHost& operator=(const AxHost&) = delete;
  ~AxHost() override;

  // Creates a host window (a child of parent at rect) and in it the control
  // of clsid, loaded from state (a stream written by IPersistStreamInit)
  // or new. The control is not activated yet.
  static HRESULT Create(HWND parent, const RECT& rect, REFCLSID clsid,
                        const AmbientProperties& ambient, std::unique_ptr<AxHost>& out,
                        IStream* state = nullptr);

  HWND Window() const { return window_.Get(); }
  IUnknown* Control() const { return control_.Get(); }
  template <class I>
  ComPtr<I> Query() const {
    ComPtr<I> p;
    control_.As(p);
    return p;
  }

  // Runs a verb on the control (in-place activation by default).
  HRESULT DoVerb(LONG verb = OLEIVERB_INPLACEACTIVATE);
  // UI and in-place deactivation.
  HRESULT Deactivate();
  // Tells the control its size: pixels at ppi pixels per inch, handed
  // over in HIMETRIC (a control created new takes its default size).
  HRESULT SetExtent(SIZE pixels, int ppi = 96);
  // Moves and sizes the host window; the control follows.
  void Move(const RECT& rect);

  // Changes an ambient property and tells the control.
  void SetUserMode(std::optional<bool> userMode);

  const SiteLog& Log() const;
  const AmbientProperties& Ambient() const { return ambient_; }

 private:
  friend class ContainerSite;
  struct Token {};

 public:
  explicit AxHost(Token);

 private:
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void Close();

  UniqueWindow window_;
  AmbientProperties ambient_;
  ComPtr<ContainerSite> site_;
  ComPtr<IUnknown> control_;
  ComPtr<IOleObject> oleObject_;
};

}  // namespace qz::win32
