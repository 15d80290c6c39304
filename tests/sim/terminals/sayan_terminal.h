// A simulated Sayan Card payment terminal. It splits what reaches its line
// into DLE STX ... ETX DLE frames and reads each with its own decoding: the
// PING, the short acknowledgement frame, the purchase frame. It answers the
// PING with a status frame (head number 3) and a purchase with an answer
// frame (head number 7, its fields at the places the control reads them),
// or with a fault; acknowledgements are recorded, not answered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct SayanSeenFrame {
  enum class Kind { Ping, Ack, Purchase, Rejected };
  Kind kind = Kind::Rejected;
  std::string amount;   // of a purchase, as sent (padding included)
  std::string problem;  // why a frame was rejected
};

enum class SayanFault {
  None,
  Decline,       // code 51
  NoPingAnswer,  // the PING is not answered
  Silent,        // the purchase is not answered
  OtherHead,     // code 0 under head number 5: the control goes on waiting
  HighCode,      // code 250: not acknowledged, and the purchase fails
  BadCode,       // the code field not a number: the control goes on waiting
};

class SimSayanTerminal : public SimTerminal {
 public:
  SayanFault fault = SayanFault::None;
  // The answer's fields.
  std::string serial = "00012345678";  // 11 characters
  std::string trace = "123456";
  std::string batch = "00000001";          // 8 characters
  std::string date_time = "140301123045";  // YYMMDDhhmmss
  std::string approval = "A4B7C9";
  std::string card = "6037****1234";
  std::string rrn = "987654321098";
  // When each reply leaves, from the message it answers.
  uint32_t ping_answer_after_ms = 0;
  uint32_t answer_after_ms = 0;

  TerminalReplies Receive(std::string_view message) override;
  TerminalTally Tally() const override;

  const std::vector<SayanSeenFrame>& seen() const { return seen_; }
  // Messages that held the acknowledgement frame.
  size_t acknowledgements() const;

  // The answer frame with the given head number and code (three characters).
  std::string AnswerFrame(const std::string& head, const std::string& code) const;
  // The status frame that answers the PING.
  static std::string PingAnswer();

 private:
  std::vector<SayanSeenFrame> Decode(std::string_view message) const;

  std::vector<SayanSeenFrame> seen_;
  size_t messages_ = 0;
};

struct TerminalOptions;
// The terminal table's factory: `fault` a SayanFault; the model is not used.
std::unique_ptr<SimTerminal> MakeSayanTerminal(const TerminalOptions& options);

}  // namespace qz::sim
