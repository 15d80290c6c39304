// Orvalin.exe run as a program of its own: with the 64-bit control
// registered it starts, finds no box (count 0), shows the failure box for
// a Sadad purchase and ends with exit code 0 when closed; without the
// control it shows one error box with the code and ends with exit code 1.
// Its manifest and version resource are read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample/host/rows.h"
#include "tests/win/support/com_test.h"
#include "win32/text.h"
#include "win32/unique_any.h"

namespace qz::win32::test {
namespace {

std::wstring ExePath() { return BuildFilePath(QZ_ORVALIN_EXE); }

// The bound of every wait for the program (a window, an answer, a state, its
// end): met at once on a machine at rest, it only keeps a broken program
// from hanging the suite, however long a busy machine makes it take.
constexpr DWORD kBoundMs = 60000;

// A window's text, asked of the program that owns it (which answers as soon
// as its thread takes messages again).
std::u16string Text(HWND w) {
  wchar_t buffer[512] = {};
  ::SendMessageTimeoutW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, kBoundMs,
                        nullptr);
  return reinterpret_cast<const char16_t*>(buffer);
}

// Waits until done() holds, or the bound has passed; done()'s last answer.
template <class Done>
bool WaitUntil(Done done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start >= kBoundMs) return false;
    ::Sleep(20);
  }
  return true;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  ::GetClassNameW(w, name, 64);
  return name;
}

struct Find {
  DWORD pid;
  const wchar_t* cls;
  HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid == f->pid && _wcsicmp(ClassOf(w).c_str(), f->cls) == 0) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}

// A top-level window of the program of that class, as things stand.
HWND TopLevel(DWORD pid, const wchar_t* cls) {
  Find f{pid, cls};
  ::EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// A top-level window of the program (a visible one if asked), waited for.
HWND WaitForWindow(DWORD pid, const wchar_t* cls, bool visible) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = TopLevel(pid, cls);
    return found && (!visible || ::IsWindowVisible(found));
  });
  return found && (!visible || ::IsWindowVisible(found)) ? found : nullptr;
}

struct FindChild {
  const wchar_t* cls;
  std::u16string text;
  HWND found = nullptr;
};

BOOL CALLBACK FindDescendant(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<FindChild*>(lp);
  if (_wcsicmp(ClassOf(w).c_str(), f->cls) == 0 && Text(w) == f->text) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND Descendant(HWND top, const wchar_t* cls, std::u16string_view text) {
  FindChild f{cls, std::u16string(text)};
  ::EnumChildWindows(top, &FindDescendant, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// The edit of a labelled edit: the window after its label.
HWND EditLabelled(HWND top, std::u16string_view label) {
  HWND l = Descendant(top, L"Static", label);
  return l ? ::GetWindow(l, GW_HWNDNEXT) : nullptr;
}

void Click(HWND button) {
  ::PostMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

std::vector<std::u16string> BoxTexts(HWND box) {
  std::vector<std::u16string> texts;
  for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    texts.push_back(Text(c));
  return texts;
}

bool Contains(const std::vector<std::u16string>& texts, std::u16string_view want, bool whole) {
  for (const auto& t : texts)
    if (whole ? t == want : t.find(want) != std::u16string::npos) return true;
  return false;
}

class Program {
 public:
  Program() {
    const std::wstring exe = ExePath();
    std::wstring cmd = L"\"" + exe + L"\"";
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &si, &pi)) {
      process_.Reset(pi.hProcess);
      thread_.Reset(pi.hThread);
      pid_ = pi.dwProcessId;
    }
  }
  ~Program() {
    if (process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT)
      ::TerminateProcess(process_.Get(), 99);
  }
  bool Started() const { return static_cast<bool>(process_); }
  DWORD Pid() const { return pid_; }
  // The exit code, waited for; -1 when it did not end.
  long ExitCode() {
    if (::WaitForSingleObject(process_.Get(), kBoundMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.Get(), &code);
    return static_cast<long>(code);
  }

 private:
  UniqueHandle process_, thread_;
  DWORD pid_ = 0;
};

TEST(OrvalinExe, WithoutTheControlOneErrorBoxThenExitCode1) {
  ASSERT_EQ(RunRegsvr32(L"/u /s"), 0);
  Program program;
  ASSERT_TRUE(program.Started());
  HWND box = WaitForWindow(program.Pid(), L"#32770", true);
  ASSERT_TRUE(box);
  EXPECT_EQ(Text(box), u"Orvalin");
  EXPECT_TRUE(Contains(BoxTexts(box), u"0x80040154", false));
  // The box came after the form's making failed: the form is as it stays.
  HWND main = TopLevel(program.Pid(), L"TMainform");
  EXPECT_FALSE(main && ::IsWindowVisible(main));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(program.ExitCode(), 1);
}

TEST(OrvalinExe, WithTheControlNoBoxASadadBuyShowsTheFailureBoxAndClosingGivesExitCode0) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  Program program;
  ASSERT_TRUE(program.Started());
  HWND main = WaitForWindow(program.Pid(), L"TMainform", true);
  ASSERT_TRUE(main);
  EXPECT_EQ(Text(main), u"TALLIX Sample Kastrelon ltd Co.");
  HWND count = EditLabelled(main, u"تعداد دستگاههاي متصل");
  ASSERT_TRUE(count);
  WaitUntil([&] { return !Text(count).empty(); });
  EXPECT_EQ(Text(count), u"0");
  EXPECT_EQ(Text(EditLabelled(main, u"دستگاه انتخاب شده")), u"");

  HWND buy = Descendant(main, L"Button", u"Buy Transaction");
  ASSERT_TRUE(buy);
  Click(buy);
  HWND box = WaitForWindow(program.Pid(), L"#32770", true);
  ASSERT_TRUE(box);
  EXPECT_EQ(Text(box), u"Orvalin");
  EXPECT_TRUE(Contains(BoxTexts(box), orvalin::kFailureText, true));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&] { return ::IsWindowEnabled(buy) != FALSE; });
  EXPECT_TRUE(::IsWindowEnabled(buy));
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.ExitCode(), 0);
  RunRegsvr32(L"/u /s");
}

// --- Resources of the program ----------------------------------------------------------

TEST(OrvalinExe, ManifestAsksForCommonControls6PerMonitorDpiAndTheInvokersRights) {
  UniqueModule exe(::LoadLibraryExW(ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(exe);
  HRSRC res = ::FindResourceW(exe.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_TRUE(res);
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(exe.Get(), res)));
  const std::string manifest(data, ::SizeofResource(exe.Get(), res));
  // The manifest on one line, each run of blanks and line ends one blank.
  std::string flat;
  for (char c : manifest) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c != ' ' || flat.empty() || flat.back() != ' ') flat += c;
  }
  for (const char* want : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           ">True/PM</dpiAware>", "level=\"asInvoker\""}) {
    EXPECT_NE(flat.find(want), std::string::npos) << want;
  }
}

TEST(OrvalinExe, VersionIs1000AndNamesNothingElse) {
  const std::wstring path = ExePath();
  DWORD handle = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT n = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &n));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(),
                                 (std::wstring(L"\\StringFileInfo\\040904B0\\") + key).c_str(),
                                 reinterpret_cast<void**>(&value), &n));
    EXPECT_STREQ(value, L"1.0.0.0");
  }
  for (const wchar_t* key : {L"CompanyName", L"ProductName", L"FileDescription", L"LegalCopyright",
                             L"InternalName", L"OriginalFilename", L"Comments"}) {
    void* value = nullptr;
    EXPECT_FALSE(::VerQueryValueW(
        info.data(), (std::wstring(L"\\StringFileInfo\\040904B0\\") + key).c_str(), &value, &n))
        << key;
  }
}

}  // namespace
}  // namespace qz::win32::test
