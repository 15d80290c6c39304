// The QZPOS control through COM: creation, its interfaces, early-bound and
// dispatch calls, error information, events and persistence.
#include <windows.h>
#include <ocidl.h>
#include <objsafe.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/win32/window_util.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/event_sink.h"
#include "tests/win/support/property_bag.h"
#include "tests/win/support/provider_cases.h"

namespace qz::win32::test {
namespace {

// DISPIDs of the events the sink tests count; EventSink::Count and events[].id are compared
// against them, so each must equal the member's DISPID on DIID_IQZPOSEvents or the counts stay at
// zero.
constexpr DISPID kOnActivate = 1, kOnClick = 2, kOnCreate = 3, kOnDblClick = 5, kOnDestroy = 6,
                 kOnDeactivate = 7, kOnKeyPress = 11, kOnPaint = 16;

// Converts UTF-16 text to UTF-8 so gtest can print it in a failure message.
std::string Narrow(const std::u16string& s) { return U16ToUtf8(s); }

// Gets the form's window through IOleWindow. If QueryInterface or GetWindow fails, it records a
// nonfatal failure and returns nullptr, so callers check the handle before they send it messages.
HWND FormWindow(IUnknown* control) {
  ComPtr<IOleWindow> w;
  EXPECT_EQ(control->QueryInterface(IID_IOleWindow, w.PutVoid()), S_OK);
  HWND hwnd = nullptr;
  if (w) {
    EXPECT_EQ(w->GetWindow(&hwnd), S_OK);
  }
  return hwnd;
}

// FindWindowExW returns only the first child of class COMBOBOX, so with several combo boxes on the
// form this finds the first one.
HWND DeviceListWindow(IUnknown* control) {
  return ::FindWindowExW(FormWindow(control), nullptr, L"COMBOBOX", nullptr);
}

// The thread's error information after a failing call.
struct ErrorText {
  // Empty when the thread had no error object.
  std::u16string source, description;
  // Value-initialised so the field is defined even when no error object was found.
  GUID guid{};
};
// GetErrorInfo(0, ...) hands over the thread's error object and removes it from the thread, so
// each call sees only the error of the most recent failing call. A second call gets S_FALSE and a
// null pointer, and the empty ErrorText is returned.
ErrorText TakeErrorInfo() {
  ErrorText t;
  ComPtr<IErrorInfo> info;
  if (::GetErrorInfo(0, info.Put()) != S_OK || !info) return t;
  // The getters' results go unchecked; a getter that fails leaves its Bstr empty, and the text
  // then compares as empty.
  Bstr source, description;
  info->GetSource(source.Put());
  info->GetDescription(description.Put());
  info->GetGUID(&t.guid);
  t.source = source.Text();
  t.description = description.Text();
  return t;
}

// IDispatch calls by name.
DISPID DispId(IDispatch* d, const wchar_t* name) {
  // GetIDsOfNames takes an array of non-const OLE strings; the cast lets a wide literal be passed
  // as the single name.
  LPOLESTR n = const_cast<LPOLESTR>(name);
  // Stays DISPID_UNKNOWN if the lookup fails, and the EXPECT below records the failure.
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  return id;
}

// Property get with no arguments. Invoke writes the result through out.Put(), and ex, when given,
// receives the exception text if Invoke returns DISP_E_EXCEPTION.
HRESULT DispGet(IDispatch* d, const wchar_t* name, Variant& out, EXCEPINFO* ex = nullptr) {
  DISPPARAMS none{};
  return d->Invoke(DispId(d, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                   out.Put(), ex, nullptr);
}

// IDispatch requires the single argument of a property put to be named DISPID_PROPERTYPUT; the
// DISPPARAMS hold one argument and one named argument pointing at it.
HRESULT DispPut(IDispatch* d, const wchar_t* name, VARIANT value, EXCEPINFO* ex = nullptr) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  // An object value goes as DISPATCH_PROPERTYPUTREF, so a font is assigned by reference (a Set)
  // rather than as a value. All other VARIANT types go as a plain put.
  WORD flags = value.vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  return d->Invoke(DispId(d, name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, nullptr, ex,
                   nullptr);
}

// Method call with no arguments; the result lands in out.
HRESULT DispCall(IDispatch* d, const wchar_t* name, Variant& out, EXCEPINFO* ex = nullptr) {
  DISPPARAMS none{};
  return d->Invoke(DispId(d, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                   out.Put(), ex, nullptr);
}

// These helpers set only vt and one union member. VT_BOOL, VT_I4 and VT_I2 own no memory, so a
// VariantClear on them frees nothing.
VARIANT VBool(bool b) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = ToVariantBool(b);
  return v;
}
VARIANT VI4(LONG l) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = l;
  return v;
}
VARIANT VI2(SHORT s) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = s;
  return v;
}

// Every test starts with a fresh control in pos_. ASSERT_TRUE inside SetUp ends the test before
// its body runs if creation failed.
class Control : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    pos_ = CreateControl();
    ASSERT_TRUE(pos_);
  }
  void TearDown() override {
    // pos_ is released before the base class's TearDown, so the control goes while everything the
    // base prepared is still in place.
    pos_ = nullptr;
    ComTest::TearDown();
  }
  ComPtr<IQZPOS> pos_;
};

// --- Creation and interfaces ---------------------------------------------------

TEST_F(Control, IsCreatedByClassIdAndByProgId) {
  // Resolving the ProgID through the registry must give the same CLSID that the fixture's control
  // was created with.
  CLSID clsid{};
  ASSERT_EQ(::CLSIDFromProgID(L"QZTALLIX.QZPOS", &clsid), S_OK);
  EXPECT_TRUE(clsid == CLSID_QZPOS);
  ComPtr<IDispatch> byProgId;
  // Created as IDispatch and then queried for IQZPOS, which checks that both interfaces are
  // reachable from a late-bound start.
  ASSERT_EQ(
      ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, byProgId.PutVoid()),
      S_OK);
  ComPtr<IQZPOS> pos;
  EXPECT_EQ(byProgId.As(pos), S_OK);
  // Every request gets a control of its own.
  EXPECT_NE(static_cast<void*>(pos.Get()), static_cast<void*>(pos_.Get()));
}

TEST_F(Control, RefusesAggregation) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(::CoGetClassObject(CLSID_QZPOS, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.PutVoid()),
            S_OK);
  ComPtr<IUnknown> inner;
  // A non-null outer unknown asks for aggregation; the factory must refuse with
  // CLASS_E_NOAGGREGATION and leave the out pointer null.
  EXPECT_EQ(factory->CreateInstance(pos_.Get(), IID_IUnknown, inner.PutVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(inner);
  // LockServer calls are balanced TRUE then FALSE. A lock left in place would keep the server
  // loaded after this test ends.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
}

TEST_F(Control, TheServerUnloadsWhenNothingIsLeftAndLoadsAgain) {
  // Each live object counts against unloading, so the fixture's control alone makes this S_FALSE.
  EXPECT_EQ(ControlDllCanUnloadNow(), S_FALSE);  // a control is alive
  pos_ = nullptr;
  // With the last object gone the server agrees to unload. CoFreeUnusedLibrariesEx with a delay of
  // 0 unloads it at once, so GetModuleHandleW then finds no module.
  EXPECT_EQ(ControlDllCanUnloadNow(), S_OK);
  ::CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(::GetModuleHandleW(L"QZTALLIX.dll"), nullptr);
  // Loaded again, with its windows.
  pos_ = CreateControl();
  ASSERT_TRUE(pos_);
  HWND form = FormWindow(pos_.Get());
  EXPECT_TRUE(::IsWindow(form));
  Bstr ver;
  EXPECT_EQ(pos_->POS_Ver(ver.Put()), S_OK);
}

// Each listed IID must be answered. QueryInterface for IUnknown from any of them must return the
// very same pointer, which is the COM identity rule.
TEST_F(Control, AnswersEveryInterfaceOfAControlWithOneIdentity) {
  const IID supported[] = {
      IID_IUnknown,
      IID_IDispatch,
      IID_IQZPOS,
      IID_IOleObject,
      IID_IOleWindow,
      IID_IOleInPlaceObject,
      IID_IOleInPlaceActiveObject,
      IID_IOleControl,
      IID_IViewObject,
      IID_IViewObject2,
      IID_IPersist,
      IID_IPersistStreamInit,
      IID_IPersistStorage,
      IID_IPersistPropertyBag,
      IID_IProvideClassInfo,
      IID_IProvideClassInfo2,
      IID_IConnectionPointContainer,
      IID_ISpecifyPropertyPages,
      IID_ISupportErrorInfo,
  };
  ComPtr<IUnknown> identity;
  ASSERT_EQ(pos_->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  for (const IID& iid : supported) {
    // GuidString yields wide text; on Windows wchar_t is 16 bits, so the reinterpret to char16_t
    // keeps the characters for the trace.
    SCOPED_TRACE(U16ToUtf8(reinterpret_cast<const char16_t*>(GuidString(iid).c_str())));
    ComPtr<IUnknown> p;
    ASSERT_EQ(pos_->QueryInterface(iid, p.PutVoid()), S_OK);
    ASSERT_TRUE(p);
    ComPtr<IUnknown> back;
    ASSERT_EQ(p->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.Get(), identity.Get());
  }
  // The control reads raw disks and writes files: it does not claim to be
  // safe for scripting.
  ComPtr<IUnknown> safety;
  // The interface must be refused outright, with a null out pointer.
  EXPECT_EQ(pos_->QueryInterface(IID_IObjectSafety, safety.PutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(safety);
}

TEST_F(Control, DescribesItsClassAndItsEventInterface) {
  ComPtr<IProvideClassInfo2> pci;
  ASSERT_EQ(pos_.As(pci), S_OK);
  GUID source{};
  // The default source interface must be the event dispinterface, which is the one hosts advise
  // on.
  ASSERT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_TRUE(source == DIID_IQZPOSEvents);
  ComPtr<ITypeInfo> cls;
  ASSERT_EQ(pci->GetClassInfo(cls.Put()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(cls->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(attr->guid == CLSID_QZPOS);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  // Every GetTypeAttr must be paired with ReleaseTypeAttr on the same ITypeInfo.
  cls->ReleaseTypeAttr(attr);

  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(pos_.As(pages), S_OK);
  // cElems is preset to a nonzero count and pElems to null, so the checks below see that GetPages
  // overwrote them with an empty list.
  CAUUID uuids{5, nullptr};
  ASSERT_EQ(pages->GetPages(&uuids), S_OK);
  EXPECT_EQ(uuids.cElems, 0u);

  ComPtr<IOleObject> ole;
  ASSERT_EQ(pos_.As(ole), S_OK);
  DWORD misc = 0;
  ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  // The status bits are compared as one exact value, so a change to any bit fails here.
  EXPECT_EQ(misc, 205201u);
  ComPtr<IEnumOLEVERB> verbs;
  ASSERT_EQ(ole->EnumVerbs(verbs.Put()), S_OK);
  OLEVERB verb{};
  ULONG got = 0;
  // The verb enumerator must hold exactly one verb: verb 0, named "Properties". Its name is
  // CoTaskMem memory that the caller frees, and the second Next returns S_FALSE because the list
  // has ended.
  ASSERT_EQ(verbs->Next(1, &verb, &got), S_OK);
  EXPECT_EQ(verb.lVerb, 0);
  EXPECT_STREQ(verb.lpszVerbName, L"Properties");
  ::CoTaskMemFree(verb.lpszVerbName);
  EXPECT_EQ(verbs->Next(1, &verb, &got), S_FALSE);
}

TEST_F(Control, SupportsErrorInformationOnIQZPOS) {
  ComPtr<ISupportErrorInfo> sei;
  ASSERT_EQ(pos_.As(sei), S_OK);
  // Only IQZPOS reports error-information support; another interface of the same object gets
  // S_FALSE.
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IQZPOS), S_OK);
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IOleObject), S_FALSE);
}

// --- Version texts --------------------------------------------------------------

TEST_F(Control, BothVersionMethodsGiveTheSameTextEarlyBoundAndThroughIDispatch) {
  // The two version methods must give identical text.
  Bstr ver, soft;
  ASSERT_EQ(pos_->POS_Ver(ver.Put()), S_OK);
  ASSERT_EQ(pos_->TAL_LIX_Soft_Ver(soft.Put()), S_OK);
  EXPECT_EQ(ver.Text(), soft.Text());
  // rfind with position 0 can only match at the start, so this is a starts-with test.
  EXPECT_EQ(ver.Text().rfind(u"TAL_LIX Version 401.03.16.02 ", 0), 0u) << Narrow(ver.Text());
  // The prefix is 29 characters including its trailing space: 7 for TAL_LIX, 1 space, 7 for
  // Version, 1 space, 12 for the number, 1 space. A length above 29 therefore needs text after the
  // prefix.
  EXPECT_GT(ver.Length(), 29u);  // followed by a notice

  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  // The DISPIDs are pinned, so any renumbering of these two members fails here.
  EXPECT_EQ(DispId(disp.Get(), L"POS_Ver"), 243);
  EXPECT_EQ(DispId(disp.Get(), L"TAL_LIX_Soft_Ver"), 254);
  // Both names must answer DISPATCH_METHOD with no arguments and return a BSTR equal to the
  // early-bound text.
  for (const wchar_t* name : {L"POS_Ver", L"TAL_LIX_Soft_Ver"}) {
    Variant v;
    ASSERT_EQ(DispCall(disp.Get(), name, v), S_OK);
    ASSERT_EQ(v.Get().vt, VT_BSTR);
    EXPECT_EQ(FromBstr(v.Get().bstrVal), ver.Text());
  }
}

// --- Properties -----------------------------------------------------------------

struct PropertyCase {
  // The dispatch name, looked up through GetIDsOfNames. An empty values list marks a read-only
  // property, for which only the default is checked.
  const wchar_t* name;
  VARIANT initial;                                     // the form's default
  std::function<HRESULT(IQZPOS*, VARIANT&)> getEarly;  // early-bound getter
  std::vector<VARIANT> values;                         // values to set, when writable
};

// The BSTR is allocated here and belongs to whoever holds the VARIANT; it is freed by
// VariantClear.
VARIANT VText(const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  return v;
}

// Adapts a typed early-bound getter to a VARIANT. T is the getter's out type and vt the tag to
// store. A BSTR's ownership moves into out; enums and OLE_COLOR go through lVal. For example, the
// Color default 0x8000000F comes back as an OLE_COLOR, is cast to LONG and lands in lVal as VT_I4.
// That matches the table's VI4(static_cast<LONG>(0x8000000F)).
template <class T, class F>
std::function<HRESULT(IQZPOS*, VARIANT&)> Early(VARTYPE vt, F get) {
  return [vt, get](IQZPOS* p, VARIANT& out) {
    T value{};
    // value starts value-initialised, so a failing getter still yields a defined VARIANT; its
    // HRESULT is returned for the caller to check.
    HRESULT hr = get(p, &value);
    ::VariantInit(&out);
    out.vt = vt;
    if constexpr (std::is_same_v<T, BSTR>) {
      out.bstrVal = value;
    } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
      out.boolVal = value;
    } else if constexpr (std::is_same_v<T, short>) {
      out.iVal = value;
    } else {
      out.lVal = static_cast<LONG>(value);
    }
    return hr;
  };
}

// Each row gives a property's dispatch name, the form's default, an early-bound getter, and the
// values to set in order. Each value is put through IDispatch and read back early-bound. For
// example, AxBorderStyle passes through 1, 2 and 3 and ends at 0. Rows with no values (Active,
// AlignDisabled, VisibleDockClientCount) are the ones whose put is refused by
// ReadOnlyPropertiesRefuseAPut.
std::vector<PropertyCase> PropertyCases() {
  using P = IQZPOS*;
  return {
      {L"Visible",
       VBool(true),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_Visible(v); }),
       {VBool(false), VBool(true)}},
      {L"AutoScroll",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_AutoScroll(v); }),
       {VBool(true)}},
      {L"AutoSize",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_AutoSize(v); }),
       {VBool(true)}},
      {L"AxBorderStyle",
       VI4(0),
       Early<TxActiveFormBorderStyle>(
           VT_I4, [](P p, TxActiveFormBorderStyle* v) { return p->get_AxBorderStyle(v); }),
       {VI4(1), VI4(2), VI4(3), VI4(0)}},
      {L"Caption",
       VText(L"QZPOS"),
       Early<BSTR>(VT_BSTR, [](P p, BSTR* v) { return p->get_Caption(v); }),
       {VText(L"Kasse 1"), VText(L"")}},
      {L"Color",
       VI4(static_cast<LONG>(0x8000000F)),
       Early<OLE_COLOR>(VT_I4, [](P p, OLE_COLOR* v) { return p->get_Color(v); }),
       {VI4(0x00336699)}},
      {L"KeyPreview",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_KeyPreview(v); }),
       {VBool(true)}},
      {L"PixelsPerInch",
       VI4(96),
       Early<long>(VT_I4, [](P p, long* v) { return p->get_PixelsPerInch(v); }),
       {VI4(120)}},
      {L"PrintScale",
       VI4(1),
       Early<TxPrintScale>(VT_I4, [](P p, TxPrintScale* v) { return p->get_PrintScale(v); }),
       {VI4(0), VI4(2)}},
      {L"Scaled",
       VBool(true),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_Scaled(v); }),
       {VBool(false)}},
      {L"Active",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_Active(v); }),
       {}},
      {L"DropTarget",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_DropTarget(v); }),
       {VBool(true)}},
      {L"HelpFile",
       VText(L""),
       Early<BSTR>(VT_BSTR, [](P p, BSTR* v) { return p->get_HelpFile(v); }),
       {VText(L"C:\\help\\pos.hlp")}},
      {L"DoubleBuffered",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_DoubleBuffered(v); }),
       {VBool(true)}},
      {L"AlignDisabled",
       VBool(false),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_AlignDisabled(v); }),
       {}},
      {L"VisibleDockClientCount",
       VI4(0),
       Early<long>(VT_I4, [](P p, long* v) { return p->get_VisibleDockClientCount(v); }),
       {}},
      {L"Enabled",
       VBool(true),
       Early<VARIANT_BOOL>(VT_BOOL, [](P p, VARIANT_BOOL* v) { return p->get_Enabled(v); }),
       {VBool(false)}},
      {L"Cursor",
       VI2(0),
       Early<short>(VT_I2, [](P p, short* v) { return p->get_Cursor(v); }),
       {VI2(-11), VI2(-21)}},
      {L"HelpType",
       VI4(1),
       Early<TxHelpType>(VT_I4, [](P p, TxHelpType* v) { return p->get_HelpType(v); }),
       {VI4(0)}},
      {L"HelpKeyword",
       VText(L""),
       Early<BSTR>(VT_BSTR, [](P p, BSTR* v) { return p->get_HelpKeyword(v); }),
       {VText(L"kasse")}},
  };
}

// Copies both values, converts the copy of a to b's type, and compares them with VarCmp. The
// argument order matters because b decides the type. For example, a VT_BSTR "144" against a VT_I4
// 144 converts to 144 and compares equal. A value that cannot convert counts as different.
bool SameValue(VARIANT a, VARIANT b) {
  // Compared as the dispatch type of the property.
  Variant ca, cb;
  // The VARIANT parameters are shallow struct copies, so the originals are deep-copied first.
  // Clearing ca and cb then never frees the caller's BSTRs.
  if (FAILED(::VariantCopy(ca.Put(), &a)) || FAILED(::VariantCopy(cb.Put(), &b))) return false;
  VARTYPE vt = b.vt;
  if (FAILED(::VariantChangeType(&ca.Get(), &ca.Get(), 0, vt))) return false;
  // VarCmp returns VARCMP_EQ on equality; the cast lets that constant be compared with the HRESULT
  // it returns.
  return ::VarCmp(&ca.Get(), &cb.Get(), LOCALE_USER_DEFAULT, 0) == static_cast<HRESULT>(VARCMP_EQ);
}

// The range-for keeps the temporary vector from PropertyCases alive for the whole loop.
TEST_F(Control, PropertiesStartWithTheFormsSettingsAndKeepWhatIsSet) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  for (PropertyCase& c : PropertyCases()) {
    SCOPED_TRACE(U16ToUtf8(reinterpret_cast<const char16_t*>(c.name)));
    Variant early, dispatched;
    // Each property is read both early-bound and through IDispatch, and both reads must equal the
    // form's default.
    ASSERT_EQ(c.getEarly(pos_.Get(), *early.Put()), S_OK);
    EXPECT_TRUE(SameValue(early.Get(), c.initial));
    ASSERT_EQ(DispGet(disp.Get(), c.name, dispatched), S_OK);
    EXPECT_TRUE(SameValue(dispatched.Get(), c.initial));
    // Each value is set through IDispatch and read back early-bound, so a case passes only if both
    // paths agree on the property.
    for (VARIANT& value : c.values) {
      ASSERT_EQ(DispPut(disp.Get(), c.name, value), S_OK);
      Variant back;
      ASSERT_EQ(c.getEarly(pos_.Get(), *back.Put()), S_OK);
      EXPECT_TRUE(SameValue(back.Get(), value));
    }
    ::VariantClear(&c.initial);
    for (VARIANT& value : c.values) ::VariantClear(&value);
  }
}

TEST_F(Control, ReadOnlyPropertiesRefuseAPut) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  for (const wchar_t* name : {L"Active", L"AlignDisabled", L"VisibleDockClientCount"}) {
    // A put on a read-only property must fail with DISP_E_MEMBERNOTFOUND; the type of the value
    // passed makes no difference.
    EXPECT_EQ(DispPut(disp.Get(), name, VI4(1)), DISP_E_MEMBERNOTFOUND);
  }
}

// what labels the case in SCOPED_TRACE; put makes one early-bound call with an out-of-range value.
struct InvalidCase {
  const char* what;
  std::function<HRESULT(IQZPOS*)> put;
};

// Each bad value must return CTL_E_INVALIDPROPERTYVALUE and leave error information whose GUID is
// IID_IQZPOS. After all cases the values must be unchanged and the control not dirty.
TEST_F(Control, AnInvalidPropertyValueFailsWithErrorInformationAndChangesNothing) {
  const InvalidCase cases[] = {
      {"AxBorderStyle 4",
       [](IQZPOS* p) { return p->put_AxBorderStyle(static_cast<TxActiveFormBorderStyle>(4)); }},
      {"AxBorderStyle -1",
       [](IQZPOS* p) { return p->put_AxBorderStyle(static_cast<TxActiveFormBorderStyle>(-1)); }},
      {"PrintScale 3", [](IQZPOS* p) { return p->put_PrintScale(static_cast<TxPrintScale>(3)); }},
      {"HelpType 2", [](IQZPOS* p) { return p->put_HelpType(static_cast<TxHelpType>(2)); }},
      {"PixelsPerInch 0", [](IQZPOS* p) { return p->put_PixelsPerInch(0); }},
      {"Color 0x7F000000", [](IQZPOS* p) { return p->put_Color(0x7F000000); }},
      {"Font nothing", [](IQZPOS* p) { return p->put_Font(nullptr); }},
  };
  Bstr before;
  ASSERT_EQ(pos_->get_Caption(before.Put()), S_OK);
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(pos_.As(persist), S_OK);
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.put(pos_.Get()), CTL_E_INVALIDPROPERTYVALUE);
    // Taking the error information also clears it, so the next case cannot pass on a leftover
    // error object.
    ErrorText e = TakeErrorInfo();
    EXPECT_EQ(e.source, u"QZTALLIX.QZPOS");
    EXPECT_EQ(e.description, u"Invalid property value");
    EXPECT_TRUE(e.guid == IID_IQZPOS);
  }
  // afbNone and 96 are the defaults, so the earlier puts of 4, -1 and 0 left both properties
  // untouched.
  TxActiveFormBorderStyle border{};
  ASSERT_EQ(pos_->get_AxBorderStyle(&border), S_OK);
  EXPECT_EQ(border, afbNone);
  long ppi = 0;
  ASSERT_EQ(pos_->get_PixelsPerInch(&ppi), S_OK);
  EXPECT_EQ(ppi, 96);
  // A fresh control is not dirty, and failed puts must not mark it dirty.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(Control, AFailingCallThroughIDispatchCarriesTheErrorInformation) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  EXCEPINFO ex{};
  // Through IDispatch the same failure becomes DISP_E_EXCEPTION. The member's HRESULT travels in
  // ex.scode and its texts in the BSTRs.
  EXPECT_EQ(DispPut(disp.Get(), L"AxBorderStyle", VI4(9), &ex), DISP_E_EXCEPTION);
  EXPECT_EQ(ex.scode, CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_EQ(FromBstr(ex.bstrSource), u"QZTALLIX.QZPOS");
  EXPECT_EQ(FromBstr(ex.bstrDescription), u"Invalid property value");
  ::SysFreeString(ex.bstrSource);
  ::SysFreeString(ex.bstrDescription);
  ::SysFreeString(ex.bstrHelpFile);
}

TEST_F(Control, AFailingCallWithABadPointerFailsCleanly) {
  // A null out pointer gives E_POINTER and also leaves error information naming the control as
  // source.
  EXPECT_EQ(pos_->POS_Ver(nullptr), E_POINTER);
  EXPECT_EQ(TakeErrorInfo().source, u"QZTALLIX.QZPOS");
  EXPECT_EQ(pos_->get_Visible(nullptr), E_POINTER);
}

// A member that fails hands its error information to the host, early-bound
// and through IDispatch: POS_Send with a company that is no number.
TEST_F(Control, AFailingMemberCarriesItsErrorInformation) {
  // The company text "abc" is not a number, so the call must fail before any device work.
  Bstr company(u"abc"), amount(u"1000"), factor(u"1"), text(u"x");
  // Preset to TRUE so the check below shows that the failing call never wrote the result.
  VARIANT_BOOL r = VARIANT_TRUE;
  EXPECT_EQ(pos_->POS_Send(company.Get(), amount.Get(), factor.Get(), text.Get(), 1, &r), E_FAIL);
  EXPECT_EQ(r, VARIANT_TRUE);  // nothing was called
  ErrorText e = TakeErrorInfo();
  EXPECT_EQ(e.source, u"QZTALLIX.QZPOS");
  EXPECT_EQ(e.description, u"'abc' is not a valid integer value");

  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  EXCEPINFO ex{};
  Variant out;
  // In reverse order, as Invoke takes them.
  VARIANT args[5] = {VI2(1), VText(L"x"), VText(L"1"), VText(L"1000"), VText(L"12a")};
  // Five positional arguments and no named ones. Invoke reads them last to first, so args[4]
  // ("12a") is the first parameter, the company, and args[0] is the trailing short.
  DISPPARAMS five{args, nullptr, 5, 0};
  EXPECT_EQ(disp->Invoke(DispId(disp.Get(), L"POS_Send"), IID_NULL, LOCALE_USER_DEFAULT,
                         DISPATCH_METHOD, &five, out.Put(), &ex, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(ex.scode, E_FAIL);
  EXPECT_EQ(FromBstr(ex.bstrSource), u"QZTALLIX.QZPOS");
  EXPECT_EQ(FromBstr(ex.bstrDescription), u"'12a' is not a valid integer value");
  // Frees the BSTRs that VText allocated for the arguments.
  for (VARIANT& a : args) ::VariantClear(&a);
  ::SysFreeString(ex.bstrSource);
  ::SysFreeString(ex.bstrDescription);
  ::SysFreeString(ex.bstrHelpFile);
}

// Each call here must return S_OK and leave no error object on the thread.
TEST_F(Control, PortRatesCancelsAndTheSadadModelAreTakenWithoutAnError) {
  VARIANT_BOOL res = VARIANT_FALSE;
  ASSERT_EQ(pos_->Set_Baud(9600, 19200, 0, &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  // The out pointer is required; null gives E_POINTER.
  EXPECT_EQ(pos_->Set_Baud(9600, 19200, 0, nullptr), E_POINTER);
  // Every provider's cancel, and Sadad's model.
  std::vector<std::function<HRESULT(IQZPOS*)>> calls;
  for (const ProviderCase& c : ProviderCases())
    calls.push_back([cancel = c.cancel](IQZPOS* p) { return (p->*cancel)(); });
  calls.push_back([](IQZPOS* p) { return p->Sadad_POS_Type(2); });
  for (const auto& call : calls) {
    EXPECT_EQ(call(pos_.Get()), S_OK);
    ComPtr<IErrorInfo> info;
    // GetErrorInfo returns S_FALSE when no error object is set, so success must leave none behind.
    EXPECT_EQ(::GetErrorInfo(0, info.Put()), S_FALSE);  // success leaves none
  }
  // Through IDispatch as a script host calls them.
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  Variant out;
  // One cancel method is also reached by name, with DISPATCH_METHOD and no arguments.
  EXPECT_EQ(DispCall(disp.Get(), L"Navaco_Cancel", out), S_OK);
}

TEST_F(Control, TheHidLinksMembersAnswerWithoutABox) {
  // No frame has come in: False, and the host's values stay.
  long cmd = 5;
  // Detach hands the test a raw BSTR to pass in-out. The call may replace it, so Attach below
  // takes ownership of whatever raw holds afterwards.
  BSTR raw = Bstr(u"x").Detach();  // in-out
  VARIANT_BOOL res = VARIANT_TRUE;
  ASSERT_EQ(pos_->R_Last_Data(&cmd, &raw, &res), S_OK);
  // Owned again by a Bstr, so the string is freed at scope end whether or not it was replaced.
  Bstr text = Bstr::Attach(raw);
  EXPECT_EQ(res, VARIANT_FALSE);
  EXPECT_EQ(cmd, 5);
  EXPECT_EQ(text.Text(), u"x");
  // Each interval, including 0 and -1, must be accepted with no error object left behind.
  for (long interval : {500L, 0L, -1L}) {
    EXPECT_EQ(pos_->Check_Interval(interval), S_OK);
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(::GetErrorInfo(0, info.Put()), S_FALSE);
  }
}

// --- Font ---------------------------------------------------------------------

struct FontValues {
  std::u16string name;
  // Size as an OLE CY: points times 10000.
  LONGLONG size;
  BOOL bold;
};

// Reads a font through its IFont. If the query fails, the EXPECT records it and the empty
// FontValues is returned.
FontValues Read(IFontDisp* disp) {
  ComPtr<IFont> font;
  EXPECT_EQ(disp->QueryInterface(IID_IFont, font.PutVoid()), S_OK);
  FontValues v{};
  if (!font) return v;
  Bstr name;
  CY size{};
  font->get_Name(name.Put());
  font->get_Size(&size);
  font->get_Bold(&v.bold);
  v.name = name.Text();
  // CY keeps a fixed point with four decimals in int64, so 8.25 points reads as 82500.
  v.size = size.int64;
  return v;
}

// The name an OLE font of this face reports on this system (which may put
// another face in place of one it lacks).
std::u16string RealizedName(const wchar_t* face) {
  // Builds an OLE font of the face at 8.25 points and returns the name it reports. Expected names
  // are compared with this rather than with the literal face, so a substituted face still matches.
  FONTDESC desc{sizeof(FONTDESC),
                const_cast<LPOLESTR>(face),
                {},
                FW_NORMAL,
                DEFAULT_CHARSET,
                FALSE,
                FALSE,
                FALSE};
  desc.cySize.int64 = 82500;
  ComPtr<IFontDisp> font;
  EXPECT_EQ(::OleCreateFontIndirect(&desc, IID_IFontDisp, font.PutVoid()), S_OK);
  return font ? Read(font.Get()).name : u"";
}

// The control's font must report the same name as a plain OLE font of the form's face, at 82500,
// not bold.
TEST_F(Control, TheFontIsAnOleFontThatMirrorsTheFormsFont) {
  ComPtr<IFontDisp> font;
  ASSERT_EQ(pos_->get_Font(font.Put()), S_OK);
  FontValues v = Read(font.Get());
  EXPECT_EQ(v.name, RealizedName(L"MS Sans Serif"));
  EXPECT_EQ(v.size, 82500);  // 8.25 points
  EXPECT_FALSE(v.bold);

  // A new font is copied in.
  FONTDESC desc{sizeof(FONTDESC),
                const_cast<LPOLESTR>(L"Tahoma"),
                {},
                FW_BOLD,
                ANSI_CHARSET,
                FALSE,
                FALSE,
                FALSE};
  // 12 points, as 120000 in CY units.
  desc.cySize.int64 = 120000;
  ComPtr<IFontDisp> given;
  ASSERT_EQ(::OleCreateFontIndirect(&desc, IID_IFontDisp, given.PutVoid()), S_OK);
  // put_Font takes the font's values; the checks below show that no link back to the given object
  // remains.
  ASSERT_EQ(pos_->put_Font(given.Get()), S_OK);
  ComPtr<IFontDisp> now;
  ASSERT_EQ(pos_->get_Font(now.Put()), S_OK);
  v = Read(now.Get());
  EXPECT_EQ(v.name, RealizedName(L"Tahoma"));
  EXPECT_EQ(v.size, 120000);
  EXPECT_TRUE(v.bold);

  // Changing the given font afterwards does not reach the form: it was copied.
  ComPtr<IFont> givenFont;
  ASSERT_EQ(given.As(givenFont), S_OK);
  // Changing the caller's font after the put must not reach the control: the control still reads
  // bold.
  givenFont->put_Bold(FALSE);
  ASSERT_EQ(pos_->get_Font(now.Put()), S_OK);
  EXPECT_TRUE(Read(now.Get()).bold);

  // Changing the control's own font object reaches the form, and the form's
  // state records it.
  ComPtr<IFont> own;
  ASSERT_EQ(now.As(own), S_OK);
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(pos_.As(persist), S_OK);
  ComPtr<IStream> stream;
  ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
  // Saving with fClearDirty TRUE clears the dirty flag, so the S_OK from IsDirty below comes from
  // the italic change alone.
  ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  own->put_Italic(TRUE);
  // A change made through the font object returned by get_Font must mark the control dirty.
  EXPECT_EQ(persist->IsDirty(), S_OK);
}

TEST_F(Control, PutRefOfTheFontThroughIDispatchCopiesItToo) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  FONTDESC desc{sizeof(FONTDESC),
                const_cast<LPOLESTR>(L"Arial"),
                {},
                FW_NORMAL,
                ANSI_CHARSET,
                TRUE,
                FALSE,
                FALSE};
  desc.cySize.int64 = 100000;
  ComPtr<IFontDisp> given;
  ASSERT_EQ(::OleCreateFontIndirect(&desc, IID_IFontDisp, given.PutVoid()), S_OK);
  VARIANT v;
  // The VARIANT borrows given's pointer without AddRef and is never cleared; given keeps the font
  // alive.
  v.vt = VT_DISPATCH;
  v.pdispVal = given.Get();
  // VT_DISPATCH makes DispPut send DISPATCH_PROPERTYPUTREF.
  ASSERT_EQ(DispPut(disp.Get(), L"Font", v), S_OK);
  ComPtr<IFontDisp> now;
  ASSERT_EQ(pos_->get_Font(now.Put()), S_OK);
  EXPECT_EQ(Read(now.Get()).name, RealizedName(L"Arial"));
  // get_Font returns an object other than the one passed, so the reference was copied rather than
  // stored.
  EXPECT_NE(static_cast<void*>(now.Get()), static_cast<void*>(given.Get()));
}

// --- Events -----------------------------------------------------------------------

TEST_F(Control, OnCreateArrivesOnceAfterTheFirstConnectionOnly) {
  // OnCreate goes to the first sink ever connected, once. Reconnecting that sink or connecting a
  // second sink raises no further OnCreate.
  ComPtr<EventSink> sink = EventSink::Make();
  {
    Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
    ASSERT_EQ(c.Result(), S_OK);
    // OnCreate arrives during the connection itself, before any other call.
    EXPECT_EQ(sink->Count(kOnCreate), 1);
  }  // dropped
  Connection again(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
  ASSERT_EQ(again.Result(), S_OK);
  ComPtr<EventSink> other = EventSink::Make();
  // The second sink connects while the first is still connected.
  Connection second(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(other.Get()));
  EXPECT_EQ(sink->Count(kOnCreate), 1);
  EXPECT_EQ(other->Count(kOnCreate), 0);
}

TEST_F(Control, TheFormsMouseEventsAndPaintingReachTheSink) {
  ComPtr<EventSink> sink = EventSink::Make();
  Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
  HWND form = FormWindow(pos_.Get());
  ASSERT_TRUE(form);
  ::SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // A press and release at the same point inside the form counts as one click.
  EXPECT_EQ(sink->Count(kOnClick), 1);
  ::SendMessageW(form, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The double click raises OnDblClick. Its release also counts as a click, bringing OnClick to 2.
  EXPECT_EQ(sink->Count(kOnDblClick), 1);
  // A press that ends outside the form is no click.
  ::SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(-40, 5));
  // Trace: the first pair gives 1 click and the double click's release gives 2. The press released
  // at x = -40 lies outside the form and adds none, so the count stays 2.
  EXPECT_EQ(sink->Count(kOnClick), 2);  // the double click's release counted once
  ::SendMessageW(form, WM_PAINT, 0, 0);
  // WM_PAINT is sent directly rather than through an invalidated region, and it must still raise
  // OnPaint once.
  EXPECT_EQ(sink->Count(kOnPaint), 1);
}

TEST_F(Control, WithoutASinkTheFormsEventsRaiseNothingAndChangeNothing) {
  HWND form = FormWindow(pos_.Get());
  ::SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_CHAR, 'a', 0);
  ::SendMessageW(form, WM_PAINT, 0, 0);
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(pos_.As(persist), S_OK);
  // Mouse, key and paint messages with no sink must not mark the control dirty.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  // A sink connected afterwards sees only OnCreate.
  ComPtr<EventSink> sink = EventSink::Make();
  Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
  // The sink connected afterwards gets only OnCreate, so nothing raised earlier was queued for it.
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].id, kOnCreate);
}

TEST_F(Control, OnKeyPressPassesTheKeyByReferenceAndTheFormTakesTheChangedKey) {
  // A combo box steps its selection to the next item starting with a typed letter. With "apple"
  // and "banana" added, 'a' selects index 0 and 'b' selects index 1.
  HWND list = DeviceListWindow(pos_.Get());
  ASSERT_TRUE(list);
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"apple"));
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"banana"));
  ComPtr<EventSink> sink = EventSink::Make();
  // Rewrites 'a' to 'b' in place; the form then passes the changed key on to the list.
  sink->handler = [](DISPID id, short* key) {
    if (id == kOnKeyPress && key && *key == 'a') *key = 'b';
  };
  Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));

  // Without KeyPreview the list gets its key untouched.
  ::SendMessageW(list, WM_CHAR, 'a', 0);
  // With KeyPreview off, a key sent to the list raises no OnKeyPress.
  EXPECT_EQ(sink->Count(kOnKeyPress), 0);
  EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 0);  // "apple"

  // With it the form sees the key first, and the host's change counts.
  ASSERT_EQ(pos_->put_KeyPreview(VARIANT_TRUE), S_OK);
  ::SendMessageW(list, WM_CHAR, 'a', 0);
  // With KeyPreview on, the form raises OnKeyPress before the list sees the key.
  ASSERT_EQ(sink->Count(kOnKeyPress), 1);
  // The sink records the key as it arrived, before the handler changed it.
  EXPECT_EQ(sink->events.back().key, 'a');
  // The list received 'b' instead of 'a', so banana at index 1 is selected.
  EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 1);  // "banana"

  // A key the host sets to 0 is swallowed.
  sink->handler = [](DISPID id, short* key) {
    // A key set to 0 is swallowed and never reaches the list.
    if (id == kOnKeyPress && key) *key = 0;
  };
  ::SendMessageW(list, WM_CHAR, 'a', 0);
  // Still 1: had the 'a' reached the list, the selection would have moved to apple at index 0.
  EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 1);

  // A key press on the form itself.
  ::SendMessageW(FormWindow(pos_.Get()), WM_CHAR, 'z', 0);
  // A key sent to the form itself raises OnKeyPress even though it did not come through the list.
  EXPECT_EQ(sink->events.back().id, kOnKeyPress);
  EXPECT_EQ(sink->events.back().key, 'z');
}

TEST_F(Control, OnDestroyArrivesOnceWhenTheControlGoesWithItsSinkConnected) {
  ComPtr<EventSink> sink = EventSink::Make();
  Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
  // Abandon is called before the control is released.
  c.Abandon();
  pos_ = nullptr;
  // Releasing the last reference must raise OnDestroy exactly once, and as the last event the sink
  // receives.
  EXPECT_EQ(sink->Count(kOnDestroy), 1);
  EXPECT_EQ(sink->events.back().id, kOnDestroy);
}

TEST_F(Control, AHostThatReleasesTheControlInsideAnEventDoesNotPullItFromUnderTheCall) {
  ComPtr<EventSink> sink = EventSink::Make();
  Connection c(pos_.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
  c.Abandon();
  HWND form = FormWindow(pos_.Get());
  bool destroyedInside = false;
  // Releases the host's last reference from inside OnClick. destroyedInside records whether
  // OnDestroy had already arrived before the handler returned.
  sink->handler = [&](DISPID id, short*) {
    if (id == kOnClick) {
      pos_ = nullptr;  // the host's last reference
      destroyedInside = sink->Count(kOnDestroy) > 0;
    }
  };
  ::SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The control must stay alive for the rest of the event call.
  EXPECT_FALSE(destroyedInside);
  // The control went once the event had returned.
  EXPECT_EQ(sink->Count(kOnDestroy), 1);
  // Once the event has returned, the control went away and its form window was destroyed.
  EXPECT_FALSE(::IsWindow(form));
}

TEST_F(Control, APropertyChangeIsNotifiedToPropertySinks) {
  // A minimal IPropertyNotifySink on the stack. Release never deletes it, and refs starts at 1 for
  // the stack owner.
  struct Notify final : IPropertyNotifySink {
    std::vector<DISPID> changed;
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
      if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
        *ppv = this;
        AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override {
      changed.push_back(id);
      return S_OK;
    }
    // S_OK allows every edit, so no put is refused from here.
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
  } notify;
  {
    Connection c(pos_.Get(), IID_IPropertyNotifySink, &notify);
    ASSERT_EQ(c.Result(), S_OK);
    Bstr caption(u"Till 2");
    ASSERT_EQ(pos_->put_Caption(caption.Get()), S_OK);
    ASSERT_EQ(pos_->put_Enabled(VARIANT_FALSE), S_OK);
    ComPtr<IOleControl> ctl;
    ASSERT_EQ(pos_.As(ctl), S_OK);
    // While events are frozen, property changes are not reported to the sink.
    ctl->FreezeEvents(TRUE);
    ASSERT_EQ(pos_->put_Cursor(-11), S_OK);  // frozen: not notified
    ctl->FreezeEvents(FALSE);
  }
  // Exactly two notifications, in the order of the puts, carrying the standard DISPIDs of Caption
  // and Enabled.
  EXPECT_EQ(notify.changed, (std::vector<DISPID>{DISPID_CAPTION, DISPID_ENABLED}));
  // Back at 1 means each AddRef the control made on the sink was matched by a Release once the
  // connection ended.
  EXPECT_EQ(notify.refs, 1u);
}

// --- Persistence --------------------------------------------------------------------

ComPtr<IStream> StreamOf(const std::vector<uint8_t>& bytes) {
  // A memory stream holding bytes, rewound to its start so Load reads from offset 0. An empty
  // vector gives an empty stream.
  ComPtr<IStream> s;
  EXPECT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, s.Put()), S_OK);
  if (!bytes.empty()) s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

// Returns the whole stream, whatever its current position: the size comes from Stat and reading
// starts at offset 0. The position is left at the end of what was read.
std::vector<uint8_t> BytesOf(IStream* s) {
  STATSTG st{};
  s->Stat(&st, STATFLAG_NONAME);
  std::vector<uint8_t> b(static_cast<size_t>(st.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  if (!b.empty()) s->Read(b.data(), static_cast<ULONG>(b.size()), &got);
  return b;
}

TEST_F(Control, TheFormsStateGoesThroughAStreamAndComesBack) {
  // A non-ASCII character checks that the caption survives the round trip as UTF-16 text.
  Bstr caption(u"Kasse \u0627");
  ASSERT_EQ(pos_->put_Caption(caption.Get()), S_OK);
  ASSERT_EQ(pos_->put_Color(0x00112233), S_OK);
  ASSERT_EQ(pos_->put_AxBorderStyle(afbSunken), S_OK);
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(pos_.As(persist), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  ComPtr<IStream> stream = StreamOf({});
  // Saving with fClearDirty TRUE turns the dirty state from the three puts back to clean.
  ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  ULARGE_INTEGER max{};
  ASSERT_EQ(persist->GetSizeMax(&max), S_OK);
  // GetSizeMax must equal the exact number of bytes Save wrote.
  EXPECT_EQ(max.QuadPart, BytesOf(stream.Get()).size());

  ComPtr<IQZPOS> other = CreateControl();
  ComPtr<IPersistStreamInit> otherPersist;
  ASSERT_EQ(other.As(otherPersist), S_OK);
  // A copy of the saved bytes in a new stream, loaded into a second control.
  ComPtr<IStream> in = StreamOf(BytesOf(stream.Get()));
  ASSERT_EQ(otherPersist->Load(in.Get()), S_OK);
  Bstr back;
  ASSERT_EQ(other->get_Caption(back.Put()), S_OK);
  EXPECT_EQ(back.Text(), caption.Text());
  OLE_COLOR color = 0;
  ASSERT_EQ(other->get_Color(&color), S_OK);
  EXPECT_EQ(color, 0x00112233u);
  TxActiveFormBorderStyle border{};
  ASSERT_EQ(other->get_AxBorderStyle(&border), S_OK);
  EXPECT_EQ(border, afbSunken);
}

// Each case loads unreadable bytes into a fresh control whose caption was changed first. Load must
// return S_OK and leave the caption at the default "QZPOS", so loading resets to defaults and
// keeps them when reading fails.
TEST_F(Control, AStreamThisControlCannotReadKeepsTheDefaultsAndLoads) {
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(pos_.As(persist), S_OK);
  ComPtr<IStream> good = StreamOf({});
  // fClearDirty FALSE: only the bytes are needed here, not a clean state.
  ASSERT_EQ(persist->Save(good.Get(), FALSE), S_OK);
  std::vector<uint8_t> ours = BytesOf(good.Get());
  // The first half of a valid save.
  std::vector<uint8_t> truncated(ours.begin(), ours.begin() + ours.size() / 2);
  std::vector<uint8_t> foreign = {'T', 'P',  'F', '0', 0x07, 'T', 'Q', 'Z',  'P',  'O',
                                  'S', 0x05, 'W', 'i', 'd',  't', 'h', 0x03, 0x0D, 0x01};
  std::vector<uint8_t> hugeLength = ours;
  // Needs at least 10 saved bytes; four bytes of the valid save are overwritten with 0xFF.
  hugeLength[6] = hugeLength[7] = hugeLength[8] = hugeLength[9] = 0xFF;
  // SCOPED_TRACE tells the cases apart by size: 0 for the empty case, 20 for foreign and 2 for the
  // last, while truncated and hugeLength depend on the saved size.
  const std::vector<uint8_t> cases[] = {{}, foreign, truncated, hugeLength, {'Q', 'Z'}};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    ComPtr<IQZPOS> fresh = CreateControl();
    Bstr caption(u"changed");
    ASSERT_EQ(fresh->put_Caption(caption.Get()), S_OK);
    ComPtr<IPersistStreamInit> p;
    ASSERT_EQ(fresh.As(p), S_OK);
    ComPtr<IStream> s = StreamOf(bytes);
    EXPECT_EQ(p->Load(s.Get()), S_OK);
    Bstr back;
    ASSERT_EQ(fresh->get_Caption(back.Put()), S_OK);
    EXPECT_EQ(back.Text(), u"QZPOS");
  }
}

// The caption and cursor set here must come back through a property bag into a second control, and
// through a storage into a third.
TEST_F(Control, TheFormsStateGoesThroughAPropertyBagAndAStorage) {
  Bstr caption(u"Bag");
  ASSERT_EQ(pos_->put_Caption(caption.Get()), S_OK);
  ASSERT_EQ(pos_->put_Cursor(-21), S_OK);
  ComPtr<IPersistPropertyBag> bagPersist;
  ASSERT_EQ(pos_.As(bagPersist), S_OK);
  ComPtr<MemoryPropertyBag> bag = MemoryPropertyBag::Make();
  // Saved with fClearDirty and fSaveAllProperties both TRUE.
  ASSERT_EQ(bagPersist->Save(bag.Get(), TRUE, TRUE), S_OK);
  // The font is written under keys of its own, such as FontName.
  EXPECT_TRUE(bag->Has(L"Caption"));
  EXPECT_TRUE(bag->Has(L"FontName"));
  // A value of another type that converts is taken; one out of range is not.
  bag->SetValue(L"PixelsPerInch", VText(L"144"));
  // 42 is outside the border style's range, so it is ignored: the border stays at afbNone and Load
  // still succeeds.
  bag->SetValue(L"AxBorderStyle", VI4(42));

  ComPtr<IQZPOS> other = CreateControl();
  ComPtr<IPersistPropertyBag> otherBag;
  ASSERT_EQ(other.As(otherBag), S_OK);
  // No error log is passed, so a value that fails is not reported anywhere.
  ASSERT_EQ(otherBag->Load(bag.Get(), nullptr), S_OK);
  Bstr back;
  ASSERT_EQ(other->get_Caption(back.Put()), S_OK);
  EXPECT_EQ(back.Text(), u"Bag");
  short cursor = 0;
  ASSERT_EQ(other->get_Cursor(&cursor), S_OK);
  EXPECT_EQ(cursor, -21);
  long ppi = 0;
  ASSERT_EQ(other->get_PixelsPerInch(&ppi), S_OK);
  EXPECT_EQ(ppi, 144);
  TxActiveFormBorderStyle border{};
  ASSERT_EQ(other->get_AxBorderStyle(&border), S_OK);
  EXPECT_EQ(border, afbNone);

  // Storage.
  ComPtr<ILockBytes> bytes;
  // A storage kept in memory on an HGLOBAL-backed ILockBytes.
  ASSERT_EQ(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Put()), S_OK);
  ComPtr<IStorage> storage;
  ASSERT_EQ(::StgCreateDocfileOnILockBytes(
                bytes.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.Put()),
            S_OK);
  ComPtr<IPersistStorage> stg;
  ASSERT_EQ(pos_.As(stg), S_OK);
  // fSameAsLoad FALSE; SaveCompleted must follow Save to return the object to its normal state, as
  // the IPersistStorage protocol requires.
  ASSERT_EQ(stg->Save(storage.Get(), FALSE), S_OK);
  ASSERT_EQ(stg->SaveCompleted(nullptr), S_OK);
  ComPtr<IQZPOS> third = CreateControl();
  ComPtr<IPersistStorage> thirdStg;
  ASSERT_EQ(third.As(thirdStg), S_OK);
  ASSERT_EQ(thirdStg->Load(storage.Get()), S_OK);
  ASSERT_EQ(third->get_Caption(back.Put()), S_OK);
  EXPECT_EQ(back.Text(), u"Bag");
}

// --- Drawing ----------------------------------------------------------------------

TEST_F(Control, TheViewObjectDrawsTheFormInItsColour) {
  // OLE_COLOR keeps red in its low byte, so 0x000000FF is pure red.
  ASSERT_EQ(pos_->put_Color(0x000000FF), S_OK);  // red
  ComPtr<IViewObject2> view;
  ASSERT_EQ(pos_.As(view), S_OK);
  SIZEL extent{};
  // GetExtent gives HIMETRIC, hundredths of a millimetre: 269 * 2540 / 96 = 7117.08 rounds to
  // 7117, and 56 * 2540 / 96 = 1481.67 rounds to 1482.
  ASSERT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
  EXPECT_EQ(extent.cx, 7117);  // 269 pixels at 96 per inch
  EXPECT_EQ(extent.cy, 1482);  // 56 pixels

  // A 300 by 80 off-screen bitmap compatible with the screen. The screen DC is released as soon as
  // the bitmap exists, and SelectObjectScope keeps the bitmap selected into the memory DC.
  HDC screen = ::GetDC(nullptr);
  MemoryDC mem(screen);
  UniqueBitmap bmp(::CreateCompatibleBitmap(screen, 300, 80));
  ::ReleaseDC(nullptr, screen);
  SelectObjectScope select(mem.Get(), bmp.Get());
  HDC dc = mem.Get();
  RECT white = {0, 0, 300, 80};
  ::FillRect(dc, &white, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // 279 - 10 = 269 wide and 66 - 10 = 56 high, the same as the extent, so the form is drawn
  // unscaled.
  RECTL bounds = {10, 10, 279, 66};
  EXPECT_EQ(
      view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
      S_OK);
  // GetPixel returns a COLORREF; masking drops the top byte, and red reads as 0x0000FF.
  EXPECT_EQ(::GetPixel(dc, 12, 12) & 0xFFFFFF, 0x0000FFu);  // inside: the form
  EXPECT_EQ(::GetPixel(dc, 5, 5) & 0xFFFFFF, 0xFFFFFFu);    // outside: untouched
  // Only DVASPECT_CONTENT is drawn; the icon aspect is refused with DV_E_DVASPECT.
  EXPECT_EQ(
      view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
      DV_E_DVASPECT);
}

}  // namespace
}  // namespace qz::win32::test
