// The control on a machine without a display: this suite's prefix runs
// Wine's own (x11) graphics driver with DISPLAY unset, where no window can be
// made but message-only ones. A host that creates the control by ProgID and
// calls it through IDispatch, as a script host does, gets either a control
// whose members all answer or a failing HRESULT with error information and
// no object; never a crash.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "win32/proc_address.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

// One IDispatch call by name; arguments in their natural order.
HRESULT InvokeByName(IDispatch* disp, const wchar_t* name, WORD flags, std::vector<VARIANT> args,
                     EXCEPINFO& excep) {
  DISPID id = DISPID_UNKNOWN;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT hr = disp->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                    static_cast<UINT>(reversed.size()), 0};
  Variant result;
  UINT argErr = 0;
  excep = EXCEPINFO{};
  return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Put(), &excep,
                      &argErr);
}

// Arguments; the caller keeps what they point to.
VARIANT Arg(VARTYPE vt) {
  VARIANT x;
  ::VariantInit(&x);
  x.vt = vt;
  return x;
}
// A number of type vt (VT_I2 or VT_I4).
VARIANT Int(VARTYPE vt, long v) {
  VARIANT x = Arg(VT_I4);
  x.lVal = v;
  ::VariantChangeType(&x, &x, 0, vt);
  return x;
}
VARIANT Str(BSTR b) {
  VARIANT x = Arg(VT_BSTR);
  x.bstrVal = b;
  return x;
}

std::wstring Text(BSTR b) { return b ? std::wstring(b, ::SysStringLen(b)) : std::wstring(); }

// Every form property is read, and every device method called, through
// IDispatch; each answers S_OK.
void ExpectEveryMemberWorks(IDispatch* disp) {
  const wchar_t* const kProperties[] = {L"Visible",
                                        L"AutoScroll",
                                        L"AutoSize",
                                        L"AxBorderStyle",
                                        L"Caption",
                                        L"Color",
                                        L"Font",
                                        L"KeyPreview",
                                        L"PixelsPerInch",
                                        L"PrintScale",
                                        L"Scaled",
                                        L"Active",
                                        L"DropTarget",
                                        L"HelpFile",
                                        L"DoubleBuffered",
                                        L"AlignDisabled",
                                        L"VisibleDockClientCount",
                                        L"Enabled",
                                        L"Cursor",
                                        L"HelpType",
                                        L"HelpKeyword"};
  EXCEPINFO excep{};
  for (const wchar_t* name : kProperties) {
    EXPECT_EQ(InvokeByName(disp, name, DISPATCH_PROPERTYGET, {}, excep), S_OK)
        << U16ToUtf8(reinterpret_cast<const char16_t*>(name));
  }
  Bstr volume(L"QZVSET");
  long cmd = 0;
  Bstr data(L"");
  VARIANT cmdRef = Arg(VT_I4 | VT_BYREF);
  cmdRef.plVal = &cmd;
  VARIANT dataRef = Arg(VT_BSTR | VT_BYREF);
  dataRef.pbstrVal = data.Put();
  *dataRef.pbstrVal = ::SysAllocString(L"");
  const struct {
    const wchar_t* name;
    std::vector<VARIANT> args;
  } kMethods[] = {
      {L"POS_Search_Devices", {}},
      {L"POS_DeviceCount", {}},
      {L"POS_Select_Device", {Int(VT_I2, 1)}},
      {L"POS_Set_Vol", {Str(volume.Get())}},
      {L"POS_Dev_INFO", {}},
      {L"Get_S_N", {}},
      {L"R_Last_Data", {cmdRef, dataRef}},
      {L"Check_Interval", {Int(VT_I4, 0)}},
  };
  for (const auto& m : kMethods) {
    EXPECT_EQ(InvokeByName(disp, m.name, DISPATCH_METHOD, m.args, excep), S_OK)
        << U16ToUtf8(reinterpret_cast<const char16_t*>(m.name));
  }
}

class NoDisplay : public testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureRegistered(); }
  void SetUp() override {
    // A script host's apartment: COM, not OLE.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    comInitialized_ = true;
  }
  void TearDown() override {
    PumpMessages();
    if (comInitialized_) ::CoUninitialize();
  }
  bool comInitialized_ = false;
};

TEST_F(NoDisplay, CreationByProgIdGivesAWorkingControlOrFailsCleanlyEveryTime) {
  CLSID clsid{};
  ASSERT_EQ(::CLSIDFromProgID(L"" QZ_PROGID, &clsid), S_OK);
  ASSERT_TRUE(::IsEqualCLSID(clsid, CLSID_QZPOS));
  // The first creation of the process, and the ones after it.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    std::string trace = "creation ";
    trace += std::to_string(attempt);
    SCOPED_TRACE(trace);
    ::SetErrorInfo(0, nullptr);
    void* out = reinterpret_cast<void*>(static_cast<INT_PTR>(0x5A5A5A5A));  // must be cleared
    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &out);
    if (SUCCEEDED(hr)) {
      ASSERT_EQ(hr, S_OK);
      ASSERT_NE(out, nullptr);
      auto disp = ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(out));
      ExpectEveryMemberWorks(disp.Get());
      std::cout << "creation " << attempt << ": a working control\n";
    } else {
      EXPECT_EQ(out, nullptr);
      ComPtr<IErrorInfo> info;
      ASSERT_EQ(::GetErrorInfo(0, info.Put()), S_OK);
      ASSERT_TRUE(info);
      Bstr source, description;
      info->GetSource(source.Put());
      info->GetDescription(description.Put());
      EXPECT_EQ(Text(source.Get()), L"" QZ_PROGID);
      EXPECT_FALSE(Text(description.Get()).empty());
      std::cout << "creation " << attempt << ": failed with 0x" << std::hex
                << static_cast<unsigned long>(hr) << std::dec << ", \""
                << U16ToUtf8(reinterpret_cast<const char16_t*>(description.Get())) << "\"\n";
    }
    // Nothing of the control is left once its last reference is gone.
    PumpMessages();
    HMODULE dll = ::GetModuleHandleW(L"QZTALLIX.dll");
    ASSERT_NE(dll, nullptr);
    auto canUnloadNow = ProcAddress<HRESULT(STDAPICALLTYPE*)()>(dll, "DllCanUnloadNow");
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK);
  }
}

}  // namespace
}  // namespace qz::win32::test
