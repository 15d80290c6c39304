#include "tests/sim/terminals/irankish_terminal.h"

#include "control/providers/irankish/irankish_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t bar = s.find('|');
    out.push_back(s.substr(0, bar));
    if (bar == std::string_view::npos) return out;
    s.remove_prefix(bar + 1);
  }
}

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

IranKishSeenRequest Unreadable(std::string why) {
  IranKishSeenRequest r;
  r.problem = std::move(why);
  return r;
}

IranKishSeenRequest Decode(std::string_view r) {
  const std::vector<std::string_view> p = Split(r);
  if (p.size() != 25) return Unreadable("not 25 fields");
  if (p[0].substr(0, 2) != "00") return Unreadable("does not start with 00");
  if (p[1] != "15" || p[4] != "0") return Unreadable("fixed fields 2 and 5");
  if (p[5].size() < 12 || !Digits(p[5])) return Unreadable("amount field");
  if (p[6] != std::string(18, '0')) return Unreadable("field 7");
  static constexpr std::string_view kFixed[] = {"01", "0", "01", "0", "00", "0", "00"};
  for (size_t i = 0; i < std::size(kFixed); ++i)
    if (p[7 + i] != kFixed[i]) return Unreadable("fields 8 to 14");
  if (p[14] != std::string(20, '0') || p[15] != std::string(20, '0'))
    return Unreadable("fields 15 and 16");
  for (size_t i = 16; i < 25; ++i)
    if (p[i] != ((i % 2 == 0) ? "00" : "")) return Unreadable("closing fields");
  IranKishSeenRequest s;
  s.readable = true;
  s.serial = std::string(p[0].substr(2));
  s.acceptor = std::string(p[2]);
  s.terminal = std::string(p[3]);
  const size_t first = p[5].find_first_not_of('0');
  s.amount = first == std::string_view::npos ? "0" : std::string(p[5].substr(first));
  return s;
}

}  // namespace

std::string SimIranKishTerminal::Answer(const IranKishSeenRequest& s) const {
  if (fault == IranKishFault::InvalidData) return "-100|";
  std::string code = "00";
  if (fault == IranKishFault::Decline) code = "51";
  if (fault == IranKishFault::UnknownCode) code = "7";
  std::string amount = s.amount;
  if (amount.size() < 12) amount.insert(0, 12 - amount.size(), '0');
  const std::string fields[9] = {tracking,   fault == IranKishFault::EmptyField ? "" : rrn,
                                 code,       s.serial,
                                 date_time,  amount,
                                 s.acceptor, s.terminal,
                                 card};
  std::string a;
  for (size_t i = 0; i < 9; ++i) a += fields[i] + "|";
  // The record closes with a reserved field.
  a += std::string(40, '0');
  if (fault == IranKishFault::ShortAnswer && a.size() > 104) a.resize(104);
  return a;
}

TerminalReplies SimIranKishTerminal::Receive(std::string_view request) {
  IranKishSeenRequest s = Decode(request);
  seen_.push_back(s);
  if (!s.readable) return {};
  TerminalReplies replies;
  if (send_status) replies.push_back({0, "00|WAIT"});
  replies.push_back({answer_after_ms, Answer(s)});
  return replies;
}

TerminalTally SimIranKishTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const IranKishSeenRequest& s : seen_) {
    if (!s.readable) continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeIranKishTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimIranKishTerminal>();
  terminal->fault = static_cast<IranKishFault>(options.fault);
  // Benches in real time: the terminal is quick with its bank.
  terminal->answer_after_ms = 400;
  return terminal;
}

const TerminalRow kIranKishTerminalRow{static_cast<int>(kIranKishProvider.company),
                                       &MakeIranKishTerminal};

}  // namespace qz::sim
