#include "control/providers/behpardakht/behpardakht.h"

#include <array>
#include <optional>
#include <utility>

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/code_tables.h"
#include "control/providers/common/decimal_text.h"
#include "control/providers/common/provider_common.h"

namespace qz {

using namespace behpardakht;

uint8_t BehpardakhtProtocolOf(int16_t select_type) { return select_type == 1 ? kProtocol1 : kProtocol3; }

BehpardakhtPurchaseArgs BehpardakhtBuyArgs(int32_t Amount, int16_t RequestNO, std::u16string Message_Chap,
                                           int16_t PortNO) {
  return {DecimalText(Amount), DecimalText(RequestNO), std::move(Message_Chap), PortNO};
}

BehpardakhtPurchaseArgs BehpardakhtBuy2Args(std::u16string Amount, std::u16string RequestNO,
                                            std::u16string Message_Chap, int16_t PortNO) {
  return {std::move(Amount), std::move(RequestNO), std::move(Message_Chap), PortNO};
}

void ResetBehpardakht1Result(BehpardakhtFields& fields) {
  SetAllTexts(fields, u"0");
  fields.Response_Code.clear();
}

bool BuildBehpardakhtReadyQuery(ByteWriter& out) { return out.Bytes(kReadyQuery).ok(); }

bool BuildBehpardakht1Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                               std::u16string_view RequestNO, std::u16string_view Message_Chap) {
  const size_t length = out.Reserve(4);
  out.AtLeast(cp.FromUnicode(Amount), kAmountWidth, '0', Align::Right);
  out.AtLeast(cp.FromUnicode(RequestNO), kRequestWidth, '0', Align::Right);
  out.Byte('1');
  out.AtLeast(cp.FromUnicode(Message_Chap), kMessageWidth, ' ', Align::Right);
  out.PatchDecimal(length, out.size(), 4);
  return out.ok();
}

namespace {

constexpr std::array<uint16_t, 256> MakeCrc16ArcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : (c >> 1);
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint16_t, 256> kCrc16ArcTable = MakeCrc16ArcTable();

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string HexText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
  }
  return out;
}

// The length field of an answer (its first four characters).
int64_t AnswerLength(std::string_view answer) {
  return ParseDecimal(answer.substr(0, 4)).value_or(kUnknownLength);
}

// Characters `first` to `last` (counting from 1) of the answer, as far as it
// has them.
std::string_view Characters(const AnswerReader& answer, size_t first, size_t last) {
  AnswerReader r(answer.data());
  r.Seek(first - 1);
  return r.ReadUpTo(last - first + 1);
}

ParseOutcome ParseProtocol1(std::string_view answer, BehpardakhtFields& fields, CodePage& cp) {
  ParseOutcome out;
  if (answer.size() <= 4) return out;
  if (static_cast<int64_t>(answer.size()) < AnswerLength(answer)) return out;
  const AnswerReader a(answer);
  auto text = [&](size_t first, size_t last) { return cp.ToUnicode(Characters(a, first, last)); };
  out.text = BehpardakhtCodeText1(text(5, 6), fields);
  fields.Transaction_SN = text(9, 14);
  fields.Amount = text(15, 26);
  fields.RRN = text(27, 38);
  fields.Terminal_ID = text(39, 46);
  fields.Trans_Date = text(47, 56);
  // The card number's halves come swapped.
  fields.Card_Number = text(61, 64) + text(57, 60);
  fields.Shomare_Hesab = text(67, 80);
  fields.Trans_Time = text(81, 85);
  return out;
}

// What the terminal's letter codes stand for.
std::string CodeOfLetters(std::string code) {
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"FU", "501"}, {"FD", "502"}, {"FA", "503"}, {"FF", "504"}};
  for (const auto& [letters, number] : kLetters)
    if (code == letters) return std::string(number);
  return code;
}

ParseOutcome ParseProtocol3(std::string_view answer, BehpardakhtFields& fields, CodePage& cp) {
  ParseOutcome out;
  if (answer.size() <= 4) return out;
  const int64_t L = AnswerLength(answer);
  if (static_cast<int64_t>(answer.size()) < L) return out;
  // The fields lie within the answer's own length.
  const std::string_view body = answer.substr(0, L > 0 ? static_cast<size_t>(L) : 0);

  std::optional<std::string> code;
  std::string amount, serial, rrn, date, time, card, terminal, account;
  // The tag at offset p (from 0); the last byte is never a tag.
  for (size_t p = 4; p + 1 < body.size();) {
    const uint8_t tag = static_cast<uint8_t>(body[p]);
    switch (tag) {
      case kTagCode: code = CodeOfLetters(ReadTaggedField(body, p, false)); break;
      case kTagAmount: amount = ReadTaggedField(body, p, true); break;
      case kTagSerial: serial = ReadTaggedField(body, p, true); break;
      case kTagRrn: rrn = ReadTaggedField(body, p, true); break;
      case kTagDate: date = ReadTaggedField(body, p, false); break;
      case kTagTime: time = ReadTaggedField(body, p, false); break;
      case kTagCard: card = ReadTaggedField(body, p, true); break;
      case kTagTerminal: terminal = ReadTaggedField(body, p, true); break;
      case kTagAccount: account = ReadTaggedField(body, p, true); break;
      case 0xA2:
      case 0xB1: ReadTaggedField(body, p, true); break;
      case 0xA4:
      case 0xC6: ReadTaggedField(body, p, false); break;
      default: ++p; break;
    }
  }
  fields.Response_Code = code ? cp.ToUnicode(*code) : std::u16string();
  fields.Amount = cp.ToUnicode(amount);
  fields.Transaction_SN = cp.ToUnicode(serial);
  fields.RRN = cp.ToUnicode(rrn);
  fields.Trans_Date = cp.ToUnicode(date);
  fields.Trans_Time = cp.ToUnicode(time);
  fields.Card_Number = cp.ToUnicode(card);
  fields.Terminal_ID = cp.ToUnicode(terminal);
  fields.Shomare_Hesab = cp.ToUnicode(account);
  fields.Trace_Number = cp.ToUnicode(rrn.size() > 6 ? rrn.substr(rrn.size() - 6) : rrn);
  // An answer without a code is no result: the purchase waits on.
  if (!code) return out;
  out.text = BehpardakhtCodeText3(ParseDecimal(*code).value_or(-1));
  return out;
}

}  // namespace

uint64_t HexTextToInt64(std::u16string_view text) {
  if (!text.empty() && (text.back() == u'H' || text.back() == u'h')) text.remove_suffix(1);
  uint64_t value = 0;
  for (char16_t c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return 0;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

uint16_t Crc16Arc(uint16_t crc, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16ArcTable[(crc ^ b) & 0xFF]);
  return crc;
}

bool BuildBehpardakht3Purchase(ByteWriter& out, std::u16string_view Amount) {
  std::u16string digits(Amount);
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), u'0');
  const size_t k = digits.size() / 2;
  if (k > kMaxAmountBytes) {
    out.Fail();
    return false;
  }
  const size_t length = out.Reserve(4);
  const size_t from = out.size();
  out.Byte(0xA0).Byte(0x04).Bytes(".NET");
  out.Byte(0xA1).Byte(0x03).Byte(0x01).Byte(0x05).Byte(0x00);
  out.Byte(0xA2).Byte(0x01).Byte(0x01);
  out.Byte(0xA4).Byte(0x01).Byte('1');
  // k in decimal, read as BCD.
  out.Byte(kTagAmount).Byte(static_cast<uint8_t>(HexTextToInt64(DecimalText(static_cast<int64_t>(k)))));
  for (size_t i = 0; i < k; ++i) {
    const int high = HexDigitValue(digits[2 * i]), low = HexDigitValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) {
      out.Fail();
      return false;
    }
    out.Byte(static_cast<uint8_t>(high << 4 | low));
  }
  if (!out.ok()) return false;
  const uint16_t crc = Crc16Arc(0, out.bytes().subspan(from));
  out.LittleEndian(crc, 2);
  out.PatchDecimal(length, out.size(), 4);
  return out.ok();
}

std::string ReadTaggedField(std::string_view answer, size_t& p, bool hex) {
  AnswerReader r(answer);
  r.Seek(p + 1);
  const size_t d = r.ReadByte().value_or(0);
  const std::string_view value = r.ReadUpTo(d);
  p += 2 + d;
  return hex ? HexText(value) : std::string(value);
}

std::u16string BehpardakhtCodeText1(std::u16string_view code, BehpardakhtFields& fields) {
  fields.Response_Code = std::u16string(code);
  return kBehpardakht1Codes.TextOr(code);
}

std::u16string BehpardakhtCodeText3(int64_t code) { return kBehpardakht3Codes.TextOr(code, {}); }

ParseOutcome ParseBehpardakhtAnswer(std::string_view answer, uint8_t protocol, BehpardakhtFields& fields,
                                    CodePage& cp, bool& ack_seen) {
  ack_seen = true;
  if (protocol == kProtocol1) return ParseProtocol1(answer, fields, cp);
  return ParseProtocol3(answer, fields, cp);
}

}  // namespace qz
