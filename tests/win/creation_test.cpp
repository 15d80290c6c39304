// Creating a control whose windows cannot be made, in the test variant of the
// DLL: window creation is made to fail through the DLL's window seam, with a
// chosen last error (0 included). The class factory then answers a failing
// HRESULT with error information and hands out no object, nothing is left
// behind, and the next creation works. Windows the control can do without
// (its hidden device window, its HID controller's window) do not stop it.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "tests/win/hooks/test_hooks.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

std::wstring TestDllPath() { return BuildFilePath(QZ_CONTROL_TEST_DLL); }

// The control's top-level windows, and its event loop's message-only one.
const wchar_t* const kTopLevelClasses[] = {L"QZTALLIX.Parking", L"QZTALLIX.QZPOS",
                                           L"QZTALLIX.DeviceWnd", L"QZTALLIX.HidNotify"};
constexpr wchar_t kEventLoopClass[] = L"QZTALLIX.EventLoop";

std::string Narrow(const wchar_t* s) { return U16ToUtf8(reinterpret_cast<const char16_t*>(s)); }

int CountMessageWindows(const wchar_t* className) {
  int n = 0;
  HWND w = nullptr;
  while ((w = ::FindWindowExW(HWND_MESSAGE, w, className, nullptr)) != nullptr) ++n;
  return n;
}

// What one creation request gave.
struct Creation {
  HRESULT hr = E_UNEXPECTED;
  bool outCleared = false;  // the out pointer came back null
  ComPtr<IQZPOS> pos;
  bool errorInfo = false;
  std::wstring source, description;
};

class ControlCreation : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dll_ = ::LoadLibraryW(TestDllPath().c_str());
    ASSERT_NE(dll_, nullptr);
    getClassObject_ =
        reinterpret_cast<GetClassObjectFn>(::GetProcAddress(dll_, "DllGetClassObject"));
    canUnloadNow_ =
        reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(::GetProcAddress(dll_, "DllCanUnloadNow"));
    failWindow_ = reinterpret_cast<QzTestFailWindowFn>(::GetProcAddress(dll_, "QzTestFailWindow"));
  }

  void SetUp() override {
    ASSERT_NE(dll_, nullptr);
    ASSERT_TRUE(getClassObject_ && canUnloadNow_ && failWindow_);
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    oleInitialized_ = true;
    ExpectNothingLeft();
  }

  void TearDown() override {
    if (failWindow_) failWindow_(nullptr, 0, 0, nullptr);
    PumpMessages();
    if (oleInitialized_) ::OleUninitialize();
  }

  // The nth window of the class (any class when null) fails from now on.
  void FailWindow(const wchar_t* className, UINT nth, DWORD lastError) {
    ASSERT_EQ(failWindow_(className, nth, lastError, nullptr), S_OK);
  }
  // Whether the armed failure has yet to happen; disarms it.
  bool FailurePending() {
    BOOL pending = FALSE;
    EXPECT_EQ(failWindow_(nullptr, 0, 0, &pending), S_OK);
    return pending != FALSE;
  }

  // One creation request to the DLL's class factory, as CoCreateInstance
  // makes it.
  Creation Create() {
    Creation c;
    ComPtr<IClassFactory> factory;
    c.hr = getClassObject_(CLSID_QZPOS, IID_IClassFactory, factory.PutVoid());
    if (FAILED(c.hr)) return c;
    ::SetErrorInfo(0, nullptr);
    void* out = reinterpret_cast<void*>(static_cast<INT_PTR>(0x5A5A5A5A));  // must be cleared
    c.hr = factory->CreateInstance(nullptr, IID_IQZPOS, &out);
    c.outCleared = out == nullptr;
    if (SUCCEEDED(c.hr) && out) c.pos = ComPtr<IQZPOS>::Attach(static_cast<IQZPOS*>(out));
    ComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.Put()) == S_OK && info) {
      c.errorInfo = true;
      Bstr source, description;
      info->GetSource(source.Put());
      info->GetDescription(description.Put());
      c.source = source.Get() ? source.Get() : L"";
      c.description = description.Get() ? description.Get() : L"";
    }
    return c;
  }

  // A failed creation: a failing HRESULT, no object, error information.
  void ExpectCleanFailure(const Creation& c, HRESULT expected) {
    EXPECT_TRUE(FAILED(c.hr));
    EXPECT_EQ(c.hr, expected);
    EXPECT_TRUE(c.outCleared);
    EXPECT_FALSE(c.pos);
    EXPECT_TRUE(c.errorInfo);
    EXPECT_EQ(c.source, L"" QZ_PROGID);
    EXPECT_FALSE(c.description.empty());
  }

  // No control, window or lock of the DLL remains.
  void ExpectNothingLeft() {
    PumpMessages();
    EXPECT_EQ(canUnloadNow_(), S_OK);
    for (const wchar_t* cls : kTopLevelClasses) {
      EXPECT_EQ(CountThreadWindows(cls), 0) << "windows of " << Narrow(cls);
    }
    EXPECT_EQ(CountMessageWindows(kEventLoopClass), 0);
  }

  // The members of a control that was handed out answer.
  static void ExpectMembersWork(IQZPOS* pos) {
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(pos->get_Visible(&b), S_OK);
    EXPECT_EQ(pos->get_Enabled(&b), S_OK);
    Bstr caption, keyword, name;
    EXPECT_EQ(pos->get_Caption(caption.Put()), S_OK);
    EXPECT_EQ(caption.Text(), u"QZPOS");
    EXPECT_EQ(pos->get_HelpKeyword(keyword.Put()), S_OK);
    ComPtr<IFontDisp> font;
    EXPECT_EQ(pos->get_Font(font.Put()), S_OK);
    EXPECT_TRUE(font);
    short count = -1;
    EXPECT_EQ(pos->POS_DeviceCount(&count), S_OK);
    EXPECT_GE(count, 0);
    EXPECT_EQ(pos->POS_Select_Device(1, name.Put()), S_OK);
    EXPECT_EQ(pos->Check_Interval(0), S_OK);
  }

  // The next creation, with no failure armed, gives a working control, and
  // releasing it leaves nothing.
  void ExpectNextCreationWorks() {
    {
      Creation next = Create();
      ASSERT_EQ(next.hr, S_OK);
      ASSERT_TRUE(next.pos);
      ExpectMembersWork(next.pos.Get());
    }
    ExpectNothingLeft();
  }

  static inline HMODULE dll_ = nullptr;
  static inline GetClassObjectFn getClassObject_ = nullptr;
  static inline HRESULT(STDAPICALLTYPE* canUnloadNow_)() = nullptr;
  static inline QzTestFailWindowFn failWindow_ = nullptr;
  bool oleInitialized_ = false;
};

TEST_F(ControlCreation, AControlWhoseFormOrEventLoopWindowCannotBeMadeIsNotCreated) {
  // The last error 0 (a failure that recorded no error) must not come back
  // as S_OK, the success of HRESULT_FROM_WIN32(0).
  const struct {
    const wchar_t* cls;
    DWORD lastError;
    HRESULT expected;
  } kCases[] = {
      {kEventLoopClass, ERROR_NOT_ENOUGH_MEMORY, HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)},
      {kEventLoopClass, 0, E_FAIL},
      {L"QZTALLIX.Parking", 0, E_FAIL},
      {L"QZTALLIX.Parking", ERROR_CANNOT_FIND_WND_CLASS,
       HRESULT_FROM_WIN32(ERROR_CANNOT_FIND_WND_CLASS)},
      {L"QZTALLIX.QZPOS", 0, E_FAIL},
      {L"QZTALLIX.QZPOS", ERROR_ACCESS_DENIED, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
      {L"STATIC", 0, E_FAIL},
      {L"STATIC", ERROR_NOT_ENOUGH_MEMORY, HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)},
      {L"COMBOBOX", 0, E_FAIL},
      {L"COMBOBOX", ERROR_NOT_ENOUGH_MEMORY, HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(Narrow(row.cls) + ", last error " + std::to_string(row.lastError));
    FailWindow(row.cls, 1, row.lastError);
    ExpectCleanFailure(Create(), row.expected);
    EXPECT_FALSE(FailurePending());
    ExpectNothingLeft();
    ExpectNextCreationWorks();
  }
}

TEST_F(ControlCreation, WindowsTheControlCanDoWithoutDoNotStopItsCreation) {
  // Without its hidden device window the control has no device-change
  // searches; without its HID controller's window it sees no HID box.
  for (const wchar_t* cls : {L"QZTALLIX.DeviceWnd", L"QZTALLIX.HidNotify"}) {
    SCOPED_TRACE(Narrow(cls));
    FailWindow(cls, 1, 0);
    {
      Creation c = Create();
      EXPECT_FALSE(FailurePending());
      ASSERT_EQ(c.hr, S_OK);
      ASSERT_TRUE(c.pos);
      EXPECT_EQ(CountThreadWindows(cls), 0);
      ExpectMembersWork(c.pos.Get());
    }
    ExpectNothingLeft();
  }
}

TEST_F(ControlCreation, EachWindowOfACreationFailingInTurnGivesAWholeControlOrACleanFailure) {
  // The nth window of the creation fails, for every n until a creation
  // makes fewer windows than that: each creation either fails cleanly or
  // gives a control whose members all answer.
  int failures = 0, n = 1;
  for (; n <= 32; ++n) {
    SCOPED_TRACE("window " + std::to_string(n));
    FailWindow(nullptr, static_cast<UINT>(n), 0);
    Creation c = Create();
    const bool hit = !FailurePending();
    if (FAILED(c.hr)) {
      EXPECT_TRUE(hit);
      ExpectCleanFailure(c, E_FAIL);
      ++failures;
    } else {
      EXPECT_EQ(c.hr, S_OK);
      ASSERT_TRUE(c.pos);
      ExpectMembersWork(c.pos.Get());
    }
    c.pos = nullptr;
    ExpectNothingLeft();
    if (!hit) break;
  }
  EXPECT_LT(n, 32) << "a creation makes no end of windows";
  // The event loop's window, the parking window, the form, its label and
  // its device list.
  EXPECT_EQ(failures, 5);
  ExpectNextCreationWorks();
}

}  // namespace
}  // namespace qz::win32::test
