// The progress window of the file-recovery functions: a title, four text
// lines, a progress bar with an estimate of the time left, and a Cancel
// button that raises a flag the running scan reads.
//
// The owner of a scan calls SetStatus, sets ProgressMax, ProgressStep and
// ProgressUpdateInterval, and shows the window; per unit of work it asks
// TimeForUserUpdate (and refreshes the texts with UpdateStatus when that
// answers true), calls ProgressStepIt and stops once UserCancel is set; it
// hides the window at the end. ProgressStopTime keeps a pause (a question to
// the user) out of the estimate.
//
// The model holds what the window shows and tells its view each change; it
// runs without a view as well. Ticks come from the clock seam and are
// compared only through TickDiff, so a run across the counter's wrap keeps
// its updates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "seams/clock.h"
#include "seams/codepage.h"

namespace qz {

// The window of a TStatusDialog.
class StatusView {
 public:
  virtual ~StatusView() = default;
  virtual void SetCaption(const std::u16string& text) = 0;
  // Label1 to Label5 by index 1 to 5; Label5 is the time left.
  virtual void SetLabel(int index, const std::u16string& text) = 0;
  virtual void SetBarVisible(bool visible) = 0;
  virtual void SetBarPosition(int percent) = 0;
  // Modeless; the owner window is disabled while the window shows, so that
  // no other command of the program runs inside a scan.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Runs the messages waiting for the window and its controls (painting,
  // the Cancel button), and no others.
  virtual void PumpMessages() = 0;
};

class TStatusDialog {
 public:
  // Short texts: longer ones are cut to this many bytes.
  static constexpr size_t kMaxShortText = 255;
  // The time counted for the estimate advances in windows longer than this.
  static constexpr uint32_t kTimingWindowMs = 5000;
  // ProgressStepIt lets the window's messages run at most this often.
  static constexpr uint32_t kPumpIntervalMs = 50;
  static constexpr int kLabels = 5;

  // Texts are 8-bit, in the system's code page.
  TStatusDialog(TickClock& clock, CodePage& codepage) : clock_(clock), codepage_(codepage) {}
  TStatusDialog(const TStatusDialog&) = delete;
  TStatusDialog& operator=(const TStatusDialog&) = delete;

  // The window that shows this dialog (none: the model alone). A new view
  // is given everything the model holds.
  void SetView(StatusView* view);

  // Starts a run (with a bar: every progress and timing field reset) and
  // sets the title and the four lines; empty texts empty the lines.
  void SetStatus(std::string_view title, std::string_view text1, std::string_view text2,
                 std::string_view text3, std::string_view text4, bool showprogress, bool showtime);
  // Each non-empty text replaces its target; an empty one leaves it.
  void UpdateStatus(std::string_view title, std::string_view text1, std::string_view text2,
                    std::string_view text3, std::string_view text4);
  // True at once after SetStatus and after each bar update, else when more
  // than ProgressUpdateInterval ms have passed since the last refresh it
  // granted. Refreshes keep a time of their own, so that asking for one
  // never holds back the bar.
  bool TimeForUserUpdate();
  // One step of work: moves the bar at most once per ProgressUpdateInterval
  // (the first step of a run always moves it) and, with the time shown,
  // updates the estimate; lets the window's messages run at most every
  // kPumpIntervalMs.
  void ProgressStepIt();
  // The next counted window starts at the next bar update.
  void ProgressStopTime();
  // The time left from the counted seconds and the work done (Label5).
  void ProgressUpdateTime();

  void CancelBtnClick() { UserCancel = true; }
  void FormShow() { UserCancel = false; }
  // Shows the window (its showing runs FormShow) and hides it.
  void Show();
  void Hide();
  bool Visible() const { return visible_; }

  bool UserCancel = false;
  uint32_t ProgressPos = 0;   // saturates at its maximum
  uint32_t ProgressMax = 0;   // 0 counts as 1
  uint32_t ProgressStep = 0;  // 0 counts as 1
  uint32_t ProgressUpdateInterval = 0;

  // What the window shows.
  const std::u16string& Caption() const { return caption_; }
  // Label1 to Label5; any other index gives the empty text.
  const std::u16string& Label(int index) const;
  bool BarVisible() const { return barVisible_; }
  int BarPosition() const { return barPosition_; }

 private:
  std::u16string ShortText(std::string_view text);
  void SetLabelText(int index, std::u16string text);
  bool IntervalPassed(uint32_t now, uint32_t then) const;

  TickClock& clock_;
  CodePage& codepage_;
  StatusView* view_ = nullptr;

  uint32_t FLastProgressUpdateTime = 0;  // the last bar update
  bool FBarMoved = false;                // false: the bar has not moved in this run
  uint32_t FLastUserUpdateTime = 0;      // the last refresh granted
  bool FUserUpdated = false;             // false: none granted in this run
  uint32_t FLastProgressTickCount = 0;
  bool FTimingWindowOpen = false;
  uint32_t FProgressPosTime = 0;
  bool FShowTime = false;
  bool FTimeForUserUpdate = false;

  uint32_t lastPump_ = 0;
  bool pumped_ = false;

  std::u16string caption_;
  std::array<std::u16string, kLabels> labels_;
  bool barVisible_ = true;
  int barPosition_ = 0;
  bool visible_ = false;
};

}  // namespace qz
