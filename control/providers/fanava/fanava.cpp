#include "control/providers/fanava/fanava.h"

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace fanava;

void ResetFanavaResult(FanavaFields& fields) {
  SetAllTexts(fields, u"0");
  fields.ResponseCode.clear();
  fields.ActionCode.clear();
}

namespace {

// The invoice label in Windows-1256.
constexpr std::string_view kInvoiceLabel = "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1";

// A text's first 24 bytes, filled up with blanks.
void PrintText(ByteWriter& out, std::string_view bytes) {
  out.Field(bytes.substr(0, kTextWidth), kTextWidth, ' ', Align::Left);
}

// What a rule asks of a code: a number, or any value at all.
constexpr int kAnyCode = -1;
enum class RrnLength { Any, Twelve, NotTwelve };

struct Rule {
  int response_code;
  int action_code;
  RrnLength rrn;
  int message;
};

// The first rule that holds chooses the message.
constexpr Rule kRules[] = {
    {0, 1, RrnLength::Twelve, 0},    {0, 0, RrnLength::NotTwelve, 1},
    {3, 0, RrnLength::Any, 2},       {4, 0, RrnLength::Any, 15},
    {1, 0, RrnLength::NotTwelve, 3}, {227, 4, RrnLength::Any, 4},
    {203, 4, RrnLength::Any, 5},     {226, 4, RrnLength::Any, 6},
    {234, 4, RrnLength::Any, 7},     {231, 4, RrnLength::Any, 8},
    {182, 4, RrnLength::Any, 9},     {224, 7, RrnLength::Any, 10},
    {208, 4, RrnLength::Any, 11},    {202, 4, RrnLength::Any, 12},
    {101, 4, RrnLength::Any, 13},    {kAnyCode, kAnyCode, RrnLength::Any, 99},
};

bool CodeHolds(int wanted, const std::optional<int64_t>& code) {
  return code && (wanted == kAnyCode || *code == wanted);
}

}  // namespace

bool BuildFanavaRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                        std::u16string_view FactorNO, std::u16string_view AdditionalText) {
  const std::string amount = cp.FromUnicode(Amount);
  out.Bytes(kFrameMarker);
  out.Byte(0x02).Byte(kFieldMark).BigEndian(amount.size(), 1).Bytes(amount);
  out.Byte(0x0B).Byte(kFieldMark).LittleEndian(kPrintBlockSize, 2);
  const size_t block = out.size();
  PrintText(out, cp.FromUnicode(AdditionalText));
  out.Byte(0x0A).Bytes(kInvoiceLabel).Byte(':').Repeat(' ', 8).Byte(0x0A);
  PrintText(out, cp.FromUnicode(FactorNO));
  if (out.ok() && out.size() - block != kPrintBlockSize) out.Fail();
  out.Bytes(std::string_view("\x10\xCF\x01\x01\x11\xCF\x01\x00", 8));
  out.Bytes(kFrameMarker);
  return out.ok();
}

std::u16string FanavaCodeText(int64_t number) {
  return kFanavaMessages.TextOr(number, DecimalText(number));
}

std::optional<int> FanavaMessageNumber(std::u16string_view ResponseCode,
                                       std::u16string_view ActionCode, size_t rrn_length) {
  const std::optional<int64_t> rc = ParseDecimal(ResponseCode), ac = ParseDecimal(ActionCode);
  for (const Rule& r : kRules) {
    if (!CodeHolds(r.response_code, rc) || !CodeHolds(r.action_code, ac)) continue;
    if (r.rrn == RrnLength::Twelve && rrn_length != 12) continue;
    if (r.rrn == RrnLength::NotTwelve && rrn_length == 12) continue;
    return r.message;
  }
  return std::nullopt;
}

ParseOutcome ParseFanavaAnswer(std::string_view answer, FanavaFields& f, CodePage& cp) {
  const AnswerReader r(answer);
  const size_t m = answer.size();
  const size_t first = r.Find(kMarker);
  auto is_marker = [&r](size_t at) { return r.At(at) == static_cast<uint8_t>(kMarker); };
  if (first != AnswerReader::npos && answer.substr(first, 3) == kFrameMarker && m >= 3 &&
      answer.substr(m - 3) == kFrameMarker)
    ResetFanavaResult(f);

  auto store = [&](uint8_t id, std::string_view value) {
    std::u16string* field = nullptr;
    switch (id) {
      case 1:
        field = &f.RRN;
        break;
      case 2:
        field = &f.Amount;
        break;
      case 3:
        field = &f.Terminal_Code;
        break;
      case 5:
        field = &f.Transaction_Terminal;
        break;
      case 8:
        field = &f.Card_Number;
        break;
      case 13:
        field = &f.Date_Time;
        break;
      default:
        return;  // read and dropped
    }
    *field = cp.ToUnicode(value);
  };

  // Offsets from 0; a field's id is the byte before its 0xCF.
  for (size_t p = first; first != AnswerReader::npos && p < m;) {
    if (r.At(p) != kFieldMark) {
      ++p;
      continue;
    }
    const uint8_t id = *r.At(p - 1);
    if (r.At(p + 2) == kFieldMark) {
      // No length: the byte after the 0xCF is the next field's id. The codes
      // field without a length leaves the codes as they were.
      if (id != kCodesId) store(id, "0");
      ++p;
      continue;
    }
    const std::optional<uint8_t> length = r.At(p + 1);
    if (!length) break;  // a 0xCF as the last byte: no field
    p += 2;
    std::string value;
    for (size_t count = *length; count > 0 && p < m; --count) {
      // Inside "@@@" the byte is not taken and the position stays: a value
      // never reads into the closing marker beyond its first '@'.
      if (is_marker(p - 1) && is_marker(p) && is_marker(p + 1)) continue;
      value.push_back(answer[p++]);
    }
    if (id == kCodesId) {
      if (value.size() >= 1) f.ActionCode = DecimalText(static_cast<uint8_t>(value[0]));
      if (value.size() >= 2) f.ResponseCode = DecimalText(static_cast<uint8_t>(value[1]));
    } else {
      store(id, value);
    }
  }

  const std::optional<int> message =
      FanavaMessageNumber(f.ResponseCode, f.ActionCode, f.RRN.size());
  return ParseOutcome{message ? FanavaCodeText(*message) : std::u16string(), false};
}

// The code tables.

namespace {

constexpr CodeRow kFanavaMessagesRows[] = {
    {0, u"تراکنش با موفقيت انجام شده است"},
    {1, u"عدم ارتباط با سرور"},
    {2, u"تراکنش قبل از کشيدن کارت لغو شده است"},
    {3, u"تراکنش بعد از کشيدن کارت لغو شده است"},
    {4, u"تراکنش تکراري"},
    {5, u"تاريخ انقضا کارت سپري شده است"},
    {6, u"نقض امنيتي"},
    {7, u"کارت غير فعال شده است"},
    {8, u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {9, u"مبلغ تصحيح شده معتبر نيست"},
    {10, u"پاسخ در زمان تعيين شده دريافت نشد"},
    {11, u"برداشت بيش از حد مجاز"},
    {12, u"عدم موجودي کافي"},
    {13, u"رمز نامعتبر است"},
    {14, u"کارت خوانده شده است"},
    {15, u"خطا در خواندن کارت"},
    {17, u""},
};

}  // namespace

const CodeTable kFanavaMessages{"fanava", kFanavaMessagesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
