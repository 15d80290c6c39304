/*
 * Turns the Mabna Card request methods' arguments into one MabnaRequest, writes it as a
 * fixed-width byte request, and reads the terminal's fixed-width answer back into MabnaFields.
 * BuildMabnaRequest pads each text field with PadAndCut and, by the stored version, adds either
 * the blank-padded text or the reversed data block from SentDataBlock. ParseMabnaAnswer cuts the
 * record into the thirteen fields in Texts() order and hands the two response codes to
 * MabnaCodeText, which picks between the application and switch tables. NameMabnaMessageType is a
 * separate, later step that rewrites the message type through the third table.
 */
#include "control/providers/mabna/mabna.h"

#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace mabna;

// Each number becomes text here, so the builder only ever sees texts; e.g. Amount 1500 becomes
// u"1500", which the builder later pads to "000000001500".
MabnaRequest MabnaCardArgs(int32_t Trans_Type, int32_t Terminal_NO, int32_t Amount,
                           int32_t Trans_NO, std::u16string Text, int16_t PortNO) {
  return {Trans_Type,          DecimalText(Terminal_NO),
          DecimalText(Amount), DecimalText(Trans_NO),
          std::move(Text),     PortNO};
}

MabnaRequest MabnaCard2Args(int32_t Trans_Type, int32_t Terminal_NO, std::u16string Amount,
                            std::u16string Trans_NO, std::u16string Text, int16_t PortNO) {
  return {Trans_Type,          DecimalText(Terminal_NO), std::move(Amount),
          std::move(Trans_NO), std::move(Text),          PortNO};
}

// The sign is kept when widening, so -1 stays -1 and still falls outside the four type codes.
MabnaRequest MabnaCard3Args(int16_t Trans_Type, std::u16string Terminal_NO, std::u16string Amount,
                            std::u16string Trans_NO, std::u16string Text, int16_t PortNO) {
  return {static_cast<int32_t>(Trans_Type),
          std::move(Terminal_NO),
          std::move(Amount),
          std::move(Trans_NO),
          std::move(Text),
          PortNO};
}

std::optional<std::string_view> MabnaTypeCode(int32_t Trans_Type) {
  // Any value outside 0 to 3, negatives included, yields no code; e.g. 2 gives "17".
  if (Trans_Type < 0 || Trans_Type > 3) return std::nullopt;
  return kTypeCodes[Trans_Type];
}

namespace {

// `value` padded with `pad` up to `width` on the side `align` leaves, then
// cut to its first `width` bytes.
std::string PadAndCut(std::string value, size_t width, char pad, Align align) {
  // Right alignment pads in front, so "1234" at width 8 becomes "00001234". A value already longer
  // is cut from its end, so "123456789" at width 8 keeps "12345678".
  if (value.size() < width) {
    if (align == Align::Right) {
      value.insert(0, width - value.size(), pad);
    } else {
      value.append(width - value.size(), pad);
    }
  }
  value.resize(width);
  return value;
}

// The data block as it goes out: last character first, digits raised.
std::string SentDataBlock() {
  // Rebuilt on each call from kDataBlock; e.g. a block "a3" would go out as 0x83 followed by 'a'.
  std::string out;
  out.reserve(kDataBlock.size());
  for (size_t i = kDataBlock.size(); i-- > 0;) {
    const char c = kDataBlock[i];
    out.push_back(c >= '0' && c <= '9' ? static_cast<char>(kDigitRaise + (c - '0')) : c);
  }
  return out;
}

}  // namespace

bool BuildMabnaRequest(ByteWriter& out, CodePage& cp, int32_t version,
                       const MabnaRequest& request) {
  // The order is: opening, type code, terminal, amount, transaction number, then the version's
  // tail. For the 310 layout that is 14 + 2 + 8 + 12 + 6 + 24 + 2 + 8 = 76 bytes. The older layout
  // swaps the 24-byte text for 3 + 192, giving 247.
  out.Bytes(kOpening);
  // Without a code nothing is written here, so every later field sits two bytes earlier.
  if (const auto code = MabnaTypeCode(request.Trans_Type)) out.Bytes(*code);
  out.Bytes(PadAndCut(cp.FromUnicode(request.Terminal_NO), kTerminalWidth, '0', Align::Right));
  out.Bytes(PadAndCut(cp.FromUnicode(request.Amount), kAmountWidth, '0', Align::Right));
  out.Bytes(PadAndCut(cp.FromUnicode(request.Trans_NO), kTransWidth, '0', Align::Right));
  // Only exactly 310 picks this layout; any other stored version, 0 included, takes the older one
  // with the data block.
  if (version == kVersion310) {
    out.Bytes(PadAndCut(cp.FromUnicode(request.Text), kTextWidth, ' ', Align::Left));
    out.Repeat(0x00, 2).Bytes(kClosing310);
  } else {
    out.Bytes(kDataBlockLength).Bytes(SentDataBlock());
    out.Repeat(0x00, 2).Bytes(kClosingOlder);
  }
  return out.ok();
}

// E.g. application "0" with switch "51" gives switch row 51, while application "12" gives
// application row 12 and the switch code is never parsed.
std::u16string MabnaCodeText(std::u16string_view application_code,
                             std::u16string_view switch_code) {
  // The switch code is read only when the application code is 0.
  const auto application = ParseDecimal(application_code);
  if (!application) return std::u16string(kMabnaSendErrorText);
  if (*application != 0) return kMabnaApplicationCodes.TextOr(*application, application_code);
  const auto switch_number = ParseDecimal(switch_code);
  if (!switch_number) return std::u16string(kMabnaSendErrorText);
  return kMabnaSwitchCodes.TextOr(*switch_number, switch_code);
}

ParseOutcome ParseMabnaAnswer(std::string_view answer, MabnaFields& fields, CodePage& cp) {
  std::string_view a = answer;
  // The first byte is dropped when it is an 'r' standing alone or followed by the zero byte. It is
  // also dropped when the answer is a single byte of any kind, which leaves nothing and so gives
  // the empty outcome. An 'r' followed by anything else stays and comes back below as raw text.
  if ((a.size() >= 1 && a[0] == kLeadingR && (a.size() == 1 || a[1] == kRecordStart)) ||
      a.size() == 1)
    a.remove_prefix(1);
  if (a.size() <= 1) return {};
  if (a[0] != kRecordStart) return ParseOutcome{cp.ToUnicode(a), false};
  // The length counts the zero byte, so 98 bytes leave 97 for the fields.
  if (a.size() < kMinRecordLength) return {};

  a.remove_prefix(1);
  // A field is taken only while more than its width is left; otherwise it
  // keeps what it held and nothing is removed.
  auto take = [&a](size_t width) -> std::optional<std::string_view> {
    if (a.size() <= width) return std::nullopt;
    const std::string_view v = a.substr(0, width);
    a.remove_prefix(width);
    return v;
  };
  const auto texts = fields.Texts();
  // Take the minimum of 97 bytes. The first eleven fields use 91, leaving 6, so Approval_Code
  // (width 6) is not taken, because exactly 6 are left. The 2-byte skip still goes through,
  // leaving 4, which is too few for Pos_Serial. Storing all thirteen needs 112 bytes after the
  // zero byte.
  for (size_t i = 0; i < texts.size(); ++i) {
    // The skip is a take of its own, so it only happens while more than 2 bytes are left, and its
    // bytes are thrown away.
    if (i == kSerialField) take(kSkippedBeforeSerial);
    if (const auto v = take(kRecordWidths[i])) *texts[i] = cp.ToUnicode(*v);
  }
  // Both code fields end by byte 20 of the record, so at 98 bytes or more they are always taken,
  // and the text always rests on this answer's codes.
  return ParseOutcome{MabnaCodeText(fields.ApplicationResponse_Code, fields.Switch_Response_code),
                      false};
}

// The lookup is exact; e.g. "0200" is replaced by its name, and a type without a row is left as
// received. Once replaced, the field holds a name, so a later call finds no row and changes
// nothing.
void NameMabnaMessageType(MabnaFields& fields) {
  if (const auto name = kMabnaMessageTypes.Find(fields.Message_Type))
    fields.Message_Type = std::u16string(*name);
}

// The code tables.

namespace {

constexpr CodeRow kMabnaApplicationCodesRows[] = {
    {1, u"خطاي ارتباطي"},
    {2, u"خطا در دريافت"},
    {3, u"خطا در ارسال"},
    {4, u"پوز تراکنش معکوس دارد"},
    {5, u"لغو توسط کاربر"},
    {6, u"خط مشغول است"},
    {7, u"پاسخي دريافت نشد"},
    {8, u"No career"},
    {9, u"No dial tone"},
    {10, u"خطاي داخلي"},
    {11, u"پاسخي در زمان تعيين شده دريافت نشد"},
    {12, u"خطا در خواندن کارت"},
    {50, u"شماره ترمينال يا شماره سريال نادرست است"},
    {51, u"دستگاه آماده کار نمي باشد-اتمام کاغذ يا قطع ارتباط"},
    {98, u"خطاي سوئيچ"},
    {99, u"خطاي ناشناخته"},
};

constexpr CodeRow kMabnaSwitchCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {1, u"صادر کننده ي کارت از انجام تراکنش صرف نظر کرد"},
    {3, u"پذيرنده فروشگاهي نامعتبر است"},
    {4, u"کارت توسط دستگاه ضبط شود"},
    {5, u"از انجام تراکنش صرفنظر شد"},
    {6, u"خطا مربوط به سيستم سوئيچ کارت"},
    {7, u"به دليل شرايط خاص کارت توسط دستگاه ضبط شود"},
    {8, u"با تشخيص هويت دارنده کارت، تراکنش موفق مي باشد"},
    {12, u"تراکنش نامعتبر"},
    {14, u"شماره کارت ارسالي نامعتبر است. وجود ندارد"},
    {15, u"صادر کننده ي کارت نامعتبر است. وجود ندارد"},
    {16, u"تراکنش مورد تاييد است و اطلاعات شيار سوم کارت بروزرساني شود"},
    {19, u"تراکنش مجددا ارسال شود"},
    {23, u"کارمزد ارسالي پذيرنده غير قابل قبول است"},
    {30, u"قالب پيام داراي اشکال است"},
    {31, u"پذيرنده توسط سوئيچ پشتيباني نميشود"},
    {33, u" تاريخ انقضاي کارت سپري شده است"},
    {34, u"کارت مظنون به تقلب است. کارت توسط دستگاه ضبط شود"},
    {36, u"کارت محدود شده است. کارت توسط دستگاه ضبط شود"},
    {38, u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {39, u"کارت حساب اعتباري ندارد"},
    {40, u"عمليات درخواستي پشتيباني نمي گردد"},
    {41, u"کارت مفقود مي باشد. کارت توسط دستگاه ضبط شود"},
    {42, u"کارت حساب عمومي ندارد"},
    {43, u"کارت مسروقه ميباشد. کارت توسط دستگاه ضبط شود"},
    {44, u"کارت حساب سرمايه گذاري ندارد"},
    {51, u"موجودي کافي نمي باشد"},
    {52, u"کارت حساب جاري ندارد"},
    {53, u"کارت حساب قرض الحسنه ندارد"},
    {54, u"تاريخ انقضاي کارت سپري شده است"},
    {55, u"رمز کارت نامعتبر است"},
    {56, u"شماره کارت داراي اشکال است"},
    {57, u"انجام تراکنش مربوطه توسط دارنده ي کارت مجاز نمي باشد"},
    {58, u"انجام تراکنش مربوطه توسط پايانه ي انجام دهنده مجاز نمي باشد"},
    {59, u"کارت مظنون به تقلب است"},
    {61, u"مبلغ تراکنش بيش از حد مجاز است"},
    {62, u"کارت محدود شده است"},
    {63, u"تمهيدات امنيتي نقض گرديده است"},
    {65, u"تعداد درخواست تراکنش بيش از حد مجاز ميباشد"},
    {67, u"کارت توسط دستگاه ضبط شود"},
    {75, u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {77, u"روز مالي تراکنش نامعتبر است"},
    {78, u"کارت فعال نيست"},
    {79, u"حساب متصل به کارت نامعتبر است يا داراي اشکال است"},
    {80, u"تراکنش موفق عمل نکرده است"},
    {83, u"ارائه دهنده خدمات پرداخت يا سامانه شاپرک اعلام Sign Off نموده است"},
    {84, u"وضعيت سامانه يا بانک مقصد تراکنش غيرفعال ميباشد"},
    {86, u"موسسه ارسال کننده، شاپرک يا مقصد تراکنش در حالت Sign off است"},
    {90, u"سامانه مقصد تراکنش در حال انجام عمليات پايان روز ميباشد"},
    {91, u"صادر کننده يا سوئيچ مقصد فعال نمي باشد"},
    {92, u"مسير براي ارسال تراکنش به مقصد يافت نشد"},
    {93, u"تراکنش با موفقيت انجام نشد. (کمبود منابع و نقص موارد قانوني)"},
    {94, u"ارسال تراکنش تکراري"},
    {96, u"بروز خطاي سيستمي در انجام تراکنش"},
    {97, u"فرايند تغيير کليد براي صادر کننده يا پذيرنده در حال انجام است"},
};

// Each type here is "02" followed by one of the four request type codes in kTypeCodes.
constexpr TextCodeRow kMabnaMessageTypesRows[] = {
    {u"0200", u"خريد"},
    {u"0231", u"مانده گيري"},
    {u"0217", u"پرداخت قبوض"},
    {u"0220", u"پرداخت خاص"},
};

}  // namespace

// Only the application table carries a fallback text of its own; the switch and message-type
// tables both fall back to nothing.
const CodeTable kMabnaApplicationCodes{"mabnaApp", kMabnaApplicationCodesRows, CodeFallback::Fixed,
                                       u"خطاهاي ديگر"};
const CodeTable kMabnaSwitchCodes{"mabnaSwitch", kMabnaSwitchCodesRows, CodeFallback::Empty};
const TextCodeTable kMabnaMessageTypes{"mabnaMessageTypes", kMabnaMessageTypesRows,
                                       CodeFallback::Empty};

}  // namespace qz
