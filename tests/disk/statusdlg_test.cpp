#include "disk/statusdlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "disk/recovery.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/virtual_clock.h"

namespace qz {
namespace {

using sim::IconvCodePage;
using sim::VirtualClock;

// ------------------------------------------------------------ runs in a table

// One scan on the virtual clock: what its owner does, in order.
struct Op {
  enum Kind { Steps, Advance, StopTime, NewRun } kind;
  uint32_t count = 1;  // Steps: how many ProgressStepIt calls
  uint32_t ms = 0;     // Steps: the clock advances this much after each; Advance: by this
};
Op Step(uint32_t count = 1, uint32_t msAfterEach = 0) { return {Op::Steps, count, msAfterEach}; }
Op Wait(uint32_t ms) { return {Op::Advance, 0, ms}; }

struct RunCase {
  const char* name;
  uint32_t startTick;
  uint32_t max, step, interval;
  std::vector<Op> ops;
  uint32_t pos;
  int bar;
  std::u16string timeLeft;  // Label5
};

class StatusDialogTest : public ::testing::Test {
 protected:
  void Begin(uint32_t max, uint32_t step, uint32_t interval) {
    dlg().SetStatus("Find lost data - Please wait...", "", "", "", "", true, true);
    dlg().ProgressMax = max;
    dlg().ProgressStep = step;
    dlg().ProgressUpdateInterval = interval;
    dlg().Show();
  }
  TStatusDialog& dlg() { return ctx.StatusDialog; }

  VirtualClock clock{1000};
  IconvCodePage codepage{"CP1256"};
  RecoveryContext ctx{clock, codepage};
};

TEST_F(StatusDialogTest, RunsOnTheVirtualClock) {
  const RunCase cases[] = {
      {"30 of 200", 1000, 200, 30, 500, {Step()}, 30, 15, u""},
      {"1 of 8, a tie to even", 1000, 8, 1, 500, {Step()}, 1, 12, u""},
      {"3 of 8 rounds up", 1000, 8, 3, 500, {Step()}, 3, 38, u""},
      // Each window counts when it has lasted more than 5 s.
      {"12 s at 100 of 1000",
       1000,
       1000,
       50,
       500,
       {Step(), Wait(12000), Step()},
       100,
       10,
       u"Time left: 2 minute(s)"},
      {"30 s at 600 of 1000",
       1000,
       1000,
       300,
       500,
       {Step(), Wait(30000), Step()},
       600,
       60,
       u"Time left: 20 second(s)"},
      {"a window of exactly 5 s does not count yet",
       1000,
       1000,
       100,
       500,
       {Step(), Wait(5000), Step()},
       200,
       20,
       u""},
      // 100 steps 10 ms apart over one second: the bar moves at 0 and 510 ms.
      {"interval 500: twice a second", 1000, 100, 1, 500, {Step(100, 10)}, 100, 52, u""},
      {"interval 0: every step moves the bar when time passes",
       1000,
       100,
       1,
       0,
       {Step(100, 1)},
       100,
       100,
       u""},
      {"the clock standing still: only the first step moves the bar",
       1000,
       100,
       1,
       0,
       {Step(100)},
       100,
       1,
       u""},
      // 6 s counted at 200, a ten-minute pause kept out, 6 s more at 400:
      // 12 s for 400 of 1000 is 30 in all, 18 left.
      {"ProgressStopTime keeps a pause out",
       1000,
       1000,
       100,
       500,
       {Step(), Wait(6000), Step(), {Op::StopTime}, Wait(600000), Step(), Wait(6000), Step()},
       400,
       40,
       u"Time left: 18 second(s)"},
      {"without ProgressStopTime the pause counts",
       1000,
       1000,
       100,
       500,
       {Step(), Wait(6000), Step(), Wait(600000), Step(), Wait(6000), Step()},
       400,
       40,
       u"Time left: 15 minute(s)"},
      // After a run that counted 12 s, the next counts from 0: 6 s for 100
      // of 1000 is 60 in all, 54 left.
      {"a second run starts from 0 counted seconds",
       1000,
       1000,
       50,
       500,
       {Step(), Wait(12000), Step(), {Op::NewRun}, Step(), Wait(6000), Step()},
       100,
       10,
       u"Time left: 54 second(s)"},
      // Ticks wrap 8 s into the run: the 12 s window still counts, and the
      // bar still moves.
      {"a run across the tick wrap",
       0xFFFFE000u,
       1000,
       50,
       500,
       {Step(), Wait(12000), Step()},
       100,
       10,
       u"Time left: 2 minute(s)"},
      {"bar updates across the tick wrap",
       0xFFFFFC00u,
       100,
       1,
       500,
       {Step(), Wait(2000), Step()},
       2,
       2,
       u""},
      {"no early update when the interval ends past the wrap",
       0xFFFFFC00u,
       100,
       1,
       500,
       {Step(), Wait(600), Step(), Wait(100), Step()},
       3,
       2,
       u""},
      // 4, 8, 12 of 10: the bar stays at 100, and nothing is left.
      {"a position past the maximum",
       1000,
       10,
       4,
       500,
       {Step(), Wait(6000), Step(), Wait(6000), Step()},
       12,
       100,
       u"Time left: 0 second(s)"},
      {"a maximum and a step of 0 count as 1", 1000, 0, 0, 500, {Step()}, 1, 100, u""},
      {"a maximum of 0 with the time shown",
       1000,
       0,
       1,
       500,
       {Step(), Wait(6000), Step()},
       2,
       100,
       u"Time left: 0 second(s)"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Set(c.startTick);
    Begin(c.max, c.step, c.interval);
    for (const Op& op : c.ops) {
      switch (op.kind) {
        case Op::Steps:
          for (uint32_t i = 0; i < op.count; ++i) {
            dlg().ProgressStepIt();
            clock.Advance(op.ms);
          }
          break;
        case Op::Advance:
          clock.Advance(op.ms);
          break;
        case Op::StopTime:
          dlg().ProgressStopTime();
          break;
        case Op::NewRun:
          dlg().Hide();
          Begin(c.max, c.step, c.interval);
          break;
      }
    }
    EXPECT_EQ(dlg().ProgressPos, c.pos);
    EXPECT_EQ(dlg().BarPosition(), c.bar);
    EXPECT_EQ(dlg().Label(5), c.timeLeft);
    dlg().Hide();
  }
}

TEST_F(StatusDialogTest, PositionSaturates) {
  Begin(UINT32_MAX, 5, 500);
  dlg().ProgressPos = UINT32_MAX - 2;
  dlg().ProgressStepIt();
  EXPECT_EQ(dlg().ProgressPos, UINT32_MAX);
  EXPECT_EQ(dlg().BarPosition(), 100);
  dlg().ProgressStepIt();
  EXPECT_EQ(dlg().ProgressPos, UINT32_MAX);
}

TEST_F(StatusDialogTest, EstimateWithoutWorkDoneLeavesTheTimeAlone) {
  Begin(1000, 1, 500);
  dlg().ProgressUpdateTime();  // ProgressPos 0: no division
  EXPECT_EQ(dlg().Label(5), u"");
}

TEST_F(StatusDialogTest, TextRefreshesWaitForTheInterval) {
  Begin(100, 1, 500);
  EXPECT_TRUE(dlg().TimeForUserUpdate());  // right after SetStatus: once
  EXPECT_FALSE(dlg().TimeForUserUpdate());
  clock.Advance(500);
  EXPECT_FALSE(dlg().TimeForUserUpdate());
  clock.Advance(1);
  EXPECT_TRUE(dlg().TimeForUserUpdate());
  EXPECT_FALSE(dlg().TimeForUserUpdate());

  // The first step of the run still moves the bar, and grants a refresh.
  dlg().ProgressStepIt();
  EXPECT_EQ(dlg().BarPosition(), 1);
  EXPECT_TRUE(dlg().TimeForUserUpdate());
  EXPECT_FALSE(dlg().TimeForUserUpdate());
  dlg().ProgressStepIt();  // too soon: no bar update, no refresh
  EXPECT_EQ(dlg().BarPosition(), 1);
  EXPECT_FALSE(dlg().TimeForUserUpdate());
}

// The scans' loop: ask for a refresh, do the unit, step. Asking for a
// refresh never holds the bar back, and the texts follow the bar.
TEST_F(StatusDialogTest, TheScansLoopKeepsTheBarMoving) {
  Begin(1000, 1, 500);
  int refreshes = 0, moves = 0, lastBar = -1;
  for (int unit = 0; unit < 1000; ++unit) {  // 10 s, 10 ms a unit
    if (dlg().TimeForUserUpdate()) ++refreshes;
    dlg().ProgressStepIt();
    if (dlg().BarPosition() != lastBar) ++moves;
    lastBar = dlg().BarPosition();
    clock.Advance(10);
  }
  // The bar moves at 0 ms and then every 510 ms; each move grants one
  // refresh, and the run's start one more.
  EXPECT_EQ(moves, 20);
  EXPECT_EQ(dlg().BarPosition(), 97);
  EXPECT_EQ(refreshes, 21);
  // The first window of more than 5 s ended at 5.1 s, at 511 of 1000.
  EXPECT_EQ(dlg().Label(5), u"Time left: 5 second(s)");
}

TEST_F(StatusDialogTest, TextsAndTheirTargets) {
  dlg().SetStatus("Title", "one", "two", "three", "four", false, false);
  EXPECT_FALSE(dlg().BarVisible());
  dlg().UpdateStatus("", "", "", "3", "");
  EXPECT_EQ(dlg().Caption(), u"Title");
  EXPECT_EQ(dlg().Label(1), u"one");
  EXPECT_EQ(dlg().Label(2), u"two");
  EXPECT_EQ(dlg().Label(3), u"3");
  EXPECT_EQ(dlg().Label(4), u"four");
  EXPECT_EQ(dlg().Label(0), u"");
  EXPECT_EQ(dlg().Label(6), u"");

  dlg().UpdateStatus("Saving files...", "File: C:\\x", "", "", "");
  EXPECT_EQ(dlg().Caption(), u"Saving files...");
  EXPECT_EQ(dlg().Label(1), u"File: C:\\x");
  EXPECT_EQ(dlg().Label(2), u"two");

  // Empty texts empty the lines; a bar run clears the time left.
  dlg().SetStatus("T", "", "", "", "", true, true);
  EXPECT_TRUE(dlg().BarVisible());
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(dlg().Label(i), u"") << i;
}

TEST_F(StatusDialogTest, ShortTextsGoThroughTheCodePage) {
  // "File: " and a Persian name in Windows-1256.
  dlg().UpdateStatus("", "File: \xC7\xE1\xDD", "", "", "");
  EXPECT_EQ(dlg().Label(1), u"File: \u0627\u0644\u0641");
  // A text beyond 255 bytes is cut there.
  const std::string longText(300, '\xC7');
  dlg().SetStatus(longText, longText, "", "", "", false, false);
  EXPECT_EQ(dlg().Caption(), std::u16string(255, u'\u0627'));
  EXPECT_EQ(dlg().Label(1), std::u16string(255, u'\u0627'));
}

TEST_F(StatusDialogTest, ShowingClearsTheCancel) {
  Begin(10, 1, 500);
  EXPECT_FALSE(dlg().UserCancel);
  dlg().CancelBtnClick();
  EXPECT_TRUE(dlg().UserCancel);
  dlg().Show();  // already showing: no new showing, the cancel stays
  EXPECT_TRUE(dlg().UserCancel);
  dlg().Hide();
  EXPECT_FALSE(dlg().Visible());
  EXPECT_TRUE(dlg().UserCancel);  // stays set for the scan to read
  dlg().Show();
  EXPECT_TRUE(dlg().Visible());
  EXPECT_FALSE(dlg().UserCancel);
}

// ------------------------------------------------------------ the view

struct RecordingView : StatusView {
  void SetCaption(const std::u16string& text) override { caption = text; }
  void SetLabel(int index, const std::u16string& text) override {
    if (index >= 1 && index <= 5) labels[index - 1] = text;
  }
  void SetBarVisible(bool v) override { barVisible = v; }
  void SetBarPosition(int p) override { barMoves.push_back(p); }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void PumpMessages() override {
    ++pumps;
    if (onPump) onPump();
  }

  std::u16string caption;
  std::u16string labels[5];
  bool barVisible = false;
  std::vector<int> barMoves;
  bool shown = false;
  int pumps = 0;
  std::function<void()> onPump;
};

TEST_F(StatusDialogTest, TheViewFollowsTheModel) {
  dlg().SetStatus("Scanning drives", "Checking BIOS drive 128", "Please wait...", "", "", false,
                  false);
  dlg().Show();
  RecordingView view;
  dlg().SetView(&view);  // a new view is given everything
  EXPECT_EQ(view.caption, u"Scanning drives");
  EXPECT_EQ(view.labels[0], u"Checking BIOS drive 128");
  EXPECT_EQ(view.labels[1], u"Please wait...");
  EXPECT_FALSE(view.barVisible);
  EXPECT_TRUE(view.shown);

  Begin(1000, 50, 500);
  EXPECT_TRUE(view.barVisible);
  EXPECT_EQ(view.caption, u"Find lost data - Please wait...");
  view.barMoves.clear();
  dlg().ProgressStepIt();
  clock.Advance(12000);
  dlg().ProgressStepIt();
  EXPECT_EQ(view.barMoves, (std::vector<int>{5, 10}));
  EXPECT_EQ(view.labels[4], u"Time left: 2 minute(s)");
  dlg().Hide();
  EXPECT_FALSE(view.shown);
  dlg().SetView(nullptr);
  dlg().ProgressStepIt();  // without a view the model goes on alone
  EXPECT_EQ(dlg().ProgressPos, 150u);
}

TEST_F(StatusDialogTest, StepsLetTheWindowRunAtMostEvery50ms) {
  RecordingView view;
  dlg().SetView(&view);
  Begin(100000, 1, 500);
  for (int i = 0; i < 1000; ++i) dlg().ProgressStepIt();  // no time passes
  EXPECT_EQ(view.pumps, 1);
  for (int i = 0; i < 100; ++i) {
    clock.Advance(10);
    dlg().ProgressStepIt();
  }
  EXPECT_EQ(view.pumps, 1 + 20);  // every fifth step, 50 ms apart
  dlg().SetView(nullptr);
}

TEST_F(StatusDialogTest, ACancelClickedDuringAStepEndsTheScan) {
  RecordingView view;
  dlg().SetView(&view);
  Begin(1000000, 1, 500);
  // The click waits in the window's queue until a step lets it run.
  view.onPump = [&] {
    if (view.pumps == 3) dlg().CancelBtnClick();
  };
  uint32_t units = 0;
  while (!dlg().UserCancel && units < 1000000) {
    ++units;
    dlg().ProgressStepIt();
    clock.Advance(20);
  }
  EXPECT_TRUE(dlg().UserCancel);
  EXPECT_LT(units, 10u);
  dlg().SetView(nullptr);
}

}  // namespace
}  // namespace qz
