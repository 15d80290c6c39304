// The exchange steps of a provider talking straight to a simulated terminal
// in virtual time, without links or an event loop: what is sent reaches the
// terminal at once, and each of its replies arrives whole, `answer_delay_ms`
// plus the reply's own time later. An arrived reply stays, as a long answer
// on the HID link does, until a parser consumes it, the next send, or the
// next reply, which takes its place. A send does not stop replies still on
// their way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control/exchange/exchange.h"
#include "control/links/port_transfer.h"
#include "control/providers/common/companies.h"
#include "tests/sim/fixed_local_clock.h"
#include "tests/sim/sim_terminal.h"
#include "tests/sim/virtual_clock.h"

namespace qz::sim {

class TerminalExchange : public ExchangeContext {
 public:
  // `company`: whose cancel method Cancel is.
  TerminalExchange(SimTerminal& terminal, ProviderResults& results, Company company,
                   CodePage& codepage)
      : terminal_(terminal), results_(results), company_(company), codepage_(codepage) {}

  bool DeviceReady() override { return device_ready; }
  bool WaitRunning() override { return waiting_; }
  std::string_view RunningExchange() override { return exchange_; }
  bool BeginExchange(std::string_view tag) override {
    if (waiting_ || !exchange_.empty()) return false;
    exchange_ = tag;
    return true;
  }
  void EndExchange() override { exchange_ = {}; }
  bool SendToPort(uint8_t port, std::string_view message, uint8_t extra1, uint8_t extra2) override;
  std::u16string PollAnswer(const WaitTag& wait, uint32_t slice_ms,
                            const AnswerParser& parse) override;
  void BlockingPause(uint32_t ms) override;
  void ClearLongAnswer() override { long_answer_.clear(); }
  bool& AckSeen() override { return ack_seen; }
  CodePage& Codepage() override { return codepage_; }
  LocalDateTime Now() override { return local_clock.Now(); }
  ClockTexts NowTexts() override { return local_clock.NowTexts(); }

  // The company's cancel method, as a host calls it during a wait.
  void Cancel();
  // Cancels from the wait's pump once the clock reaches `tick`.
  void CancelAt(uint32_t tick);

  struct Sent {
    uint8_t port;
    std::string message;
    uint8_t extra1, extra2;
  };

  VirtualClock clock;
  FixedLocalClock local_clock;
  bool device_ready = true;
  uint32_t answer_delay_ms = 300;
  bool delivery_fails = false;  // every send fails and reaches nothing
  bool ack_seen = false;        // the shared acknowledgement flag
  // When set, every send lays its message out in it from slot 1, as the port
  // transfer does with the control's message buffer.
  MessageBuffer* buffer = nullptr;
  std::function<void()> on_pump;  // runs at every pump of a wait
  std::vector<Sent> sent;
  std::vector<std::string> tags;  // of every answer wait, in order
  std::vector<uint32_t> pauses;

 private:
  // Moves the replies whose time has come into the long answer.
  void TakeArrived();

  SimTerminal& terminal_;
  ProviderResults& results_;
  Company company_;
  CodePage& codepage_;
  RepliesInFlight in_flight_;
  std::string long_answer_;
  bool complete_ = false, waiting_ = false, stop_wait_ = false;
  std::string_view exchange_;  // the tag of the exchange held
};

}  // namespace qz::sim
