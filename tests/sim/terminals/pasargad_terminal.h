// A simulated Pasargad payment terminal. It reads each request frame its own
// way (length, type header, zero bytes, FS-separated body, digest checked),
// records what it understood, and answers a request it could read after a
// while with a transaction answer, or with one of its faults. Before the
// answer it may send a progress message of a code the control does not act
// on, as the terminal does while it talks to its bank.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct PasargadSeenRequest {
  enum class Kind { Transaction, Inquiry, Unknown, Rejected };
  Kind kind = Kind::Rejected;
  int type = -1;                    // Transaction_Type or Estelam_Type; -1 for Unknown
  std::array<std::string, 6> body;  // the six fields as sent
  std::string problem;              // why a request was rejected
  std::string raw;                  // the bytes as they arrived
};

enum class PasargadFault {
  None,
  Decline,      // status 051
  InvalidData,  // message code 0x0177
  Cancelled,    // message code 0x0363
  ShortAnswer,  // the answer without its last bytes: never complete
  OtherCode,    // only messages of a code the control does not act on
};

class SimPasargadTerminal : public SimTerminal {
 public:
  PasargadFault fault = PasargadFault::None;
  // When the progress message and the answer leave the terminal, counted
  // from the request.
  uint32_t progress_after_ms = 0;
  uint32_t answer_after_ms = 1500;
  bool send_progress = true;
  // The answer's fields besides the request number, status and amount, which
  // come from the request and the fault.
  std::string card = "603799******1234";
  std::string serial = "00042";
  std::string date_time = "14030512103";
  std::string rrn = "123456789012345";
  std::string terminal_number = "12345678";
  std::string market_id = "1234567890123456";
  std::string software = "PSG1.0";
  std::string unique_serial = "98765";

  TerminalReplies Receive(std::string_view request) override;
  TerminalTally Tally() const override;

  const std::vector<PasargadSeenRequest>& seen() const { return seen_; }

  // A whole answer frame: message code, body, the digest of all before it.
  static std::string Frame(uint16_t code, std::string_view body);
  // The transaction answer for a request number, status and amount.
  std::string TransactionAnswer(const std::string& request_no, const std::string& status,
                                const std::string& amount) const;

 private:
  PasargadSeenRequest Decode(std::string_view r) const;

  std::vector<PasargadSeenRequest> seen_;
};

struct TerminalOptions;
// The terminal table's factory, for benches in real time (it answers
// after 400 ms): `fault` is a PasargadFault.
std::unique_ptr<SimTerminal> MakePasargadTerminal(const TerminalOptions& options);

}  // namespace qz::sim
