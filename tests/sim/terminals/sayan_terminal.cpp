/*
 * Simulates the Sayan terminal's line by splitting each message into framed pieces, reading each
 * piece as an acknowledgement, a PING, a purchase or a rejected frame, and answering according to
 * the chosen fault. Receive calls Decode, which calls ReadFrame for each frame. Every decoded
 * frame is appended to seen_, which persists across messages and is what Tally and
 * acknowledgements count. MakeSayanTerminal is the factory, and kSayanTerminalRow puts it in the
 * terminal table under the provider's company number during static initialisation.
 */
#include "tests/sim/terminals/sayan_terminal.h"

#include "control/providers/sayan/sayan_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

const std::string kOpen = "\x10\x02", kClose = "\x03\x10";

SayanSeenFrame Reject(std::string why) {
  SayanSeenFrame f;
  f.problem = std::move(why);
  return f;
}

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

SayanSeenFrame ReadFrame(std::string_view f) {
  // f: between the opening and the closing.
  if (f == "1") return SayanSeenFrame{SayanSeenFrame::Kind::Ack, {}, {}};
  // Every frame other than the acknowledgement must start with a four-digit length field, so a
  // frame shorter than four characters is rejected here.
  if (f.size() < 4 || !Digits(f.substr(0, 4))) return Reject("no length");
  const std::string_view length = f.substr(0, 4), body = f.substr(4);
  // The PING body is matched exactly, so any extra character makes it an unknown frame.
  if (body == "00010700000004PING") {
    if (length != "0018") return Reject("PING length");
    return SayanSeenFrame{SayanSeenFrame::Kind::Ping, {}, {}};
  }
  constexpr std::string_view kHead = "000200031000060000000004100012";
  if (body.substr(0, kHead.size()) != kHead) return Reject("unknown frame");
  // The length field stays 0042 however long the amount is: the frame is
  // read to its closing.
  if (length != "0042") return Reject("purchase length");
  const std::string_view amount = body.substr(kHead.size());
  // The amount must be at least twelve digits: "000000015000" passes, while "15000" is rejected as
  // "amount".
  if (amount.size() < 12 || !Digits(amount)) return Reject("amount");
  SayanSeenFrame p{SayanSeenFrame::Kind::Purchase, {}, {}};
  p.amount = std::string(amount);
  return p;
}

}  // namespace

std::vector<SayanSeenFrame> SimSayanTerminal::Decode(std::string_view m) const {
  std::vector<SayanSeenFrame> frames;
  while (!m.empty()) {
    // Decoding stops at the first malformed frame; the frames already read are kept, and the rest
    // of the message is dropped after one Rejected entry.
    if (m.substr(0, 2) != kOpen) {
      frames.push_back(Reject("no DLE STX"));
      break;
    }
    // The search starts after the opening marker so that the closing marker can never overlap it.
    const size_t close = m.find(kClose, 2);
    if (close == std::string_view::npos) {
      frames.push_back(Reject("no ETX DLE"));
      break;
    }
    frames.push_back(ReadFrame(m.substr(2, close - 2)));
    // Skipping close + 2 drops the closing marker too, so two frames sent back to back yield two
    // entries.
    m.remove_prefix(close + 2);
  }
  return frames;
}

std::string SimSayanTerminal::PingAnswer() {
  return kOpen + "003" + "0001070000PONG" + "000" + kClose;
}

std::string SimSayanTerminal::AnswerFrame(const std::string& head, const std::string& code) const {
  // Head, serial, trace length and trace, batch, date and time, approval,
  // then the card and the RRN each behind a "00".
  std::string n = std::to_string(trace.size());
  // The trace length is written as two digits, so trace "123456" gives "06".
  if (n.size() < 2) n.insert(n.begin(), '0');
  std::string k = std::to_string(rrn.size());
  if (k.size() < 2) k.insert(k.begin(), '0');
  return kOpen + head + serial + n + trace + batch + date_time + approval + "00" + card + "00" + k +
         rrn + code + kClose;
}

TerminalReplies SimSayanTerminal::Receive(std::string_view message) {
  ++messages_;
  TerminalReplies replies;
  for (const SayanSeenFrame& f : Decode(message)) {
    seen_.push_back(f);
    // A PING answer and a purchase answer can both come from one message, in frame order.
    if (f.kind == SayanSeenFrame::Kind::Ping && fault != SayanFault::NoPingAnswer)
      replies.push_back({ping_answer_after_ms, PingAnswer()});
    // Acknowledgements and rejected frames are recorded but never answered.
    if (f.kind != SayanSeenFrame::Kind::Purchase || fault == SayanFault::Silent) continue;
    std::string head = "007", code = "000";
    // Only one fault is set at a time, so at most one of these changes the default head "007" or
    // code "000".
    if (fault == SayanFault::Decline) code = "051";
    if (fault == SayanFault::OtherHead) head = "005";
    if (fault == SayanFault::HighCode) code = "250";
    if (fault == SayanFault::BadCode) code = "0X0";
    replies.push_back({answer_after_ms, AnswerFrame(head, code)});
  }
  return replies;
}

size_t SimSayanTerminal::acknowledgements() const {
  size_t n = 0;
  for (const SayanSeenFrame& f : seen_) n += f.kind == SayanSeenFrame::Kind::Ack;
  return n;
}

TerminalTally SimSayanTerminal::Tally() const {
  TerminalTally t;
  t.requests = messages_;
  for (const SayanSeenFrame& f : seen_) {
    if (f.kind != SayanSeenFrame::Kind::Purchase) continue;
    ++t.purchases;
    // Leading zeros are stripped: "000000015000" becomes "15000", and an all-zero amount gives
    // "0". The last purchase seen wins.
    const size_t first = f.amount.find_first_not_of('0');
    t.last_amount = first == std::string::npos ? "0" : f.amount.substr(first);
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeSayanTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimSayanTerminal>();
  terminal->fault = static_cast<SayanFault>(options.fault);
  return terminal;
}

// This static object registers the factory before main runs.
const TerminalRow kSayanTerminalRow{static_cast<int>(kSayanProvider.company), &MakeSayanTerminal};

}  // namespace qz::sim
