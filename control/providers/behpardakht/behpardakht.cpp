/*
 * Builds Behpardakht requests and reads the terminal's answers for both protocols. Protocol 1
 * writes a fixed-width text request and reads the answer's fields from fixed character positions.
 * Protocol 3 packs the amount as BCD into a tagged binary request closed by a table-driven
 * CRC-16/ARC, and walks the answer's tag, length, value fields with ReadTaggedField.
 * ParseBehpardakhtAnswer picks the reader by protocol; both readers return the empty text and
 * store nothing until the answer reaches the length given in its first four characters. Code texts
 * come from two tables, one keyed by two-character text and one by number.
 */
#include "control/providers/behpardakht/behpardakht.h"

#include <array>
#include <optional>
#include <utility>

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/decimal_text.h"
#include "control/providers/common/provider_common.h"

namespace qz {

using namespace behpardakht;

// Only 1 selects protocol 1; 0, 2, 3 and every other value select protocol 3.
uint8_t BehpardakhtProtocolOf(int16_t select_type) {
  return select_type == 1 ? kProtocol1 : kProtocol3;
}

// Both integers become decimal texts, e.g. Amount 5000 becomes "5000"; the protocol-1 builder pads
// them later.
BehpardakhtPurchaseArgs BehpardakhtBuyArgs(int32_t Amount, int16_t RequestNO,
                                           std::u16string Message_Chap, int16_t PortNO) {
  return {DecimalText(Amount), DecimalText(RequestNO), std::move(Message_Chap), PortNO};
}

BehpardakhtPurchaseArgs BehpardakhtBuy2Args(std::u16string Amount, std::u16string RequestNO,
                                            std::u16string Message_Chap, int16_t PortNO) {
  return {std::move(Amount), std::move(RequestNO), std::move(Message_Chap), PortNO};
}

// Every text is set to "0" first and then Response_Code is emptied, so a purchase that gets no
// answer leaves "0" in the other nine texts and an empty code.
void ResetBehpardakht1Result(BehpardakhtFields& fields) {
  SetAllTexts(fields, u"0");
  fields.Response_Code.clear();
}

// Fails only when the writer's storage cannot take the six bytes of the query.
bool BuildBehpardakhtReadyQuery(ByteWriter& out) { return out.Bytes(kReadyQuery).ok(); }

bool BuildBehpardakht1Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                               std::u16string_view RequestNO, std::u16string_view Message_Chap) {
  // The four-digit length field is reserved at the front and filled in last, because each padded
  // field may be longer than its minimum width.
  const size_t length = out.Reserve(4);
  out.AtLeast(cp.FromUnicode(Amount), kAmountWidth, '0', Align::Right);
  out.AtLeast(cp.FromUnicode(RequestNO), kRequestWidth, '0', Align::Right);
  out.Byte('1');
  out.AtLeast(cp.FromUnicode(Message_Chap), kMessageWidth, ' ', Align::Right);
  // Writes the writer's size as four digits into the reserved place. With every field at its
  // minimum width and an empty writer this is 4 + 12 + 17 + 1 + 24 = 58, written "0058"; Amount
  // "5000" goes out as "000000005000".
  out.PatchDecimal(length, out.size(), 4);
  // A failed write shows in out.ok(), so this one check covers every step above.
  return out.ok();
}

namespace {

// Builds the byte-wise lookup table for the reflected CRC. Each entry is the byte shifted right
// eight times, with the reflected polynomial 0xA001 XORed in whenever a 1 drops off the low end.
constexpr std::array<uint16_t, 256> MakeCrc16ArcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : (c >> 1);
    table[i] = c;
  }
  return table;
}
// Computed at compile time, so Crc16Arc needs no setup before its first call.
constexpr std::array<uint16_t, 256> kCrc16ArcTable = MakeCrc16ArcTable();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte becomes two upper-case hex digits, high half first; bytes 0x12 0xAB give "12AB".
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
  // Only the first four characters count. A non-number gives kUnknownLength (15000), so the answer
  // is treated as incomplete until it is that long.
  return ParseDecimal(answer.substr(0, 4)).value_or(kUnknownLength);
}

// Characters `first` to `last` (counting from 1) of the answer, as far as it
// has them.
std::string_view Characters(const AnswerReader& answer, size_t first, size_t last) {
  AnswerReader r(answer.data());
  // Both ends are included, so (5, 6) reads offsets 4 and 5, two characters.
  r.Seek(first - 1);
  return r.ReadUpTo(last - first + 1);
}

ParseOutcome ParseProtocol1(std::string_view answer, BehpardakhtFields& fields, CodePage& cp) {
  ParseOutcome out;
  // Four characters or fewer can hold only the length field, so the outcome stays empty.
  if (answer.size() <= 4) return out;
  // An answer shorter than its stated length is still arriving; nothing is stored until it is
  // complete.
  if (static_cast<int64_t>(answer.size()) < AnswerLength(answer)) return out;
  const AnswerReader a(answer);
  auto text = [&](size_t first, size_t last) { return cp.ToUnicode(Characters(a, first, last)); };
  // Characters 5–6 are the code, which BehpardakhtCodeText1 stores in Response_Code; characters
  // 7–8 are not read.
  out.text = BehpardakhtCodeText1(text(5, 6), fields);
  fields.Transaction_SN = text(9, 14);
  fields.Amount = text(15, 26);
  fields.RRN = text(27, 38);
  fields.Terminal_ID = text(39, 46);
  fields.Trans_Date = text(47, 56);
  // The card number's halves come swapped.
  fields.Card_Number = text(61, 64) + text(57, 60);
  // Characters 65–66 are skipped; Trans_Time takes five characters.
  fields.Shomare_Hesab = text(67, 80);
  fields.Trans_Time = text(81, 85);
  return out;
}

// What the terminal's letter codes stand for.
std::string CodeOfLetters(std::string code) {
  // The four letter codes map to 501–504 so the numeric protocol-3 table can name them. Any other
  // code passes through unchanged.
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"FU", "501"}, {"FD", "502"}, {"FA", "503"}, {"FF", "504"}};
  for (const auto& [letters, number] : kLetters)
    if (code == letters) return std::string(number);
  return code;
}

ParseOutcome ParseProtocol3(std::string_view answer, BehpardakhtFields& fields, CodePage& cp) {
  ParseOutcome out;
  if (answer.size() <= 4) return out;
  // As in protocol 1, the answer must reach its stated length before anything is read or stored.
  const int64_t L = AnswerLength(answer);
  if (static_cast<int64_t>(answer.size()) < L) return out;
  // The fields lie within the answer's own length.
  const std::string_view body = answer.substr(0, L > 0 ? static_cast<size_t>(L) : 0);

  std::optional<std::string> code;
  std::string amount, serial, rrn, date, time, card, terminal, account;
  // The tag at offset p (from 0); the last byte is never a tag.
  for (size_t p = 4; p + 1 < body.size();) {
    const uint8_t tag = static_cast<uint8_t>(body[p]);
    // Each known tag stores its field, as hex digits when the flag is true and as raw characters
    // otherwise; a later field with the same tag replaces an earlier one. Tags 0xA2, 0xB1, 0xA4
    // and 0xC6 are stepped over by their length, and any other byte moves on by one.
    switch (tag) {
      case kTagCode:
        // The code is kept as raw characters so that a letter code can be mapped; "FU" becomes
        // "501".
        code = CodeOfLetters(ReadTaggedField(body, p, false));
        break;
      case kTagAmount:
        amount = ReadTaggedField(body, p, true);
        break;
      case kTagSerial:
        serial = ReadTaggedField(body, p, true);
        break;
      case kTagRrn:
        rrn = ReadTaggedField(body, p, true);
        break;
      case kTagDate:
        date = ReadTaggedField(body, p, false);
        break;
      case kTagTime:
        time = ReadTaggedField(body, p, false);
        break;
      case kTagCard:
        card = ReadTaggedField(body, p, true);
        break;
      case kTagTerminal:
        terminal = ReadTaggedField(body, p, true);
        break;
      case kTagAccount:
        account = ReadTaggedField(body, p, true);
        break;
      case 0xA2:
      case 0xB1:
        ReadTaggedField(body, p, true);
        break;
      case 0xA4:
      case 0xC6:
        ReadTaggedField(body, p, false);
        break;
      default:
        ++p;
        break;
    }
  }
  // Every field is written even when no code came, so a field missing from the answer becomes
  // empty.
  fields.Response_Code = code ? cp.ToUnicode(*code) : std::u16string();
  fields.Amount = cp.ToUnicode(amount);
  fields.Transaction_SN = cp.ToUnicode(serial);
  fields.RRN = cp.ToUnicode(rrn);
  fields.Trans_Date = cp.ToUnicode(date);
  fields.Trans_Time = cp.ToUnicode(time);
  fields.Card_Number = cp.ToUnicode(card);
  fields.Terminal_ID = cp.ToUnicode(terminal);
  fields.Shomare_Hesab = cp.ToUnicode(account);
  // Trace_Number is the last six hex digits of the RRN: a six-byte RRN gives twelve digits and
  // keeps the final six. An RRN of six digits or fewer is used whole.
  fields.Trace_Number = cp.ToUnicode(rrn.size() > 6 ? rrn.substr(rrn.size() - 6) : rrn);
  // An answer without a code is no result: the purchase waits on.
  if (!code) return out;
  // A code that is not a decimal number reads as -1, which has no row, so the text is empty.
  out.text = BehpardakhtCodeText3(ParseDecimal(*code).value_or(-1));
  return out;
}

}  // namespace

// Reads digits left to right as value * 16 + digit, so "12" gives 18 and "1Ah" gives 26. The empty
// text gives 0, and more than sixteen digits wrap modulo 2^64.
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

// Each byte is XORed into the CRC's low byte to index the table, and the entry is XORed with the
// CRC shifted right by eight. Passing an earlier result as `crc` continues the CRC over more
// bytes.
uint16_t Crc16Arc(uint16_t crc, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes)
    crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16ArcTable[(crc ^ b) & 0xFF]);
  return crc;
}

bool BuildBehpardakht3Purchase(ByteWriter& out, std::u16string_view Amount) {
  std::u16string digits(Amount);
  // An odd count of digits gets a leading "0" so the digits pair into whole bytes: "12345" becomes
  // "012345", which packs into 0x01 0x23 0x45.
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), u'0');
  const size_t k = digits.size() / 2;
  // The amount's length byte is BCD and cannot express more than 99 bytes, so the writer is marked
  // failed.
  if (k > kMaxAmountBytes) {
    out.Fail();
    return false;
  }
  const size_t length = out.Reserve(4);
  // The CRC covers everything from here on, which is everything after the length field.
  const size_t from = out.size();
  // The fixed fields take 6 + 5 + 3 + 3 bytes, plus 2 for the amount's tag and length byte. With
  // the 4-byte length field and the 2-byte CRC that makes the 25 of kRequest3FixedBytes, so a
  // request takes 25 + k bytes, at most 124.
  out.Byte(0xA0).Byte(0x04).Bytes(".NET");
  out.Byte(0xA1).Byte(0x03).Byte(0x01).Byte(0x05).Byte(0x00);
  out.Byte(0xA2).Byte(0x01).Byte(0x01);
  out.Byte(0xA4).Byte(0x01).Byte('1');
  // k in decimal, read as BCD.
  out.Byte(kTagAmount)
      .Byte(static_cast<uint8_t>(HexTextToInt64(DecimalText(static_cast<int64_t>(k)))));
  // Each pair of characters becomes one byte, high digit first; with k = 12 the length byte above
  // is 0x12. Characters are read as hex digits, so any non-hex character in a pair fails the
  // build.
  for (size_t i = 0; i < k; ++i) {
    const int high = HexDigitValue(digits[2 * i]), low = HexDigitValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) {
      out.Fail();
      return false;
    }
    out.Byte(static_cast<uint8_t>(high << 4 | low));
  }
  // The CRC is taken only when every byte was written.
  if (!out.ok()) return false;
  // The CRC starts from 0 and is appended low byte first.
  const uint16_t crc = Crc16Arc(0, out.bytes().subspan(from));
  out.LittleEndian(crc, 2);
  // A three-byte amount in an empty writer gives 25 + 3 = 28, written "0028".
  out.PatchDecimal(length, out.size(), 4);
  return out.ok();
}

std::string ReadTaggedField(std::string_view answer, size_t& p, bool hex) {
  AnswerReader r(answer);
  r.Seek(p + 1);
  // The byte after the tag is the value's length; a tag at the very end gives 0.
  const size_t d = r.ReadByte().value_or(0);
  const std::string_view value = r.ReadUpTo(d);
  // `p` moves by the stated length even when the value was cut short, so the caller's loop ends
  // instead of running on. A tag at 4 with length 3 yields offsets 6–8 and leaves p at 9.
  p += 2 + d;
  return hex ? HexText(value) : std::string(value);
}

std::u16string BehpardakhtCodeText1(std::u16string_view code, BehpardakhtFields& fields) {
  // The code is stored even when the table has no row for it.
  fields.Response_Code = std::u16string(code);
  return kBehpardakht1Codes.TextOr(code);
}

std::u16string BehpardakhtCodeText3(int64_t code) { return kBehpardakht3Codes.TextOr(code, {}); }

ParseOutcome ParseBehpardakhtAnswer(std::string_view answer, uint8_t protocol,
                                    BehpardakhtFields& fields, CodePage& cp, bool& ack_seen) {
  // Set before parsing, so even an incomplete answer counts as seen; the protocol-1 ready query
  // depends on this.
  ack_seen = true;
  if (protocol == kProtocol1) return ParseProtocol1(answer, fields, cp);
  return ParseProtocol3(answer, fields, cp);
}

// The code tables.

namespace {

// Protocol 1's codes are matched exactly as two-character texts, letter codes included, because
// protocol 1 does not turn them into numbers.
constexpr TextCodeRow kBehpardakht1CodesRows[] = {
    {u"OK", u"دستگاه آماده براي اتصال است"},
    {u"00", u"تراکنش با موفقيت انجام شده است"},
    {u"FU", u"لغو تراکنش"},
    {u"FD", u"خطاي داخلي"},
    {u"FA", u"عدم ارتباط با سرور"},
    {u"FF", u"عدم دريافت پاسخ در زمان تعيين شده"},
    {u"01", u"با بانک صادر کننده کارت تماس بگيريد"},
    {u"02", u"تراکنش اصلاحي قبلا ارسال شده است"},
    {u"03", u"کارت نامعتبر است"},
    {u"05", u"از انجام تراکنش صرفنظر شده است"},
    {u"06", u"مشکل در سوييچ کارت"},
    {u"09", u"سيستم مشغول است مجددا تلاش کنيد"},
    {u"12", u"تراکنش نامعتبر"},
    {u"13", u"مبلغ نامعتبر"},
    {u"14", u"شماره کارت نامعتبر"},
    {u"15", u"صادر کننده کارت نامشخص است"},
    {u"17", u"تراکنش توسط کاربر لغو شده است"},
    {u"19", u"از انجام تراکنش صرفنظر شد ورود مجدد تراکنش"},
    {u"20", u"کد پاسخ نامعتبر است"},
    {u"21", u"هيچ پردازشي صورت نگرفت"},
    {u"22", u"خطاي سيستم"},
    {u"25", u"تراکنش صحيح پيدا نشد"},
    {u"30", u"ساختار پيغام نامعتبر است"},
    {u"31", u"کارت پذيرنده نامعتبر است"},
    {u"32", u"ثبت تراکنش صحيح"},
    {u"33", u"تاريخ انقضاء کارت سپري شده است"},
    {u"34", u"ثبت تراکنش صرفنظر شده"},
    {u"36", u"تراکنش انجام نشد به دليل اينکه کارت محدود شده است"},
    {u"38", u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {u"39", u"شماره حساب کارت ناشناخته است"},
    {u"40", u"درخواست ناشناخته"},
    {u"41", u"کارت مفقود شده يا مسدود موقت است"},
    {u"43", u"کارت مسروقه مي باشد يا مسدود دايم است"},
    {u"51", u"موجودي حساب کافي نيست"},
    {u"53", u"خطا در عمليات حسابداري"},
    {u"54", u"تاريخ استفاده از کارت به پايان رسيده است"},
    {u"55", u"رمز نامعتبر مي باشد"},
    {u"56", u"شماره کارت  اشکال دارد "},
    {u"57", u"دارنده کارت مجاز به استفاده از کارت نيست"},
    {u"58", u"پذيرنده کارت مجاز به استفاده از اين تراکنش نيست"},
    {u"61", u"مبلغ تراکنش از حد مجاز بالاتر است"},
    {u"62", u"کارت محدود شده است"},
    {u"64", u"از انجام تراکنش صرفنظر شد،عدم اعتبار مبلغ تراکنش اصلاحيه"},
    {u"65", u"تعداد دفعات تراکنش از حد مجاز بيشتر است"},
    {u"66", u"شماره حساب فعال نيست"},
    {u"68", u"به علت تاخير پاسخي دريافت نشد"},
    {u"75", u"از انجام تراکنش صرفنظر شد به علت ورود بيش از حد رمز اشتباه"},
    {u"76", u"شماره کارت در سيستم موجود نيست"},
    {u"77", u"از انجام تراکنش صرفنظر شد تاريخ روز کاري نامعتبر است"},
    {u"78", u"کارت فعال نيست"},
    {u"79", u"حساب تعريف نشده يا حساب متصل به کارت فعال نيست"},
    {u"80", u"تراکنش موفق عمل نکرده است"},
    {u"84", u"صادر کننده ور وضعيت عملياتي نيست"},
    {u"88", u"سيستم به طور موقت دچار اشکال شده است"},
    {u"90", u"سيستم صدور مجوز غير فعال است"},
    {u"91", u"ارتباط به طور موقت قطع مي باشد"},
    {u"92", u"صادر کننده کارت نامعتبر است"},
    {u"93", u"تراکنش به طور کامل انجام نشده است"},
    {u"94", u"عدم انطباق فايل هاي پايانه و مرکز"},
    {u"95", u"ترمينال غير فعال است"},
    {u"96", u"پايانه مجاز به انجام تراکنش نيست"},
    {u"97", u"عدم انطباق شماره دسته گردش"},
    {u"98", u"شماره دسته گردش موجود نيست"},
    {u"99", u"ترمينال تعريف نشده است"},
};

// Protocol 3's codes by number: 0–99, then 501–505, of which 501–504 are reached from letter codes
// through CodeOfLetters.
constexpr CodeRow kBehpardakht3CodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {1, u"به صادر کننده کارت ارجاع گردد"},
    {2, u"تراکنش اصلاحيه قبلي با موفقيت انجام شد"},
    {3, u"پذيرنده کارت نامعتبر است"},
    {4, u"شماره مرجع تراکنش تكراري است"},
    {5, u"تراکنش نامعتبر است"},
    {6, u"خطاي داخلي سوييچ صادر کننده کارت"},
    {7, u"شناسه قبض نادرست است"},
    {8, u"شناسه پرداخت نادرست است"},
    {9, u"درخواست قبلي در حال انجام است"},
    {10, u"تراکنش اصلي در سيستم موجود نمي باشد"},
    {11, u"کد پردازش تراکنش اصلي معتبر نمي باشد"},
    {12, u"رمز مورد نياز است"},
    {13, u"مبلغ نامعتبر است"},
    {14, u"شماره کارت نامعتبر است"},
    {15, u"سرويس درخواستي موجود نمي باشد"},
    {16, u"شماره کارت با شماره کارت تراکنش اصلي يكسان نمي باشد"},
    {17, u"انجام تراکنش توسط کاربر لغو شد"},
    {18, u"در حال حاضر ارائه سرويس امكان پذير نمي باشد"},
    {19, u"تراکنش را دوباره انجام دهيد"},
    {20, u"سيستم دچار اشكال شده است"},
    {21, u"عملي انجام نشد"},
    {22, u"خطاي امنيتي رخ داده است"},
    {23, u"مبلغ کارمزد نامعتبر است"},
    {24, u"امكان اجراي تراکنش برگشت وجود ندارد تراکنش اصلي به صورت سيستمي برگشت خورده است"},
    {25, u"تراکنش مرجع موجود نيست"},
    {26, u"جمع مبلغ تراکنشهاي برگشتي از تراکنش اصلي بيشتر ميباشد"},
    {27, u"مبلغ تراکنش اصلاحيه با تراکنش اصلي يكسان نميباشد"},
    {28, u"تراکنش اصلي قبلا به صورت سيستمي برگشت خورده است"},
    {29, u"امكان انجام تراکنش اصلاحيه وجود ندارد"},
    {30, u"زمان درخواست خارج از بازه زماني اجراي عمليات مي باشد"},
    {31, u"صادر کننده کارت نامعتبر است"},
    {32, u"تراکنشي با اين شماره تسويه و شماره مشتري پيدا نشد"},
    {33, u"تاريخ انقضاي کارت گذشته است"},
    {34, u"مشتري تراکنش برگشت با مشتري تراکنش اصلي يكسان نمي باشد"},
    {35, u"پذيرنده با بانک تماس بگيريد"},
    {36, u"کارت محدود شده است"},
    {37, u"نيازي به شناسه واريزنمي باشد"},
    {38, u"تعداد دفعات وارد کردن رمز بيش از حد مجاز است"},
    {39, u"حساب نامعتبر است"},
    {40, u"شناسه واريزتراکنش اصلي موجود نمي باشد"},
    {41, u"کارت نامعتبر است"},
    {42, u"براي اين کد هش از طرف دارنده کارت تراکنش صورت نگرفت"},
    {43, u"زمان ارسال تراکنش از سمت پذيرنده همگون نيست"},
    {44, u"مشتري در سامانه متمرکز معتبر نمي باشد"},
    {45, u"شناسه واريزاجباري است و مقدار ندارد"},
    {46, u"حساب فروشنده مجوز برداشت غير حضوري ندارد"},
    {47, u"نوع حساب مجوز واريز و يا برداشت ندارد"},
    {48, u"حساب مجوز واريز و يا برداشت ندارد"},
    {49, u"حساب فروشنده معتبر نمي باشد"},
    {50, u"تاريخ تراکنش اصلاحيه باتاريخ تراکنش اصلي متفاوت است"},
    {51, u"موجودي حساب کافي نيست"},
    {52, u"فرمت تاريخ تسويه اشتباه مي باشد"},
    {53, u"مشتري تراکنش اصلاحيه با مشتري تراکنش اصلي يكسان نمي باشد"},
    {54, u"مبلغ واريز از مينيمم مبلغ افتتاح حساب کمتر است"},
    {55, u"رمز نادرست است"},
    {56, u"امكان حذف اطلاعات مشتري وجود ندارد"},
    {57, u"دارنده کارت مجاز به انجام اين تراکنش نيست"},
    {58, u"پايانه مجاز به انجام اين تراکنش نيست"},
    {59, u"رمز شارژ با مبلغ مورد نظر موجود نيست"},
    {60, u"خطاي داخلي در استخراج رمز شارژ"},
    {61, u"مبلغ برداشت وجه بيش از حد مجاز است"},
    {62, u"کد کالا نامعتبر است"},
    {63, u"خطاي داخلي"},
    {64, u"اطلاعات تماس مشتري تعريف نشده است"},
    {65, u"دفعات برداشت وجه بيش از حد مجاز است"},
    {66, u"شعبه مشتري تعريف نشده است"},
    {67, u"حواله اي موجود نمي باشد"},
    {68, u"پاسخي از صادر کننده کارت دريافت نشد"},
    {69, u"شماره حساب/کارت مقصد نامعتبر است"},
    {70, u"کد کاربري يا رمز عبور نامعتبر است"},
    {71, u"فرمت پيام اشتباه مي باشد"},
    {72, u"مبلغ تراکنش از مبلغ کارمزد کوچكتراست"},
    {73, u"نوع مشتري حقيقي يا حقوقي نمي باشد"},
    {74, u"شرايط حساب فروشنده معتبر نمي باشد"},
    {75, u"کد رزرو تكراري است"},
    {76, u"شمار پيگيري تكراري است"},
    {77, u"تاريخ روزکاري نامعتبر است"},
    {78, u"شماره حساب/کارت مبداء با مقصد يكسان است"},
    {79, u"کارت غير فعال است"},
    {80, u"حساب پذيرنده تعريف نشده است"},
    {81, u"اصلاحيه انتقال وجه قابل انجام نمي باشد"},
    {82, u"حساب اصلي کارت، حساب متصل به پايانه نمي باشد"},
    {83, u"صادر کننده کارت غير فعال است"},
    {84, u"شناسه واريز صحيح نمي باشد"},
    {85, u"تراکنش صادر کننده نامعتبر است"},
    {86, u"سازمان صادر کننده قبض نامعتبر است"},
    {87, u"با بانک صادرکننده تماس بگيريد"},
    {88, u"پايانه نامعتبر است"},
    {89, u"بانک پذيرنده نامعتبر است"},
    {90, u"سيستم در حال انجام عمليات پايان روز کاري است , بعدا سعي نماييد"},
    {91, u"صادر کننده کارت در وضعيت عملياتي نمي باشد"},
    {92, u"نادرست است MAC"},
    {93, u"خطا در تطابق MAC"},
    {94, u"تراکنش تكراري است"},
    {95, u"خطا در تطابق اطلاعات"},
    {96, u"کليدهاي ارتباطي موجود نمي باشد"},
    {97, u"خطا در تطابق کليدهاي رمزگذاري"},
    {98, u"خطاي سيستمي ، دوباره سعي کنيد"},
    {99, u"با پشتيباني تماس بگيريد"},
    {501, u"تراکنش لغو شده است"},
    {502, u"خطاي داخلي"},
    {503, u"خطا در اتصال با مرکز "},
    {504, u"تاخير زماني در دريافت اطلاعات از مرکز"},
    {505, u"خطاي نا مشخص"},
};

}  // namespace

// An unknown protocol-1 code gives the error text followed by the code; an unknown protocol-3 code
// gives the empty text.
const TextCodeTable kBehpardakht1Codes{"behp1", kBehpardakht1CodesRows,
                                       CodeFallback::ErrorWithCode};
const CodeTable kBehpardakht3Codes{"behp3", kBehpardakht3CodesRows, CodeFallback::Empty};

}  // namespace qz
