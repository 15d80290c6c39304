// A simulated Behpardakht Mellat terminal speaking protocol 1 or protocol 3.
// It decodes what it receives with its own reading of the protocol (its own
// CRC-16/ARC, its own BCD), records what it understood, and answers as the
// terminal does, or with a fault: protocol 1 answers the ready query at once
// and the purchase with one fixed-position text; protocol 3 answers the
// purchase with a tagged frame. Either may first send an early frame that
// is no result (status_first), the answer following a moment later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct BehpardakhtSeenRequest {
  enum class Kind { ReadyQuery, Purchase1, Purchase3, Rejected };
  Kind kind = Kind::Rejected;
  std::string amount;      // digits as sent, padding (protocol 3: leading zeros) removed
  std::string request_no;  // protocol 1, padding removed
  std::string message;     // protocol 1, padding removed
  std::string problem;     // why a request was rejected
};

enum class BehpardakhtFault {
  None,
  Decline,         // the refusal code decline_code
  UnknownCode,     // a code without a row (protocol 1 "7Z", protocol 3 "XY")
  ShortAnswer,     // the answer cut short of its length field
  Garbage,         // bytes whose length field is no number
  NoAck,           // protocol 1: the ready query is not answered
  NoCode,          // protocol 3: an answer without a code field
  TerminalCancel,  // the code FU: the cardholder cancelled
};

class SimBehpardakhtTerminal : public SimTerminal {
 public:
  explicit SimBehpardakhtTerminal(int protocol) : protocol_(protocol == 1 ? 1 : 3) {}

  // How long after an early frame the answer follows.
  static constexpr uint32_t kAnswerAfterEarlyFrameMs = 1500;

  BehpardakhtFault fault = BehpardakhtFault::None;
  std::string decline_code = "51";
  // An early frame before the answer: protocol 1 the answer's first 40
  // bytes, protocol 3 a frame that carries no code.
  bool status_first = false;
  // Protocol 1: what it answers to the ready query (a frame with the code OK).
  std::string ready_reply = "0006OK";

  // The answer's fields, as the terminal fills them.
  std::string serial = "123456";           // 6 digits
  std::string rrn = "123456789012";        // 12 digits
  std::string terminal_id = "12345678";    // 8 digits
  std::string date = "1403/05/12";         // protocol 1: 10 characters
  std::string time = "10:20";              // protocol 1: 5 characters
  std::string card = "60371234";           // protocol 1: first 4 and last 4 digits
  std::string account = "01234567890123";  // 14 digits

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<BehpardakhtSeenRequest>& seen() const { return seen_; }
  int protocol() const { return protocol_; }

  // The answer the terminal gives for a purchase of `amount` (digits, as
  // sent: protocol 3 the BCD bytes' digits).
  std::string Answer1(const std::string& amount) const;
  std::string Answer3(const std::string& amount_bcd) const;

 private:
  BehpardakhtSeenRequest Decode(std::string_view r, std::string* amount_bcd) const;
  BehpardakhtSeenRequest Decode1(std::string_view r) const;
  BehpardakhtSeenRequest Decode3(std::string_view r, std::string* amount_bcd) const;

  int protocol_;
  std::vector<BehpardakhtSeenRequest> seen_;
};

// Protocol 3's frame checks and fields, as the terminal reads and writes them.
uint16_t SimCrc16Arc(std::string_view bytes);

struct TerminalOptions;
// The terminal table's factory: `model` is the protocol (1, else 3), `fault`
// a BehpardakhtFault.
std::unique_ptr<SimTerminal> MakeBehpardakhtTerminal(const TerminalOptions& options);

}  // namespace qz::sim
