#include "disk/statusdlg.h"

#include <algorithm>
#include <cstdio>

namespace qz {
namespace {

// num / den rounded to the nearest integer, ties to even; den > 0.
uint64_t RoundHalfEven(uint64_t num, uint64_t den) {
  uint64_t q = num / den, r = num % den;
  if (r > den - r || (r == den - r && (q & 1) != 0)) ++q;
  return q;
}

std::u16string Ascii(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return out;
}

}  // namespace

void TStatusDialog::SetView(StatusView* view) {
  view_ = view;
  if (!view_) return;
  view_->SetCaption(caption_);
  for (int i = 1; i <= kLabels; ++i) view_->SetLabel(i, labels_[i - 1]);
  view_->SetBarVisible(barVisible_);
  view_->SetBarPosition(barPosition_);
  if (visible_) view_->Show();
}

std::u16string TStatusDialog::ShortText(std::string_view text) {
  return codepage_.ToUnicode(text.substr(0, kMaxShortText));
}

const std::u16string& TStatusDialog::Label(int index) const {
  static const std::u16string kNone;
  return index >= 1 && index <= kLabels ? labels_[index - 1] : kNone;
}

void TStatusDialog::SetLabelText(int index, std::u16string text) {
  labels_[index - 1] = std::move(text);
  if (view_) view_->SetLabel(index, labels_[index - 1]);
}

void TStatusDialog::SetStatus(std::string_view title, std::string_view text1,
                              std::string_view text2, std::string_view text3,
                              std::string_view text4, bool showprogress, bool showtime) {
  if (showprogress) {
    SetLabelText(5, u"");
    barPosition_ = 0;
    barVisible_ = true;
    if (view_) {
      view_->SetBarPosition(0);
      view_->SetBarVisible(true);
    }
    ProgressPos = 0;
    FLastProgressUpdateTime = 0;
    FBarMoved = false;
    FLastUserUpdateTime = 0;
    FUserUpdated = false;
    FLastProgressTickCount = 0;
    FTimingWindowOpen = false;
    FProgressPosTime = 0;
    FTimeForUserUpdate = true;
  } else {
    barVisible_ = false;
    if (view_) view_->SetBarVisible(false);
  }
  FShowTime = showtime;
  caption_ = ShortText(title);
  if (view_) view_->SetCaption(caption_);
  const std::string_view texts[4] = {text1, text2, text3, text4};
  for (int i = 0; i < 4; ++i) SetLabelText(i + 1, ShortText(texts[i]));
}

void TStatusDialog::UpdateStatus(std::string_view title, std::string_view text1,
                                 std::string_view text2, std::string_view text3,
                                 std::string_view text4) {
  if (!title.empty()) {
    caption_ = ShortText(title);
    if (view_) view_->SetCaption(caption_);
  }
  const std::string_view texts[4] = {text1, text2, text3, text4};
  for (int i = 0; i < 4; ++i)
    if (!texts[i].empty()) SetLabelText(i + 1, ShortText(texts[i]));
}

bool TStatusDialog::IntervalPassed(uint32_t now, uint32_t then) const {
  return TickDiff(now, then) > ProgressUpdateInterval;
}

bool TStatusDialog::TimeForUserUpdate() {
  const uint32_t now = clock_.TickCount();
  if (!FTimeForUserUpdate && FUserUpdated && !IntervalPassed(now, FLastUserUpdateTime))
    return false;
  FTimeForUserUpdate = false;
  FLastUserUpdateTime = now;
  FUserUpdated = true;
  return true;
}

void TStatusDialog::ProgressStepIt() {
  const uint32_t step = std::max<uint32_t>(ProgressStep, 1);
  ProgressPos = ProgressPos > UINT32_MAX - step ? UINT32_MAX : ProgressPos + step;

  const uint32_t now = clock_.TickCount();
  if (!FBarMoved || IntervalPassed(now, FLastProgressUpdateTime)) {
    FTimeForUserUpdate = true;
    FLastProgressUpdateTime = now;
    FBarMoved = true;
    const uint64_t max = std::max<uint32_t>(ProgressMax, 1);
    const uint64_t done = std::min<uint64_t>(ProgressPos, max);  // the bar stays at 100
    barPosition_ = static_cast<int>(RoundHalfEven(done * 100, max));
    if (view_) view_->SetBarPosition(barPosition_);

    if (FShowTime) {
      if (!FTimingWindowOpen) {
        FLastProgressTickCount = now;
        FTimingWindowOpen = true;
      } else if (TickDiff(now, FLastProgressTickCount) > kTimingWindowMs) {
        const uint64_t elapsed = RoundHalfEven(TickDiff(now, FLastProgressTickCount), 1000);
        FLastProgressTickCount = now;
        FProgressPosTime = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t{FProgressPosTime} + elapsed, UINT32_MAX));
        ProgressUpdateTime();
      }
    }
  }

  if (view_ && (!pumped_ || TickDiff(now, lastPump_) >= kPumpIntervalMs)) {
    pumped_ = true;
    lastPump_ = now;
    view_->PumpMessages();
  }
}

void TStatusDialog::ProgressStopTime() {
  FLastProgressTickCount = 0;
  FTimingWindowOpen = false;
}

void TStatusDialog::ProgressUpdateTime() {
  if (ProgressPos == 0) return;  // no work done yet: nothing to estimate from
  const uint64_t max = std::max<uint32_t>(ProgressMax, 1);
  const uint64_t total = RoundHalfEven(max * FProgressPosTime, ProgressPos);
  // Past the maximum the total is at most the time counted: nothing is left.
  const uint64_t left = total > FProgressPosTime ? total - FProgressPosTime : 0;
  char text[64];
  if (left <= 60)
    std::snprintf(text, sizeof text, "Time left: %llu second(s)",
                  static_cast<unsigned long long>(left));
  else
    std::snprintf(text, sizeof text, "Time left: %llu minute(s)",
                  static_cast<unsigned long long>(RoundHalfEven(left, 60)));
  SetLabelText(5, Ascii(text));
}

void TStatusDialog::Show() {
  const bool wasVisible = visible_;
  visible_ = true;
  if (view_) view_->Show();
  if (!wasVisible) FormShow();  // as the window's showing: not again while it shows
}

void TStatusDialog::Hide() {
  visible_ = false;
  if (view_) view_->Hide();
}

}  // namespace qz
