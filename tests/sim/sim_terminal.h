// A simulated payment terminal, as the boxes and the simulated exchange see
// it: it reads each message that reaches its serial line with its own
// decoding and answers with what it sends back over time. A reply may be an
// acknowledgement ahead of the answer, one frame of an answer that comes in
// several, or the next step of a handshake; each carries when the terminal
// sends it, counted from the message it answers.
//
// A terminal keeps its own record of what it understood; Tally sums it up for
// benches that only count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::sim {

struct TerminalReply {
  // Milliseconds from the message's arrival to this reply leaving the
  // terminal. The replies to one message come in order of this time.
  uint32_t after_ms = 0;
  std::string bytes;
};

// What the terminal sends back for one message; empty: it stays silent.
using TerminalReplies = std::vector<TerminalReply>;

// What a terminal understood of the messages it read.
struct TerminalTally {
  std::size_t requests = 0;   // every message it read, unreadable ones included
  std::size_t purchases = 0;  // the purchase requests among them
  std::string last_amount;    // of the last purchase, digits as sent, padding removed
};

class SimTerminal {
 public:
  virtual ~SimTerminal() = default;
  // One message as the terminal's serial line receives it.
  virtual TerminalReplies Receive(std::string_view message) = 0;
  virtual TerminalTally Tally() const = 0;
};

// A terminal's replies on their way, in the order of the tick each arrives
// at (ticks of a wrapping 32-bit counter), replies of one tick in the order
// they were sent.
class RepliesInFlight {
 public:
  // The replies to a message sent at tick `now`, each arriving `delay_ms`
  // plus its own time later. Replies without bytes send nothing.
  void Add(uint32_t now, uint32_t delay_ms, TerminalReplies replies) {
    for (TerminalReply& r : replies) {
      if (r.bytes.empty()) continue;
      const uint32_t at = now + delay_ms + r.after_ms;
      auto later = std::find_if(queue_.begin(), queue_.end(),
                                [&](const Arriving& q) { return Before(at, q.at); });
      queue_.insert(later, Arriving{at, std::move(r.bytes)});
    }
  }
  // The replies that have arrived by tick `now`, in order, taken off.
  std::vector<std::string> TakeArrived(uint32_t now) {
    std::vector<std::string> out;
    while (!queue_.empty() && !Before(now, queue_.front().at)) {
      out.push_back(std::move(queue_.front().bytes));
      queue_.pop_front();
    }
    return out;
  }
  // The first reply that has arrived by tick `now`, taken off; none yet: nothing.
  std::optional<std::string> TakeFirstArrived(uint32_t now) {
    if (queue_.empty() || Before(now, queue_.front().at)) return std::nullopt;
    std::string bytes = std::move(queue_.front().bytes);
    queue_.pop_front();
    return bytes;
  }
  bool empty() const { return queue_.empty(); }

 private:
  struct Arriving {
    uint32_t at;
    std::string bytes;
  };
  static bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
  std::deque<Arriving> queue_;
};

// All the bytes of `replies`, in order.
inline std::string Joined(const TerminalReplies& replies) {
  std::string out;
  for (const TerminalReply& r : replies) out += r.bytes;
  return out;
}

}  // namespace qz::sim
