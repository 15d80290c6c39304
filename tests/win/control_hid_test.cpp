// A control's HID link through COM, in the test variant of the DLL: reports
// handed over from another thread as a box's read thread does, Timer1 on the
// control's event loop, R_Last_Data and Check_Interval.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "QZTALLIX_h.h"
#include "control/links/bridge_protocol.h"
#include "win32/com_util.h"
#include "win32/proc_address.h"
#include "tests/sim/box_link_codec.h"
#include "tests/win/hooks/test_hooks.h"
#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

// The DLL's path comes from BuildFilePath applied to the build-time QZ_CONTROL_TEST_DLL, so every
// test loads this test variant and not the shipped control.
std::wstring TestDllPath() { return BuildFilePath(QZ_CONTROL_TEST_DLL); }

// Byte i is (i * 7 + 3) & 0xFF, giving 3, 10, 17 and so on. Because 7 is odd, no two bytes repeat
// for n up to 256, so a chunk placed at the wrong offset shows up in the comparison.
std::string Pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

class ControlHidLink : public testing::Test {
 protected:
  // An ASSERT here only leaves this function, so any export still unresolved stays null, and SetUp
  // then fails each test on its own instead of calling through a null pointer.
  static void SetUpTestSuite() {
    dll_ = ::LoadLibraryW(TestDllPath().c_str());
    ASSERT_NE(dll_, nullptr);
    getClassObject_ = ProcAddress<decltype(getClassObject_)>(dll_, "DllGetClassObject");
    hidReport_ = ProcAddress<QzTestHidReportFn>(dll_, "QzTestHidReport");
    timer1_ = ProcAddress<QzTestTimer1Fn>(dll_, "QzTestTimer1");
    enableTimer1_ = ProcAddress<QzTestEnableTimer1Fn>(dll_, "QzTestEnableTimer1");
    featureReport_ = ProcAddress<QzTestFeatureReportFn>(dll_, "QzTestFeatureReport");
    longAnswer_ = ProcAddress<QzTestLongAnswerFn>(dll_, "QzTestLongAnswer");
    hidController_ = ProcAddress<QzTestHidControllerFn>(dll_, "QzTestHidController");
  }

  void SetUp() override {
    ASSERT_NE(dll_, nullptr);
    ASSERT_TRUE(getClassObject_ && hidReport_ && timer1_ && enableTimer1_ && featureReport_ &&
                longAnswer_ && hidController_);
    // OLE is set up per test. oleInitialized_ is set only after it succeeds, so TearDown pairs
    // each OleUninitialize with an OleInitialize that took effect.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    oleInitialized_ = true;
    pos_ = NewControl();
    ASSERT_TRUE(pos_);
  }

  void TearDown() override {
    // The control is released first, so anything pending on this thread, including what the
    // release leaves queued, is pumped while OLE is still initialized.
    pos_ = nullptr;
    PumpMessages();
    if (oleInitialized_) ::OleUninitialize();
  }

  ComPtr<IQZPOS> NewControl() { return ControlFromFactory(getClassObject_); }

  // Hands reports to the control from a thread of their own, in order, as a
  // report-model box's read thread does, and waits for that thread to end.
  void ReportsFromAnotherThread(IQZPOS* pos, const std::vector<std::string>& reports) {
    std::vector<HRESULT> results;
    // results is written only by the reader thread. The join below orders those writes before the
    // checks, and an empty list checks nothing.
    std::thread reader([&] {
      for (const std::string& r : reports) {
        results.push_back(
            hidReport_(pos, reinterpret_cast<const BYTE*>(r.data()), static_cast<UINT>(r.size())));
      }
    });
    reader.join();
    for (HRESULT hr : results) EXPECT_EQ(hr, S_OK);
  }

  struct LastData {
    HRESULT hr;
    bool res;
    long cmd;
    std::u16string text;
  };
  // res starts at VARIANT_TRUE, so a call that answers false must write it. Only an exact
  // VARIANT_TRUE counts as true.
  LastData RLastData(long cmd, const char16_t* text) {
    // In-out: the text goes in and may come back replaced.
    BSTR s = Bstr(text).Detach();
    VARIANT_BOOL res = VARIANT_TRUE;
    HRESULT hr = pos_->R_Last_Data(&cmd, &s, &res);
    // Attach takes ownership of whatever s holds after the call, either the original string or the
    // control's replacement, and frees it at scope end.
    Bstr back = Bstr::Attach(s);
    return {hr, res == VARIANT_TRUE, cmd, back.Text()};
  }

  struct TimerState {
    bool enabled;
    UINT interval;
  };
  TimerState Timer1() {
    BOOL enabled = FALSE;
    UINT interval = 0;
    EXPECT_EQ(timer1_(pos_.Get(), &enabled, &interval), S_OK);
    return {enabled != FALSE, interval};
  }

  std::string LongAnswer(bool& complete) {
    // A 70000-byte buffer, with the size the DLL reports clamped to it, keeps the returned string
    // within the bytes actually written.
    std::string out(70000, '\0');
    UINT size = 0;
    BOOL done = FALSE;
    EXPECT_EQ(longAnswer_(pos_.Get(), reinterpret_cast<BYTE*>(out.data()),
                          static_cast<UINT>(out.size()), &size, &done),
              S_OK);
    out.resize(std::min<std::size_t>(size, out.size()));
    complete = done != FALSE;
    return out;
  }

  // These are shared by every test in the suite and set once in SetUpTestSuite. Only pos_ and
  // oleInitialized_ are per test.
  static inline HMODULE dll_ = nullptr;
  static inline GetClassObjectFn getClassObject_ = nullptr;
  static inline QzTestHidReportFn hidReport_ = nullptr;
  static inline QzTestTimer1Fn timer1_ = nullptr;
  static inline QzTestEnableTimer1Fn enableTimer1_ = nullptr;
  static inline QzTestFeatureReportFn featureReport_ = nullptr;
  static inline QzTestLongAnswerFn longAnswer_ = nullptr;
  static inline QzTestHidControllerFn hidController_ = nullptr;

  ComPtr<IQZPOS> pos_;
  bool oleInitialized_ = false;
};

TEST_F(ControlHidLink, RLastDataWithoutAFrameAnswersFalseAndLeavesTheHostsValues) {
  // Two calls show that a read with no frame consumes nothing and is repeatable.
  for (int call = 0; call < 2; ++call) {
    LastData d = RLastData(5, u"x");
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_FALSE(d.res);
    EXPECT_EQ(d.cmd, 5);
    EXPECT_EQ(d.text, u"x");
  }
  long cmd = 0;
  Bstr s;
  VARIANT_BOOL res = VARIANT_FALSE;
  // Each of the three out-parameters, when null on its own, must give E_POINTER.
  EXPECT_EQ(pos_->R_Last_Data(nullptr, s.Put(), &res), E_POINTER);
  EXPECT_EQ(pos_->R_Last_Data(&cmd, nullptr, &res), E_POINTER);
  EXPECT_EQ(pos_->R_Last_Data(&cmd, s.Put(), nullptr), E_POINTER);
}

TEST_F(ControlHidLink, AReportFromAReadThreadIsDispatchedOnTheUiThreadAtItsNextPump) {
  ReportsFromAnotherThread(pos_.Get(),
                           {sim::BoxEncodeFrame(kCmdInformation, std::string("\x01\x02\xFF", 3))});
  // The read thread only queued the report: nothing reached the link yet.
  LastData before = RLastData(5, u"x");
  EXPECT_EQ(before.hr, S_OK);
  EXPECT_FALSE(before.res);

  PumpMessages();
  LastData got = RLastData(5, u"x");
  EXPECT_EQ(got.hr, S_OK);
  EXPECT_TRUE(got.res);
  EXPECT_EQ(got.cmd, kCmdInformation);
  // Each payload byte is written as '-' followed by its decimal value: 0x01, 0x02 and 0xFF become
  // "-1-2-255".
  EXPECT_EQ(got.text, u"-1-2-255");
  // Taken once.
  LastData again = RLastData(7, u"y");
  EXPECT_FALSE(again.res);
  EXPECT_EQ(again.cmd, 7);
  EXPECT_EQ(again.text, u"y");
}

TEST_F(ControlHidLink, ReportsFromTheReadThreadAssembleALongAnswerInArrivalOrder) {
  const std::string answer = Pattern(60);
  std::string bad = sim::BoxEncodeChunk(7, "zz");
  bad[4] ^= 0x55;  // fails its check: changes nothing
  bool complete = true;
  // Whatever long answer is held before these reports is the baseline. It must be unchanged until
  // the pump, which shows the read thread only queued them.
  const std::string earlier = LongAnswer(complete);
  ReportsFromAnotherThread(
      pos_.Get(), {sim::BoxEncodeFrame(kCmdLongAnswerHeader, std::string("\x01\x00\x3C", 3)),
                   sim::BoxEncodeChunk(0, answer.substr(0, 51)), bad,
                   sim::BoxEncodeChunk(1, answer.substr(51))});
  EXPECT_EQ(LongAnswer(complete), earlier);

  PumpMessages();
  EXPECT_EQ(LongAnswer(complete), answer);
  EXPECT_TRUE(complete);
  // The last frame that reached the link is the final chunk, so R_Last_Data reports
  // kCmdLongAnswerChunk and not the header's command.
  LastData last = RLastData(0, u"");
  EXPECT_TRUE(last.res);
  EXPECT_EQ(last.cmd, kCmdLongAnswerChunk);
}

TEST_F(ControlHidLink, AReportStillQueuedWhenItsControlGoesIsDropped) {
  ComPtr<IQZPOS> other = NewControl();
  ASSERT_TRUE(other);
  ReportsFromAnotherThread(other.Get(), {sim::BoxEncodeFrame(kCmdSerialNumber, "123456")});
  // Releasing the second control before any pump leaves its report queued when it goes.
  other = nullptr;
  PumpMessages();
  // The process-wide link state saw nothing of it.
  EXPECT_FALSE(RLastData(0, u"").res);
}

TEST_F(ControlHidLink, ARunningControlHasAHidControllerThatScansFromTheMessageLoop) {
  BOOL present = FALSE;
  // scans starts at -1, so the check below fails if the export does not write it.
  LONG scans = -1;
  ASSERT_EQ(hidController_(pos_.Get(), &present, &scans), S_OK);
  ASSERT_TRUE(present);
  // The first scan was posted, not run inside the creation.
  EXPECT_EQ(scans, 0);
  const DWORD start = ::GetTickCount();
  // The loop waits at most 20000 ms, waking on queued input or every 100 ms. The unsigned tick
  // difference stays correct across a GetTickCount wrap.
  while (scans == 0 && ::GetTickCount() - start < 20000) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    PumpMessages();
    ASSERT_EQ(hidController_(pos_.Get(), &present, &scans), S_OK);
  }
  // Exactly one scan ran, so the posted scan does not repeat on its own within the wait.
  EXPECT_EQ(scans, 1);
  // Wine's own interfaces arrived and were left alone: nothing reached the
  // link.
  EXPECT_FALSE(RLastData(0, u"").res);
}

struct IntervalCase {
  long interval;
  UINT expected;  // 0: the timer is stopped
};

TEST_F(ControlHidLink, CheckIntervalSetsTimer1sIntervalAndZeroOrLessStopsIt) {
  TimerState start = Timer1();
  EXPECT_FALSE(start.enabled);
  EXPECT_EQ(start.interval, 1000u);
  // An interval alone does not start a disabled timer.
  ASSERT_EQ(pos_->Check_Interval(250), S_OK);
  EXPECT_FALSE(Timer1().enabled);
  EXPECT_EQ(Timer1().interval, 250u);

  ASSERT_EQ(enableTimer1_(pos_.Get(), TRUE), S_OK);
  // Positive values, 1 included, pass through unclamped. Zero, -5 and LONG_MIN all give interval
  // 0, while enabled stays true throughout.
  const IntervalCase cases[] = {{400, 400}, {0, 0}, {1, 1}, {-5, 0}, {1000, 1000}, {LONG_MIN, 0}};
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.interval);
    ASSERT_EQ(pos_->Check_Interval(c.interval), S_OK);
    TimerState t = Timer1();
    EXPECT_TRUE(t.enabled);
    EXPECT_EQ(t.interval, c.expected);
  }
}

TEST_F(ControlHidLink, Timer1TicksOnTheControlsEventLoopReadAFeatureReport) {
  // gets is read after later pumps, so the DLL keeps counting into it. It lives for the whole
  // test.
  LONG gets = 0;
  // The payload bytes 0x00, 0x09 and 0x10 read back below as "-0-9-16".
  const std::string frame = sim::BoxEncodeFrame(kCmdSerialNumber, std::string("\x00\x09\x10", 3));
  ASSERT_EQ(featureReport_(pos_.Get(), reinterpret_cast<const BYTE*>(frame.data()),
                           static_cast<UINT>(frame.size()), &gets),
            S_OK);
  // A 20 ms interval is set while the timer is still disabled, so the pump that follows must read
  // nothing.
  ASSERT_EQ(pos_->Check_Interval(20), S_OK);
  // Stopped: pumping reads nothing.
  PumpMessages();
  EXPECT_EQ(gets, 0);

  ASSERT_EQ(enableTimer1_(pos_.Get(), TRUE), S_OK);
  LastData got{};
  const DWORD start = ::GetTickCount();
  // Each pass waits up to 100 ms, pumps, and stops at the first tick whose feature read left a
  // frame for R_Last_Data.
  while (::GetTickCount() - start < 20000) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    PumpMessages();
    got = RLastData(0, u"");
    if (got.res) break;
  }
  ASSERT_TRUE(got.res);
  EXPECT_EQ(got.cmd, kCmdSerialNumber);
  EXPECT_EQ(got.text, u"-0-9-16");
  EXPECT_GE(gets, 1);
  // The tick enabled the timer again after its read.
  EXPECT_TRUE(Timer1().enabled);

  // Stopped by Check_Interval(0): no more reads.
  ASSERT_EQ(pos_->Check_Interval(0), S_OK);
  PumpMessages();
  // The count is taken after stopping and pumping once. A further 100 ms wait and pump, five times
  // the old 20 ms interval, must not raise it.
  const LONG after = gets;
  ::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  PumpMessages();
  EXPECT_EQ(gets, after);
}

}  // namespace
}  // namespace qz::win32::test
