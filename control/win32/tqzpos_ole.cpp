// TQZPOS: embedding, in-place activation, drawing and the other ActiveX
// interfaces a container uses.
#include <olectl.h>

#include "control/win32/tqzpos.h"

namespace qz::win32 {

namespace {

RECT ToRect(const RECTL& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// --- IOleObject --------------------------------------------------------------------

HRESULT TQZPOS::SetClientSite(IOleClientSite* site) {
  clientSite_ = ComPtr<IOleClientSite>(site);
  // The container decides whether the control runs or is being designed;
  // without the ambient property it runs.
  if (site) ReadAmbientUserMode();
  return S_OK;
}

HRESULT TQZPOS::GetClientSite(IOleClientSite** site) { return clientSite_.CopyTo(site); }

HRESULT TQZPOS::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT TQZPOS::Close(DWORD saveOption) {
  SelfRef hold(this);
  // Closing ends the waits that the control runs now, not later ones: the
  // control goes on working after a container closed it.
  waits_.EndRunning();
  InPlaceDeactivate();
  if (dirty_ && clientSite_ &&
      (saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE)) {
    clientSite_->SaveObject();
  }
  if (adviseHolder_) adviseHolder_->SendOnClose();
  return S_OK;
}

HRESULT TQZPOS::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT TQZPOS::GetMoniker(DWORD, DWORD, IMoniker** mk) {
  if (mk) *mk = nullptr;
  return E_NOTIMPL;
}

HRESULT TQZPOS::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT TQZPOS::GetClipboardData(DWORD, IDataObject** data) {
  if (data) *data = nullptr;
  return E_NOTIMPL;
}

HRESULT TQZPOS::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT pos) {
  SelfRef hold(this);
  if (site && !clientSite_) SetClientSite(site);
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
      return InPlaceActivate(true, pos);
    case OLEIVERB_INPLACEACTIVATE:
      return InPlaceActivate(false, pos);
    case OLEIVERB_HIDE:
      UIDeactivate();
      if (form_ && form_->Window()) ::ShowWindow(form_->Window(), SW_HIDE);
      return S_OK;
    case OLEIVERB_PROPERTIES:
      return S_OK;  // the control has no property pages to show
    default:
      return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT TQZPOS::EnumVerbs(IEnumOLEVERB** verbs) {
  if (!verbs) return E_POINTER;
  return ::OleRegEnumVerbs(CLSID_QZPOS, verbs);
}

HRESULT TQZPOS::Update() { return S_OK; }

HRESULT TQZPOS::IsUpToDate() { return S_OK; }

HRESULT TQZPOS::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_QZPOS;
  return S_OK;
}

HRESULT TQZPOS::GetUserType(DWORD form, LPOLESTR* type) {
  if (!type) return E_POINTER;
  HRESULT hr = ::OleRegGetUserType(CLSID_QZPOS, form, type);
  if (SUCCEEDED(hr)) return hr;
  // Not registered: the class's own name.
  size_t bytes = sizeof(kClassDescription);
  *type = static_cast<LPOLESTR>(::CoTaskMemAlloc(bytes));
  if (!*type) return E_OUTOFMEMORY;
  memcpy(*type, kClassDescription, bytes);
  return S_OK;
}

HRESULT TQZPOS::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  if (size->cx < 0 || size->cy < 0) return E_INVALIDARG;
  FormProperties& p = form_->Props();
  if (p.ExtentX != size->cx || p.ExtentY != size->cy) {
    p.ExtentX = size->cx;
    p.ExtentY = size->cy;
    dirty_ = true;
  }
  return S_OK;
}

HRESULT TQZPOS::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  size->cx = form_->Props().ExtentX;
  size->cy = form_->Props().ExtentY;
  return S_OK;
}

HRESULT TQZPOS::Advise(IAdviseSink* sink, DWORD* cookie) {
  if (!adviseHolder_) return E_FAIL;
  return adviseHolder_->Advise(sink, cookie);
}

HRESULT TQZPOS::Unadvise(DWORD cookie) {
  if (!adviseHolder_) return E_FAIL;
  return adviseHolder_->Unadvise(cookie);
}

HRESULT TQZPOS::EnumAdvise(IEnumSTATDATA** e) {
  if (!adviseHolder_) return E_FAIL;
  return adviseHolder_->EnumAdvise(e);
}

HRESULT TQZPOS::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = kMiscStatus;
  return S_OK;
}

HRESULT TQZPOS::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- In-place activation -------------------------------------------------------

HRESULT TQZPOS::InPlaceActivate(bool uiActivate, const RECT* pos) {
  if (!clientSite_) return E_UNEXPECTED;
  if (!form_) return E_UNEXPECTED;
  if (!form_->Window()) {
    // Its container destroyed the form's window (re-creating its own): the
    // form makes its windows anew, and its device list shows the boxes again.
    if (!form_->EnsureWindows()) return E_UNEXPECTED;
    shownItems_.clear();
    ShowDeviceList(discovery_.get());
  }
  if (!inPlaceActive_) {
    ComPtr<IOleInPlaceSite> site;
    if (FAILED(clientSite_.As(site))) return E_NOINTERFACE;
    if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
    HRESULT hr = site->OnInPlaceActivate();
    if (FAILED(hr)) return hr;
    inPlaceSite_ = site;
    inPlaceActive_ = true;

    HWND parent = nullptr;
    site->GetWindow(&parent);
    RECT posRect{}, clipRect{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof(info);
    frame_ = nullptr;
    uiWindow_ = nullptr;
    site->GetWindowContext(frame_.Put(), uiWindow_.Put(), &posRect, &clipRect, &info);
    if (pos) posRect = *pos;
    if (!parent || !::IsWindow(parent)) {
      InPlaceDeactivate();
      return E_FAIL;
    }
    form_->Dock(parent, posRect);
  }
  if (uiActivate && !uiActive_) {
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    if (!form_->HasFocus()) form_->FocusFirstControl();
    auto* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_) {
      frame_->SetActiveObject(active, Wide(kClassDescription));
      frame_->SetBorderSpace(nullptr);
    }
    if (uiWindow_) {
      uiWindow_->SetActiveObject(active, Wide(kClassDescription));
      uiWindow_->SetBorderSpace(nullptr);
    }
    FireOnActivate();
  }
  return S_OK;
}

HRESULT TQZPOS::UIDeactivate() {
  if (!uiActive_) return S_OK;
  SelfRef hold(this);
  uiActive_ = false;
  if (uiWindow_) uiWindow_->SetActiveObject(nullptr, nullptr);
  if (frame_) frame_->SetActiveObject(nullptr, nullptr);
  if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
  FireOnDeactivate();
  return S_OK;
}

HRESULT TQZPOS::InPlaceDeactivate() {
  if (!inPlaceActive_) return S_OK;
  SelfRef hold(this);
  UIDeactivate();
  inPlaceActive_ = false;
  if (form_) form_->Park();
  ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
  frame_ = nullptr;
  uiWindow_ = nullptr;
  if (site) site->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT TQZPOS::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = form_ ? form_->Window() : nullptr;
  return *hwnd ? S_OK : E_FAIL;
}

HRESULT TQZPOS::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT TQZPOS::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  if (form_ && form_->Docked()) form_->Move(*pos);
  return S_OK;
}

HRESULT TQZPOS::ReactivateAndUndo() { return E_NOTIMPL; }

// --- IOleInPlaceActiveObject -----------------------------------------------------

HRESULT TQZPOS::TranslateAccelerator(LPMSG) {
  // The form has no accelerators; the container dispatches every message.
  return S_FALSE;
}

HRESULT TQZPOS::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT TQZPOS::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT TQZPOS::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

HRESULT TQZPOS::EnableModeless(BOOL) { return S_OK; }

// --- IOleControl ---------------------------------------------------------------

HRESULT TQZPOS::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof(*info);
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT TQZPOS::OnMnemonic(MSG*) { return E_NOTIMPL; }

HRESULT TQZPOS::OnAmbientPropertyChange(DISPID id) {
  if (id == DISPID_AMBIENT_USERMODE || id == DISPID_UNKNOWN) ReadAmbientUserMode();
  return S_OK;
}

HRESULT TQZPOS::FreezeEvents(BOOL freeze) {
  // Property-change notifications wait while the container is frozen.
  if (freeze) {
    ++freezeCount_;
  } else if (freezeCount_ > 0) {
    --freezeCount_;
  }
  return S_OK;
}

// --- IViewObject2 ------------------------------------------------------------------

HRESULT TQZPOS::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL bounds,
                     LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!hdcDraw || !bounds) return E_INVALIDARG;
  if (!form_ || !form_->Window()) return E_UNEXPECTED;
  form_->Draw(hdcDraw, ToRect(*bounds));
  return S_OK;
}

HRESULT TQZPOS::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
  if (colors) *colors = nullptr;
  return S_FALSE;  // no particular palette
}

HRESULT TQZPOS::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }

HRESULT TQZPOS::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT TQZPOS::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  viewSink_ = ComPtr<IAdviseSink>(sink);
  viewAspects_ = aspects;
  viewFlags_ = flags;
  if (sink && (flags & ADVF_PRIMEFIRST)) NotifyViewChange();
  return S_OK;
}

HRESULT TQZPOS::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = viewAspects_;
  if (flags) *flags = viewFlags_;
  if (sink) viewSink_.CopyTo(sink);
  return S_OK;
}

HRESULT TQZPOS::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

void TQZPOS::NotifyViewChange() {
  if (viewSink_ && (viewAspects_ & DVASPECT_CONTENT)) {
    ComPtr<IAdviseSink> sink = viewSink_;
    if (viewFlags_ & ADVF_ONLYONCE) viewSink_ = nullptr;
    sink->OnViewChange(DVASPECT_CONTENT, -1);
  }
}

// --- Class information, connection points, pages, error information ---------

HRESULT TQZPOS::GetClassInfo(ITypeInfo** info) { return classInfo_.CopyTo(info); }

HRESULT TQZPOS::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *guid = GUID_NULL;
    return E_INVALIDARG;
  }
  *guid = DIID_IQZPOSEvents;
  return S_OK;
}

HRESULT TQZPOS::EnumConnectionPoints(IEnumConnectionPoints** e) {
  std::vector<ComPtr<IConnectionPoint>> points;
  points.emplace_back(eventsCP_.get());
  points.emplace_back(propNotifyCP_.get());
  return MakeConnectionPointEnum(points, e);
}

HRESULT TQZPOS::FindConnectionPoint(REFIID riid, IConnectionPoint** cp) {
  if (!cp) return E_POINTER;
  *cp = nullptr;
  ConnectionPoint* found = nullptr;
  if (riid == DIID_IQZPOSEvents) {
    found = eventsCP_.get();
  } else if (riid == IID_IPropertyNotifySink) {
    found = propNotifyCP_.get();
  }
  if (!found) return CONNECT_E_NOCONNECTION;
  *cp = found;
  found->AddRef();
  return S_OK;
}

HRESULT TQZPOS::GetPages(CAUUID* pages) {
  // The control defines no property pages.
  if (!pages) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = nullptr;
  return S_OK;
}

HRESULT TQZPOS::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IQZPOS ? S_OK : S_FALSE;
}

}  // namespace qz::win32
