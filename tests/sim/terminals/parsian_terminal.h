// A simulated Parsian payment terminal. It reads the request text with its
// own reading of the lengths and fields, records what it understood, and
// answers after the time the customer and the bank take with an answer text
// (or a fault).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct ParsianSeenRequest {
  bool ok = false;
  std::string problem;                        // why a request was rejected
  std::vector<std::string> tags;              // in the order they came
  std::map<std::string, std::string> fields;  // by tag
};

enum class ParsianFault {
  None,
  Decline,     // a refusal status (decline_status)
  Incomplete,  // the answer's last bytes never come
  NoNumber,    // a status that is not a number
  Silent,      // no answer at all
};

class SimParsianTerminal : public SimTerminal {
 public:
  ParsianFault fault = ParsianFault::None;
  std::string decline_status = "51";
  uint32_t answer_after_ms = 1500;
  // The answer's fields besides the amount (taken from the request).
  std::string serial = "000123", trace = "456789", rrn = "987654321012", card = "6221061234567890",
              terminal_id = "PT001122", affected = "";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<ParsianSeenRequest>& seen() const { return seen_; }
  // The answer text for a purchase of `amount` with status `status`.
  std::string Answer(const std::string& amount, const std::string& status) const;

 private:
  ParsianSeenRequest Decode(std::string_view r) const;
  std::vector<ParsianSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory: `fault` is a ParsianFault.
std::unique_ptr<SimTerminal> MakeParsianTerminal(const TerminalOptions& options);

}  // namespace qz::sim
