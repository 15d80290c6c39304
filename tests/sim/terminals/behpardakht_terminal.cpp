/*
 * Simulates the Behpardakht terminal in two protocols, chosen by protocol_. Protocol 1 uses a
 * 58-byte text frame, and any other value uses a binary frame of tag and length fields closed by a
 * CRC-16/ARC. Receive decodes each request, records it in seen_, and answers a ready query or a
 * purchase; with status_first, an early partial frame comes before the full answer. The BCD
 * helpers convert between digit strings and packed bytes in both directions. The answer builders
 * keep the length prefix consistent before a fault damages the frame.
 */
#include "tests/sim/terminals/behpardakht_terminal.h"

#include "control/providers/behpardakht/behpardakht_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

// An empty string counts as all digits here.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only, as every caller checks first: "0058" gives 58.
size_t Number(std::string_view s) {
  size_t v = 0;
  for (char c : s) v = v * 10 + static_cast<size_t>(c - '0');
  return v;
}

// 58 becomes "0058". The prefix always counts its own four bytes.
std::string FourDigits(size_t n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

// A string made only of the pad character becomes empty; "000120" becomes "120".
std::string WithoutLeading(std::string_view s, char pad) {
  const size_t first = s.find_first_not_of(pad);
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

// Digits two to a byte, a "0" in front of an odd count.
std::string Bcd(std::string digits) {
  // "123" becomes "0123", which is packed as the bytes 0x01 0x23.
  if (digits.size() % 2) digits.insert(digits.begin(), '0');
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2)
    out.push_back(static_cast<char>((digits[i] - '0') << 4 | (digits[i + 1] - '0')));
  return out;
}

// The inverse of Bcd, two digits per byte, leading zeros kept: 0x01 0x23 gives "0123".
std::string BcdDigits(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(static_cast<char>('0' + (b >> 4)));
    out.push_back(static_cast<char>('0' + (b & 0x0F)));
  }
  return out;
}

// Both nibbles of every byte must be at most 9.
bool IsBcd(std::string_view bytes) {
  for (unsigned char b : bytes)
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
  return true;
}

// A tag byte, then a single length byte, then the value.
std::string Field(uint8_t tag, std::string_view value) {
  std::string f;
  f.push_back(static_cast<char>(tag));
  f.push_back(static_cast<char>(value.size()));
  f += value;
  return f;
}

BehpardakhtSeenRequest Reject(std::string why) {
  BehpardakhtSeenRequest r;
  r.problem = std::move(why);
  return r;
}

// Pads on the left up to `width`, and cuts a longer string to its first `width` characters: "7" at
// width 6 gives "000007".
std::string PadLeft(std::string s, size_t width, char pad) {
  if (s.size() < width) s.insert(0, width - s.size(), pad);
  return s.substr(0, width);
}

}  // namespace

uint16_t SimCrc16Arc(std::string_view bytes) {
  // Bit by bit, reflected polynomial 0x8005.
  uint16_t crc = 0;
  // The CRC starts at 0 and uses 0xA001, the reflected form of 0x8005. Callers store its low byte
  // first.
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i)
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

BehpardakhtSeenRequest SimBehpardakhtTerminal::Decode1(std::string_view r) const {
  if (r == "Ready?") {
    BehpardakhtSeenRequest s;
    s.kind = BehpardakhtSeenRequest::Kind::ReadyQuery;
    return s;
  }
  if (r.size() < 4 || !AllDigits(r.substr(0, 4))) return Reject("no length digits");
  // The four length digits count the whole frame, themselves included.
  if (Number(r.substr(0, 4)) != r.size()) return Reject("length digits do not match");
  // The fields at their widths: a request with a wider field cannot be split.
  if (r.size() != 58) return Reject("not 58 bytes");
  // The layout is 4 length digits, a 12-digit amount at 4, a 17-byte request number at 16, the
  // byte '1' at 33, and a 24-byte message at 34, for 58 bytes in all.
  const std::string_view amount = r.substr(4, 12), request_no = r.substr(16, 17),
                         message = r.substr(34, 24);
  if (!AllDigits(amount)) return Reject("amount not digits");
  if (r[33] != '1') return Reject("no 1 after the request number");
  BehpardakhtSeenRequest s;
  s.kind = BehpardakhtSeenRequest::Kind::Purchase1;
  // Padding is stripped: "000000005000" gives "5000", and an all-zero amount gives an empty
  // string.
  s.amount = WithoutLeading(amount, '0');
  s.request_no = WithoutLeading(request_no, '0');
  s.message = WithoutLeading(message, ' ');
  return s;
}

BehpardakhtSeenRequest SimBehpardakhtTerminal::Decode3(std::string_view r,
                                                       std::string* amount_bcd) const {
  // The smallest frame is 25 bytes: 4 length digits, 18 fixed bytes, the amount length byte, and 2
  // CRC bytes, with an empty amount.
  if (r.size() < 25 || !AllDigits(r.substr(0, 4))) return Reject("no length digits");
  if (Number(r.substr(0, 4)) != r.size()) return Reject("length digits do not match");
  static constexpr std::string_view kHead(
      "\xA0\x04.NET\xA1\x03\x01\x05\x00\xA2\x01\x01\xA4\x01"
      "1\xB0",
      18);
  // The 18 bytes at offsets 4 to 21 must match this fixed run of tags exactly.
  if (r.substr(4, kHead.size()) != kHead) return Reject("tags before the amount");
  const std::string_view k_byte = r.substr(22, 1);
  if (!IsBcd(k_byte)) return Reject("amount length not BCD");
  // The amount length byte is itself BCD: 0x03 means three bytes, and 0x12 means twelve.
  const size_t k = Number(BcdDigits(k_byte));
  if (r.size() != 25 + k) return Reject("amount length does not match the frame");
  const std::string_view amount = r.substr(23, k);
  if (!IsBcd(amount)) return Reject("amount not BCD");
  // The CRC covers offset 4 through the end of the amount, which is 18 + 1 + k bytes.
  const uint16_t crc = SimCrc16Arc(r.substr(4, 19 + k));
  // The CRC follows the amount, low byte first.
  const auto lo = static_cast<uint8_t>(r[23 + k]), hi = static_cast<uint8_t>(r[24 + k]);
  if (crc != (lo | hi << 8)) return Reject("bad CRC");
  BehpardakhtSeenRequest s;
  s.kind = BehpardakhtSeenRequest::Kind::Purchase3;
  const std::string digits = BcdDigits(amount);
  // Leading zeros are stripped, but an amount made only of zeros stays "0"; an amount with no
  // bytes stays empty.
  s.amount = digits.empty() ? "" : WithoutLeading(digits, '0');
  if (!digits.empty() && s.amount.empty()) s.amount.assign(1, '0');
  *amount_bcd = digits;
  return s;
}

BehpardakhtSeenRequest SimBehpardakhtTerminal::Decode(std::string_view r,
                                                      std::string* amount_bcd) const {
  // When protocol_ is 1, the text frame is read; any other value selects the binary frame, which
  // also has no ready query.
  return protocol_ == 1 ? Decode1(r) : Decode3(r, amount_bcd);
}

std::string SimBehpardakhtTerminal::Answer1(const std::string& amount) const {
  std::string code = "00";
  if (fault == BehpardakhtFault::Decline) code = decline_code;
  if (fault == BehpardakhtFault::UnknownCode) code = "7Z";
  if (fault == BehpardakhtFault::TerminalCancel) code = "FU";
  // The layout is code, two spaces, serial (6), amount (12), RRN (12), terminal id (8), date (10,
  // space-padded), the card's last four then first four of eight digits, two spaces, account (14)
  // and time (5). That is 81 bytes, so the prefix is "0085".
  std::string body = code + "  " + PadLeft(serial, 6, '0') + PadLeft(amount, 12, '0') +
                     PadLeft(rrn, 12, '0') + PadLeft(terminal_id, 8, '0') + PadLeft(date, 10, ' ') +
                     PadLeft(card, 8, '0').substr(4, 4) + PadLeft(card, 8, '0').substr(0, 4) +
                     "  " + PadLeft(account, 14, '0') + PadLeft(time, 5, ' ');
  std::string answer = FourDigits(body.size() + 4) + body;
  // Garbage overwrites the length digits with non-digits while the length stays right.
  if (fault == BehpardakhtFault::Garbage) answer.replace(0, 4, "L?!x");
  // ShortAnswer cuts the frame to 60 bytes and leaves the prefix claiming the full length.
  if (fault == BehpardakhtFault::ShortAnswer) answer.resize(60);
  return answer;
}

std::string SimBehpardakhtTerminal::Answer3(const std::string& amount_bcd) const {
  std::string code = "00";
  if (fault == BehpardakhtFault::Decline) code = decline_code;
  if (fault == BehpardakhtFault::UnknownCode) code = "XY";
  if (fault == BehpardakhtFault::TerminalCancel) code = "FU";
  std::string body = Field(0xA2, "\x01") + Field(0xA4, "1");
  // NoCode leaves out the code field, and every other field is kept.
  if (fault != BehpardakhtFault::NoCode) body += Field(0xC0, code);
  // The amount goes back as the request's own BCD digits, so an odd count gains a leading zero
  // nibble.
  body += Field(0xB0, Bcd(amount_bcd)) + Field(0xC1, Bcd(serial)) + Field(0xC2, Bcd(rrn)) +
          Field(0xC3, "14030512") + Field(0xC4, "102030") + Field(0xC5, Bcd("6037991234567890")) +
          Field(0xC7, Bcd(terminal_id)) + Field(0xC8, Bcd(account));
  const uint16_t crc = SimCrc16Arc(body);
  // The CRC covers every field and is appended low byte first; the prefix counts the fields, the
  // CRC and its own four digits.
  body.push_back(static_cast<char>(crc & 0xFF));
  body.push_back(static_cast<char>(crc >> 8));
  std::string answer = FourDigits(body.size() + 4) + body;
  if (fault == BehpardakhtFault::Garbage) answer.replace(0, 4, "L?!x");
  // ShortAnswer removes the two CRC bytes and three more from the end of the last field, and the
  // prefix keeps the old length.
  if (fault == BehpardakhtFault::ShortAnswer) answer.resize(answer.size() - 5);
  return answer;
}

TerminalReplies SimBehpardakhtTerminal::Receive(std::string_view request) {
  std::string amount_bcd;
  BehpardakhtSeenRequest s = Decode(request, &amount_bcd);
  seen_.push_back(s);
  switch (s.kind) {
    case BehpardakhtSeenRequest::Kind::ReadyQuery:
      // With NoAck, the ready query goes unanswered, though it is still recorded.
      if (fault == BehpardakhtFault::NoAck) return {};
      return {TerminalReply{0, ready_reply}};
    case BehpardakhtSeenRequest::Kind::Purchase1:
    case BehpardakhtSeenRequest::Kind::Purchase3: {
      // Protocol 1 passes the stripped amount, which Answer1 pads back to 12 digits. Protocol 3
      // passes the digits as sent.
      const std::string answer = protocol_ == 1 ? Answer1(s.amount) : Answer3(amount_bcd);
      if (!status_first) return {TerminalReply{0, answer}};
      // Protocol 1: the answer's first part; protocol 3: the terminal's
      // tags alone, with no code.
      std::string early = answer.substr(0, 40);
      // The early binary frame is 12 bytes: four length digits, two 3-byte fields and two trailing
      // bytes, as the "0012" prefix states.
      if (protocol_ == 3)
        early = std::string("0012") + Field(0xA2, "\x01") + Field(0xA4, "1") + "\x5A\x5A";
      // The full answer follows the early frame kAnswerAfterEarlyFrameMs later.
      return {TerminalReply{0, early}, TerminalReply{kAnswerAfterEarlyFrameMs, answer}};
    }
    case BehpardakhtSeenRequest::Kind::Rejected:
      break;
  }
  return {};
}

TerminalTally SimBehpardakhtTerminal::Tally() const {
  TerminalTally t;
  // Ready queries and rejected requests count as requests; only purchases of either protocol
  // update the purchase count and last_amount.
  t.requests = seen_.size();
  for (const BehpardakhtSeenRequest& s : seen_) {
    if (s.kind != BehpardakhtSeenRequest::Kind::Purchase1 &&
        s.kind != BehpardakhtSeenRequest::Kind::Purchase3)
      continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeBehpardakhtTerminal(const TerminalOptions& options) {
  // options.model goes to the constructor, and the fault number is cast to BehpardakhtFault
  // unchecked.
  auto terminal = std::make_unique<SimBehpardakhtTerminal>(options.model);
  terminal->fault = static_cast<BehpardakhtFault>(options.fault);
  return terminal;
}

const TerminalRow kBehpardakhtTerminalRow{static_cast<int>(kBehpardakhtProvider.company),
                                          &MakeBehpardakhtTerminal};

}  // namespace qz::sim
