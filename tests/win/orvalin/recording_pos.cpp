/*
 * Each IQZPOS member, defined through the member-list macros, turns its arguments into Params with
 * MakeParam overloads chosen by parameter type. It hands them to Answer, which records the call,
 * applies the member's Behaviour and writes the out texts and result. The OLE hosting methods
 * record their own calls and keep the client site, extent and in-place window. RegisteredFake
 * registers a class factory whose CreateInstance makes a new fake with a copy of the start
 * behaviours and keeps it as the last one made. A count of living fakes and one cancel flag are
 * shared by all fakes.
 */
#include "tests/win/orvalin/recording_pos.h"

#include <olectl.h>

#include <cstring>
#include <type_traits>

namespace qz::win32::test {

namespace {

// Raised by the constructor and lowered by the destructor, so Alive shows whether every fake made
// was released.
int g_alive = 0;

using Param = RecordingPos::Param;

// A number argument as recorded.
RecordedArg Number(const char* name, VARTYPE vt, long long v) {
  RecordedArg a;
  a.name = name;
  a.vt = vt;
  a.number = v;
  return a;
}

Param MakeParam(const char* name, short v) { return {name, Number(name, VT_I2, v)}; }
Param MakeParam(const char* name, LONG v) { return {name, Number(name, VT_I4, v)}; }
Param MakeParam(const char* name, OLE_COLOR v) {
  return {name, Number(name, VT_UI4, static_cast<long long>(v))};
}
// Any enum passed by value is recorded as VT_I4 with its integer value.
template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
Param MakeParam(const char* name, E v) {
  return {name, Number(name, VT_I4, static_cast<long long>(v))};
}
// Only the target's value on entry is recorded; no out pointer is kept, so Answer never writes it.
template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
Param MakeParam(const char* name, E* v) {
  return {name, {name, VT_I4 | VT_BYREF, v ? static_cast<long long>(*v) : 0, {}, !v}};
}
Param MakeParam(const char* name, BSTR v) { return {name, {name, VT_BSTR, 0, FromBstr(v), !v}}; }
// Records the target's text on entry, flags null when either the pointer or its target is null,
// and keeps the pointer so Answer can replace the string.
Param MakeParam(const char* name, BSTR* v) {
  Param p{name, {name, VT_BSTR | VT_BYREF, 0, v ? FromBstr(*v) : u"", !v || !*v}};
  p.text = v;
  return p;
}
// Keeps the pointer so Answer can write the Behaviour's result into it when it is the last
// parameter.
Param MakeParam(const char* name, short* v) {
  Param p{name, {name, VT_I2 | VT_BYREF, v ? *v : 0, {}, !v}};
  p.shortOut = v;
  return p;
}
Param MakeParam(const char* name, LONG* v) {
  Param p{name, {name, VT_I4 | VT_BYREF, v ? *v : 0, {}, !v}};
  p.longOut = v;
  return p;
}
Param MakeParam(const char* name, OLE_COLOR* v) {
  return {name, {name, VT_UI4 | VT_BYREF, v ? static_cast<long long>(*v) : 0, {}, !v}};
}
Param MakeParam(const char* name, IFontDisp* v) { return {name, {name, VT_DISPATCH, 0, {}, !v}}; }
// Clears the out pointer so the caller gets null; Answer never sets it.
Param MakeParam(const char* name, IFontDisp** v) {
  if (v) *v = nullptr;
  return {name, {name, VT_DISPATCH | VT_BYREF, 0, {}, !v}};
}

bool IsPointer(const Param& p) { return (p.entry.vt & VT_BYREF) != 0; }

// Matches "Cancel_Wait" exactly or any name ending in "_Cancel". The size test needs at least one
// character before the suffix: "Buy_Cancel" (10 characters) matches, and "_Cancel" alone does not.
bool IsCancel(const std::string& member) {
  return member == "Cancel_Wait" ||
         (member.size() > 7 && member.compare(member.size() - 7, 7, "_Cancel") == 0);
}

// Shared by every fake, so a cancel member called on any fake ends the wait of any waiting member.
bool g_cancelled = false;

// The in-place window: at activation it queues a report for itself, as the
// control queues its device arrivals, and records it when it comes.
constexpr UINT kQueuedReport = WM_APP + 7;
// GWLP_USERDATA is set by DoVerb after the window is made. The report is recorded only when the
// host's loop later dispatches the posted message, and nothing is recorded while the user data is
// still zero.
LRESULT CALLBACK FakeWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kQueuedReport) {
    if (auto* fake = reinterpret_cast<RecordingPos*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      fake->calls.push_back({"QueuedReport", {}});
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// The class is registered once per process. If registration fails, the window is a STATIC, whose
// procedure never records the queued report.
const wchar_t* FakeWindowClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FakeWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"QzFakeControl";
    return ::RegisterClassW(&wc) != 0;
  }();
  return registered ? L"QzFakeControl" : L"STATIC";
}

}  // namespace

// Returns the first argument with that name, or null when none has it.
const RecordedArg* RecordedCall::Arg(const std::string& name) const {
  for (const RecordedArg& a : args)
    if (a.name == name) return &a;
  return nullptr;
}

// Adopts the constructor's single reference without adding one.
ComPtr<RecordingPos> RecordingPos::Make() {
  return ComPtr<RecordingPos>::Attach(new RecordingPos());
}
int RecordingPos::Alive() { return g_alive; }

RecordingPos::RecordingPos() { ++g_alive; }
RecordingPos::~RecordingPos() { --g_alive; }

std::vector<std::string> RecordingPos::Names() const {
  std::vector<std::string> names;
  for (const RecordedCall& c : calls) names.push_back(c.member);
  return names;
}

std::vector<RecordedCall> RecordingPos::CallsOf(const std::string& member) const {
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : calls)
    if (c.member == member) out.push_back(c);
  return out;
}

void RecordingPos::Record(const char* member, std::vector<RecordedArg> args) {
  calls.push_back({member, std::move(args)});
}

// The call is recorded before any Behaviour applies, so a failing or waiting call still shows in
// calls.
HRESULT RecordingPos::Answer(const char* member, std::vector<Param> params) {
  std::vector<RecordedArg> args;
  for (const Param& p : params) args.push_back(p.entry);
  Record(member, std::move(args));
  ComPtr<RecordingPos> self(this);  // the host may let go of the control during the call
  // A copy: changes that during() makes to behaviours do not affect this call. A member with no
  // entry gets the defaults, so it succeeds and returns VARIANT_TRUE.
  const Behaviour b = behaviours.count(member) ? behaviours.at(member) : Behaviour{};
  // A waiting member resets the shared flag first. If the member is itself a cancel member, the
  // next line sets the flag again and it does not wait. during() may call a cancel member to end
  // the wait before it starts.
  if (b.waitForCancel) g_cancelled = false;
  if (IsCancel(member)) g_cancelled = true;
  if (b.during) b.during();
  if (b.waitForCancel) {
    while (!g_cancelled) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so the outer loop still sees it, and it ends the wait as a
        // cancel does.
        if (msg.message == WM_QUIT) {  // the loop that asked for it gets it back
          ::PostQuitMessage(static_cast<int>(msg.wParam));
          g_cancelled = true;
          break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      if (!g_cancelled) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  // A failure returns before any out value is written. The error information carries errorText
  // when that is given and can be made; otherwise it is cleared.
  if (FAILED(b.fail)) {
    ComPtr<ICreateErrorInfo> create;
    if (!b.errorText.empty() && SUCCEEDED(::CreateErrorInfo(create.Put()))) {
      create->SetDescription(
          const_cast<LPOLESTR>(reinterpret_cast<const wchar_t*>(b.errorText.c_str())));
      ComPtr<IErrorInfo> info;
      if (SUCCEEDED(create.As(IID_IErrorInfo, info))) ::SetErrorInfo(0, info.Get());
    } else {
      ::SetErrorInfo(0, nullptr);
    }
    return b.fail;
  }
  // A trailing pointer parameter counts as the result. For (BSTR* a, BSTR* result), result gets
  // b.text and a gets the text "a".
  const bool hasResult = !params.empty() && IsPointer(params.back());
  for (std::size_t i = 0; i < params.size(); ++i) {
    Param& p = params[i];
    const bool result = hasResult && i + 1 == params.size();
    // unfilled applies only to in-out texts that are not the result; the result is always written.
    if (p.text && !result && b.unfilled.count(p.name)) continue;
    if (p.text) {
      ::SysFreeString(*p.text);
      // The parameter's name is widened byte by byte into the answer text.
      const std::u16string answer =
          result ? b.text : std::u16string(p.name, p.name + std::strlen(p.name));
      *p.text = ToBstr(answer);
    } else if (p.shortOut && result) {
      *p.shortOut = b.result;
    }
  }
  return S_OK;
}

// --- IUnknown and IDispatch ---------------------------------------------------------

HRESULT RecordingPos::QueryInterface(REFIID riid, void** ppv) {
  // IUnknown and IDispatch share the IQZPOS pointer, so the identity stays the same for every
  // IUnknown query. IOleWindow is served through IOleInPlaceObject.
  if (!ppv) return E_POINTER;
  void* p = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQZPOS) {
    p = static_cast<IQZPOS*>(this);
  } else if (riid == IID_IOleObject) {
    p = static_cast<IOleObject*>(this);
  } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) {
    p = static_cast<IOleInPlaceObject*>(this);
  } else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) {
    p = static_cast<IPersistStreamInit*>(this);
  }
  *ppv = p;
  // On failure *ppv is left null and no reference is added.
  if (!p) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG RecordingPos::AddRef() { return ++refs_; }

ULONG RecordingPos::Release() {
  const ULONG r = --refs_;
  // Returns the local copy, because refs_ is gone once this is deleted.
  if (r == 0) delete this;
  return r;
}

// With no type information, GetIDsOfNames and Invoke fail, so the host reaches members only
// through their vtable slots.
HRESULT RecordingPos::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}
HRESULT RecordingPos::GetTypeInfo(UINT, LCID, ITypeInfo** ti) {
  if (ti) *ti = nullptr;
  return E_NOTIMPL;
}
HRESULT RecordingPos::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT RecordingPos::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// --- IQZPOS -------------------------------------------------------------------------

#define QZ_FAKE_PARAM(member, t, n) MakeParam(#n, n)
// Defines each member to pass its own name and one Param per parameter, each named by the
// parameter's identifier, to Answer.
#define QZ_FAKE_DEFINE_MEMBER(member, ...)                                              \
  HRESULT RecordingPos::member(QZ_IQZPOS_PARAMS(__VA_ARGS__)) {                         \
    return Answer(#member, {QZ_IQZPOS_EACH_PARAM(QZ_FAKE_PARAM, member, __VA_ARGS__)}); \
  }
QZ_IQZPOS_MEMBERS(QZ_FAKE_DEFINE_MEMBER)
#undef QZ_FAKE_DEFINE_MEMBER
#undef QZ_FAKE_PARAM

// --- Hosting ---------------------------------------------------------------------------

HRESULT RecordingPos::SetClientSite(IOleClientSite* site) {
  // Only whether the site is null is recorded. The site is kept until Close drops it.
  Record("SetClientSite", {{"site", VT_UNKNOWN, 0, {}, !site}});
  site_ = ComPtr<IOleClientSite>(site);
  return S_OK;
}

HRESULT RecordingPos::GetClientSite(IOleClientSite** site) { return site_.CopyTo(site); }

HRESULT RecordingPos::SetHostNames(LPCOLESTR app, LPCOLESTR) {
  // The names are plain wide strings, not BSTRs: no length stands before them.
  Record("SetHostNames",
         {{"app", VT_BSTR, 0, app ? std::u16string(reinterpret_cast<const char16_t*>(app)) : u""}});
  return S_OK;
}

// Destroys the in-place window and drops the site. GetWindow fails after this, and a later DoVerb
// with a parent makes a new window.
HRESULT RecordingPos::Close(DWORD save) {
  Record("Close", {Number("save", VT_I4, static_cast<long long>(save))});
  window_.Reset();
  site_ = nullptr;
  return S_OK;
}

// A null rectangle is recorded as zeros. The window is made only by the first DoVerb that has a
// parent; later calls are only recorded.
HRESULT RecordingPos::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT pos) {
  RECT r = pos ? *pos : RECT{};
  Record("DoVerb",
         {Number("verb", VT_I4, verb), Number("left", VT_I4, r.left), Number("top", VT_I4, r.top),
          Number("width", VT_I4, r.right - r.left), Number("height", VT_I4, r.bottom - r.top)});
  if (!window_ && parent) {
    window_.Reset(::CreateWindowExW(0, FakeWindowClass(), L"QZPOS", WS_CHILD | WS_VISIBLE, r.left,
                                    r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                                    nullptr, nullptr));
    if (window_) {
      ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      ::PostMessageW(window_.Get(), kQueuedReport, 0, 0);
    }
  }
  return S_OK;
}

HRESULT RecordingPos::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

HRESULT RecordingPos::SetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_POINTER;
  Record("SetExtent", {Number("aspect", VT_I4, static_cast<long long>(aspect)),
                       Number("cx", VT_I4, size->cx), Number("cy", VT_I4, size->cy)});
  // GetExtent returns the last size given here, or the default extent before any SetExtent.
  extent_ = *size;
  return S_OK;
}

HRESULT RecordingPos::GetExtent(DWORD, SIZEL* size) {
  if (!size) return E_POINTER;
  *size = extent_;
  return S_OK;
}

// SETCLIENTSITEFIRST asks the container to call SetClientSite before Load or InitNew.
// ACTIVATEWHENVISIBLE and INSIDEOUT ask for in-place activation once shown.
HRESULT RecordingPos::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
            OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE;
  return S_OK;
}

// Before activation or after Close, *hwnd is null and the result is E_FAIL.
HRESULT RecordingPos::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = window_.Get();
  return window_ ? S_OK : E_FAIL;
}

HRESULT RecordingPos::InPlaceDeactivate() {
  Record("InPlaceDeactivate", {});
  return S_OK;
}

HRESULT RecordingPos::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  // Only the size is recorded; the window is moved to the full rectangle.
  Record("SetObjectRects", {Number("width", VT_I4, pos->right - pos->left),
                            Number("height", VT_I4, pos->bottom - pos->top)});
  if (window_)
    ::MoveWindow(window_.Get(), pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top,
                 TRUE);
  return S_OK;
}

HRESULT RecordingPos::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_QZPOS;
  return S_OK;
}

// The stream is never read.
HRESULT RecordingPos::Load(LPSTREAM) {
  Record("Load", {});
  return S_OK;
}

HRESULT RecordingPos::InitNew() {
  Record("InitNew", {});
  return S_OK;
}

// --- Registration ----------------------------------------------------------------------

class RegisteredFake::Factory final : public IClassFactory {
 public:
  // last holds the most recent fake, so it stays alive for the test after the host releases it.
  explicit Factory(RegisteredFake& owner) : owner_(owner) {}
  ComPtr<RecordingPos> last;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  // Each call replaces last and copies the start behaviours at that moment, so start changed later
  // does not affect fakes already made. On a failed QueryInterface the fake is still kept as last.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    last = RecordingPos::Make();
    last->behaviours = owner_.start;
    return last->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  RegisteredFake& owner_;
  ULONG refs_ = 1;
};

// A failed registration leaves cookie_ at 0, so Ok reports false. MULTIPLEUSE lets the one factory
// make every instance.
RegisteredFake::RegisteredFake() : factory_(ComPtr<Factory>::Attach(new Factory(*this))) {
  if (FAILED(::CoRegisterClassObject(CLSID_QZPOS, static_cast<IClassFactory*>(factory_.Get()),
                                     CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_)))
    cookie_ = 0;
}

// Drops the factory's hold on the last fake, so the fake can be freed once the host lets go.
RegisteredFake::~RegisteredFake() {
  if (cookie_) ::CoRevokeClassObject(cookie_);
  factory_->last = nullptr;
}

// Null until the factory has made a fake.
RecordingPos* RegisteredFake::Last() const { return factory_->last.Get(); }

}  // namespace qz::win32::test
