/*
 * Simulates the Pasargad terminal's side of a framed exchange. Decode checks a request's length,
 * type header, zero bytes, SHA-1 digest and six FS-separated body fields. Receive records each
 * result in seen_ and, for a request it could read, builds timed replies from Frame and
 * TransactionAnswer according to fault. Frame alone lays out the header and trailing digest, so
 * answers and the progress message share one layout. Tally reads seen_, so a test calls it after
 * the requests it wants counted.
 */
#include "tests/sim/terminals/pasargad_terminal.h"

#include "disk/sha1.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

constexpr char kFs = 0x1C;
constexpr uint16_t kProgressCode = 0x0A10;

// Reads the first four bytes as a big-endian count, for example 00 00 01 02 gives 258; Decode
// checks for 36 bytes before calling it.
uint32_t BigEndian32(std::string_view b) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[i]);
  return v;
}

// Returns the raw 20-byte SHA-1 as a string, so it can be appended to a frame or compared directly
// with a frame's tail.
std::string Digest(std::string_view bytes) {
  const TSHA1Digest d = SHA1Digest(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return std::string(d.begin(), d.end());
}

// Keeps the raw bytes even for a rejected request, so a test can see what arrived.
PasargadSeenRequest Reject(std::string_view raw, std::string why) {
  PasargadSeenRequest r;
  r.kind = PasargadSeenRequest::Kind::Rejected;
  r.problem = std::move(why);
  r.raw = std::string(raw);
  return r;
}

}  // namespace

// The header is 16 bytes: the four-byte big-endian body length, the two-byte message code and the
// ten-byte block. The body and the digest of everything before it follow. An empty body gives a
// 36-byte frame, the smallest Decode accepts.
std::string SimPasargadTerminal::Frame(uint16_t code, std::string_view body) {
  std::string f;
  const uint32_t n = static_cast<uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>((n >> shift) & 0xFF));
  f.push_back(static_cast<char>(code >> 8));
  f.push_back(static_cast<char>(code & 0xFF));
  f += std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x50", 10);  // the terminal's own block
  f += body;
  f += Digest(f);
  return f;
}

std::string SimPasargadTerminal::TransactionAnswer(const std::string& request_no,
                                                   const std::string& status,
                                                   const std::string& amount) const {
  std::string padded = amount;
  // Pads the amount on the left to 12 digits, so "5000" becomes "000000005000"; a longer amount is
  // kept whole.
  if (padded.size() < 12) padded.insert(0, 12 - padded.size(), '0');
  const std::string fields[11] = {request_no, status,    padded,       card,
                                  serial,     date_time, rrn,          terminal_number,
                                  market_id,  software,  unique_serial};
  std::string body;
  // Ten FS bytes join the eleven fields, with none before the first field or after the last.
  for (size_t i = 0; i < 11; ++i) {
    if (i > 0) body.push_back(kFs);
    body += fields[i];
  }
  return Frame(0x0962, body);
}

PasargadSeenRequest SimPasargadTerminal::Decode(std::string_view r) const {
  // 36 bytes is the 16-byte header plus the 20-byte digest around an empty body.
  if (r.size() < 36) return Reject(r, "shorter than a frame");
  const uint32_t length = BigEndian32(r);
  // The length counts only the body, so a 10-byte body needs a 46-byte request; the 64-bit sum
  // cannot wrap for a huge length.
  if (r.size() != 36 + static_cast<uint64_t>(length))
    return Reject(r, "length field does not match");
  if (r.substr(8, 8) != std::string(8, '\0')) return Reject(r, "bytes 9 to 16 not zero");
  // The digest covers the header and the body together.
  if (Digest(r.substr(0, 16 + length)) != r.substr(16 + length)) return Reject(r, "bad digest");

  PasargadSeenRequest s;
  s.raw = std::string(r);
  const std::string_view type = r.substr(4, 4);
  static constexpr std::string_view kTransactions = "EpRvYbDrLbTmPR";
  static constexpr std::string_view kInquiries = "qrst";
  // Each two-byte pair of kTransactions is one transaction type, and the pair's index becomes
  // type.
  if (type.substr(0, 2) == "\x02\xF9") {
    for (size_t i = 0; i + 1 < kTransactions.size(); i += 2)
      if (type.substr(2) == kTransactions.substr(i, 2)) {
        s.kind = PasargadSeenRequest::Kind::Transaction;
        s.type = static_cast<int>(i / 2);
      }
  } else if (type.substr(0, 3) == "\x0Blp") {
    const size_t at = kInquiries.find(type[3]);
    if (at != std::string_view::npos) {
      s.kind = PasargadSeenRequest::Kind::Inquiry;
      s.type = static_cast<int>(at);
    }
  } else if (type == std::string_view("\0\0\0\0", 4)) {
    s.kind = PasargadSeenRequest::Kind::Unknown;
  }
  // A header that matched no form leaves kind Rejected and type -1, so it is refused here.
  if (s.type < 0 && s.kind != PasargadSeenRequest::Kind::Unknown)
    return Reject(r, "unknown type header");

  std::string_view body = r.substr(16, length);
  size_t field = 0;
  // Each FS closes one field. After five FS bytes the rest becomes the sixth field, so a FS b FS c
  // FS d FS e FS f fills body[0] to body[5]; a sixth FS is refused.
  for (size_t at; (at = body.find(kFs)) != std::string_view::npos; body.remove_prefix(at + 1)) {
    if (field == 5) return Reject(r, "more than six body fields");
    s.body[field++] = std::string(body.substr(0, at));
  }
  if (field != 5) return Reject(r, "fewer than six body fields");
  s.body[5] = std::string(body);
  return s;
}

TerminalReplies SimPasargadTerminal::Receive(std::string_view request) {
  PasargadSeenRequest s = Decode(request);
  seen_.push_back(s);
  // A request it could not read gets no reply at all.
  if (s.kind == PasargadSeenRequest::Kind::Rejected) return {};

  TerminalReplies replies;
  const std::string progress = Frame(kProgressCode, "WAIT");
  // OtherCode sends the progress frame even when send_progress is off, and sends it again in place
  // of the answer.
  if (send_progress || fault == PasargadFault::OtherCode)
    replies.push_back({progress_after_ms, progress});
  // The request number is the first four characters of body field 0, and the amount is body field
  // 1.
  const std::string request_no = s.body[0].substr(0, 4);
  switch (fault) {
    case PasargadFault::None:
      replies.push_back({answer_after_ms, TransactionAnswer(request_no, "000", s.body[1])});
      break;
    case PasargadFault::Decline:
      replies.push_back({answer_after_ms, TransactionAnswer(request_no, "051", s.body[1])});
      break;
    case PasargadFault::InvalidData:
      replies.push_back({answer_after_ms, Frame(0x0177, "")});
      break;
    case PasargadFault::Cancelled:
      replies.push_back({answer_after_ms, Frame(0x0363, "")});
      break;
    case PasargadFault::ShortAnswer: {
      std::string cut = TransactionAnswer(request_no, "000", s.body[1]);
      // Dropping the last five bytes cuts into the digest, so the frame never completes.
      cut.resize(cut.size() - 5);
      replies.push_back({answer_after_ms, cut});
      break;
    }
    case PasargadFault::OtherCode:
      replies.push_back({answer_after_ms, progress});
      break;
  }
  return replies;
}

TerminalTally SimPasargadTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const PasargadSeenRequest& s : seen_) {
    // Every request it could read counts as a purchase, inquiries and unknown types included;
    // last_amount comes from the latest one.
    if (s.kind == PasargadSeenRequest::Kind::Rejected) continue;
    ++t.purchases;
    t.last_amount = s.body[1];
  }
  return t;
}

std::unique_ptr<SimTerminal> MakePasargadTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimPasargadTerminal>();
  // The fault numbers in options map straight onto PasargadFault.
  terminal->fault = static_cast<PasargadFault>(options.fault);
  // Benches in real time: the terminal is quick with its bank.
  terminal->answer_after_ms = 400;
  return terminal;
}

// Registers the factory in the terminal table under the Pasargad provider's company number.
const TerminalRow kPasargadTerminalRow{static_cast<int>(kPasargadProvider.company),
                                       &MakePasargadTerminal};

}  // namespace qz::sim
