// A simulated Mabna Card payment terminal. It reads each request with its own
// decoding of the two layouts (told apart by their closing bytes), records
// what it understood, acknowledges it with a lone 'r' and later answers with
// its fixed-width record behind a zero byte, or with a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct MabnaSeenRequest {
  enum class Kind { Layout310, OlderLayout, Rejected };
  Kind kind = Kind::Rejected;
  std::string type_code;                // empty when the request carried none
  std::string terminal, amount, trans;  // as sent, padding kept
  std::string text;                     // layout 310: the 24 bytes as sent
  std::string data_block;               // older layout: the block, read back to its stored order
  std::string problem;                  // why a request was rejected
};

enum class MabnaFault {
  None,
  Decline,           // switch code 51
  ApplicationError,  // application code 08, whatever the switch code
  UnknownSwitch,     // switch code 02, without a row: the control goes on waiting
  NotANumber,        // switch code "x1"
  RawText,           // an answer that does not begin with the zero byte
  ShortRecord,       // a record of 97 bytes: the control goes on waiting
  Silent,            // the acknowledgement and no answer
};

class SimMabnaTerminal : public SimTerminal {
 public:
  MabnaFault fault = MabnaFault::None;
  // The acknowledgement 'r' goes out at once; the answer this long after
  // the request.
  uint32_t answer_after_ms = 400;
  // The answer's record begins with 'r' as well.
  bool r_before_record = false;
  // When not 0, the answer is cut to this many bytes (an 'r' before it
  // not counted).
  size_t record_size = 0;
  // The record's fields that do not come from the request.
  std::string application_name = "POS APP 0001", pan = "6104337812345678   ", time = "102030",
              date = "14030512", trace = "123456789012", approval = "654321",
              serial = "PS0000012345";
  std::string raw_text = "POS BUSY";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<MabnaSeenRequest>& seen() const { return seen_; }

  // The answer the terminal gives to a request it read: the zero byte, the
  // record, and one closing byte.
  std::string Answer(const MabnaSeenRequest& s) const;

 private:
  MabnaSeenRequest Decode(std::string_view r) const;

  std::vector<MabnaSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory: `fault` a MabnaFault; the model is not used.
std::unique_ptr<SimTerminal> MakeMabnaTerminal(const TerminalOptions& options);

}  // namespace qz::sim
