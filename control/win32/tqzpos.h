// TQZPOS: the QZTALLIX control object, one per control instance. It owns
// its form (window, device list, timer), its hidden device window and its
// connection points; everything else lives in the process-wide state.
//
// The object is the control's COM identity: IQZPOS (dual, IDispatch over
// the type library) and the ActiveX interfaces a container uses to embed,
// activate, draw and persist it.
#pragma once

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "control/event_loop.h"
#include "control/exchange/bridge_exchange.h"
#include "control/links/hid_link.h"
#include "control/typelib/iqzpos_members.h"
#include "win32/com_util.h"
#include "control/win32/connection_point.h"
#include "control/win32/errors.h"
#include "control/win32/form.h"
#include "control/win32/module.h"
#include "control/win32/window_util.h"

namespace qz {
class BridgeQueries;
class BridgeState;
class DeviceDiscovery;
class HidController;
class HidDevice;
class HidLink;
class HostFiles;
class RandomSource;
class StorageLink;
class StorageLinkChannel;
enum class Company : int16_t;
}  // namespace qz

namespace qz::win32 {

// Misc status of the class: OLEMISC_SIMPLEFRAME, OLEMISC_ACTSLIKELABEL,
// OLEMISC_RECOMPOSEONRESIZE, OLEMISC_CANTLINKINSIDE, OLEMISC_INSIDEOUT,
// OLEMISC_ACTIVATEWHENVISIBLE and OLEMISC_SETCLIENTSITEFIRST.
constexpr DWORD kMiscStatus = 205201;
static_assert(kMiscStatus ==
              (OLEMISC_SIMPLEFRAME | OLEMISC_ACTSLIKELABEL | OLEMISC_RECOMPOSEONRESIZE |
               OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
               OLEMISC_SETCLIENTSITEFIRST));

class FontNotifySink;
class WinEventLoop;

class TQZPOS final : public IQZPOS,
                     public IOleObject,
                     public IOleInPlaceObject,
                     public IOleInPlaceActiveObject,
                     public IOleControl,
                     public IViewObject2,
                     public IPersistStreamInit,
                     public IPersistStorage,
                     public IPersistPropertyBag,
                     public IProvideClassInfo2,
                     public IConnectionPointContainer,
                     public ISpecifyPropertyPages,
                     public ISupportErrorInfo,
                     private FormEvents,
                     private WindowHandler {
 public:
  // Creates a control and initialises it, as the class factory does for
  // every creation request.
  static HRESULT CreateInstance(REFIID riid, void** ppv);

  // The interface's enumerations, as the member list names them (the
  // form's own are qz::TxPrintScale and qz::TxHelpType).
  using TxActiveFormBorderStyle = ::TxActiveFormBorderStyle;
  using TxPrintScale = ::TxPrintScale;
  using TxHelpType = ::TxHelpType;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch (resolved against the type library)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                   UINT* argErr) override;

  // IQZPOS, in table order (control/typelib/iqzpos_members.h)
#define QZ_TQZPOS_DECLARE(name, ...) \
  HRESULT STDMETHODCALLTYPE name(QZ_IQZPOS_PARAMS(__VA_ARGS__)) override;
  QZ_IQZPOS_MEMBERS(QZ_TQZPOS_DECLARE)
#undef QZ_TQZPOS_DECLARE

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* mk) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** mk) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index,
                                   HWND parent, LPCRECT pos) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** e) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pal) override;

  // IOleWindow (of IOleInPlaceObject and IOleInPlaceActiveObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;

  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                         BOOL frame) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

  // IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* msg) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* td,
                                 HDC hdcTarget, HDC hdcDraw, LPCRECTL bounds, LPCRECTL wBounds,
                                 BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR arg) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspectInfo,
                                        DVTARGETDEVICE* td, HDC hicTarget,
                                        LOGPALETTE** colors) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspectInfo,
                                   DWORD* freeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* td,
                                      LPSIZEL size) override;

  // IPersist (of the three persistence interfaces)
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // IPersistStreamInit (IsDirty also serves IPersistStorage, InitNew also
  // IPersistPropertyBag)
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // IPersistStorage
  HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

  // IPersistPropertyBag
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** e) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override;

  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // The font notification sink reports a change of the Font object.
  void FontChanged();

  // This control's end of the HID link (its feature-report interface and
  // Timer1) and its event loop.
  HidLink& Link() { return *hidLink_; }
  WinEventLoop& Loop() { return *loop_; }
  // Its HID controller; none while the control is designed.
  HidController* HidDevices() const { return hidController_.get(); }
  // Its device search and selection, over its HID controller (over one that
  // reports nothing while the control is designed).
  DeviceDiscovery& Discovery() { return *discovery_; }

 private:
  TQZPOS();
  ~TQZPOS();

  // Holds a reference to the control for the length of a call.
  class SelfRef {
   public:
    explicit SelfRef(TQZPOS* p) : p_(p) { p_->AddRef(); }
    SelfRef(const SelfRef&) = delete;
    SelfRef& operator=(const SelfRef&) = delete;
    ~SelfRef() { p_->Release(); }

   private:
    TQZPOS* p_;
  };

  // Runs an IQZPOS member's work: the control stays alive for the call, and
  // an exception becomes the call's failing HRESULT with error information.
  // A call that ended the last wait then runs the searches asked for inside it.
  template <class F>
  HRESULT Run(F&& f) {
    SelfRef hold(this);
    const HRESULT hr = CallGuarded(std::forward<F>(f));
    SearchAfterWait();
    return hr;
  }
  void SearchAfterWait();

  // Start-up: construction (form, device window, HID slots) and the
  // framework's initialisation.
  void Construct();
  void Initialize();
  void ActiveFormCreate();
  void RunCreationEvent();
  void Destroy();

  // Event sink changes (from the events connection point).
  void AttachEventSink();

  // The eight forwarders of the form's events.
  void FireOnActivate();
  void FireOnClick();
  void FireOnCreate();
  void FireOnDblClick();
  void FireOnDestroy();
  void FireOnDeactivate();
  void FireOnKeyPress(short& key);
  void FireOnPaint();
  void FireEvent(DISPID id, DISPPARAMS& params);

  // FormEvents
  void FormClick() override { FireOnClick(); }
  void FormDblClick() override { FireOnDblClick(); }
  void FormKeyPress(short& key) override { FireOnKeyPress(key); }
  void FormPaint() override { FireOnPaint(); }
  void FormFocusIn() override;
  void DeviceListClick() override { USBLIstComboBoxClick(); }
  void FormWindowLost() override;

  // A provider's cancel method.
  HRESULT Cancel(Company company);

  // What this control's purchase and result methods exchange over: the
  // process-wide state, this control's event loop and HID link.
  BridgeExchangeDeps ExchangeDeps();

  // The bodies of the providers' request and result members
  // (control/win32/providers/member_body.h).
  template <class F>
  void Request(VARIANT_BOOL* Res, F&& request);
  template <class F>
  HRESULT RequestMember(VARIANT_BOOL* Res, F&& request);
  template <std::size_t N, class F>
  HRESULT ResultMember(BSTR* const (&params)[N], BSTR* Res, F&& read);

  // Handlers of the form's components whose work belongs to the device
  // selection and the HID link.
  void USBLIstComboBoxClick();
  void Timer1Timer();

  // The HID controller: one while the control runs, none while it is
  // designed. Its arrival and removal reports come to the two handlers on
  // the UI thread, from the message loop.
  void UpdateHidController();
  void HidControllerArrival(const std::shared_ptr<HidDevice>& device);
  void HidControllerRemoval(const std::shared_ptr<HidDevice>& device);
  // Runs a handler of the controller's reports: the control and its
  // controller stay alive until the report's scan has returned.
  template <class F>
  void RunHidEvent(const HidController* source, F&& f);
  // Drops the controller, or, while one of its scans runs, as soon as the
  // scan has returned.
  void ReleaseHidController();

  // The device search and selection: made over the current HID controller
  // (again whenever the controller changes), its list mirrored into
  // USBLIstComboBox.
  void UpdateDiscovery();
  void RetireDiscovery();
  void ReleaseRetired();
  void ShowDeviceList(const DeviceDiscovery* source);
  // Counts the calls into the device search on the stack: a search replaced
  // meanwhile is released only once they have all returned.
  class DeviceCall {
   public:
    explicit DeviceCall(TQZPOS* p) : p_(p) { ++p_->deviceCallDepth_; }
    DeviceCall(const DeviceCall&) = delete;
    DeviceCall& operator=(const DeviceCall&) = delete;
    ~DeviceCall() { --p_->deviceCallDepth_; }

   private:
    TQZPOS* p_;
  };

  // The hidden device window and its procedure (WindowHandler).
  void UpdateDeviceWindow();
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT DeviceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  // Ambient properties of the container.
  bool GetAmbient(DISPID id, VARIANT& out);
  void ReadAmbientUserMode();

  // In-place activation.
  HRESULT InPlaceActivate(bool uiActivate, const RECT* pos);

  // Property changes: window, dirty flag, notifications.
  void PropertyChanged(DISPID id);
  void NotifyViewChange();
  void SyncFontObject();
  void ApplyLoadedProperties(const FormProperties& props);

  std::atomic<LONG> refs_{1};
  BridgeState& state_;

  ComPtr<ITypeInfo> dispatchInfo_;   // IQZPOS, dispatch view (handed to hosts)
  ComPtr<ITypeInfo> interfaceInfo_;  // IQZPOS, vtable view (for Invoke)
  ComPtr<ITypeInfo> classInfo_;      // coclass QZPOS

  // The control's event loop (posted tasks and Timer1) is made first and
  // goes last: the HID controller's read threads post to it.
  std::unique_ptr<WinEventLoop> loop_;

  std::unique_ptr<ControlForm> form_;
  UniqueWindow deviceWnd_;  // hidden; its WM_DEVICECHANGE starts a search (DeviceWndProc)

  // This control's end of the HID link, then its HID controller, which goes
  // first (its devices' read threads hand their reports to the link).
  std::unique_ptr<HidLink> hidLink_;
  std::unique_ptr<HidController> hidController_;
  // A controller dropped while one of its scans ran, released from the event
  // loop once that scan has returned.
  std::unique_ptr<HidController> retiredHidController_;
  int hidEventDepth_ = 0;  // controller reports being handled

  // The storage link, the information queries and the device search, over
  // the process-wide state; they go before the HID link and controller.
  std::unique_ptr<HostFiles> hostFiles_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<HidController> noHidController_;  // while designed
  std::unique_ptr<StorageLink> storage_;
  std::unique_ptr<StorageLinkChannel> storageChannel_;  // the exchanges' storage path
  std::unique_ptr<BridgeQueries> queries_;
  std::unique_ptr<DeviceDiscovery> discovery_;
  const HidController* discoveryController_ = nullptr;
  // Searches replaced while a call into them ran.
  std::vector<std::unique_ptr<DeviceDiscovery>> retiredDiscoveries_;
  int deviceCallDepth_ = 0;
  // The texts USBLIstComboBox holds now.
  std::vector<std::u16string> shownItems_;
  // Tasks posted to the event loop check this before they touch the control.
  std::shared_ptr<TQZPOS*> alive_ = std::make_shared<TQZPOS*>(this);

  std::unique_ptr<ConnectionPoint> eventsCP_;
  std::unique_ptr<ConnectionPoint> propNotifyCP_;

  ComPtr<IOleClientSite> clientSite_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
  ComPtr<IOleInPlaceFrame> frame_;
  ComPtr<IOleInPlaceUIWindow> uiWindow_;
  ComPtr<IOleAdviseHolder> adviseHolder_;
  ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;

  ComPtr<IFont> font_;  // the OLE font that mirrors the form's font
  ComPtr<FontNotifySink> fontSink_;
  DWORD fontCookie_ = 0;
  bool syncingFont_ = false;

  bool designMode_ = false;
  bool inPlaceActive_ = false;
  bool uiActive_ = false;
  bool dirty_ = false;
  LONG freezeCount_ = 0;
  bool eventsHooked_ = false;  // Initialize hooked the forwarders
  bool sinkSeen_ = false;      // a sink has connected once
  bool destroyed_ = false;     // OnDestroy forwarded
  // Closing the control or losing its window ends the waits that run then;
  // its destruction, every wait.
  ControlWaits waits_;
};

}  // namespace qz::win32
