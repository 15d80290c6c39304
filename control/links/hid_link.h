// The HID bridge link: carries link frames between the control and a bridge
// box that shows itself as a USB HID device, and keeps the state of what the
// box last sent.
//
// Two box models exist:
// - the feature-report box: every frame travels in a 65-byte feature report
//   (report id 0, then the 64 frame bytes). The control sets a report, pauses
//   10 ms and gets one back; Timer1 gets one more on each of its ticks. Only
//   this model carries port data (a terminal message cut into a port header
//   and data chunks).
// - the report-model box: frames go out as output reports and come back as
//   input reports on the device's read thread, which only hands them to the
//   UI thread; they are decoded and dispatched there.
//
// The link state is process-wide and touched by the UI thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "control/event_loop.h"
#include "control/hid.h"
#include "control/links/selection_state.h"

namespace qz {

struct HidLinkState {
  // Command character and payload of the last frame that passed its check.
  uint8_t LastCommand = 0;
  std::string LastPayload;
  // LastCommand/LastPayload hold a frame not yet taken by R_Last_Data.
  bool LastDataReady = false;
  // A frame or a feature report came in since the information queries last
  // cleared this.
  bool FrameArrived = false;
  // The long answer being assembled from the box's header and chunk frames.
  std::string LongAnswer;
  // Answer bytes still expected.
  int32_t LongRemaining = 0;
  // The last chunk of a long answer has arrived.
  bool AnswerComplete = false;
};

// Bridge boxes as the HID controller sees them.
inline constexpr uint16_t kFeatureBoxVendorId = 0x16C0;
inline constexpr uint16_t kFeatureBoxProductId = 0x05DF;
inline constexpr char16_t kFeatureBoxProductMark[] = u"TALLIXV214";
inline constexpr uint16_t kReportBoxVendorId = 0xC251;
inline constexpr uint16_t kReportBoxProductId = 0x7192;

// A HID report: report id 0, then one 64-byte frame slot.
inline constexpr std::size_t kHidReportSize = 65;
inline constexpr std::size_t kHidReportData = kHidReportSize - 1;

// A long answer never grows beyond this, whatever the box repeats.
inline constexpr std::size_t kMaxLongAnswer = 64 * 1024;

// The link's fixed pauses (blocking, nothing dispatched).
inline constexpr uint32_t kFeatureReadPauseMs = 10;
inline constexpr uint32_t kChunkPauseMs = 50;
inline constexpr uint32_t kWriteRetryPauseMs = 100;
inline constexpr int kOutputWriteTries = 5;
inline constexpr uint32_t kTimer1DefaultInterval = 1000;

// One control instance's end of the HID link: its feature-report interface
// handle and its poll timer (Timer1), over the process-wide link and
// selection state.
class HidLink {
 public:
  HidLink(HidLinkState& state, SelectionState& selection, EventLoop& loop);
  ~HidLink();
  HidLink(const HidLink&) = delete;
  HidLink& operator=(const HidLink&) = delete;

  HidLinkState& State() { return state_; }

  // The feature-report interface (replacing, and so closing, the one held).
  void SetFeatureHandle(std::unique_ptr<HidHandle> handle) { feature_ = std::move(handle); }
  HidHandle* FeatureHandle() const { return feature_.get(); }

  // The poll timer: disabled at first, 1000 ms.
  Timer& Timer1() { return *timer1_; }

  // Opens the first present interface with these ids for feature reports
  // (keeping the handle held before when none opens). The feature link is
  // disarmed and Timer1 stopped first; when `indx` is 1 and an interface
  // opened, the link is armed again, Timer1 runs and answers are awaited as
  // HID frames.
  bool OpenHidByVidPid(uint8_t indx, uint16_t vendor_id, uint16_t product_id,
                       HidController& controller);

  // Builds one link frame for `command` and `payload` and writes it. A
  // payload too long for one frame sends nothing. True when the frame went
  // out (callers that only send may ignore it).
  bool SendBridgeCommand(uint8_t command, std::string_view payload);

  // Writes one frame (at most 64 bytes) to the box: as a feature report when
  // the feature link is armed, followed by a read of the box's answer;
  // otherwise as an output report to the current report-model box, with up to
  // five tries 100 ms apart. Failures are not reported to the box's side;
  // the result tells whether the frame went out.
  bool WriteHidFrame(std::string_view frame);

  // Gets one feature report and dispatches its frame. Nothing on failure.
  void ReadFeatureReport();

  // Sends slots 1 to `length` of `message_buffer` (slot 0 unused) as one
  // port header and data chunks of at most 51 bytes, pausing 50 ms after
  // each frame. A length beyond the buffer is cut to what it holds. Every
  // frame is sent whatever became of the ones before; true when all went out.
  bool SendChunked(int32_t length, uint8_t port, uint32_t baud,
                   std::span<const uint8_t> message_buffer);

  // Checks and decodes one received frame and updates the link state.
  void DispatchFrame(std::string frame);

  // The input-report handler of a report-model box; runs on its read thread
  // and only hands the report's bytes (at most 64) to the UI thread, where
  // DispatchFrame runs on them in arrival order.
  void HidDataHandler(uint8_t report_id, std::span<const uint8_t> data);
  // Hooks HidDataHandler as the device's data event (starting its read
  // thread).
  void HookDataHandler(HidDevice& device);

  // Timer1's tick: one feature-report read.
  void Timer1Timer();

  // The frame received last, once: its command character and its payload
  // as "-" and the decimal value of each byte. False, with both left as
  // passed, when no frame came in since the last call.
  bool R_Last_Data(int32_t& cmd_no, std::u16string& str_d);

  // Timer1's interval; 0 or less stops the timer.
  void Check_Interval(int32_t interval);

 private:
  void Append(std::string_view bytes);
  static void HandToUiThread(EventLoop& loop, const std::weak_ptr<HidLink*>& alive,
                             std::span<const uint8_t> data);

  HidLinkState& state_;
  SelectionState& selection_;
  EventLoop& loop_;
  std::unique_ptr<HidHandle> feature_;
  std::unique_ptr<Timer> timer1_;
  // Reports queued for the UI thread check this before they dispatch, so none
  // reaches a link that is gone.
  std::shared_ptr<HidLink*> alive_;
};

}  // namespace qz
