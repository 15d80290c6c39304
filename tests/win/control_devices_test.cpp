// The device search, selection and information queries of a control
// through COM, on a machine without any bridge box.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

// Gets the control's window through IOleWindow. If the query or GetWindow fails, the test gets a
// failed expectation and a null window instead of stopping.
HWND FormWindow(IUnknown* control) {
  ComPtr<IOleWindow> w;
  EXPECT_EQ(control->QueryInterface(IID_IOleWindow, w.PutVoid()), S_OK);
  HWND hwnd = nullptr;
  if (w) {
    EXPECT_EQ(w->GetWindow(&hwnd), S_OK);
  }
  return hwnd;
}

// The device list is the first COMBOBOX child of the form window. With a null form window,
// FindWindowExW searches the desktop's children instead.
HWND DeviceListWindow(IUnknown* control) {
  return ::FindWindowExW(FormWindow(control), nullptr, L"COMBOBOX", nullptr);
}

// Gives -1 rather than 0 when no list window exists, so a missing list can never pass for an empty
// one.
LRESULT ListCount(IUnknown* control) {
  HWND list = DeviceListWindow(control);
  EXPECT_NE(list, nullptr);
  return list ? ::SendMessageW(list, CB_GETCOUNT, 0, 0) : -1;
}

// The hidden device windows of this thread.
BOOL CALLBACK CollectDeviceWindow(HWND hwnd, LPARAM lp) {
  // The 64-character buffer comfortably holds the 18-character class name being matched.
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  // Exact, case-sensitive comparison, so only windows of precisely this class are collected.
  if (std::wstring(name) == L"QZTALLIX.DeviceWnd") {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  }
  // Returning TRUE keeps the enumeration going, so every matching window of the thread is
  // collected, not just the first.
  return TRUE;
}
std::vector<HWND> DeviceWindows() {
  std::vector<HWND> found;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectDeviceWindow,
                      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Records the call's result through hr when the caller asks for it. It also expects a non-null
// BSTR, so an empty name must come back as an empty string rather than null.
std::u16string Select(IQZPOS* pos, short index, HRESULT* hr = nullptr) {
  Bstr name;
  const HRESULT r = pos->POS_Select_Device(index, name.Put());
  if (hr) *hr = r;
  EXPECT_EQ(r, S_OK) << "index " << index;
  EXPECT_NE(name.Get(), nullptr) << "index " << index;
  return name.Text();
}

// Each test gets a freshly created control.
class ControlDevices : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    pos_ = CreateControl();
    ASSERT_TRUE(pos_);
  }
  void TearDown() override {
    // The control is released before the base fixture's own teardown runs.
    pos_ = nullptr;
    ComTest::TearDown();
  }
  ComPtr<IQZPOS> pos_;
};

TEST_F(ControlDevices, BeforeAnySearchNothingIsListed) {
  short count = -1;
  ASSERT_EQ(pos_->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ListCount(pos_.Get()), 0);
}

TEST_F(ControlDevices, ASearchWithoutABoxListsNothingAndEverySelectionGivesTheEmptyName) {
  ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
  short count = -1;
  ASSERT_EQ(pos_->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ListCount(pos_.Get()), 0);
  // Covers the first index, the one after it, the one past the count (1 here, since count is 0), a
  // negative index and the largest short; every one must answer the empty name.
  for (short index : {short{0}, short{1}, static_cast<short>(count + 1), short{-1}, short{32767}}) {
    EXPECT_EQ(Select(pos_.Get(), index), u"") << "index " << index;
  }
  // A second search finds the same.
  ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
  ASSERT_EQ(pos_->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ListCount(pos_.Get()), 0);
}

TEST_F(ControlDevices, TheQueriesWithoutABoxGiveEmptyTextsAndSucceed) {
  ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
  Bstr info;
  ASSERT_EQ(pos_->POS_Dev_INFO(info.Put()), S_OK);
  EXPECT_NE(info.Get(), nullptr);
  EXPECT_EQ(info.Text(), u"");
  Bstr serial;
  ASSERT_EQ(pos_->Get_S_N(serial.Put()), S_OK);
  EXPECT_NE(serial.Get(), nullptr);
  EXPECT_EQ(serial.Text(), u"");
}

TEST_F(ControlDevices, TheVolumeCommandWithoutABoxAnswersFalse) {
  // The exact word, the word inside other text, the empty text and a lower-case spelling: without
  // a box, each one answers false.
  const wchar_t* volumes[] = {L"QZVSET", L"xxQZVSETyy", L"", L"qzvset"};
  for (const wchar_t* v : volumes) {
    Bstr volume(v);
    VARIANT_BOOL res = VARIANT_TRUE;
    EXPECT_EQ(pos_->POS_Set_Vol(volume.Get(), &res), S_OK);
    EXPECT_EQ(res, VARIANT_FALSE);
  }
  // A null text is the empty text.
  VARIANT_BOOL res = VARIANT_TRUE;
  EXPECT_EQ(pos_->POS_Set_Vol(nullptr, &res), S_OK);
  EXPECT_EQ(res, VARIANT_FALSE);
  // Selection afterwards still answers the empty name.
  EXPECT_EQ(Select(pos_.Get(), 1), u"");
}

// Every query that writes a result rejects a null result pointer before doing anything else.
TEST_F(ControlDevices, MissingResultPointersFailWithEPointer) {
  EXPECT_EQ(pos_->POS_DeviceCount(nullptr), E_POINTER);
  EXPECT_EQ(pos_->POS_Select_Device(1, nullptr), E_POINTER);
  EXPECT_EQ(pos_->POS_Dev_INFO(nullptr), E_POINTER);
  EXPECT_EQ(pos_->Get_S_N(nullptr), E_POINTER);
  EXPECT_EQ(pos_->POS_Set_Vol(nullptr, nullptr), E_POINTER);
}

TEST_F(ControlDevices, TheMethodsAnswerThroughIDispatch) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  // Resolves a method name to its DISPID, recording a failure when the name is unknown.
  auto id = [&](const wchar_t* name) {
    LPOLESTR n = const_cast<LPOLESTR>(name);
    DISPID d = DISPID_UNKNOWN;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &d), S_OK);
    return d;
  };
  DISPPARAMS none{};
  Variant out;
  ASSERT_EQ(disp->Invoke(id(L"POS_Search_Devices"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                         &none, out.Put(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(disp->Invoke(id(L"POS_DeviceCount"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                         &none, out.Put(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(out.Get().vt, VT_I2);
  EXPECT_EQ(out.Get().iVal, 0);
  // One positional VT_I2 argument (index 1). The DISPPARAMS fields are the arguments, no
  // named-argument IDs, one argument and zero named ones.
  VARIANT arg;
  ::VariantInit(&arg);
  arg.vt = VT_I2;
  arg.iVal = 1;
  DISPPARAMS one{&arg, nullptr, 1, 0};
  ASSERT_EQ(disp->Invoke(id(L"POS_Select_Device"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                         &one, out.Put(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(out.Get().vt, VT_BSTR);
  EXPECT_EQ(FromBstr(out.Get().bstrVal), u"");
  ASSERT_EQ(disp->Invoke(id(L"Get_S_N"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                         out.Put(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(out.Get().vt, VT_BSTR);
  EXPECT_EQ(FromBstr(out.Get().bstrVal), u"");
}

TEST_F(ControlDevices, ADeviceChangeSearchesWithoutABoxAndTheControlStaysUsable) {
  // The control must already have at least one hidden device window on this thread; otherwise the
  // device-change path below would go untested.
  const std::vector<HWND> windows = DeviceWindows();
  ASSERT_FALSE(windows.empty());
  for (HWND w : windows) {
    // Sending a device-change notification directly makes the control search again; the window
    // procedure must answer TRUE.
    EXPECT_EQ(::SendMessageW(w, WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0), TRUE);
  }
  short count = -1;
  ASSERT_EQ(pos_->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ListCount(pos_.Get()), 0);
  EXPECT_EQ(Select(pos_.Get(), 1), u"");
}

TEST_F(ControlDevices, AClickOnTheEmptyDeviceListSelectsNothing) {
  ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
  HWND list = DeviceListWindow(pos_.Get());
  ASSERT_NE(list, nullptr);
  // Builds the same WM_COMMAND notification the combo box sends its parent when the user changes
  // the selection.
  const WPARAM wp = MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE);
  ::SendMessageW(FormWindow(pos_.Get()), WM_COMMAND, wp, reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
  // CB_ERR from CB_GETCURSEL means no item is selected.
  EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR);
  short count = -1;
  ASSERT_EQ(pos_->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
}

TEST_F(ControlDevices, TwoControlsSearchSideBySideAndGoInEitherOrder) {
  ComPtr<IQZPOS> second = CreateControl();
  ASSERT_TRUE(second);
  ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
  ASSERT_EQ(second->POS_Search_Devices(), S_OK);
  short count = -1;
  ASSERT_EQ(second->POS_DeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  // Releases the first control, then pumps messages so anything queued by its teardown runs before
  // the second control is used again.
  pos_ = nullptr;
  PumpMessages();
  ASSERT_EQ(second->POS_Search_Devices(), S_OK);
  EXPECT_EQ(Select(second.Get(), 1), u"");
}

}  // namespace
}  // namespace qz::win32::test
