// A simulated Asan Pardakht terminal. It reads each "$PCBUY" line with its
// own decoding (fields, XOR check, line end), records what it understood,
// and answers with a "$POSBUY" line as the terminal does, or with a fault.
// It may first send a line that is no answer (status_first), the answer
// following a moment later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct AsanSeenRequest {
  bool purchase = false;  // false: rejected
  std::string amount, message_id, date_time, factor;
  std::string problem;  // why a request was rejected
};

enum class AsanFault {
  None,
  Decline,         // the refusal code decline_code
  UnknownCode,     // a code without a row ("00")
  WrongMessageId,  // the answer carries another message number
  NoLineEnd,       // the answer's CR LF is missing
  Unterminated,    // the fields do not end in ",*"
};

class SimAsanTerminal : public SimTerminal {
 public:
  static constexpr uint32_t kAnswerAfterEarlyLineMs = 1500;

  AsanFault fault = AsanFault::None;
  std::string decline_code = "51";
  bool status_first = false;
  // The answer's fields after the code and the amount.
  std::string rrn = "123456789012", trace = "654321", merchant = "987654321",
              terminal_id = "12345678", card = "6037991234567890";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<AsanSeenRequest>& seen() const { return seen_; }
  // The answer line for a request as the terminal understood it.
  std::string Answer(const AsanSeenRequest& s) const;

 private:
  std::vector<AsanSeenRequest> seen_;
};

// The XOR of a line's bytes, as the terminal checks it.
uint8_t SimAsanCheck(std::string_view bytes);

struct TerminalOptions;
// The terminal table's factory: `fault` is an AsanFault.
std::unique_ptr<SimTerminal> MakeAsanTerminal(const TerminalOptions& options);

}  // namespace qz::sim
