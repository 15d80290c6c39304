// A simulated Sadad payment terminal of model 1 or model 2. It decodes the
// requests it receives with its own reading of the two dialects, records
// what it understood, and answers as the terminal does, or with a fault. Its
// answer to a message is one reply, sent as soon as the message is read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct SadadSeenRequest {
  enum class Kind { Status, Type1Purchase, Type2Purchase, Rejected };
  Kind kind = Kind::Rejected;
  std::string amount;        // as sent, padding removed
  std::string factor;        // as sent (type 1: trailing blanks removed)
  std::string persian_date;  // type 2: YYYYMMDD
  std::string time;          // type 2: hhmmss
  std::string problem;       // why a request was rejected
};

enum class SadadFault {
  None,
  Decline,         // a refusal code (decline_code)
  UnknownCode,     // a code without a row (unknown_code)
  ShortAnswer,     // the success answer cut to short_length bytes
  Garbage,         // bytes without any STX
  TerminalCancel,  // EOT in place of an answer
  NoAck,           // no acknowledgement of the status request (model 1)
};

class SimSadadTerminal : public SimTerminal {
 public:
  explicit SimSadadTerminal(int model) : model_(model) {}

  SadadFault fault = SadadFault::None;
  std::string decline_code = "51";
  std::string unknown_code = "99";
  size_t short_length = 200;
  // When not empty, the reply to the status request in place of the
  // acknowledgement (a terminal that answers something else).
  std::string status_reply;
  // Put the status acknowledgement and a line end in front of the answer.
  bool ack_before_answer = false;
  // The eleven fields of a successful answer, in answer order; the amount
  // (field 2) is taken from the request. Each is padded to its width.
  std::array<std::string, 11> fields = {"0000",    "",         "6037991234567890", "000000",
                                        "1234567", "120000",   "14030512",         "123456789012",
                                        "654321",  "12345678", "987654321098765"};

  // One request as the terminal's serial line receives it; the terminal's
  // answer, or no reply when it does not answer.
  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<SadadSeenRequest>& seen() const { return seen_; }
  // The fields of the last success answer, padded as they were sent.
  const std::array<std::string, 11>& sent_fields() const { return sent_fields_; }

  // The answer the terminal gives for a purchase of `amount` (digits).
  std::string Answer(const std::string& amount);

 private:
  SadadSeenRequest Decode(std::string_view r) const;
  std::string Reply(const SadadSeenRequest& s);

  int model_;
  std::vector<SadadSeenRequest> seen_;
  std::array<std::string, 11> sent_fields_;
};

struct TerminalOptions;
// The terminal table's factory: `model` is the POS type (1 or 2), `fault` a
// SadadFault.
std::unique_ptr<SimTerminal> MakeSadadTerminal(const TerminalOptions& options);

}  // namespace qz::sim
