#include "tests/sim/terminals/navaco_terminal.h"

#include "control/providers/navaco/navaco_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

constexpr char kEnq = 0x05;

NavacoSeenMessage Reject(std::string why) {
  NavacoSeenMessage s;
  s.problem = std::move(why);
  return s;
}

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

NavacoSeenMessage SimNavacoTerminal::Decode(std::string_view m) const {
  if (m == std::string_view(&kEnq, 1)) {
    NavacoSeenMessage s;
    s.kind = NavacoSeenMessage::Kind::Enq;
    return s;
  }
  if (!woken_) return Reject("request without an ENQ before it");
  const size_t first = m.find(';');
  const size_t second = first == std::string_view::npos ? first : m.find(';', first + 1);
  if (second == std::string_view::npos) return Reject("fewer than three texts");
  NavacoSeenMessage s;
  s.kind = NavacoSeenMessage::Kind::Purchase;
  s.amount = std::string(m.substr(0, first));
  s.merchant = std::string(m.substr(first + 1, second - first - 1));
  s.customer = std::string(m.substr(second + 1));
  if (!Digits(s.amount)) return Reject("amount not digits");
  return s;
}

std::string SimNavacoTerminal::Answer(const std::string& amount) const {
  const std::string c = fault == NavacoFault::Decline       ? "51"
                        : fault == NavacoFault::UnknownCode ? "2"
                        : fault == NavacoFault::NotANumber  ? "abc"
                                                            : code;
  std::string a = prefix;
  const std::string* parts[] = {&stan, &rrn, &amount, &terminal, &merchant, &pan, &date, &time, &c};
  for (const std::string* f : parts) {
    a += *f;
    a.push_back(';');
  }
  if (fault == NavacoFault::ShortAnswer) a.pop_back();
  a.push_back(static_cast<char>(status));
  return a;
}

TerminalReplies SimNavacoTerminal::Receive(std::string_view message) {
  NavacoSeenMessage s = Decode(message);
  seen_.push_back(s);
  switch (s.kind) {
    case NavacoSeenMessage::Kind::Enq:
      woken_ = true;
      return {};
    case NavacoSeenMessage::Kind::Purchase:
      woken_ = false;
      if (fault == NavacoFault::Silent) return {};
      return {TerminalReply{answer_after_ms, Answer(s.amount)}};
    case NavacoSeenMessage::Kind::Rejected:
      break;
  }
  return {};
}

TerminalTally SimNavacoTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const NavacoSeenMessage& s : seen_) {
    if (s.kind != NavacoSeenMessage::Kind::Purchase) continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeNavacoTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimNavacoTerminal>();
  terminal->fault = static_cast<NavacoFault>(options.fault);
  return terminal;
}

const TerminalRow kNavacoTerminalRow{static_cast<int>(kNavacoProvider.company),
                                     &MakeNavacoTerminal};

}  // namespace qz::sim
