#include "tests/sim/terminals/fanava_terminal.h"

#include "control/providers/fanava/fanava_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

constexpr char kMark = static_cast<char>(0xCF);
constexpr int kPrintId = 0x0B;

FanavaSeenRequest Reject(std::string why) {
  FanavaSeenRequest r;
  r.problem = std::move(why);
  return r;
}

}  // namespace

FanavaSeenRequest SimFanavaTerminal::Decode(std::string_view r) const {
  if (r.size() < 6 || r.substr(0, 3) != "@@@" || r.substr(r.size() - 3) != "@@@")
    return Reject("markers");
  const std::string_view body = r.substr(3, r.size() - 6);
  FanavaSeenRequest s;
  size_t p = 0;
  while (p < body.size()) {
    if (p + 3 > body.size() || body[p + 1] != kMark) return Reject("field header");
    const int id = static_cast<uint8_t>(body[p]);
    size_t n = static_cast<uint8_t>(body[p + 2]);
    size_t at = p + 3;
    if (id == kPrintId) {  // its length in two bytes, low byte first
      if (p + 4 > body.size()) return Reject("print field header");
      n += static_cast<size_t>(static_cast<uint8_t>(body[p + 3])) << 8;
      at = p + 4;
    }
    if (at + n > body.size()) return Reject("field runs past the frame");
    s.ids.push_back(id);
    s.fields[id] = std::string(body.substr(at, n));
    p = at + n;
  }
  if (s.ids != std::vector<int>{0x02, kPrintId, 0x10, 0x11}) return Reject("fields");
  if (s.fields[0x10] != "\x01" || s.fields[0x11] != std::string(1, '\0'))
    return Reject("closing fields");
  const std::string& block = s.fields[kPrintId];
  if (block.size() != 71 || block[24] != '\n' || block[46] != '\n') return Reject("print block");
  s.additional = block.substr(0, 24);
  s.label_line = block.substr(25, 21);
  s.factor = block.substr(47, 24);
  s.ok = true;
  return s;
}

std::string SimFanavaTerminal::Answer(const std::string& amount, uint8_t action, uint8_t response,
                                      bool with_codes) const {
  std::string a = "@@@";
  auto field = [&a](int id, const std::string& v) {
    a.push_back(static_cast<char>(id));
    a.push_back(kMark);
    a.push_back(static_cast<char>(v.size()));
    a += v;
  };
  field(1, rrn);
  if (with_codes) field(7, std::string{static_cast<char>(action), static_cast<char>(response)});
  field(2, amount);
  field(3, terminal_id);
  field(5, trace);
  field(8, card);
  field(13, date_time);
  return a + "@@@";
}

TerminalReplies SimFanavaTerminal::Receive(std::string_view request) {
  seen_.push_back(Decode(request));
  const FanavaSeenRequest& s = seen_.back();
  if (!s.ok || fault == FanavaFault::Silent) return {};
  const std::string& amount = s.fields.at(0x02);
  std::string answer;
  switch (fault) {
    case FanavaFault::None:
      answer = Answer(amount, 1, 0);
      break;
    case FanavaFault::Decline:
      answer = Answer(amount, 4, decline_response);
      break;
    case FanavaFault::NoCodes:
      answer = Answer(amount, 0, 0, false);
      break;
    case FanavaFault::Silent:
      break;
  }
  return {{answer_after_ms, answer}};
}

TerminalTally SimFanavaTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const FanavaSeenRequest& s : seen_) {
    if (!s.ok) continue;
    ++t.purchases;
    t.last_amount = s.fields.at(0x02);
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeFanavaTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimFanavaTerminal>();
  terminal->fault = static_cast<FanavaFault>(options.fault);
  return terminal;
}

const TerminalRow kFanavaTerminalRow{static_cast<int>(kFanavaProvider.company),
                                     &MakeFanavaTerminal};

}  // namespace qz::sim
