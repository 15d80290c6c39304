// A simulated Saman Kish payment terminal. It reads the request frame with
// its own reading of the nested items, records what it understood, and
// answers as the terminal does: an acknowledgement byte at once, then, after
// the time the customer and the bank take, the answer items (or a fault).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct SamanSeenRequest {
  bool ok = false;
  std::string problem;  // why a request was rejected
  std::string amount;   // the purchase block's amount item
  // The receipt lines in order: the label's bytes and the text after ':'.
  std::vector<std::pair<std::string, std::string>> lines;
  // The fixed item's five labels and values as read.
  std::vector<std::pair<std::string, std::string>> fixed;
  std::string trailer;  // the four bytes after the counted frame
};

enum class SamanFault {
  None,
  Decline,      // a refusal code (decline_code)
  UnknownCode,  // a code without a row (unknown_code)
  AckOnly,      // the acknowledgement and nothing after it
  Silent,       // no reply at all
};

class SimSamanTerminal : public SimTerminal {
 public:
  SamanFault fault = SamanFault::None;
  uint8_t decline_code = 51;
  uint8_t unknown_code = 200;
  // When the answer leaves the terminal, from the request's arrival.
  uint32_t answer_after_ms = 1500;
  // The answer's fields (the amounts come from the request).
  std::string transaction_id = "70012345", trace = "654321", rrn = "123456789012",
              card = "6219861234567890", terminal_id = "T5551234", date_time = "14030512102030",
              batch = "17";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<SamanSeenRequest>& seen() const { return seen_; }
  // The answer items for a purchase of `amount` with response code `code`.
  std::string Answer(const std::string& amount, uint8_t code) const;

 private:
  SamanSeenRequest Decode(std::string_view r) const;
  std::vector<SamanSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory: `fault` is a SamanFault.
std::unique_ptr<SimTerminal> MakeSamanTerminal(const TerminalOptions& options);

}  // namespace qz::sim
