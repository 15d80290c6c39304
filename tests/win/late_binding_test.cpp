// The control as a script host sees it: created by its ProgID, described by
// the type information of its IDispatch, and every member called through
// IDispatch::Invoke with arguments built from that description, with no box
// present. Then Wine's own script host runs a VBScript that does the same
// for the version and a purchase.
//
// With no box, nothing that a member waits for can come: the device queries
// wait one poll delay, R_Sadad_Buy one storage poll cycle, and the purchases
// cannot deliver their request, so they return False at once. A call that
// waits for a cancel is ended by one from a timer and fails the test; a call
// that blocks without pumping is reported by a watchdog.
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/support/com_test.h"
#include "tests/win/support/member_calls.h"
#include "tests/win/support/script_host.h"
#include "win32/unique_any.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kProgId[] = u"QZTALLIX.QZPOS";

// A call still waiting this long is ended by a cancel from a timer (and the
// test fails); one still running this long without pumping is reported by
// the watchdog, which ends the program.
constexpr UINT kCancelAfterMs = 10000;
constexpr ULONGLONG kHangMs = 60000;

std::string Narrow(std::u16string_view s) { return U16ToUtf8(s); }

// --- Argument sets -----------------------------------------------------------------

std::vector<ArgumentSet> ArgumentSets() {
  const std::u16string mib(1 << 20, u'9');
  const std::u16string persian =
      u"\u067e\u0631\u062f\u0627\u062e\u062a \u06f1\u06f5\u06f0\u06f0 "
      u"\u0631\u06cc\u0627\u0644";
  const std::u16string control(u"\x01\x02\t\r\n\0\x1a\x1b\x7f\x85\u200f", 11);
  return {
      {"zeros and empty texts", 0, 0, 0, 0, 0, {u""}, false, false},
      {"typical values", 1, 1500, 0x80000005, 1, VARIANT_TRUE, {u"1500"}, true, false},
      {"-1 and null texts", -1, -1, 0xFFFFFFFF, -1, -1, {std::nullopt}, false, false},
      {"extremes and a 1 MiB text",
       32767,
       2147483647,
       0x7FFFFFFF,
       2147483647,
       0x7FFF,
       {mib},
       false,
       false},
      {"awkward texts",
       7,
       1500,
       0x000000FF,
       1,
       VARIANT_TRUE,
       {persian, control, u"%s%n%x%d%%", u"..\\..\\C:\\Windows/system32\\", u"CON"},
       true,
       false},
      {"null references", 1, 1500, 0x80000005, 1, VARIANT_TRUE, {u"1500"}, false, true},
  };
}

// --- One call ------------------------------------------------------------------------

// What runs now, for the crash filter and the watchdog.
char g_current[256] = "";
std::mutex g_currentLock;
ULONGLONG g_currentSince = 0;

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* e) {
  std::fprintf(stderr, "crash 0x%08lx in %s\n",
               static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode), g_current);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Ends the program, naming the call, when a call blocks for kHangMs.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(stopLock_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(stopLock_);
    while (!stopped_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; })) {
      std::lock_guard<std::mutex> current(g_currentLock);
      if (g_currentSince != 0 && ::GetTickCount64() - g_currentSince > kHangMs) {
        std::fprintf(stderr, "%s did not return within %llu ms\n", g_current, kHangMs);
        std::fflush(stderr);
        ::TerminateProcess(::GetCurrentProcess(), 3);
      }
    }
  }
  std::mutex stopLock_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};

// Ends a wait with a cancel when a call is still waiting after
// kCancelAfterMs: any cancel method stops the running answer wait.
struct CancelTimer {
  static inline IDispatch* control = nullptr;
  static inline DISPID cancelId = DISPID_UNKNOWN;
  static inline bool fired = false;
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    fired = true;
    DISPPARAMS none{};
    if (control) {
      control->Invoke(cancelId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                      nullptr, nullptr);
    }
  }
};

struct CallRecord {
  std::string label;
  double ms;
};

// Builds the arguments of one call from a set, makes the call, and checks
// what came back.
//
// In-out texts are only read by the control, to be kept or replaced: they
// take the texts of every set in turn (the pool), whatever the set, so that
// a member whose texts are all in-out passes them all in as few calls as
// its parameters allow rather than once per set. (Each call of a result
// method waits one storage poll cycle with no box.)
class Sweep {
 public:
  Sweep(IDispatch* control, const std::vector<ArgumentSet>& sets) : control_(control) {
    for (const ArgumentSet& set : sets) {
      for (const auto& t : set.texts) {
        if (std::find(pool_.begin(), pool_.end(), t) == pool_.end()) pool_.push_back(t);
      }
    }
  }

  // Calls the member with every variant of the set that it has not had yet.
  void Run(const MemberDesc& m, const ArgumentSet& set) {
    const auto count = [&m](Arg kind) {
      return static_cast<size_t>(std::count(m.params.begin(), m.params.end(), kind));
    };
    const size_t inTexts = count(Arg::kText), refTexts = count(Arg::kTextRef);
    auto callsFor = [](size_t texts, size_t params) { return (texts + params - 1) / params; };
    size_t calls = inTexts ? callsFor(set.texts.size(), inTexts) : 1;
    size_t& cursor = poolCursor_[m.label];
    // Until its in-out texts have passed the pool once, every call counts.
    const bool poolLeft = refTexts != 0 && cursor < pool_.size();
    if (poolLeft) calls = std::max(calls, callsFor(pool_.size() - cursor, refTexts));
    for (size_t v = 0; v < calls; ++v) {
      Call(m, set, v * inTexts, cursor, poolLeft);
      cursor += refTexts;
    }
  }

  const std::vector<CallRecord>& Records() const { return records_; }
  int Calls() const { return calls_; }

 private:
  MemberArgs Build(const MemberDesc& m, const ArgumentSet& set, size_t firstText,
                   size_t firstPooled) {
    size_t text = firstText, pooled = firstPooled;
    return BuildArgs(
        m, set, [&] { return set.texts[text++ % set.texts.size()]; },
        [&] { return pool_[pooled++ % pool_.size()]; });
  }

  // Calls the member unless an earlier call had the same arguments (in-out
  // texts aside, unless `always`).
  void Call(const MemberDesc& m, const ArgumentSet& set, size_t firstText, size_t firstPooled,
            bool always) {
    MemberArgs a = Build(m, set, firstText, firstPooled);
    if (!done_.insert(m.label + "|" + a.fingerprint).second && !always) return;
    std::string label = m.label + " with " + set.name;
    if (firstText) label += ", texts from " + std::to_string(firstText);
    if (always && firstPooled) label += ", pooled texts from " + std::to_string(firstPooled);
    SCOPED_TRACE(label);

    Variant result;
    EXCEPINFO ex{};
    UINT argErr = 0;

    const HRESULT hr =
        Guarded(label, [&] { return InvokeMember(control_, m, a, &result, &ex, &argErr); });
    ComPtr<IErrorInfo> info;
    const HRESULT infoHr = ::GetErrorInfo(0, info.Put());
    if (hr == S_OK) {
      // No error information is left over from an earlier call.
      EXPECT_EQ(infoHr, S_FALSE);
      CheckResult(m, result.Get());
    } else if (hr == DISP_E_EXCEPTION) {
      if (ex.pfnDeferredFillIn) ex.pfnDeferredFillIn(&ex);
      Bstr source = Bstr::Attach(ex.bstrSource), description = Bstr::Attach(ex.bstrDescription);
      Bstr help = Bstr::Attach(ex.bstrHelpFile);
      const HRESULT scode = ex.scode;
      EXPECT_TRUE(FAILED(scode)) << std::hex << scode;
      EXPECT_EQ(source.Text(), kProgId);
      EXPECT_NE(description.Text(), u"");
      // The same information through GetErrorInfo, for hosts that ask so.
      EXPECT_EQ(infoHr, S_OK);
      if (info) {
        Bstr s, d;
        info->GetSource(s.Put());
        info->GetDescription(d.Put());
        EXPECT_EQ(s.Text(), kProgId);
        EXPECT_EQ(d.Text(), description.Text());
      }
      // Every member is built: none answers that it is not.
      EXPECT_NE(scode, E_NOTIMPL) << Narrow(description.Text());
      // A host that passes no EXCEPINFO finds the error on the thread.
      ::SetErrorInfo(0, nullptr);
      Variant again;
      EXPECT_EQ(Guarded(label + ", again without EXCEPINFO",
                        [&] { return InvokeMember(control_, m, a, &again, nullptr, nullptr); }),
                DISP_E_EXCEPTION);
      ComPtr<IErrorInfo> onThread;
      EXPECT_EQ(::GetErrorInfo(0, onThread.Put()), S_OK);
      if (onThread) {
        Bstr s;
        onThread->GetSource(s.Put());
        EXPECT_EQ(s.Text(), kProgId);
      }
      // A failing call leaves the host's in-out values as they were.
      for (size_t i = 0; i < a.texts.size(); ++i) {
        EXPECT_EQ(a.texts[i] == nullptr, !a.passed[i]) << "in-out text " << i;
        if (a.passed[i]) {
          EXPECT_EQ(FromBstr(a.texts[i]), *a.passed[i]) << "in-out text " << i;
        }
      }
      for (LONG n : a.numbers) EXPECT_EQ(n, set.i4);
    } else {
      // The dispatcher refused the arguments built from the type information.
      ADD_FAILURE() << "Invoke answered 0x" << std::hex << hr << " (argument " << std::dec << argErr
                    << ")";
    }
    ::SetErrorInfo(0, nullptr);
    // What came back in the in-out texts is the host's, freed with `a`.
  }

  // Makes one call under the crash filter, the watchdog and the cancel
  // timer; a call still waiting when the timer fires fails the test.
  HRESULT Guarded(const std::string& label, const std::function<HRESULT()>& call) {
    {
      std::lock_guard<std::mutex> lock(g_currentLock);
      std::snprintf(g_current, sizeof(g_current), "%s", label.c_str());
      g_currentSince = ::GetTickCount64();
    }
    CancelTimer::fired = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kCancelAfterMs, &CancelTimer::Fire);
    LARGE_INTEGER t0, t1, freq;
    ::QueryPerformanceCounter(&t0);
    const HRESULT hr = call();
    ::QueryPerformanceCounter(&t1);
    ::QueryPerformanceFrequency(&freq);
    if (!CancelTimer::fired) ::KillTimer(nullptr, timer);
    {
      std::lock_guard<std::mutex> lock(g_currentLock);
      g_currentSince = 0;
    }
    ++calls_;
    records_.push_back({label, 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
                                   static_cast<double>(freq.QuadPart)});
    EXPECT_FALSE(CancelTimer::fired) << "still waiting with no box when the cancel timer fired";
    return hr;
  }

  static void CheckResult(const MemberDesc& m, const VARIANT& r) {
    if (m.invkind == INVOKE_PROPERTYPUT || m.invkind == INVOKE_PROPERTYPUTREF) return;
    EXPECT_EQ(r.vt, m.result);
    if (r.vt == VT_BOOL) {
      EXPECT_TRUE(r.boolVal == VARIANT_TRUE || r.boolVal == VARIANT_FALSE) << r.boolVal;
    }
    if (r.vt == VT_DISPATCH) {
      EXPECT_NE(r.pdispVal, nullptr);
    }
  }

  IDispatch* control_;
  std::vector<std::optional<std::u16string>> pool_;
  std::map<std::string, size_t> poolCursor_;  // by member: the next pooled text
  std::set<std::string> done_;
  std::vector<CallRecord> records_;
  int calls_ = 0;
};

// --- The tests -------------------------------------------------------------------------

class LateBinding : public ComTest {
 protected:
  ComPtr<IDispatch> CreateByProgId() {
    CLSID clsid{};
    EXPECT_EQ(::CLSIDFromProgID(Wide(kProgId), &clsid), S_OK);
    ComPtr<IDispatch> control;
    EXPECT_EQ(
        ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.PutVoid()),
        S_OK);
    return control;
  }
};

TEST_F(LateBinding, EveryMemberAnswersEveryArgumentSetWithNoBoxAndNothingIsLeft) {
  ComPtr<IDispatch> control = CreateByProgId();
  ASSERT_TRUE(control);
  UINT infoCount = 0;
  ASSERT_EQ(control->GetTypeInfoCount(&infoCount), S_OK);
  ASSERT_EQ(infoCount, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()), S_OK);
  ASSERT_TRUE(info);
  {
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == IID_IQZPOS);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    info->ReleaseTypeAttr(attr);
  }
  const std::vector<MemberDesc> members = ReadMembers(info.Get());
  // The property accessors, AboutBox and the methods: every member of the
  // C++ side's list.
  ASSERT_EQ(members.size(), kIqzposMemberCount);

  LPOLESTR cancelName = const_cast<LPOLESTR>(L"Sadad_Cancel");
  ASSERT_EQ(
      control->GetIDsOfNames(IID_NULL, &cancelName, 1, LOCALE_USER_DEFAULT, &CancelTimer::cancelId),
      S_OK);
  CancelTimer::control = control.Get();
  LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(&ReportCrash);

  const std::vector<ArgumentSet> sets = ArgumentSets();
  Sweep sweep(control.Get(), sets);
  {
    Watchdog watchdog;
    for (const ArgumentSet& set : sets) {
      for (const MemberDesc& m : members) {
        if (m.id == DISPID_ABOUTBOX) continue;  // modal: it waits for a user
        sweep.Run(m, set);
      }
    }
  }
  CancelTimer::control = nullptr;
  ::SetUnhandledExceptionFilter(previous);

  // The figures: the calls that took longest.
  std::vector<CallRecord> slow = sweep.Records();
  std::sort(slow.begin(), slow.end(),
            [](const CallRecord& a, const CallRecord& b) { return a.ms > b.ms; });
  double total = 0;
  for (const CallRecord& r : slow) total += r.ms;
  std::printf("%d calls, %.0f ms in all; the longest:\n", sweep.Calls(), total);
  for (size_t i = 0; i < slow.size() && i < 8; ++i) {
    std::printf("  %7.1f ms  %s\n", slow[i].ms, slow[i].label.c_str());
  }

  // Released with nothing left: the server may unload.
  EXPECT_EQ(ControlDllCanUnloadNow(), S_FALSE);  // while the control lives
  info = nullptr;
  control = nullptr;
  PumpMessages();
  EXPECT_EQ(ControlDllCanUnloadNow(), S_OK);
}

// A real client: Wine's script host with a VBScript that creates the control
// by its ProgID, reads the version, makes a purchase with no box and meets
// a failing call's error.
TEST_F(LateBinding, WinesScriptHostCreatesTheControlAndCallsIt) {
  static const char kScript[] =
      "Option Explicit\r\n"
      "Dim pos, ver, res\r\n"
      "Set pos = CreateObject(\"QZTALLIX.QZPOS\")\r\n"
      "ver = pos.POS_Ver\r\n"
      "WScript.Echo \"POS_Ver: \" & TypeName(ver) & \" \" & ver\r\n"
      "res = pos.Sadad_Buy(1, 1500, 7, 1, 1)\r\n"
      "WScript.Echo \"Sadad_Buy: \" & TypeName(res) & \" \" & CInt(res)\r\n"
      "On Error Resume Next\r\n"
      "pos.AxBorderStyle = 7\r\n"
      "WScript.Echo \"Error: \" & Hex(Err.Number) & \" | \" & Err.Source & \" | \" & "
      "Err.Description\r\n"
      "On Error GoTo 0\r\n"
      "Set pos = Nothing\r\n"
      "WScript.Echo \"Released\"\r\n";

  const std::optional<ProgramRun> run = RunVbScript(kScript, L"qz_late_binding");
  if (!run) FAIL() << "cscript could not be run or did not end";
  std::printf("%s", run->output.c_str());
  EXPECT_EQ(run->exitCode, 0u);
  const std::string version = U16ToUtf8(u"POS_Ver: String TAL_LIX Version 401.03.16.02 ");
  EXPECT_NE(run->output.find(version), std::string::npos);
  EXPECT_NE(run->output.find("Sadad_Buy: Boolean 0\r\n"), std::string::npos);
  // The control's error reaches the script with its source and description
  // (the script host gives a control error its number, 380).
  EXPECT_NE(run->output.find("Error: 17C | QZTALLIX.QZPOS | Invalid property value"),
            std::string::npos);
  EXPECT_NE(run->output.find("Released"), std::string::npos);
}

}  // namespace
}  // namespace qz::win32::test
