// A simulated Iran Kish payment terminal. It reads each '|' request its own
// way, records what it understood, and answers a request it could read with
// a short status line at once and, after a while, its answer record, or with
// one of its faults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct IranKishSeenRequest {
  bool readable = false;
  std::string serial, terminal, acceptor;
  std::string amount;   // as sent, leading zeros removed
  std::string problem;  // why a request was not readable
};

enum class IranKishFault {
  None,
  Decline,      // code 51
  InvalidData,  // "-100" alone
  UnknownCode,  // code 7
  ShortAnswer,  // the answer cut to 104 characters: never complete
  EmptyField,   // the RRN left empty: a run of two bars
};

class SimIranKishTerminal : public SimTerminal {
 public:
  IranKishFault fault = IranKishFault::None;
  uint32_t answer_after_ms = 1500;
  bool send_status = true;
  std::string tracking = "000123456789";
  std::string rrn = "123456789012";
  std::string date_time = "20240802102030";
  std::string card = "603799******1234";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<IranKishSeenRequest>& seen() const { return seen_; }

  // The answer record for a request.
  std::string Answer(const IranKishSeenRequest& s) const;

 private:
  std::vector<IranKishSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory, for benches in real time (it answers
// after 400 ms): `fault` is an IranKishFault.
std::unique_ptr<SimTerminal> MakeIranKishTerminal(const TerminalOptions& options);

}  // namespace qz::sim
