// A simulated Fan Ava payment terminal. It reads the request frame with its
// own reading of the fields, records what it understood, and answers after
// the time the customer and the bank take with an answer frame (or a fault).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct FanavaSeenRequest {
  bool ok = false;
  std::string problem;                // why a request was rejected
  std::vector<int> ids;               // the field ids in the order they came
  std::map<int, std::string> fields;  // by id
  // The print field's block, split: the additional text, the invoice
  // label line and the invoice number (each as sent, blanks included).
  std::string additional, label_line, factor;
};

enum class FanavaFault {
  None,
  Decline,  // action 4 with a refusal response code (decline_response)
  NoCodes,  // an answer without its codes field
  Silent,   // no answer at all
};

class SimFanavaTerminal : public SimTerminal {
 public:
  FanavaFault fault = FanavaFault::None;
  uint8_t decline_response = 202;
  uint32_t answer_after_ms = 1500;
  std::string rrn = "432109876543", terminal_id = "FA778899", trace = "112233",
              card = "5041721234567890", date_time = "14030512102030";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<FanavaSeenRequest>& seen() const { return seen_; }
  // The answer frame for `amount` with the action and response codes (or
  // without the codes field).
  std::string Answer(const std::string& amount, uint8_t action, uint8_t response,
                     bool with_codes = true) const;

 private:
  FanavaSeenRequest Decode(std::string_view r) const;
  std::vector<FanavaSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory: `fault` is a FanavaFault.
std::unique_ptr<SimTerminal> MakeFanavaTerminal(const TerminalOptions& options);

}  // namespace qz::sim
