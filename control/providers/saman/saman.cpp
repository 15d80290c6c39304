/*
 * Builds the Saman purchase request and reads its answer. The request is nested tag, length and
 * value items after an STX. Each length byte is reserved, its contents are written, and then the
 * byte is patched through PatchLength, innermost first. The fixed item and the build-time trailer
 * close the frame. ParseSamanAnswer scans the answer for ten item tags, fills SamanFields and the
 * slots' last text, and takes the result text from the response code through the code table at the
 * end.
 */
#include "control/providers/saman/saman.h"

#include "control/providers/common/answer_reader.h"

#ifndef QZ_SAMAN_TRAILER
// A build may set its own trailer as eight hexadecimal digits. The check below stops the build for
// any other text.
#define QZ_SAMAN_TRAILER "00000000"
#endif

namespace qz {

using namespace saman;

SamanPurchaseArgs SamanBuyArgs(int16_t DeviceNO, int32_t Amount, std::u16string Date,
                               int16_t Factor_NO, std::u16string Customer, int16_t PortNO) {
  return {DecimalText(DeviceNO),  DecimalText(Amount), std::move(Date),
          DecimalText(Factor_NO), std::move(Customer), PortNO};
}

SamanPurchaseArgs SamanBuy2Args(int16_t DeviceNO, std::u16string Amount, std::u16string Date,
                                std::u16string Factor_NO, std::u16string Customer, int16_t PortNO) {
  return {DecimalText(DeviceNO), std::move(Amount),   std::move(Date),
          std::move(Factor_NO),  std::move(Customer), PortNO};
}

namespace {

// The receipt labels in Windows-1256: date, invoice number, customer.
constexpr std::string_view kDateLabel = "\xCA\xC7\xD1\xED\xCE";
constexpr std::string_view kInvoiceLabel = "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1";
constexpr std::string_view kCustomerLabel = "\xE3\xD4\xCA\xD1\xED";

// Item 0xA2: five label and value pairs (customer, invoice number, date,
// and the two version entries).
constexpr std::array<uint8_t, kFixedItemSize> kFixedItem = {
    0xA2, 0x61, 0xA1, 0x0E, 0x81, 0x05, 0xE3, 0xD4, 0xCA, 0xD1, 0xED, 0x82, 0x05, 0xD3, 0xC7,
    0xE3, 0xC7, 0xE4, 0xA1, 0x13, 0x81, 0x0C, 0xD4, 0xE3, 0xC7, 0xD1, 0xE5, 0x20, 0xDD, 0xC7,
    0x98, 0xCA, 0xE6, 0xD1, 0x82, 0x03, 0x31, 0x30, 0x30, 0xA1, 0x11, 0x81, 0x05, 0xCA, 0xC7,
    0xD1, 0xED, 0xCE, 0x82, 0x08, 0x39, 0x33, 0x2D, 0x30, 0x34, 0x2D, 0x31, 0x30, 0xA1, 0x11,
    0x81, 0x06, 0x44, 0x6C, 0x6C, 0x56, 0x65, 0x72, 0x82, 0x07, 0x32, 0x2E, 0x34, 0x2E, 0x30,
    0x2E, 0x32, 0xA1, 0x14, 0x81, 0x06, 0x50, 0x72, 0x67, 0x56, 0x65, 0x72, 0x82, 0x0A, 0x76,
    0x34, 0x2E, 0x30, 0x2E, 0x33, 0x30, 0x33, 0x31, 0x39,
};

// Requires exactly two characters per trailer byte, each a hexadecimal digit.
constexpr bool ValidTrailer(std::string_view hex) {
  if (hex.size() != 2 * kTrailerSize) return false;
  for (char c : hex)
    if (HexDigitValue(c) < 0) return false;
  return true;
}
static_assert(ValidTrailer(QZ_SAMAN_TRAILER), "QZ_SAMAN_TRAILER: eight hexadecimal digits");

// Reads the digits in pairs with the first digit as the high half: "1A" gives 0x1A, which is 26.
constexpr std::array<uint8_t, kTrailerSize> ParseTrailer(std::string_view hex) {
  std::array<uint8_t, kTrailerSize> out{};
  for (size_t i = 0; i < kTrailerSize; ++i)
    out[i] = static_cast<uint8_t>(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
  return out;
}
constexpr std::array<uint8_t, kTrailerSize> kTrailer = ParseTrailer(QZ_SAMAN_TRAILER);

// One item: its tag, a one-byte length, the value.
void Item(ByteWriter& out, uint8_t tag, std::string_view value) {
  out.Byte(tag).BigEndian(value.size(), 1).Bytes(value);
}

// Fills in the one-byte length at `at`: the bytes written from `from` on.
void PatchLength(ByteWriter& out, size_t at, size_t from) {
  // Measures from `from` to the writer's current end, so it must run right after the item's
  // contents and before anything else is written.
  out.PatchBigEndian(at, out.size() - from, 1);
}

}  // namespace

std::span<const uint8_t, kFixedItemSize> SamanFixedItem() { return kFixedItem; }

std::array<uint8_t, kTrailerSize> SamanTrailer() { return kTrailer; }

std::string SamanReceiptLines(CodePage& cp, std::u16string_view Date, std::u16string_view Factor_NO,
                              std::u16string_view Customer) {
  std::string lines;
  const std::pair<std::string_view, std::u16string_view> parts[] = {
      {kDateLabel, Date}, {kInvoiceLabel, Factor_NO}, {kCustomerLabel, Customer}};
  for (const auto& [label, text] : parts) {
    // An empty text writes no line. With only Date and Factor_NO set, the result is two lines,
    // each made of the label, ':', the converted text and a newline.
    if (text.empty()) continue;
    lines.append(label);
    lines.push_back(':');
    lines += cp.FromUnicode(text);
    lines.push_back('\n');
  }
  return lines;
}

bool BuildSamanRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view Date, std::u16string_view Factor_NO,
                       std::u16string_view Customer) {
  const std::string amount = cp.FromUnicode(Amount);
  const std::string lines = SamanReceiptLines(cp, Date, Factor_NO, Customer);

  out.Byte(STX);
  // l0 counts every byte after itself up to the end of the body. The trailer is written after this
  // byte is patched, so it is not counted.
  const size_t l0 = out.Reserve(1);
  out.Bytes(std::string_view("\x00\x00\x00\x01", 4)).Byte(0x72).Byte(0x81);
  const size_t l1 = out.Reserve(1);
  // body marks where the bytes counted by l1 begin.
  const size_t body = out.size();

  // The purchase block.
  out.Byte(0xB1);
  const size_t l2 = out.Reserve(1);
  const size_t purchase = out.size();
  Item(out, 0x81, amount);
  Item(out, 0x82, lines);
  out.Bytes(std::string_view("\x83\x01\x01\x84\x01\x03\x86\x01\x00", 9));
  // Patched before the next block starts, because PatchLength measures up to the current end.
  PatchLength(out, l2, purchase);

  // The second block: the item list, then the fixed item.
  out.Byte(0xB2).Byte(0x81);
  const size_t l4 = out.Reserve(1);
  const size_t second = out.size();
  out.Byte(0xA1);
  const size_t l5 = out.Reserve(1);
  const size_t items = out.size();
  Item(out, 0x81, amount);
  // Writes seven items, tags 0x82 to 0x88, each holding the single character "0" in three bytes.
  for (uint8_t tag = 0x82; tag <= 0x88; ++tag) Item(out, tag, "0");
  PatchLength(out, l5, items);
  out.Bytes(std::span<const uint8_t>(kFixedItem));
  // l4 covers the item list and the fixed item. l5 was patched before the fixed item was written,
  // so it counts the list alone.
  PatchLength(out, l4, second);

  PatchLength(out, l1, body);
  // The outer lengths are patched last, the outermost one last of all, once everything they hold
  // has been written.
  PatchLength(out, l0, l0 + 1);
  out.Bytes(std::span<const uint8_t>(kTrailer));
  return out.ok();
}

// Returns the table's text for the code, or otherwise the code's decimal text; for example, 200
// gives "200".
std::u16string SamanCodeText(int64_t code) { return kSamanCodes.TextOr(code, DecimalText(code)); }

ParseOutcome ParseSamanAnswer(std::string_view answer, ProviderSlots<SamanFields>& slots,
                              CodePage& cp) {
  SamanFields& f = slots.result;
  // Every parse starts with all fields at "0", so a field this answer lacks reads "0".
  SetAllTexts(f, u"0");
  std::u16string text;

  // The ten tests of a row, in order.
  struct Test {
    uint8_t tag;
    std::u16string SamanFields::*field;
  };
  static constexpr Test kTests[] = {
      {0x85, &SamanFields::TransactionID}, {0x8E, &SamanFields::Affected_Amount},
      {0x8D, &SamanFields::Amount},        {0x8C, &SamanFields::Trace_Number},
      {0x8B, &SamanFields::RRN},           {0x8A, &SamanFields::CardNumber},
      {0x89, &SamanFields::TerminalID},    {kResponseCodeTag, &SamanFields::Response_Code},
      {0x87, &SamanFields::Date_Time},     {0x86, &SamanFields::BatchNumber},
  };

  AnswerReader r(answer);
  const size_t m = answer.size();
  bool stopped = false;
  // Offsets from 0. Each test looks at the byte where the one before it
  // left the position; after the tenth the position moves on by one.
  for (size_t p = 0; p < m && !stopped; ++p) {
    for (const Test& t : kTests) {
      // At gives nothing past the answer's end, and nothing matches no tag.
      if (r.At(p) != t.tag) continue;
      const std::optional<uint8_t> length = r.At(p + 1);
      if (!length) {  // a tag as the last byte: no item
        p = m;
        break;
      }
      r.Seek(p + 2);
      const std::string_view value = r.ReadUpTo(*length);  // cut at the answer's end
      p += 2 + static_cast<size_t>(*length);
      if (t.tag == kResponseCodeTag) {
        // The code is the value's last byte; a value without bytes gives no
        // code, and the scan stops there.
        if (value.empty()) {
          f.Response_Code.clear();
          text.clear();
          stopped = true;
          break;
        }
        const uint8_t code = static_cast<uint8_t>(value.back());
        // Only the value's last byte counts: the value 0x00 0x33 gives code 51, Response_Code "51"
        // and its table text. A later code item overwrites an earlier one.
        f.Response_Code = DecimalText(code);
        text = SamanCodeText(code);
      } else {
        // If a tag appears again, its value overwrites the earlier one.
        f.*t.field = cp.ToUnicode(value);
      }
    }
  }
  // A lone acknowledgement is no answer.
  if (m == 1 && static_cast<uint8_t>(answer[0]) == ACK) text.clear();
  // The last text is set on every parse, even when it is empty. consume_answer is never set, so
  // the gathered answer is kept.
  slots.last_text = text;
  return ParseOutcome{std::move(text), false};
}

// The code tables.

namespace {

// Some texts stand under two numbers, for example 51 and 100, and 55 and 101.
constexpr CodeRow kSamanCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شده است"},
    {1, u"پاسخ در زمان تعيين شده دريافت نشد"},
    {68, u"پاسخ در زمان تعيين شده دريافت نشد"},
    {2, u"تراکنش نامعتبر است"},
    {3, u"تراکنش توسط  کاربر لغو شده است"},
    {4, u"عدم ارتباط با سرور"},
    {5, u"عدم ارتباط با سرور"},
    {19, u"سعي مجدد تراکنش"},
    {30, u"ساختار داده اي نامعتبر"},
    {51, u"عدم موجودي کافي"},
    {100, u"عدم موجودي کافي"},
    {55, u"رمز اشتباه است"},
    {101, u"رمز اشتباه است"},
    {57, u"تراکنش براي دارنده کارت مجاز نيست"},
    {61, u"برداشت بيش از حد مجاز"},
    {63, u"نقض امنيتي"},
    {75, u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {78, u"کارت غير فعال شده است"},
    {84, u"قطع ارتباط با صادر کننده کارت"},
    {90, u"در حال انجام قطع ارتباط"},
    {94, u"تراکنش تکراري"},
    {97, u"عدم ارتباط با دستگاه پوز"},
};

}  // namespace

const CodeTable kSamanCodes{"saman", kSamanCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
