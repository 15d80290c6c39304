/*
 * Simulates a Saman terminal that reads a nested tag-length-value request. Decode checks the outer
 * frame, takes the amount and receipt lines from the purchase block, and checks that the second
 * block repeats the amount and holds the fixed entries. Receive stores every decoded request in
 * seen_ and, for a valid one, replies with an acknowledgement byte at once, then with the items
 * built by Answer after answer_after_ms unless the fault says otherwise. Tally counts only the
 * requests marked ok.
 */
#include "tests/sim/terminals/saman_terminal.h"

#include <optional>

#include "control/providers/saman/saman_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

struct Tlv {
  uint8_t tag;
  std::string value;
};

// Splits `s` into items of a tag, a one-byte length and the value; nothing
// when an item runs past the end.
std::optional<std::vector<Tlv>> Items(std::string_view s) {
  // Every length is one byte, so a value holds at most 255 bytes. An empty input gives an empty
  // list rather than nothing, and 81 02 '1' '2' gives one item with tag 0x81 and value "12".
  std::vector<Tlv> out;
  size_t i = 0;
  while (i < s.size()) {
    if (i + 2 > s.size()) return std::nullopt;
    const uint8_t tag = static_cast<uint8_t>(s[i]);
    const size_t n = static_cast<uint8_t>(s[i + 1]);
    if (i + 2 + n > s.size()) return std::nullopt;
    out.push_back({tag, std::string(s.substr(i + 2, n))});
    i += 2 + n;
  }
  return out;
}

SamanSeenRequest Reject(std::string why) {
  SamanSeenRequest r;
  r.problem = std::move(why);
  return r;
}

uint8_t At(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

}  // namespace

SamanSeenRequest SimSamanTerminal::Decode(std::string_view r) const {
  // The smallest frame is 13 bytes: nine header bytes before the body and the four-byte trailer
  // after it.
  if (r.size() < 13 || At(r, 0) != 0x02) return Reject("no STX");
  // The byte at index 1 counts the frame minus six bytes, so a 40-byte frame carries 34.
  if (At(r, 1) + 6u != r.size()) return Reject("L0 does not match the frame");
  if (r.substr(2, 4) != std::string_view("\0\0\0\x01", 4) || At(r, 6) != 0x72 || At(r, 7) != 0x81)
    return Reject("frame header");
  // The body runs from index 9 to just before the four trailing bytes.
  const std::string_view body = r.substr(9, r.size() - 9 - 4);
  if (At(r, 8) != body.size()) return Reject("L1 does not match the body");
  SamanSeenRequest s;
  s.trailer = std::string(r.substr(r.size() - 4));

  // The purchase block: 0xB1, its length, its items.
  if (body.size() < 2 || At(body, 0) != 0xB1) return Reject("no purchase block");
  const size_t l2 = At(body, 1);
  if (2 + l2 > body.size()) return Reject("purchase block runs past the frame");
  const auto purchase = Items(body.substr(2, l2));
  // Exactly five items are required: amount, receipt, then the three fixed items checked below.
  if (!purchase || purchase->size() != 5) return Reject("purchase block items");
  const std::vector<std::pair<uint8_t, std::string>> fixed_tail = {
      {0x83, "\x01"}, {0x84, "\x03"}, {0x86, std::string(1, '\0')}};
  if ((*purchase)[0].tag != 0x81 || (*purchase)[1].tag != 0x82)
    return Reject("amount and receipt items");
  for (size_t k = 0; k < fixed_tail.size(); ++k)
    if ((*purchase)[2 + k].tag != fixed_tail[k].first ||
        (*purchase)[2 + k].value != fixed_tail[k].second)
      return Reject("purchase block's fixed items");
  s.amount = (*purchase)[0].value;
  std::string_view lines = (*purchase)[1].value;
  // Each receipt line must end in LF and is split at its first colon; a colon-free line or a final
  // line without LF rejects the whole request.
  while (!lines.empty()) {
    const size_t lf = lines.find('\n');
    if (lf == std::string_view::npos) return Reject("receipt line without its line feed");
    const std::string_view line = lines.substr(0, lf);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Reject("receipt line without its colon");
    s.lines.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
    lines.remove_prefix(lf + 1);
  }

  // The second block: 0xB2, 0x81, its length; the item list and the fixed item.
  const std::string_view rest = body.substr(2 + l2);
  if (rest.size() < 3 || At(rest, 0) != 0xB2 || At(rest, 1) != 0x81)
    return Reject("no second block");
  const std::string_view second = rest.substr(3);
  // This length byte counts everything after it: the item list and the fixed item together.
  if (At(rest, 2) != second.size()) return Reject("L4 does not match the second block");
  if (second.size() < 2 || At(second, 0) != 0xA1) return Reject("no item list");
  const size_t l5 = At(second, 1);
  if (2 + l5 > second.size()) return Reject("item list runs past the block");
  const auto list = Items(second.substr(2, l5));
  if (!list || list->size() != 8) return Reject("item list is not eight items");
  for (size_t k = 0; k < 8; ++k) {
    // The eight items must carry tags 0x81 to 0x88 in order, and items after the first must be
    // "0".
    if ((*list)[k].tag != 0x81 + k) return Reject("item list order");
    if (k > 0 && (*list)[k].value != "0") return Reject("item list values");
  }
  // The first list item must equal the purchase block's amount byte for byte.
  if ((*list)[0].value != s.amount) return Reject("the two amounts differ");
  const auto fixed = Items(second.substr(2 + l5));
  // Whatever follows the item list must be exactly one 0xA2 item holding five 0xA1 entries, each
  // with a 0x81 and a 0x82 value.
  if (!fixed || fixed->size() != 1 || (*fixed)[0].tag != 0xA2) return Reject("fixed item");
  const auto entries = Items((*fixed)[0].value);
  if (!entries || entries->size() != 5) return Reject("fixed item entries");
  for (const Tlv& e : *entries) {
    const auto pair = Items(e.value);
    if (e.tag != 0xA1 || !pair || pair->size() != 2 || (*pair)[0].tag != 0x81 ||
        (*pair)[1].tag != 0x82)
      return Reject("fixed item entry");
    s.fixed.emplace_back((*pair)[0].value, (*pair)[1].value);
  }
  s.ok = true;
  return s;
}

std::string SimSamanTerminal::Answer(const std::string& amount, uint8_t code) const {
  std::string a;
  // Each item is tag, one length byte and the value.
  auto item = [&a](uint8_t tag, const std::string& v) {
    a.push_back(static_cast<char>(tag));
    a.push_back(static_cast<char>(v.size()));
    a += v;
  };
  // In the order the control scans them.
  item(0x85, transaction_id);
  item(0x8E, amount);
  item(0x8D, amount);
  item(0x8C, trace);
  item(0x8B, rrn);
  item(0x8A, card);
  item(0x89, terminal_id);
  item(0x88, std::string(1, static_cast<char>(code)));
  item(0x87, date_time);
  item(0x86, batch);
  return a;
}

TerminalReplies SimSamanTerminal::Receive(std::string_view request) {
  seen_.push_back(Decode(request));
  const SamanSeenRequest& s = seen_.back();
  if (!s.ok || fault == SamanFault::Silent) return {};
  // The acknowledgement byte goes out at 0 ms before any answer; AckOnly stops after it.
  TerminalReplies replies{{0, "\x06"}};
  switch (fault) {
    case SamanFault::AckOnly:
    case SamanFault::Silent:
      break;
    case SamanFault::None:
      replies.push_back({answer_after_ms, Answer(s.amount, 0)});
      break;
    case SamanFault::Decline:
      replies.push_back({answer_after_ms, Answer(s.amount, decline_code)});
      // s refers into seen_, and nothing is added to seen_ before this use.
      break;
    case SamanFault::UnknownCode:
      replies.push_back({answer_after_ms, Answer(s.amount, unknown_code)});
      break;
  }
  return replies;
}

TerminalTally SimSamanTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const SamanSeenRequest& s : seen_) {
    if (!s.ok) continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeSamanTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimSamanTerminal>();
  terminal->fault = static_cast<SamanFault>(options.fault);
  return terminal;
}

// Registers the factory in the terminal table under the Saman provider's company number.
const TerminalRow kSamanTerminalRow{static_cast<int>(kSamanProvider.company), &MakeSamanTerminal};

}  // namespace qz::sim
