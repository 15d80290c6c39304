// A simulated NavaCo payment terminal. It reads the ENQ byte that wakes it
// and the purchase request that follows (amount, merchant text and customer
// text separated by semicolons) with its own decoding, records both, and
// answers a purchase with its ten semicolon-separated fields, or with a
// fault. A request that comes without an ENQ before it is not answered.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct NavacoSeenMessage {
  enum class Kind { Enq, Purchase, Rejected };
  Kind kind = Kind::Rejected;
  std::string amount, merchant, customer;  // of a purchase, as sent
  std::string problem;                     // why a message was rejected
};

enum class NavacoFault {
  None,
  Decline,      // the code 51
  UnknownCode,  // a code without a row (2): the control goes on waiting
  NotANumber,   // the code field "abc"
  ShortAnswer,  // the answer with one semicolon fewer
  Silent,       // no answer to the purchase
};

class SimNavacoTerminal : public SimTerminal {
 public:
  NavacoFault fault = NavacoFault::None;
  // Letters the terminal sends ahead of its answer ("ACK").
  std::string prefix;
  // The answer's fields 1, 2 and 4 to 8 (STAN, RRN, Terminal, Merchant,
  // PAN, Dat, Tim; field 3 is the amount of the request), the code and the
  // status value (0 to 9, sent as the raw byte).
  std::string stan = "123456", rrn = "987654321098", terminal = "T0012345", merchant = "M00098765",
              pan = "603799******1234", date = "1403/05/12", time = "10:20:30";
  std::string code = "0";
  uint8_t status = 1;
  // When the answer leaves, from the request.
  uint32_t answer_after_ms = 0;

  TerminalReplies Receive(std::string_view message) override;
  TerminalTally Tally() const override;

  const std::vector<NavacoSeenMessage>& seen() const { return seen_; }

  // The answer the terminal gives for a purchase of `amount`.
  std::string Answer(const std::string& amount) const;

 private:
  NavacoSeenMessage Decode(std::string_view m) const;

  std::vector<NavacoSeenMessage> seen_;
  bool woken_ = false;
};

struct TerminalOptions;
// The terminal table's factory: `fault` a NavacoFault; the model is not used.
std::unique_ptr<SimTerminal> MakeNavacoTerminal(const TerminalOptions& options);

}  // namespace qz::sim
