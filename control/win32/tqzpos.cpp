// TQZPOS: identity, lifetime, start-up, events and the device window.
#include "control/win32/tqzpos.h"

#include <new>

#include "control/links/bridge_queries.h"
#include "control/discovery/discovery.h"
#include "control/links/hid_link.h"
#include "control/host_files.h"
#include "control/random_source.h"
#include "control/startup.h"
#include "control/links/storage_link.h"
#include "control/state.h"
#include "control/exchange/storage_channel.h"
#include "control/win32/event_loop_win.h"
#include "control/win32/font_sink.h"

namespace qz::win32 {

namespace {

// The dispatch ids of IQZPOSEvents.
enum EventId : DISPID {
  kOnActivate = 1,
  kOnClick = 2,
  kOnCreate = 3,
  kOnDblClick = 5,
  kOnDestroy = 6,
  kOnDeactivate = 7,
  kOnKeyPress = 11,
  kOnPaint = 16,
};

}  // namespace

// --- Creation and lifetime -----------------------------------------------------

HRESULT TQZPOS::CreateInstance(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // A control that cannot be built whole (its form, its windows, its type
  // information) is not handed out: the creation fails with the error
  // information of what could not be made, and what was made goes.
  TQZPOS* obj = nullptr;
  HRESULT hr = CallGuarded([&obj] {
    obj = new TQZPOS();
    obj->Construct();
    obj->Initialize();
  });
  if (!obj) return hr;
  if (SUCCEEDED(hr)) hr = obj->QueryInterface(riid, ppv);
  ComPtr<IErrorInfo> info;
  if (FAILED(hr)) ::GetErrorInfo(0, info.Put());
  obj->Release();  // the creation reference; on a failure the last one
  if (info) ::SetErrorInfo(0, info.Get());
  return hr;
}

TQZPOS::TQZPOS() : state_(ProcessState()) { ObjectCreated(); }

TQZPOS::~TQZPOS() { ObjectDestroyed(); }

ULONG TQZPOS::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG TQZPOS::Release() {
  LONG r = --refs_;
  if (r == 0) {
    // Keep the count above zero while the control takes itself apart, so
    // that calls made from there (event sinks, the container) cannot free
    // it a second time.
    refs_ = 1;
    Destroy();
    delete this;
    return 0;
  }
  return static_cast<ULONG>(r);
}

HRESULT TQZPOS::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  void* p = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQZPOS) {
    p = static_cast<IQZPOS*>(this);
  } else if (riid == IID_IOleObject) {
    p = static_cast<IOleObject*>(this);
  } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) {
    p = static_cast<IOleInPlaceObject*>(this);
  } else if (riid == IID_IOleInPlaceActiveObject) {
    p = static_cast<IOleInPlaceActiveObject*>(this);
  } else if (riid == IID_IOleControl) {
    p = static_cast<IOleControl*>(this);
  } else if (riid == IID_IViewObject || riid == IID_IViewObject2) {
    p = static_cast<IViewObject2*>(this);
  } else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) {
    p = static_cast<IPersistStreamInit*>(this);
  } else if (riid == IID_IPersistStorage) {
    p = static_cast<IPersistStorage*>(this);
  } else if (riid == IID_IPersistPropertyBag) {
    p = static_cast<IPersistPropertyBag*>(this);
  } else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2) {
    p = static_cast<IProvideClassInfo2*>(this);
  } else if (riid == IID_IConnectionPointContainer) {
    p = static_cast<IConnectionPointContainer*>(this);
  } else if (riid == IID_ISpecifyPropertyPages) {
    p = static_cast<ISpecifyPropertyPages*>(this);
  } else if (riid == IID_ISupportErrorInfo) {
    p = static_cast<ISupportErrorInfo*>(this);
  }
  *ppv = p;
  if (!p) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void TQZPOS::Construct() {
  // The type library of this DLL, for IDispatch and the class information.
  ComPtr<ITypeLib> lib;
  std::wstring path = ModulePath();
  constexpr const char* kTypeLibError = "Cannot load the type library";
  ThrowIfFailed(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.Put()), kTypeLibError);
  ThrowIfFailed(lib->GetTypeInfoOfGuid(IID_IQZPOS, dispatchInfo_.Put()), kTypeLibError);
  HREFTYPE vtableRef = 0;
  ThrowIfFailed(dispatchInfo_->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableRef),
                kTypeLibError);
  ThrowIfFailed(dispatchInfo_->GetRefTypeInfo(vtableRef, interfaceInfo_.Put()), kTypeLibError);
  ThrowIfFailed(lib->GetTypeInfoOfGuid(CLSID_QZPOS, classInfo_.Put()), kTypeLibError);

  eventsCP_ = std::make_unique<ConnectionPoint>(static_cast<IQZPOS*>(this), this, DIID_IQZPOSEvents,
                                                true, [this] { AttachEventSink(); });
  propNotifyCP_ = std::make_unique<ConnectionPoint>(static_cast<IQZPOS*>(this), this,
                                                    IID_IPropertyNotifySink, false, nullptr);

  // The control's event loop, then the form and its components: Timer1 is
  // the HID link's, on that loop (disabled, 1000 ms).
  loop_ = std::make_unique<WinEventLoop>();
  if (!loop_->Window()) ThrowLastError("Cannot create the control");
  form_ = std::make_unique<ControlForm>(static_cast<FormEvents&>(*this));
  hidLink_ = std::make_unique<HidLink>(state_.HidLink, state_.Selection, *loop_);
  SyncFontObject();
  ThrowIfFailed(::CreateOleAdviseHolder(adviseHolder_.Put()), "Cannot create the control");

  // The hidden device window, unless the control is being designed. Until a
  // container says otherwise (its ambient UserMode), the control runs. So
  // does its HID controller, which reports the present interfaces from the
  // message loop.
  UpdateDeviceWindow();
  UpdateHidController();
  UpdateDiscovery();

  // The form's creation event; until Initialize hooks the forwarders it is
  // ActiveFormCreate.
  RunCreationEvent();
}

void TQZPOS::Initialize() {
  // The forwarders take over the form's events, OnCreate included.
  eventsHooked_ = true;
  // Options, disk switches, link defaults, the device and drive lists.
  InitializeControl(state_);
}

void TQZPOS::ActiveFormCreate() {
  // A new control starts with all HID slots free.
  for (HidSlot& slot : state_.HidSlots) slot.Free = true;
}

void TQZPOS::RunCreationEvent() {
  if (eventsHooked_) {
    FireOnCreate();
  } else {
    ActiveFormCreate();
  }
}

void TQZPOS::Destroy() {
  waits_.EndAll();
  alive_.reset();
  // The form's destruction: OnDestroy goes to the host, then the hidden
  // device window goes.
  FireOnDestroy();
  deviceWnd_.Reset();
  // The device search gives back the slots of this control's HID boxes; it
  // and the links go before the HID link they use.
  RetireDiscovery();
  retiredDiscoveries_.clear();
  queries_.reset();
  storageChannel_.reset();
  storage_.reset();
  // The HID controller and its devices (their read threads end) before the
  // link they hand their reports to; reports still queued find the link gone.
  hidController_.reset();
  retiredHidController_.reset();
  hidLink_.reset();

  if (inPlaceActive_) InPlaceDeactivate();
  if (font_ && fontCookie_) {
    ComPtr<IConnectionPointContainer> cpc;
    ComPtr<IConnectionPoint> cp;
    if (SUCCEEDED(font_.As(cpc)) &&
        SUCCEEDED(cpc->FindConnectionPoint(IID_IPropertyNotifySink, cp.Put()))) {
      cp->Unadvise(fontCookie_);
    }
    fontCookie_ = 0;
  }
  if (fontSink_) fontSink_->Detach();
  fontSink_ = nullptr;
  font_ = nullptr;
  if (eventsCP_) eventsCP_->Clear();
  if (propNotifyCP_) propNotifyCP_->Clear();
  viewSink_ = nullptr;
  adviseHolder_ = nullptr;
  clientSite_ = nullptr;
  form_.reset();
  loop_.reset();
}

// --- Events ----------------------------------------------------------------------

void TQZPOS::AttachEventSink() {
  // The first time a sink arrives, the form's creation event runs once more:
  // the host gets OnCreate once, right after its first connection.
  if (!sinkSeen_ && eventsCP_ && !eventsCP_->Empty()) {
    sinkSeen_ = true;
    RunCreationEvent();
  }
}

void TQZPOS::FireEvent(DISPID id, DISPPARAMS& params) {
  if (!eventsCP_ || eventsCP_->Empty()) return;
  SelfRef hold(this);
  for (const ComPtr<IUnknown>& sink : eventsCP_->Sinks()) {
    ComPtr<IDispatch> disp;
    if (FAILED(sink.As(disp))) continue;
    disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
  }
}

void TQZPOS::FireOnActivate() {
  DISPPARAMS none{};
  FireEvent(kOnActivate, none);
}

void TQZPOS::FireOnClick() {
  DISPPARAMS none{};
  FireEvent(kOnClick, none);
}

void TQZPOS::FireOnCreate() {
  DISPPARAMS none{};
  FireEvent(kOnCreate, none);
}

void TQZPOS::FireOnDblClick() {
  DISPPARAMS none{};
  FireEvent(kOnDblClick, none);
}

void TQZPOS::FireOnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  DISPPARAMS none{};
  FireEvent(kOnDestroy, none);
}

void TQZPOS::FireOnDeactivate() {
  DISPPARAMS none{};
  FireEvent(kOnDeactivate, none);
}

void TQZPOS::FireOnKeyPress(short& key) {
  // The key goes by reference: the host may change it.
  VARIANT arg;
  ::VariantInit(&arg);
  arg.vt = VT_I2 | VT_BYREF;
  arg.piVal = &key;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  FireEvent(kOnKeyPress, params);
}

void TQZPOS::FireOnPaint() {
  DISPPARAMS none{};
  FireEvent(kOnPaint, none);
}

// --- The form's components -----------------------------------------------------

void TQZPOS::FormFocusIn() {
  // Focus into an in-place control makes it the container's active object.
  if (inPlaceActive_ && !uiActive_) InPlaceActivate(true, nullptr);
}

void TQZPOS::FormWindowLost() {
  // The container destroyed the control's window (it may be re-creating its
  // own): the waits running now end; the next in-place activation makes the
  // form's window anew.
  waits_.EndRunning();
  if (inPlaceActive_) InPlaceDeactivate();
}

// --- The hidden device window ------------------------------------------------

void TQZPOS::UpdateDeviceWindow() {
  if (designMode_) {
    deviceWnd_.Reset();
    return;
  }
  if (deviceWnd_) return;
  // A window that cannot be made leaves the control without device-change
  // searches; that is not an error of the control.
  deviceWnd_.Reset(CreateHandledWindow(WindowKind::Device, WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 0, 0,
                                       nullptr, this));
}

LRESULT TQZPOS::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DeviceWndProc(hwnd, msg, wp, lp);
}

// --- Ambient properties ----------------------------------------------------------

bool TQZPOS::GetAmbient(DISPID id, VARIANT& out) {
  ::VariantInit(&out);
  if (!clientSite_) return false;
  ComPtr<IDispatch> ambient;
  if (FAILED(clientSite_.As(ambient))) return false;
  DISPPARAMS none{};
  return SUCCEEDED(ambient->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                   &out, nullptr, nullptr));
}

void TQZPOS::ReadAmbientUserMode() {
  Variant v;
  bool design = false;
  if (GetAmbient(DISPID_AMBIENT_USERMODE, *v.Put()) &&
      SUCCEEDED(::VariantChangeType(&v.Get(), &v.Get(), 0, VT_BOOL))) {
    design = v.Get().boolVal == VARIANT_FALSE;
  }
  designMode_ = design;
  UpdateDeviceWindow();
  UpdateHidController();
}

}  // namespace qz::win32
