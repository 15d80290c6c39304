/*
 * Embeds one ActiveX control in a child window. AxHost::Create registers the window class, creates
 * the window, a ContainerSite and the control, then gives the control its client site either
 * before or after loading its state, as the control's misc status asks. The site serves all of the
 * container's interfaces from one reference-counted object and reads the host's window and ambient
 * properties through a raw back pointer. Close clears that pointer with Detach, so a control that
 * still holds the site gets neutral answers. Activation is a separate step through DoVerb, and
 * WM_SIZE on the host window resizes the in-place object.
 */
#include "sample/container/ax_container.h"

#include <olectl.h>

#include <atomic>
#include <new>

#include "win32/code_module.h"

namespace qz::win32 {

namespace {

// Window class name that Create registers and that CreateWindowExW then looks up.
constexpr wchar_t kHostClass[] = L"QZTALLIX.AxHost";

// OLE Booleans are VARIANT_TRUE (-1) and VARIANT_FALSE (0), not 1 and 0.
void VariantBool(VARIANT* v, bool b) {
  v->vt = VT_BOOL;
  v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void VariantI4(VARIANT* v, LONG l) {
  v->vt = VT_I4;
  v->lVal = l;
}

// The failure of the Win32 call that just failed; never a success code.
HRESULT LastFailure() {
  const HRESULT hr = HRESULT_FROM_WIN32(::GetLastError());
  // GetLastError can return 0 after a failure, and HRESULT_FROM_WIN32(0) is S_OK, so that case
  // becomes E_FAIL.
  return FAILED(hr) ? hr : E_FAIL;
}

}  // namespace

// The container's side of one embedded control. The host owns it; the
// control holds references to it, so it outlives the host when the control
// keeps it, and then answers without a host.
class ContainerSite final : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleInPlaceFrame,
                            public IOleControlSite,
                            public IDispatch {
 public:
  // The host is not owned and must stay valid until Detach is called.
  explicit ContainerSite(AxHost* host) : host_(host) {}
  // Called from AxHost::Close; after it, each method that needs the host answers as if there were
  // none.
  void Detach() { host_ = nullptr; }
  // Counters filled by the callbacks below and read through AxHost::Log.
  SiteLog log;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    void* p = nullptr;
    // IUnknown maps to the IOleClientSite base, so every query for IUnknown yields the same
    // pointer. IOleWindow and IOleInPlaceUIWindow map to the bases that share those methods.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
      p = static_cast<IOleClientSite*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
      p = static_cast<IOleInPlaceSite*>(this);
    } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
      p = static_cast<IOleInPlaceFrame*>(this);
    } else if (riid == IID_IOleControlSite) {
      p = static_cast<IOleControlSite*>(this);
    } else if (riid == IID_IDispatch) {
      p = static_cast<IDispatch*>(this);
    }
    *ppv = p;
    // *ppv is already null here, so a failed query leaves no stale pointer behind.
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // Release deletes the site when the count reaches zero, so the site must live on the heap and
  // nothing may use it after its last Release.
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override {
    ++log.SaveObjectCalls;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** mk) override {
    if (mk) *mk = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    // No IOleContainer is offered, so the control cannot reach other objects through its site.
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (of the in-place site and the frame)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = host_ ? host_->window_.Get() : nullptr;
    return *hwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return host_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
    ++log.InPlaceActivations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override {
    ++log.UIActivations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                             LPRECT pos, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame out-parameter carries its own reference, which the caller releases.
    AddRef();
    *doc = nullptr;
    RECT rc{};
    // Position and clip are both the host's whole client area at origin 0,0; after Detach both
    // stay empty.
    if (host_) ::GetClientRect(host_->window_.Get(), &rc);
    *pos = rc;
    *clip = rc;
    info->fMDIApp = FALSE;
    // The frame window is the top-level window that contains the host.
    info->hwndFrame = host_ ? ::GetAncestor(host_->window_.Get(), GA_ROOT) : nullptr;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override {
    ++log.UIDeactivations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
    ++log.InPlaceDeactivations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  // Grants whatever rectangle the control asks for, using it as both position and clip; the host
  // window itself is not moved.
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT pos) override {
    if (!pos) return E_POINTER;
    if (host_) {
      ComPtr<IOleInPlaceObject> ip = host_->Query<IOleInPlaceObject>();
      if (ip) ip->SetObjectRects(pos, pos);
    }
    return S_OK;
  }

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override {
    return INPLACE_E_NOTOOLSPACE;
  }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* obj, LPCOLESTR) override {
    // Kept in the log for tests; a null obj clears it.
    log.ActiveObject = ComPtr<IOleInPlaceActiveObject>(obj);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE: the container translates no accelerators for the control.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IOleControlSite
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** d) override {
    if (d) *d = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container,
                                            DWORD flags) override {
    if (!himetric || !container) return E_POINTER;
    // The container's coordinates are pixels at 96 per inch.
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
      // Example: 2540 HIMETRIC, one inch, becomes 96.0. In the other direction 96.0 becomes 2540,
      // and the cast truncates any fraction toward zero.
      container->x = himetric->x * 96.0f / 2540.0f;
      container->y = himetric->y * 96.0f / 2540.0f;
    } else if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
      himetric->x = static_cast<LONG>(container->x * 2540.0f / 96.0f);
      himetric->y = static_cast<LONG>(container->y * 2540.0f / 96.0f);
    } else {
      // Neither direction flag was given.
      return E_INVALIDARG;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch: the ambient properties
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    // No type information is offered; GetIDsOfNames knows no names, so callers must use the
    // ambient DISPIDs directly.
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ti) override {
    if (ti) *ti = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    // Every call is counted, including puts and unknown DISPIDs.
    ++log.AmbientQueries;
    // Only property gets are answered.
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    ::VariantInit(result);
    if (!host_) return DISP_E_MEMBERNOTFOUND;
    const AmbientProperties& a = host_->ambient_;
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
        // An empty UserMode leaves the property unanswered.
        if (!a.UserMode) return DISP_E_MEMBERNOTFOUND;
        VariantBool(result, *a.UserMode);
        return S_OK;
      case DISPID_AMBIENT_DISPLAYNAME:
        result->vt = VT_BSTR;
        result->bstrVal = ToBstr(a.DisplayName);
        // A null BSTR from ToBstr is reported as out of memory.
        return result->bstrVal ? S_OK : E_OUTOFMEMORY;
      case DISPID_AMBIENT_BACKCOLOR:
        // The OLE_COLOR bits pass through unchanged; values with the high bit set, like the
        // defaults, come out negative as a LONG.
        VariantI4(result, static_cast<LONG>(a.BackColor));
        return S_OK;
      case DISPID_AMBIENT_FORECOLOR:
        VariantI4(result, static_cast<LONG>(a.ForeColor));
        return S_OK;
      case DISPID_AMBIENT_LOCALEID:
        VariantI4(result, static_cast<LONG>(a.LocaleId));
        return S_OK;
      case DISPID_AMBIENT_MESSAGEREFLECT:
      case DISPID_AMBIENT_SHOWGRABHANDLES:
      case DISPID_AMBIENT_SHOWHATCHING:
      case DISPID_AMBIENT_UIDEAD:
      case DISPID_AMBIENT_SUPPORTSMNEMONICS:
        // Fixed answers: no message reflection, no grab handles or hatching, a live UI and no
        // mnemonics; AUTOCLIP is answered true.
        VariantBool(result, false);
        return S_OK;
      case DISPID_AMBIENT_AUTOCLIP:
        VariantBool(result, true);
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Starts at 1 for the creator's reference, which Create adopts with Attach instead of adding
  // another.
  std::atomic<ULONG> refs_{1};
  AxHost* host_;
};

// On any failure, out stays empty, and the partly built host is destroyed; its destructor undoes
// the finished steps through Close.
HRESULT AxHost::Create(HWND parent, const RECT& rect, REFCLSID clsid,
                       const AmbientProperties& ambient, std::unique_ptr<AxHost>& out,
                       IStream* state) {
  out.reset();
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HandledWindowProc;
    wc.hInstance = CodeModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kHostClass;
    if (!::RegisterClassExW(&wc)) {
      const HRESULT hr = LastFailure();
      // ERROR_CLASS_ALREADY_EXISTS counts as success, so a class already registered under this
      // name does not stop creation.
      if (hr != HRESULT_FROM_WIN32(ERROR_CLASS_ALREADY_EXISTS)) return hr;
    }
    // The class is registered once per process; later calls skip this block.
    registered = true;
  }

  auto host = std::make_unique<AxHost>(Token{});
  host->ambient_ = ambient;
  // The last argument passes the host, as its WindowHandler base, in the window's creation data.
  host->window_.Reset(::CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                        rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top, parent, nullptr, CodeModule(),
                                        static_cast<WindowHandler*>(host.get())));
  if (!host->window_) return LastFailure();
  // The nothrow new turns an allocation failure into E_OUTOFMEMORY instead of an exception; Attach
  // takes over the initial count of 1.
  host->site_ = ComPtr<ContainerSite>::Attach(new (std::nothrow) ContainerSite(host.get()));
  if (!host->site_) return E_OUTOFMEMORY;

  // Only an in-process server is created. IUnknown is asked for first, then IOleObject, which
  // hosting requires.
  HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  host->control_.PutVoid());
  if (FAILED(hr)) return hr;
  hr = host->control_.As(host->oleObject_);
  if (FAILED(hr)) return hr;
  DWORD misc = 0;
  // The result is not checked; if the call fails, misc stays 0 and the client site is set after
  // loading.
  host->oleObject_->GetMiscStatus(DVASPECT_CONTENT, &misc);
  auto* clientSite = static_cast<IOleClientSite*>(host->site_.Get());
  // The control's misc status decides whether its client site is set before or after its state is
  // loaded.
  if (misc & OLEMISC_SETCLIENTSITEFIRST) {
    hr = host->oleObject_->SetClientSite(clientSite);
    if (FAILED(hr)) return hr;
  }
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(host->control_.As(persist))) {
    // A stream restores saved state, and no stream starts a fresh control; a control without
    // IPersistStreamInit does neither.
    hr = state ? persist->Load(state) : persist->InitNew();
    if (FAILED(hr)) return hr;
  }
  if (!(misc & OLEMISC_SETCLIENTSITEFIRST)) {
    hr = host->oleObject_->SetClientSite(clientSite);
    if (FAILED(hr)) return hr;
  }
  host->oleObject_->SetHostNames(L"QZTALLIX container", nullptr);
  // The host is handed out only after every step succeeded.
  out = std::move(host);
  return S_OK;
}

AxHost::AxHost(Token) {}

AxHost::~AxHost() { Close(); }

void AxHost::Close() {
  if (oleObject_) {
    // Deactivate first, then close without saving, then drop the control's reference to the site.
    Deactivate();
    oleObject_->Close(OLECLOSE_NOSAVE);
    oleObject_->SetClientSite(nullptr);
  }
  oleObject_ = nullptr;
  control_ = nullptr;
  // The control may still hold the site after Close; Detach stops the site from reaching this host
  // once it is gone.
  if (site_) site_->Detach();
  site_ = nullptr;
  // The window goes last, after the control has let go of it.
  window_.Reset();
}

HRESULT AxHost::DoVerb(LONG verb) {
  // E_UNEXPECTED before a successful Create or after Close. The verb gets the site, the host
  // window as parent and that window's client rectangle.
  if (!oleObject_) return E_UNEXPECTED;
  RECT rc{};
  ::GetClientRect(window_.Get(), &rc);
  return oleObject_->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(site_.Get()), 0,
                            window_.Get(), &rc);
}

HRESULT AxHost::Deactivate() {
  // Without IOleInPlaceObject nothing happens. The UI deactivation result is ignored; the result
  // returned comes from InPlaceDeactivate.
  ComPtr<IOleInPlaceObject> ip = Query<IOleInPlaceObject>();
  if (!ip) return E_NOINTERFACE;
  ip->UIDeactivate();
  return ip->InPlaceDeactivate();
}

HRESULT AxHost::SetExtent(SIZE pixels, int ppi) {
  if (!oleObject_) return E_UNEXPECTED;
  // Zero sizes are allowed; negative sizes and a ppi of zero or less are not.
  if (ppi <= 0 || pixels.cx < 0 || pixels.cy < 0) return E_INVALIDARG;
  // HIMETRIC: hundredths of a millimetre, 2540 to the inch.
  SIZEL extent = {::MulDiv(pixels.cx, 2540, ppi), ::MulDiv(pixels.cy, 2540, ppi)};
  return oleObject_->SetExtent(DVASPECT_CONTENT, &extent);
}

// The resulting WM_SIZE reaches HandleMessage, which resizes the in-place object.
void AxHost::Move(const RECT& rect) {
  ::MoveWindow(window_.Get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               TRUE);
}

void AxHost::SetUserMode(std::optional<bool> userMode) {
  // Stored first, so a control that asks again through Invoke sees the new value. A control
  // without IOleControl is not told.
  ambient_.UserMode = userMode;
  ComPtr<IOleControl> control = Query<IOleControl>();
  if (control) control->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE);
}

// Reads through the site, so it needs site_ set: after a successful Create and before Close.
const SiteLog& AxHost::Log() const { return site_->log; }

// Every message still reaches DefWindowProcW; WM_SIZE only adds a resize of the in-place object.
LRESULT AxHost::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE && oleObject_) {
    // WM_SIZE carries the new client width in the low word of lp and the height in the high word.
    RECT rc = {0, 0, LOWORD(lp), HIWORD(lp)};
    ComPtr<IOleInPlaceObject> ip = Query<IOleInPlaceObject>();
    if (ip) ip->SetObjectRects(&rc, &rc);
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace qz::win32
