/*
 * Runs the exchange context against a simulated terminal in virtual time. SendToPort hands each
 * message to the terminal at once and queues its replies with their arrival ticks. PollAnswer
 * pumps the clock in 10 ms steps, moving arrived replies into the long answer and passing it to
 * the caller's parser. Cancel and CancelAt end a wait through the company's cancel method, which
 * sets stop_wait_. Sends, pauses and wait tags are recorded for the tests to inspect.
 */
#include "tests/sim/terminal_exchange.h"

namespace qz::sim {

namespace {

// `tick` has been reached by `now` (on the wrapping counter).
bool Reached(uint32_t now, uint32_t tick) { return TickDiff(now, tick) < 0x80000000u; }

}  // namespace

bool TerminalExchange::SendToPort(uint8_t port, std::string_view message, uint8_t extra1,
                                  uint8_t extra2) {
  // Clearing the long answer here means an answer from before this send is never taken for it;
  // replies still in flight stay queued and may land later.
  complete_ = false;
  long_answer_.clear();
  // A failed delivery is not recorded in `sent` and queues no replies.
  if (delivery_fails) return false;
  if (buffer) LayOutForFeatureReport(*buffer, message);
  sent.push_back({port, std::string(message), extra1, extra2});
  in_flight_.Add(clock.TickCount(), answer_delay_ms, terminal_.Receive(message));
  return true;
}

void TerminalExchange::TakeArrived() {
  // If several replies arrive within one pump, each replaces the one before, so only the last
  // stays as the long answer.
  for (std::string& reply : in_flight_.TakeArrived(clock.TickCount())) {
    long_answer_ = std::move(reply);
    complete_ = true;
  }
}

std::u16string TerminalExchange::PollAnswer(const WaitTag& wait, uint32_t slice_ms,
                                            const AnswerParser& parse) {
  tags.emplace_back(wait.tag);
  waiting_ = true;
  stop_wait_ = false;
  const uint32_t start = clock.TickCount();
  std::u16string text;
  bool taken = false;
  // The wait ends when an answer is taken, when the slice has passed (TickDiff keeps this right
  // across counter wrap), or on a cancel. The clock moves after each check, so a reply arriving in
  // the last 10 ms step is not seen.
  while (!taken && TickDiff(clock.TickCount(), start) < slice_ms && !stop_wait_) {
    TakeArrived();
    if (complete_ && !long_answer_.empty()) {
      if (wait.marks_ack) ack_seen = true;
      // A copy: the parser may send (an acknowledgement), which empties it.
      const std::string answer = long_answer_;
      const ParseOutcome out = parse(answer);
      if (out.consume_answer) long_answer_.clear();
      text = out.text;
      taken = true;
    }
    clock.Advance(10);  // the pump
    if (on_pump) on_pump();
  }
  waiting_ = false;
  // A cancel during the wait replaces any text the parser produced.
  if (stop_wait_) text = std::u16string(kCancelWaitText);
  return text;
}

void TerminalExchange::BlockingPause(uint32_t ms) {
  pauses.push_back(ms);
  clock.Advance(ms);
}

void TerminalExchange::Cancel() {
  CancelProvider(results_, static_cast<int>(company_), stop_wait_);
}

void TerminalExchange::CancelAt(uint32_t tick) {
  // Replaces any earlier on_pump handler; Cancel runs on every pump from `tick` on, not just once.
  on_pump = [this, tick] {
    if (Reached(clock.TickCount(), tick)) Cancel();
  };
}

}  // namespace qz::sim
