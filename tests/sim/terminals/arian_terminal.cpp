/*
 * Decodes the two Arian request forms and builds the terminal's replies. Receive decodes each
 * message, records it in seen_, and replies by kind. The handshake sets ready_, and a second-form
 * purchase is accepted only while it is set. Either purchase form clears it, so every second-form
 * purchase needs its own handshake. Answer builds the "@@PNA@@" reply from the member fields, the
 * request's amount and the fault.
 */
#include "tests/sim/terminals/arian_terminal.h"

#include "control/providers/arian/arian_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

ArianSeenRequest Reject(std::string why) {
  ArianSeenRequest r;
  r.problem = std::move(why);
  return r;
}

// Unlike a plain digit test, an empty string fails here, so an empty amount is rejected.
bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Two-digit length, then the value: "12345678" becomes "0812345678", and an empty value becomes
// "00".
std::string Field(const std::string& value) {
  std::string n = std::to_string(value.size());
  if (n.size() < 2) n.insert(n.begin(), '0');
  return n + value;
}

// The ten fields of the first form; false when they do not read as ten
// two-digit lengths and their values, to the end.
bool ReadFields(std::string_view m, std::vector<std::string>& fields) {
  while (!m.empty()) {
    // Each field is two length digits and then that many bytes; for example, "011" reads as the
    // field "1". A length running past the end fails the whole form.
    if (m.size() < 2 || !Digits(m.substr(0, 2))) return false;
    const size_t n = static_cast<size_t>(std::stoi(std::string(m.substr(0, 2))));
    if (m.size() < 2 + n) return false;
    fields.emplace_back(m.substr(2, n));
    m.remove_prefix(2 + n);
  }
  return fields.size() == 10;
}

}  // namespace

ArianSeenRequest SimArianTerminal::Decode(std::string_view m) const {
  // This test must come first, because "@@@START@@@" also has the "@@@…@@@" shape of the second
  // form.
  if (m == "@@@START@@@") return ArianSeenRequest{ArianSeenRequest::Kind::Handshake, {}, {}, {}};
  if (m.substr(0, 7) == "@@PNA@@") {
    std::vector<std::string> f;
    if (!ReadFields(m.substr(7), f)) return Reject("first form: fields");
    // Only fields 2 (amount) and 4 (message) are free; every other field must have its fixed value
    // or be empty.
    if (f[0] != "1" || !f[1].empty() || !f[3].empty() || f[5] != "00" || !f[6].empty() ||
        !f[7].empty() || !f[8].empty() || f[9] != "1")
      return Reject("first form: fixed fields");
    if (!Digits(f[2])) return Reject("amount");
    ArianSeenRequest r{ArianSeenRequest::Kind::Form1, {}, {}, {}};
    r.amount = f[2];
    r.message = f[4];
    return r;
  }
  // The second form is "@@@", then fields each made of an id byte, 0xCF, a length byte and the
  // value, then "@@@".
  if (m.size() >= 6 && m.substr(0, 3) == "@@@" && m.substr(m.size() - 3) == "@@@") {
    if (!ready_) return Reject("second form without the handshake");
    std::string_view body = m.substr(3, m.size() - 6);
    std::vector<std::pair<uint8_t, std::string>> fields;
    while (!body.empty()) {
      // A field needs at least its three header bytes, and the second must be 0xCF.
      if (body.size() < 3 || static_cast<uint8_t>(body[1]) != 0xCF)
        return Reject("second form: field");
      const size_t n = static_cast<uint8_t>(body[2]);
      if (body.size() < 3 + n) return Reject("second form: length");
      fields.emplace_back(static_cast<uint8_t>(body[0]), std::string(body.substr(3, n)));
      body.remove_prefix(3 + n);
    }
    // Exactly two fields: id 1 with the value "1", then id 2 holding the amount.
    if (fields.size() != 2 || fields[0] != std::pair<uint8_t, std::string>{1, "1"} ||
        fields[1].first != 2)
      return Reject("second form: fields");
    if (!Digits(fields[1].second)) return Reject("amount");
    ArianSeenRequest r{ArianSeenRequest::Kind::Form2, {}, {}, {}};
    r.amount = fields[1].second;
    return r;
  }
  return Reject("unknown request");
}

std::string SimArianTerminal::Answer(const std::string& amount) const {
  // UserCancel forces action "1" and response "99". Decline and UnknownCode change only the
  // response and keep the `action` member.
  const std::string a = fault == ArianFault::UserCancel ? "1" : action;
  const std::string r = fault == ArianFault::Decline       ? "51"
                        : fault == ArianFault::UnknownCode ? "45"
                        : fault == ArianFault::UserCancel  ? "99"
                                                           : response;
  std::string out = "@@PNA@@";
  // The first seven fields, in order: terminal id, transaction terminal, RRN, the request's
  // amount, action, response and card.
  const std::string* first_seven[] = {&terminal_id, &transaction_terminal, &rrn, &amount, &a, &r,
                                      &card};
  for (const std::string* f : first_seven) out += Field(*f);
  // ShortAnswer leaves out the date, the empty field and the closing "1", giving seven fields
  // instead of ten.
  if (fault != ArianFault::ShortAnswer) out += Field(date_time) + Field("") + Field("1");
  // Every answer ends with the single byte 0x03.
  return out + "\x03";
}

TerminalReplies SimArianTerminal::Receive(std::string_view message) {
  ArianSeenRequest s = Decode(message);
  seen_.push_back(s);
  switch (s.kind) {
    case ArianSeenRequest::Kind::Handshake:
      // ready_ is set even when NoHandshakeReply suppresses the reply.
      ready_ = true;
      if (fault == ArianFault::NoHandshakeReply) return {};
      return {TerminalReply{0, std::string(kReady)}};
    case ArianSeenRequest::Kind::Form1:
    case ArianSeenRequest::Kind::Form2:
      // A purchase of either form clears ready_, even when the terminal then stays silent.
      ready_ = false;
      if (fault == ArianFault::Silent) return {};
      return {TerminalReply{answer_after_ms, Answer(s.amount)}};
    // A rejected request stays in seen_ with its problem text, and nothing is sent back.
    case ArianSeenRequest::Kind::Rejected:
      break;
  }
  return {};
}

TerminalTally SimArianTerminal::Tally() const {
  TerminalTally t;
  // Counts every request, rejected ones included; last_amount is the amount of the last purchase
  // seen.
  t.requests = seen_.size();
  for (const ArianSeenRequest& s : seen_) {
    if (s.kind != ArianSeenRequest::Kind::Form1 && s.kind != ArianSeenRequest::Kind::Form2)
      continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeArianTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimArianTerminal>();
  // The option's fault number is cast to ArianFault unchecked, so it must match the enum's order.
  terminal->fault = static_cast<ArianFault>(options.fault);
  return terminal;
}

const TerminalRow kArianTerminalRow{static_cast<int>(kArianProvider.company), &MakeArianTerminal};

}  // namespace qz::sim
