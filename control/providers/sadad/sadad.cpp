/*
 * Builds and reads Sadad terminal frames. Each request builder writes into a ByteWriter from its
 * first byte and ends through CloseFrame, so every frame closes with ETX and an XOR byte over
 * everything after the STX; a failed writer makes the builder return false. ParseSadadAnswer works
 * on the gathered answer. It drops a leading acknowledgement, then reports a terminal cancel, a
 * refusal text from SadadCodeText, or, for code "00", hands the text after SUB to
 * ParseSadadFields, which fills the shared SadadFields. The numbered texts come from the code
 * table at the end.
 */
#include "control/providers/sadad/sadad.h"

#include "control/providers/common/decimal_text.h"
#include "control/providers/common/persian_calendar.h"

namespace qz {

using namespace sadad;

std::optional<SadadModel> SadadModelOf(int32_t pos_type) {
  if (pos_type == 1) return SadadModel::Type1;
  if (pos_type == 2) return SadadModel::Type2;
  return std::nullopt;
}

SadadPurchaseArgs SadadBuyArgs(int32_t Amount, int16_t FactorNO, int16_t MessageID,
                               int16_t PortNO) {
  return {DecimalText(Amount), DecimalText(FactorNO), DecimalText(MessageID), DecimalText(PortNO)};
}

SadadPurchaseArgs SadadBuy2Args(std::u16string Amount, std::u16string FactorNO,
                                std::u16string MessageID, int16_t PortNO) {
  // Only the port is converted here; the other texts go on as given and are converted through the
  // code page later, by the builders.
  return {std::move(Amount), std::move(FactorNO), std::move(MessageID), DecimalText(PortNO)};
}

void ResetSadadResult(SadadFields& fields) { SetAllTexts(fields, u"0"); }

// Starting at offset 1 leaves the STX out. The size bound stops the XOR at the frame's end even
// when etx points past it. With etx at the ETX's offset, the result equals the byte CloseFrame
// writes.
uint8_t SadadLrc(std::string_view frame, size_t etx) {
  uint8_t x = 0;
  for (size_t i = 1; i <= etx && i < frame.size(); ++i) x ^= static_cast<uint8_t>(frame[i]);
  return x;
}

namespace {

// Closes a frame: ETX, then the LRC over everything after the STX.
bool CloseFrame(ByteWriter& out) {
  // ETX goes in before the XOR is taken, so the LRC covers it. For the status request the XOR runs
  // over offsets 1 to 8 (six digits, 0xF1 and the ETX), and the frame is 10 bytes.
  out.Byte(ETX);
  out.Byte(out.Xor(1, out.size()));
  return out.ok();
}

}  // namespace

bool BuildSadadStatusRequest(ByteWriter& out) {
  out.Byte(STX).Bytes("006000").Byte(0xF1);
  return CloseFrame(out);
}

bool BuildSadadType1Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                             std::u16string_view FactorNO) {
  const std::string amount = cp.FromUnicode(Amount);
  // The invoice number is converted before the cut below, so the ten-place limit counts code-page
  // bytes.
  std::string factor = cp.FromUnicode(FactorNO);
  // The invoice field takes the first ten characters of the invoice number.
  if (factor.size() > kType1FactorWidth) factor.resize(kType1FactorWidth);
  // The frame is 48 bytes: STX, 3 + 3 characters, 0x19, the 13-byte amount padded with NULs, the
  // 10-byte invoice field padded with spaces, 4 spaces, 10 characters, a NUL, then ETX and the
  // LRC.
  out.Byte(STX).Bytes(" 44").Bytes("000").Byte(0x19);
  out.Field(amount, kType1AmountWidth, 0x00, Align::Left);  // a longer amount refuses the request
  out.Field(factor, kType1FactorWidth, ' ', Align::Left);
  out.Repeat(' ', 4).Bytes("0200000000").Byte(0x00);
  return CloseFrame(out);
}

bool BuildSadadType2Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                             std::u16string_view FactorNO, const LocalDateTime& now) {
  const std::string amount = cp.FromUnicode(Amount);
  const std::string factor = cp.FromUnicode(FactorNO);
  const size_t n = factor.size();
  // This limit keeps n inside the two-digit count written before the invoice, and keeps the frame
  // length inside three digits.
  if (n > kType2MaxFactor) {
    out.Fail();
    return false;
  }
  // The ranges are checked first because put writes only the given number of digits, and an
  // out-of-range value would be cut without notice; a month of 123 would be written as 23.
  if (now.year > 9999 || now.month < 1 || now.month > 12 || now.day < 1 || now.day > 31 ||
      now.hour > 23 || now.minute > 59 || now.second > 59) {
    out.Fail();
    return false;
  }
  // The Persian date: characters 1-4, 6-7 and 9-10 of the Persian text of
  // the local date written "YYYY/MM/DD".
  std::string g(10, '/');
  // Writes the lowest digits of value from right to left into g[at, at + digits), filling with
  // zeros: put(5, 3, 2) writes "03".
  auto put = [&g](size_t at, unsigned value, size_t digits) {
    for (size_t i = digits; i-- > 0; value /= 10) g[at + i] = static_cast<char>('0' + value % 10);
  };
  put(0, now.year, 4);
  put(5, now.month, 2);
  put(8, now.day, 2);
  // The Gregorian text, for example "2024/03/05", is widened character by character and then
  // converted. If no result comes back, or the result is not ten characters long, the request is
  // refused.
  const auto persian = PersianDateText(std::u16string(g.begin(), g.end()));
  if (!persian || persian->size() != 10) {
    out.Fail();
    return false;
  }
  std::string date;
  // Offsets 4 and 7, the separator places of the YYYY/MM/DD layout, are skipped, which leaves
  // eight characters.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) date.push_back(static_cast<char>((*persian)[i]));

  // The three-digit count n + 72 is the number of bytes after it up to and including the LRC: 9 +
  // 5 + 3 + 9 fixed bytes, 2 + n for the invoice, 12 for the amount, 8 for the date, 6 for the
  // time, 16 spaces, then ETX and LRC. A 5-byte invoice gives 077 and an 81-byte frame.
  out.Byte(STX)
      .Decimal(n + 72, 3)
      .Bytes("300010101")
      .Repeat(' ', 5)
      .Bytes("001")
      .Bytes("123456789");
  out.Decimal(n, 2).Bytes(factor);
  out.Field(amount, kType2AmountWidth, '0', Align::Right);  // a longer amount refuses the request
  out.Bytes(date).Decimal(now.hour, 2).Decimal(now.minute, 2).Decimal(now.second, 2);
  out.Repeat(' ', 16);
  return CloseFrame(out);
}

// Looks for the whole 11-byte acknowledgement anywhere in the answer, so bytes before or after it
// make no difference.
bool SadadAckSeen(std::string_view answer) { return answer.find(kAck) != std::string_view::npos; }

std::u16string SadadCodeText(std::u16string_view code) {
  // A code that is not decimal becomes -1 before the lookup, and a number the table lacks gets the
  // error text. Either way the code as received is appended, so "51" gives the table's text for 51
  // followed by "51".
  const int64_t number = ParseDecimal(code).value_or(-1);
  std::u16string text(kSadadCodes.Find(number).value_or(kErrorWithCodeText));
  return text + std::u16string(code);
}

std::u16string ParseSadadFields(std::u16string rest, SadadFields& fields, const ClockTexts& now) {
  std::u16string field[11];
  std::u16string current;
  int pending = -1;  // the field read last, stored once the next reading starts
  for (int i = 0;; ++i) {
    // A field is stored only at the top of the next pass, and only while rest holds more than one
    // character. Once rest is down to one character, the field read last is not stored.
    if (rest.size() <= 1) break;
    if (pending >= 0) field[pending] = std::move(current);
    pending = -1;
    // Once the eleventh field is stored the loop stops, and any text after it is ignored.
    if (i == 11) break;
    current.clear();
    // Offsets from 0: a step is taken only while another character follows.
    size_t p = 0;
    // Reads up to kFieldWidths[i] steps. A NUL skipped inside a step does not use up a step.
    // Because p + 1 must stay inside rest, the last character of rest is never read.
    for (size_t k = 0; k < kFieldWidths[i] && p + 1 < rest.size(); ++k) {
      if (rest[p] == u'\0') ++p;
      if (rest[p] != u'\0') current.push_back(rest[p]);
      ++p;
    }
    // Everything walked over, NULs included, is removed, so the next field starts at offset 0; the
    // widths add up to 107 steps.
    rest.erase(0, p);
    pending = i;
  }
  // Only fields 1 to 4 and 7 to 10 go into the result. The date and time come from the clock
  // texts, not from the answer.
  fields.Response_Code = u"00";
  fields.Amount = field[1];
  fields.Card_Number = field[2];
  fields.Proccessing_Code = field[3];
  fields.Transaction_Number = field[4];
  fields.RRN = field[7];
  fields.Approval_Code = field[8];
  fields.Transaction_Date = now.date;
  fields.Transaction_Time = now.time;
  fields.Merchant_ID = field[10];
  fields.Terminal_ID = field[9];
  return std::u16string(kSadadSuccessText);
}

ParseOutcome ParseSadadAnswer(std::string_view answer, SadadFields& fields, CodePage& cp,
                              const ClockTexts& now) {
  // Each pass works on the view a. The view is shortened only when an acknowledgement sits in
  // front, and that starts another pass.
  ParseOutcome out;
  std::string_view a = answer;
  for (;;) {
    const size_t L = a.size();
    const size_t stx = a.find(static_cast<char>(STX));
    // Not complete while the first STX has fewer than nine bytes after it.
    if (stx == std::string_view::npos || stx + 9 >= L) {
      // Past 3000 bytes with no usable frame, the gathered text is given up, so the next wait
      // starts from an empty answer.
      if (L > kDropIncompleteLength) out.consume_answer = true;
      out.text.clear();
      return out;
    }
    const size_t sub = a.find(static_cast<char>(SUB));
    if (sub == std::string_view::npos) {
      out.consume_answer = true;
      // Offset 7 of the view is where the acknowledgement layout puts its ACK, after the STX and
      // six digits. The length check above guarantees at least ten bytes, so this read stays
      // inside the answer.
      const uint8_t b8 = static_cast<uint8_t>(a[7]);
      if (b8 == ACK) {
        // The acknowledgement of the status request: drop it up to its line
        // end and read on in what follows.
        a.remove_prefix(8);
        const size_t lf = a.find(static_cast<char>(LF));
        if (lf != std::string_view::npos) a.remove_prefix(lf + 1);
        // More than eight bytes left may hold another frame, so the loop parses again. Otherwise
        // the answer is consumed with no text and the wait goes on.
        if (a.size() > 8) continue;
        return out;
      }
      if (b8 == EOT) {  // the terminal cancelled
        fields.Response_Code = u"4";
        out.text = std::u16string(kSadadTerminalCancelText);
      }
      // Any other byte at offset 7 also consumes the answer with an empty text, so the wait goes
      // on.
      return out;
    }
    const std::string_view rest = a.substr(sub + 1);
    // The code is the first and third byte after the SUB: not there yet.
    if (rest.size() < 3) return out;
    // Every pass that reaches here sets the code to -1 and empties the answer fields, even one
    // that goes on waiting below.
    fields.Response_Code = u"-1";
    for (std::u16string* text :
         {&fields.Amount, &fields.Card_Number, &fields.Proccessing_Code, &fields.Transaction_Number,
          &fields.RRN, &fields.Approval_Code, &fields.Merchant_ID, &fields.Terminal_ID})
      text->clear();
    fields.Transaction_Date = now.date;
    fields.Transaction_Time = now.time;
    const std::string code{rest[0], rest[2]};
    if (code == "00") {
      // A success answer of 250 bytes or fewer is not consumed and gives no text, so a later wait
      // parses it again once more bytes have arrived.
      if (L > kCompleteSuccessLength) {
        out.text = ParseSadadFields(cp.ToUnicode(rest), fields, now);
        out.consume_answer = true;
      }
      return out;
    }
    // A refusal keeps Response_Code at -1 and returns the code's text. For example, the bytes
    // "5x1" after SUB give the code "51".
    fields.Proccessing_Code.clear();
    out.text = SadadCodeText(cp.ToUnicode(code));
    out.consume_answer = true;
    return out;
  }
}

// The code tables.

namespace {

// Several numbers share one text, for example 85, 87, 88 and 89. SadadCodeText looks a text up by
// number through kSadadCodes.
constexpr CodeRow kSadadCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شده است"},
    {2, u"اصلاحيه تراکنش قبلا انجام شده است"},
    {3, u"پذيرند  کار  شناخته شده  نيست. تراکنش بازکردن سازمان را انجام دهيد"},
    {6, u"اشکال در سيستم مرکزي"},
    {12, u"پيام نادرست است"},
    {13, u"مقدار ريالي نادرست است"},
    {14, u"شماره کارت شناخته شده نيست"},
    {25, u"داده اي از تراکنش ارسالي نادرست است"},
    {30, u"فرمت اشتباه است"},
    {33, u"تاريخ انقضاي کارت سپري شده است"},
    {34, u"تراکنش مالي تاييد نشده است"},
    {41, u"کارت به علت مفقود شدن مسدود موقت است"},
    {43, u"کارت به علت دزديده  شدن دايما مسدود است"},
    {51, u"موجودي کافي نيست"},
    {55, u"رمز اشتباه مي باشد"},
    {56, u"کارت نامعتبر است"},
    {57, u"تراکنش غير مجاز"},
    {61, u"مبلغ تراکنش هاي اين کارت  از حد مجاز گذشته است"},
    {62, u"مبلغ تراکنش روز اين کارت  از حد مجاز گذشته است"},
    {64, u"تراکنش اشتباه"},
    {65, u"تعداد تراکنش هاي مربوط به اين کارت  از حد مجاز گذشته است"},
    {66, u"حساب مسدود است"},
    {75, u"تعداد رمز نا معتبر از حد مجاز گذشته است"},
    {77, u"روز مالي صحيح نيست"},
    {78, u"کار  فعال نيست"},
    {79, u"حساب تعريف نشد  است"},
    {80, u"به دليل اشکال در حساب تراکنش پذيرفته نيست"},
    {81, u"کار  قبلا باطل شد  است"},
    {83, u"سيستم مرکزي آماده  نيست"},
    {84, u"سيستم مرکزي فعال نيست"},
    {85, u"خطاي دروني سيستم مرکزي"},
    {86, u"تراکنش روي اين دستگاه  مجاز نيست"},
    {87, u"خطاي دروني سيستم مرکزي"},
    {88, u"خطاي دروني سيستم مرکزي"},
    {89, u"خطاي دروني سيستم مرکزي"},
    {90, u"ارتباط در حين پردازش قطع شده  است"},
    {91, u"عدم دريافت پاسخ به علت وقوع time out در مرکز و اعلام آن توسط مرکز به دستگاه "},
    {92, u"صادر کننده  نا معتبر است"},
    {93, u"به علت ترافيک تراکنشها صف تراکنشها در سيستم مرکزي پر شد  است"},
    {94, u"شمار  تراکنش تکراري است"},
    {96, u"اشکال در سيستم مرکزي"},
    {332, u"ارتباط برقرار نمي باشد"},
    {347, u"ارتباط برقرار نمي باشد"},
    {352, u"عدم ارتباط با مرکز"},
    {365, u"عدم تطابق کليد ارتباطي"},
};

}  // namespace

const CodeTable kSadadCodes{"sadad", kSadadCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
