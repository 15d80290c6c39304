/*
 * Simulates a Sadad terminal that speaks the model-1 or model-2 dialect, chosen once at
 * construction. Receive runs Decode, stores the result in seen_, then asks Reply for at most one
 * reply, sent at 0 ms. Reply answers the fixed status request with an acknowledgement and a
 * purchase with Answer. Answer builds a STX...ETX frame closed by an XOR LRC, whose fields are
 * zero-padded to kWidths and spread with NULs, or bytes shaped by the fault. Answer also stores
 * the padded fields in sent_fields_ for tests to compare.
 */
#include "tests/sim/terminals/sadad_terminal.h"

#include "control/providers/sadad/sadad_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

constexpr char kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06, kSub = 0x1A;
// Widths of the eleven answer fields, 107 characters in all; after Spread the body is 214 bytes.
constexpr size_t kWidths[11] = {4, 13, 17, 7, 7, 6, 8, 13, 7, 9, 16};

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Assumes digits; callers check with AllDigits first.
int Number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// XOR of every byte; callers pass the bytes after STX up to and including ETX.
uint8_t Lrc(std::string_view body) {
  uint8_t x = 0;
  for (char c : body) x ^= static_cast<uint8_t>(c);
  return x;
}

SadadSeenRequest Reject(std::string why) {
  SadadSeenRequest r;
  r.kind = SadadSeenRequest::Kind::Rejected;
  r.problem = std::move(why);
  return r;
}

// Characters each followed by a NUL, as the terminal sends its fields.
std::string Spread(std::string_view text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// With the eleven fields the frame is 257 bytes: 39 header bytes, the 214-byte body, two NULs, ETX
// and LRC.
std::string Frame(std::string body) {
  // The answer header: STX, the message number, a result marker and the
  // terminal's own block, then SUB and the fields.
  std::string a;
  a.push_back(kStx);
  a += "006000";
  a += "R";
  a += "SADADSIM" + std::string(22, '0');
  a.push_back(kSub);
  a += body;
  a += std::string(2, '\0');
  a.push_back(kEtx);
  // The LRC skips the leading STX and includes ETX, matching the check in Decode.
  a.push_back(static_cast<char>(Lrc(std::string_view(a).substr(1))));
  return a;
}

}  // namespace

SadadSeenRequest SimSadadTerminal::Decode(std::string_view r) const {
  if (r.size() < 4 || r[0] != kStx) return Reject("no STX");
  // ETX must be second to last, since the last byte is the LRC.
  const size_t etx = r.size() - 2;
  if (r[etx] != kEtx) return Reject("no ETX before the last byte");
  if (static_cast<uint8_t>(r.back()) != Lrc(r.substr(1, etx))) return Reject("bad LRC");
  // The status request is matched only as these exact ten bytes, after the LRC check.
  if (r == std::string_view("\x02"
                            "006000"
                            "\xF1\x03\xF4",
                            10)) {
    SadadSeenRequest s;
    s.kind = SadadSeenRequest::Kind::Status;
    return s;
  }
  if (model_ == 1) {
    // A model-1 purchase is 48 bytes: STX, an 8-byte header, a 13-byte amount, a 10-byte factor,
    // the fixed 15-byte trailer, then ETX and LRC.
    if (r.size() != 48) return Reject("type-1 purchase is not 48 bytes");
    if (r.substr(1, 3) != " 44" || r.substr(4, 3) != "000" || r[7] != 0x19)
      return Reject("type-1 header");
    std::string_view amount = r.substr(8, 13);
    const size_t nul = amount.find('\0');
    std::string_view digits = amount.substr(0, nul);
    // The amount is digits followed only by NULs, for example "15000" and eight NULs; a digit
    // after a NUL is refused.
    if (nul != std::string_view::npos &&
        amount.find_first_not_of('\0', nul) != std::string_view::npos)
      return Reject("amount padding");
    if (digits.empty() || !AllDigits(digits)) return Reject("amount not digits");
    std::string_view factor = r.substr(21, 10);
    if (r.substr(31, 4) != "    " || r.substr(35, 10) != "0200000000" || r[45] != 0)
      return Reject("type-1 trailer");
    SadadSeenRequest s;
    s.kind = SadadSeenRequest::Kind::Type1Purchase;
    s.amount = std::string(digits);
    // Trailing blanks are trimmed, and a factor of all blanks becomes empty.
    s.factor = std::string(factor.substr(0, factor.find_last_not_of(' ') + 1));
    return s;
  }
  if (model_ == 2) {
    if (r.size() < 76) return Reject("type-2 purchase too short");
    // The three-digit length counts the frame minus four bytes; an 81-byte frame carries "077".
    if (!AllDigits(r.substr(1, 3)) || static_cast<size_t>(Number(r.substr(1, 3))) != r.size() - 4)
      return Reject("type-2 length");
    if (r.substr(4, 9) != "300010101" || r.substr(13, 5) != "     " || r.substr(18, 3) != "001" ||
        r.substr(21, 9) != "123456789")
      return Reject("type-2 header");
    if (!AllDigits(r.substr(30, 2))) return Reject("invoice length");
    const size_t n = static_cast<size_t>(Number(r.substr(30, 2)));
    // 76 bytes is the fixed part around an empty invoice: 32 header bytes, a 12-digit amount, 14
    // bytes of date and time, 16 blanks, ETX and LRC.
    if (r.size() != 76 + n) return Reject("invoice length does not match the frame");
    size_t p = 32;
    SadadSeenRequest s;
    s.kind = SadadSeenRequest::Kind::Type2Purchase;
    s.factor = std::string(r.substr(p, n));
    p += n;
    std::string_view amount = r.substr(p, 12);
    p += 12;
    if (!AllDigits(amount)) return Reject("amount not digits");
    const size_t first = amount.find_first_not_of('0');
    // Leading zeros are stripped, and an amount of all zeros becomes "0".
    s.amount = first == std::string_view::npos ? "0" : std::string(amount.substr(first));
    std::string_view date = r.substr(p, 8), time = r.substr(p + 8, 6);
    p += 14;
    if (!AllDigits(date) || !AllDigits(time)) return Reject("date or time not digits");
    const int month = Number(date.substr(4, 2)), day = Number(date.substr(6, 2));
    // Months 1 to 6 allow 31 days and months 7 to 12 allow 30, so "14030512" passes and a day 31
    // in month 07 does not.
    if (month < 1 || month > 12 || day < 1 || day > (month <= 6 ? 31 : 30))
      return Reject("Persian date");
    if (Number(time.substr(0, 2)) > 23 || Number(time.substr(2, 2)) > 59 ||
        Number(time.substr(4, 2)) > 59)
      return Reject("time");
    if (r.substr(p, 16) != std::string(16, ' ')) return Reject("type-2 trailer");
    s.persian_date = std::string(date);
    s.time = std::string(time);
    return s;
  }
  return Reject("unknown model");
}

std::string SimSadadTerminal::Answer(const std::string& amount) {
  std::string answer;
  switch (fault) {
    case SadadFault::Garbage: {
      uint32_t x = 0x12345678;
      // A fixed-seed sequence gives the same 64 bytes every run; any STX becomes 'x', so no frame
      // start appears.
      for (int i = 0; i < 64; ++i) {
        x = x * 1103515245u + 12345u;
        char c = static_cast<char>((x >> 16) & 0xFF);
        answer.push_back(c == kStx ? 'x' : c);
      }
      return answer;
    }
    case SadadFault::TerminalCancel:
      answer = std::string(
          "\x02"
          "006000",
          7);
      answer.push_back(kEot);
      answer += std::string("\x03\x03\x0A", 3);
      return answer;
    case SadadFault::Decline:
    case SadadFault::UnknownCode: {
      const std::string& code = fault == SadadFault::Decline ? decline_code : unknown_code;
      // The code is followed by "00" and spread like the success fields.
      answer = Frame(Spread(code + "00"));
      break;
    }
    case SadadFault::None:
    case SadadFault::ShortAnswer:
    case SadadFault::NoAck: {
      std::array<std::string, 11> f = fields;
      f[1] = amount;
      std::string body;
      for (size_t i = 0; i < 11; ++i) {
        // Each field is cut to its width, then zero-padded on the left; an amount "15000" becomes
        // "0000000015000".
        std::string v = f[i].substr(0, kWidths[i]);
        v.insert(0, kWidths[i] - v.size(), '0');
        f[i] = v;
        body += v;
      }
      sent_fields_ = f;
      answer = Frame(Spread(body));
      // With the default 200 the 257-byte answer loses ETX and LRC.
      if (fault == SadadFault::ShortAnswer && answer.size() > short_length)
        answer.resize(short_length);
      break;
    }
  }
  if (ack_before_answer) {
    std::string ack(
        "\x02"
        "006000",
        7);
    ack.push_back(kAck);
    ack += std::string("\x03\x03\x0A", 3);
    // The acknowledgement goes in front of whatever answer the fault produced, including a cut or
    // garbage answer.
    answer = ack + answer;
  }
  return answer;
}

TerminalReplies SimSadadTerminal::Receive(std::string_view request) {
  SadadSeenRequest s = Decode(request);
  seen_.push_back(s);
  std::string reply = Reply(s);
  // Reply returns empty for a rejected request and for a status request that gets no
  // acknowledgement, so Receive sends nothing.
  if (reply.empty()) return {};
  return {TerminalReply{0, std::move(reply)}};
}

std::string SimSadadTerminal::Reply(const SadadSeenRequest& s) {
  switch (s.kind) {
    case SadadSeenRequest::Kind::Status:
      // Only model 1 acknowledges the status request, and NoAck suppresses that acknowledgement.
      if (model_ != 1 || fault == SadadFault::NoAck) return {};
      if (!status_reply.empty()) return status_reply;
      return std::string(
          "\x02"
          "006000"
          "\x06\x03\x03\x0A",
          11);
    case SadadSeenRequest::Kind::Type1Purchase:
    case SadadSeenRequest::Kind::Type2Purchase:
      return Answer(s.amount);
    case SadadSeenRequest::Kind::Rejected:
      break;
  }
  return {};
}

TerminalTally SimSadadTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const SadadSeenRequest& s : seen_) {
    // Status requests and rejected requests are counted in requests but not as purchases.
    if (s.kind != SadadSeenRequest::Kind::Type1Purchase &&
        s.kind != SadadSeenRequest::Kind::Type2Purchase)
      continue;
    ++t.purchases;
    t.last_amount = s.amount;
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeSadadTerminal(const TerminalOptions& options) {
  // The model comes from options and stays fixed for the terminal's life.
  auto terminal = std::make_unique<SimSadadTerminal>(options.model);
  terminal->fault = static_cast<SadadFault>(options.fault);
  return terminal;
}

const TerminalRow kSadadTerminalRow{static_cast<int>(kSadadProvider.company), &MakeSadadTerminal};

}  // namespace qz::sim
