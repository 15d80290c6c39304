/*
 * Reads Asan "$PCBUY" lines and answers them as the terminal does. Decode checks the frame
 * (prefix, line end, '*', XOR check, trailing ",0", four fields, 14-digit date) and yields either
 * a purchase or a rejection reason. Receive records every request in seen_ and answers only
 * purchases, optionally sending a "$POSWAIT" line first. Answer builds the "$POSBUY" line from the
 * request and member fields, bending it according to the fault.
 */
#include "tests/sim/terminals/asan_terminal.h"

#include <cstdio>

#include "control/providers/asan/asan_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

AsanSeenRequest Reject(std::string why) {
  AsanSeenRequest r;
  r.problem = std::move(why);
  return r;
}

// Empty fields are kept: "a,,b" gives three fields, and an empty input gives one empty field.
std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

// Two upper-case hex digits; for example, 0x0A becomes "0A".
std::string Hex2(uint8_t v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}

AsanSeenRequest Decode(std::string_view r) {
  // The shortest frame is "$PCBUY," plus "*XX\r\n", which is 12 bytes; the body checks below still
  // reject it.
  if (r.size() < 12 || r.substr(0, 7) != "$PCBUY,") return Reject("no $PCBUY,");
  if (r.substr(r.size() - 2) != "\r\n") return Reject("no line end");
  // The '*' is five bytes from the end, followed by two check digits and CR LF.
  const size_t star = r.size() - 5;
  if (r[star] != '*') return Reject("no * before the check");
  // The check is the XOR of every byte between '$' and '*', shown in upper-case hex.
  if (Hex2(SimAsanCheck(r.substr(1, star - 1))) != r.substr(star + 1, 2))
    return Reject("bad check");
  const std::string_view body = r.substr(7, star - 7);
  // The body must end in ",0"; only what comes before it is split into fields.
  if (body.size() < 2 || body.substr(body.size() - 2) != ",0") return Reject("no ,0 before the *");
  const std::vector<std::string> f = Split(body.substr(0, body.size() - 2));
  if (f.size() != 4) return Reject("not four fields");
  // The date must be exactly 14 digits, because Answer takes its fifth to eighth digits.
  if (f[2].size() != 14 || f[2].find_first_not_of("0123456789") != std::string::npos)
    return Reject("date");
  AsanSeenRequest s;
  s.purchase = true;
  s.amount = f[0];
  s.message_id = f[1];
  s.date_time = f[2];
  s.factor = f[3];
  return s;
}

}  // namespace

uint8_t SimAsanCheck(std::string_view bytes) {
  uint8_t x = 0;
  for (char c : bytes) x ^= static_cast<uint8_t>(c);
  return x;
}

std::string SimAsanTerminal::Answer(const AsanSeenRequest& s) const {
  std::string code = "0";
  if (fault == AsanFault::Decline) code = decline_code;
  if (fault == AsanFault::UnknownCode) code = "00";
  // The answer's message number is the request's fourth (factor) field; WrongMessageId appends a
  // "9" to it.
  const std::string message_id = fault == AsanFault::WrongMessageId ? s.factor + "9" : s.factor;
  // With the date "14030512102030", substr(4, 4) gives "0512".
  std::string fields = "POSBUY," + code + "," + s.amount + "," + rrn + "," + trace + "," +
                       s.date_time.substr(4, 4) + "," + merchant + "," + terminal_id + "," + card +
                       "," + message_id + (fault == AsanFault::Unterminated ? "*" : ",*");
  // Here the check covers every byte after '$', the closing '*' included, and is placed right
  // after it.
  std::string line = "$" + fields + Hex2(SimAsanCheck(fields));
  if (fault != AsanFault::NoLineEnd) line += "\r\n";
  return line;
}

TerminalReplies SimAsanTerminal::Receive(std::string_view request) {
  const AsanSeenRequest s = Decode(request);
  seen_.push_back(s);
  if (!s.purchase) return {};
  // With status_first, the "$POSWAIT" line arrives at once and the answer follows 1500 ms later.
  if (!status_first) return {TerminalReply{0, Answer(s)}};
  return {TerminalReply{0, "$POSWAIT,*00\r\n"}, TerminalReply{kAnswerAfterEarlyLineMs, Answer(s)}};
}

TerminalTally SimAsanTerminal::Tally() const {
  TerminalTally t;
  // Rejected requests count as requests but not as purchases.
  t.requests = seen_.size();
  for (const AsanSeenRequest& s : seen_) {
    if (!s.purchase) continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeAsanTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimAsanTerminal>();
  terminal->fault = static_cast<AsanFault>(options.fault);
  return terminal;
}

const TerminalRow kAsanTerminalRow{static_cast<int>(kAsanProvider.company), &MakeAsanTerminal};

}  // namespace qz::sim
