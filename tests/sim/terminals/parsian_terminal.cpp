#include "tests/sim/terminals/parsian_terminal.h"

#include "control/providers/parsian/parsian_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

size_t Number(std::string_view s) {
  size_t v = 0;
  for (char c : s) v = v * 10 + static_cast<size_t>(c - '0');
  return v;
}

std::string Padded(size_t value, size_t digits) {
  std::string s = std::to_string(value);
  return std::string(digits > s.size() ? digits - s.size() : 0, '0') + s;
}

ParsianSeenRequest Reject(std::string why) {
  ParsianSeenRequest r;
  r.problem = std::move(why);
  return r;
}

}  // namespace

ParsianSeenRequest SimParsianTerminal::Decode(std::string_view r) const {
  if (r.size() < 9 || !Digits(r.substr(0, 4)) || Number(r.substr(0, 4)) != r.size() - 4)
    return Reject("total length");
  if (r.substr(4, 2) != "RQ") return Reject("not a request");
  if (!Digits(r.substr(6, 3)) || Number(r.substr(6, 3)) != r.size() - 9)
    return Reject("field length");
  ParsianSeenRequest s;
  size_t p = 9;
  while (p < r.size()) {
    if (p + 5 > r.size() || !Digits(r.substr(p + 2, 3))) return Reject("field header");
    const std::string tag(r.substr(p, 2));
    const size_t n = Number(r.substr(p + 2, 3));
    if (p + 5 + n > r.size()) return Reject("field runs past the request");
    s.tags.push_back(tag);
    s.fields[tag] = std::string(r.substr(p + 5, n));
    p += 5 + n;
  }
  const std::vector<std::string> order = {"PR", "AM", "CU", "R1", "R2", "T1",
                                          "T2", "SV", "SG", "AD", "PD"};
  if (s.tags != order) return Reject("fields out of order");
  if (s.fields["PD"] != "1" || !s.fields["AD"].empty()) return Reject("closing fields");
  s.ok = true;
  return s;
}

std::string SimParsianTerminal::Answer(const std::string& amount, const std::string& status) const {
  auto field = [](const std::string& tag, const std::string& value) {
    return tag + Padded(value.size(), 3) + value;
  };
  std::string body = field("RS", status) + field("SR", serial) + field("TR", trace) +
                     field("RN", rrn) + field("AM", amount) +
                     field("AF", affected.empty() ? amount : affected) + field("PN", card) +
                     field("TM", terminal_id) + field("PD", "1");
  body = "RS" + Padded(body.size(), 3) + body;
  return Padded(body.size(), 4) + body;
}

TerminalReplies SimParsianTerminal::Receive(std::string_view request) {
  seen_.push_back(Decode(request));
  const ParsianSeenRequest& s = seen_.back();
  if (!s.ok || fault == ParsianFault::Silent) return {};
  const std::string amount = s.fields.at("AM");
  std::string answer;
  switch (fault) {
    case ParsianFault::None:
      answer = Answer(amount, "00");
      break;
    case ParsianFault::Decline:
      answer = Answer(amount, decline_status);
      break;
    case ParsianFault::NoNumber:
      answer = Answer(amount, "E1");
      break;
    case ParsianFault::Incomplete:
      answer = Answer(amount, "00");
      answer.resize(answer.size() - 2);
      break;
    case ParsianFault::Silent:
      break;
  }
  return {{answer_after_ms, answer}};
}

TerminalTally SimParsianTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const ParsianSeenRequest& s : seen_) {
    if (!s.ok) continue;
    ++t.purchases;
    t.last_amount = s.fields.at("AM");
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeParsianTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimParsianTerminal>();
  terminal->fault = static_cast<ParsianFault>(options.fault);
  return terminal;
}

const TerminalRow kParsianTerminalRow{static_cast<int>(kParsianProvider.company),
                                      &MakeParsianTerminal};

}  // namespace qz::sim
