// A simulated Pardakht Novin Arian payment terminal. It reads both request
// forms with its own decoding: the "@@PNA@@" text of ten length-and-value
// fields, and the handshake "@@@START@@@" followed by the binary frame of
// id, 0xCF, length and value fields. It answers the handshake with a ready
// text and a purchase with an "@@PNA@@" answer (action and response codes
// in its fifth and sixth fields, one closing byte after the last), or with
// a fault.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct ArianSeenRequest {
  enum class Kind { Form1, Handshake, Form2, Rejected };
  Kind kind = Kind::Rejected;
  std::string amount, message;  // of a purchase, as sent
  std::string problem;          // why a request was rejected
};

enum class ArianFault {
  None,
  Decline,           // action 2, response 51
  UnknownCode,       // action 2, response 45 (no row): the control waits on
  UserCancel,        // action 1, response 99
  NoHandshakeReply,  // the handshake is not answered
  Silent,            // the purchase is not answered
  ShortAnswer,       // an answer of seven fields: nothing is stored
};

class SimArianTerminal : public SimTerminal {
 public:
  ArianFault fault = ArianFault::None;
  // The answer's fields besides the amount (taken from the request).
  std::string terminal_id = "12345678", transaction_terminal = "000123", rrn = "123456789012",
              card = "603799******7890", date_time = "14030512102030";
  std::string action = "2", response = "00";
  uint32_t answer_after_ms = 0;

  TerminalReplies Receive(std::string_view message) override;
  TerminalTally Tally() const override;

  const std::vector<ArianSeenRequest>& seen() const { return seen_; }

  // The answer the terminal gives for a purchase of `amount`.
  std::string Answer(const std::string& amount) const;
  static constexpr std::string_view kReady = "@@@READY@@@";

 private:
  ArianSeenRequest Decode(std::string_view m) const;

  std::vector<ArianSeenRequest> seen_;
  bool ready_ = false;
};

struct TerminalOptions;
// The terminal table's factory: `fault` an ArianFault; the model is not used.
std::unique_ptr<SimTerminal> MakeArianTerminal(const TerminalOptions& options);

}  // namespace qz::sim
