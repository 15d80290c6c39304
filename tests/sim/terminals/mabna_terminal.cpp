#include "tests/sim/terminals/mabna_terminal.h"

#include "control/providers/mabna/mabna_provider.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz::sim {

namespace {

constexpr std::string_view kOpening = "TEJARAT_BANK02";
// What ends each layout: two zero bytes and its closing block.
constexpr std::string_view kEnd310{
    "\x00\x00\x1C\x1C"
    "310"
    "\x1C\r\n",
    10};
constexpr std::string_view kEndOlder{
    "\x00\x00\x1C\x1C"
    "000"
    "\x1C\r\n",
    10};
constexpr size_t kNumbers = 8 + 12 + 6;
constexpr size_t kText = 24;
constexpr size_t kBlock = 192;
constexpr std::string_view kTypeCodes[] = {"00", "31", "17", "20"};

MabnaSeenRequest Reject(std::string why) {
  MabnaSeenRequest s;
  s.problem = std::move(why);
  return s;
}

bool KnownTypeCode(std::string_view code) {
  for (std::string_view c : kTypeCodes)
    if (c == code) return true;
  return false;
}

std::string Width(std::string s, size_t width, char pad) {
  s.resize(width, pad);
  return s;
}

}  // namespace

MabnaSeenRequest SimMabnaTerminal::Decode(std::string_view r) const {
  if (r.substr(0, kOpening.size()) != kOpening) return Reject("no TEJARAT_BANK02 opening");
  if (r.size() < kOpening.size() + kEnd310.size()) return Reject("too short");
  const std::string_view end = r.substr(r.size() - kEnd310.size());
  std::string_view body = r.substr(kOpening.size(), r.size() - kOpening.size() - kEnd310.size());
  MabnaSeenRequest s;
  size_t tail = 0;  // what follows the three numbers
  if (end == kEnd310) {
    s.kind = MabnaSeenRequest::Kind::Layout310;
    tail = kText;
  } else if (end == kEndOlder) {
    s.kind = MabnaSeenRequest::Kind::OlderLayout;
    tail = 3 + kBlock;
  } else {
    return Reject("unknown closing bytes");
  }
  if (body.size() == 2 + kNumbers + tail) {
    s.type_code = std::string(body.substr(0, 2));
    if (!KnownTypeCode(s.type_code)) return Reject("unknown type code " + s.type_code);
    body.remove_prefix(2);
  } else if (body.size() != kNumbers + tail) {
    return Reject("body of " + std::to_string(body.size()) + " bytes");
  }
  s.terminal = std::string(body.substr(0, 8));
  s.amount = std::string(body.substr(8, 12));
  s.trans = std::string(body.substr(20, 6));
  body.remove_prefix(kNumbers);
  if (s.kind == MabnaSeenRequest::Kind::Layout310) {
    s.text = std::string(body);
    return s;
  }
  if (body.substr(0, 3) != "192") return Reject("block length is not 192");
  for (size_t i = body.size(); i-- > 3;) {
    const auto b = static_cast<uint8_t>(body[i]);
    if (b >= 0x80 && b <= 0x89) {
      s.data_block.push_back(static_cast<char>('0' + (b - 0x80)));
    } else if (b >= 'a' && b <= 'f') {
      s.data_block.push_back(static_cast<char>(b));
    } else {
      return Reject("block byte " + std::to_string(b));
    }
  }
  return s;
}

std::string SimMabnaTerminal::Answer(const MabnaSeenRequest& s) const {
  if (fault == MabnaFault::RawText) return raw_text;
  std::string app = "00", sw = "00";
  if (fault == MabnaFault::Decline) sw = "51";
  if (fault == MabnaFault::ApplicationError) app = "08";
  if (fault == MabnaFault::UnknownSwitch) sw = "02";
  if (fault == MabnaFault::NotANumber) sw = "x1";
  std::string a;
  if (r_before_record) a.push_back('r');
  a.push_back('\0');
  a += Width(application_name, 12, ' ');
  a += "02" + (s.type_code.empty() ? std::string("00") : s.type_code);
  a += app + sw;
  a += s.terminal + s.amount + s.trans;  // Terminal_ID, Amount and STAN as the request had them
  a += Width(pan, 19, ' ') + Width(time, 6, '0') + Width(date, 8, '0') + Width(trace, 12, '0');
  a += Width(approval, 6, '0') + "  " + Width(serial, 12, ' ');
  a.push_back('\x03');
  const size_t size = fault == MabnaFault::ShortRecord ? 97 : record_size;
  if (size != 0) a.resize((r_before_record ? 1 : 0) + size);
  return a;
}

TerminalReplies SimMabnaTerminal::Receive(std::string_view request) {
  MabnaSeenRequest s = Decode(request);
  seen_.push_back(s);
  if (s.kind == MabnaSeenRequest::Kind::Rejected) return {};
  TerminalReplies replies{TerminalReply{0, "r"}};
  if (fault != MabnaFault::Silent) replies.push_back(TerminalReply{answer_after_ms, Answer(s)});
  return replies;
}

TerminalTally SimMabnaTerminal::Tally() const {
  TerminalTally t;
  t.requests = seen_.size();
  for (const MabnaSeenRequest& s : seen_) {
    if (s.kind == MabnaSeenRequest::Kind::Rejected) continue;
    ++t.purchases;
    const size_t digit = s.amount.find_first_not_of('0');
    t.last_amount = digit == std::string::npos ? "0" : s.amount.substr(digit);
  }
  return t;
}

std::unique_ptr<SimTerminal> MakeMabnaTerminal(const TerminalOptions& options) {
  auto terminal = std::make_unique<SimMabnaTerminal>();
  terminal->fault = static_cast<MabnaFault>(options.fault);
  return terminal;
}

const TerminalRow kMabnaTerminalRow{static_cast<int>(kMabnaProvider.company), &MakeMabnaTerminal};

}  // namespace qz::sim
