// The exchange steps over the control's real links: the port transfer
// (feature reports through the HID link, or the storage box's request
// file), the answer wait on the event loop, the blocking pause, and the
// process-wide stop flag, acknowledgement flag and message buffer.
//
// One BridgeExchange serves one call of one control instance (its HID link
// and its event loop); everything it changes lives in the process-wide
// state, so that a cancel from any instance reaches the wait that runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/event_loop.h"
#include "control/exchange/exchange.h"
#include "control/links/hid_link.h"
#include "control/host_files.h"
#include "control/local_clock.h"
#include "control/links/selection_state.h"
#include "control/links/port_transfer.h"

namespace qz {

// The test log: when this file exists in the current directory, every
// answer read from a storage box is logged to it. It is never created.
inline constexpr char kTestLogFileName[] = "QZ_POS_Test.log";

// The storage path of the port transfer, as the exchange needs it.
class StorageChannel {
 public:
  virtual ~StorageChannel() = default;
  // Writes one port message into the selected box's request file. False
  // when nothing was delivered (no box, no request file, a write failed).
  virtual bool SendPortMessage(std::string_view port_message) = 0;
  // One poll cycle of the box (its delays wait on the event loop, pumping):
  // the reply's text, or empty when no reply came.
  virtual std::string PollReply() = 0;
};

// What ends a control's waits besides a cancel: closing the control, or the
// loss of its window, ends the waits that run at that moment (as a cancel
// does); its destruction ends every wait.
class ControlWaits {
 public:
  void EndRunning() { ++closings_; }
  void EndAll() {
    ended_ = true;
    ++closings_;
  }
  uint32_t Closings() const { return closings_; }
  bool AllEnded() const { return ended_; }

 private:
  uint32_t closings_ = 0;
  bool ended_ = false;
};

struct BridgeExchangeDeps {
  PortState& port;
  SelectionState& selection;
  HidLinkState& hid_state;
  HidLink* hid;             // this control's HID link; none: no feature path
  StorageChannel* storage;  // none: no storage path
  EventLoop& loop;
  CodePage& codepage;  // the system's ANSI code page
  LocalClock& clock;
  HostFiles* files;  // for the test log; none: never logged
  // The waits of the control whose call this is; none: only cancels end them.
  const ControlWaits* control = nullptr;
};

class BridgeExchange : public ExchangeContext {
 public:
  // The control's closings before this call began do not end its waits.
  explicit BridgeExchange(const BridgeExchangeDeps& deps)
      : d_(deps), closings_(deps.control ? deps.control->Closings() : 0) {}

  bool DeviceReady() override { return d_.selection.DeviceReady; }
  // Its own exchange does not count.
  bool WaitRunning() override {
    return d_.port.WaitDepth > 0 || (d_.port.ExchangeRunning && !began_);
  }
  std::string_view RunningExchange() override {
    return d_.port.ExchangeRunning ? d_.port.ExchangeTag : std::string_view();
  }
  // Port 1 to 3 only; false when the message cannot go out at all or
  // certainly did not (no feature interface, no storage path or request
  // file, a frame that failed after its tries).
  bool SendToPort(uint8_t port, std::string_view message, uint8_t extra1, uint8_t extra2) override;
  // Waits on the event loop (no spinning): on a HID box until a complete
  // long answer is there or a message comes, on a storage box one poll
  // cycle a pass. A cancel, or a quit request seen by the loop, ends the
  // wait with the cancel text.
  std::u16string PollAnswer(const WaitTag& wait, uint32_t slice_ms,
                            const AnswerParser& parse) override;
  // On a HID box; a storage box's poll cycles pace themselves.
  void AwaitNews(uint32_t max_ms) override;
  void BlockingPause(uint32_t ms) override { d_.loop.Sleep(ms); }
  void ClearLongAnswer() override { d_.hid_state.LongAnswer.clear(); }
  bool& AckSeen() override { return d_.port.AckSeen; }
  bool BeginExchange(std::string_view tag) override;
  void EndExchange() override;

  CodePage& Codepage() override { return d_.codepage; }
  LocalDateTime Now() override { return d_.clock.Now(); }
  ClockTexts NowTexts() override { return d_.clock.NowTexts(); }

 private:
  bool Stopped() const {
    return d_.port.StopWait || d_.loop.QuitRequested() ||
           (d_.control && (d_.control->AllEnded() || d_.control->Closings() != closings_));
  }
  std::string TakeAnswer(uint32_t left_ms);
  void WriteTestLog(std::string_view tag, std::string_view raw);

  BridgeExchangeDeps d_;
  uint32_t closings_;
  bool began_ = false;
  // The answer the parser last turned down and left there: the same bytes
  // give the same outcome, so they are no news.
  std::string turned_down_;
};

}  // namespace qz
