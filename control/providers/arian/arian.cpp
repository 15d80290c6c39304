#include "control/providers/arian/arian.h"

#include <algorithm>
#include <array>

#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace arian;

namespace {

// A length of at least two digits.
void Length(ByteWriter& out, size_t n) { out.AtLeast(std::to_string(n), 2, '0', Align::Right); }

// A field: its length, then its value.
void Field(ByteWriter& out, std::string_view value, size_t length) {
  Length(out, length);
  out.Bytes(value);
}

// A code field as a signed 32-bit number; kNoCode when it is not one.
int32_t CodeOf(std::string_view field) { return ParseDecimal32(field).value_or(kNoCode); }

}  // namespace

bool BuildArianRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view Message) {
  out.Bytes(kMarker);
  Field(out, "1", 1);
  Field(out, "", 0);
  Field(out, cp.FromUnicode(Amount), Amount.size());
  Field(out, "", 0);
  Field(out, cp.FromUnicode(Message), Message.size());
  Field(out, "00", 2);
  for (int i = 0; i < 3; ++i) Field(out, "", 0);
  Field(out, "1", 1);
  return out.ok();
}

bool BuildArianHandshake(ByteWriter& out) { return out.Bytes(kHandshake).ok(); }

bool BuildArianFrame(ByteWriter& out, CodePage& cp, std::u16string_view Amount) {
  const std::string amount = cp.FromUnicode(Amount);
  out.Bytes(kFrameMark);
  out.Byte(0x01).Byte(kFieldTag).Byte(0x01).Byte('1');
  out.Byte(0x02).Byte(kFieldTag).Byte(static_cast<uint8_t>(amount.size() & 0xFF)).Bytes(amount);
  out.Bytes(kFrameMark);
  return out.ok();
}

void ResetArianResult(ArianFields& fields) {
  SetAllTexts(fields, u"");
  fields.action_code = fields.response_code = kNoCode;
}

std::optional<std::u16string_view> ArianCodeText(int32_t action_code, int32_t response_code) {
  if (action_code == kActionTableA) return kArianAction2Codes.Find(response_code);
  if (action_code == kActionTableB) return kArianAction1Codes.Find(response_code);
  return std::nullopt;
}

std::u16string ParseArianAnswer(std::string_view a, ArianFields& fields, std::u16string& last_text,
                                CodePage& cp) {
  const size_t m = a.size();
  if (m < kMinAnswer || a.find(kMarker) == std::string_view::npos) return last_text;

  // Offsets from 0; the answer's last byte (offset m - 1) is in no field.
  std::array<std::string_view, kHeldFields> field;
  size_t taken = 0;
  size_t p = kFirstField;
  while (p + 1 < m) {
    // A length that is not a number, or a negative one, counts as 0.
    const int64_t n = std::max<int64_t>(0, ParseDecimal(a.substr(p, 2)).value_or(0));
    p += 2;
    // A field whose length runs past the end is not taken, and the scan ends.
    if (static_cast<uint64_t>(n) > m + 1 - p) break;
    const size_t length = static_cast<size_t>(n);
    if (taken < kHeldFields) {
      const size_t end = p + length < m - 1 ? p + length : m - 1;
      field[taken] = end > p ? a.substr(p, end - p) : std::string_view();
    }
    ++taken;
    p += length;
  }
  if (taken < kNeededFields) return last_text;

  fields.Terminal_ID = cp.ToUnicode(field[0]);
  fields.Transaction_Terminal = cp.ToUnicode(field[1]);
  fields.RRN = field[2].empty() ? std::u16string(u"0") : cp.ToUnicode(field[2]);
  fields.Amount = cp.ToUnicode(field[3]);
  fields.action_code = CodeOf(field[4]);
  fields.response_code = CodeOf(field[5]);
  fields.Card_Number = cp.ToUnicode(field[6]);
  fields.Date_Time = cp.ToUnicode(field[7]);
  if (const auto text = ArianCodeText(fields.action_code, fields.response_code))
    last_text = std::u16string(*text);
  return last_text;
}

// The code tables.

namespace {

constexpr CodeRow kArianAction2CodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {1, u"به صادر کننده کارت رجوع شود - تراکنش لغو شد"},
    {2, u"با توجه به شرايط خاص به وجود آمده به صادر کننده کارت رجوع شود"},
    {3, u"پذيرنده فروشگاه هي معتبر نيست "},
    {4, u"ضبط کارت - ضبط کارت "},
    {5, u"مجوز صادر نشود"},
    {6, u"خطا"},
    {7, u"ضبط کارت در شرايط خاص - ضبط کارت"},
    {8, u"مجوز پس از شناسايي صادر شود - تراکنش انجام شد "},
    {9, u"صادرکننده کارت نامعتبر است"},
    {10, u"تراکنش با جزئي از مبلغ انجام شد - تراکنش انجام شد "},
    {11, u"تراکنش جهت اشخاص خاص انجام شد "},
    {12, u"تراکنش معتبر نيست"},
    {13, u"مبلغ معتبر نيست"},
    {14, u"شماره کارت معتبر نيست"},
    {15, u"چنين صادر کننده اي وجود ندارد - تراکنش لغو شد "},
    {16, u"تراکنش پس از بروز رساني کارت انجام شد - تراکنش انجام شد "},
    {17, u"انصراف مشتري"},
    {18, u"اعتراض مشتري"},
    {19, u"تراکنش تکراري - تراکنش لغو شد"},
    {20, u"پاسخ معتبر نيست"},
    {21, u"عمليات خاصي انجام نشد "},
    {22, u"احتمال خرابي"},
    {23, u"کارمزد تراکنش غير قابل اعمال است - تراکنش لغو شد"},
    {24, u"دريافت کننده امکان پشتيباني از عمليات فايلي را ندارد"},
    {25, u"امکان يافتن رکورد در فايل موجود نيست "},
    {26, u"عمليات فايلي مربوط به رکورد تکراري است. رکورد قبلي جايگزين مي شود"},
    {27, u"عمليات فايلي تصحيح فيلد با خطا مواجه شد "},
    {28, u"انجام عمليات فايلي روي يک فايل قفل شده "},
    {29, u"عمليات فايلي موفقيت آميز نبود - با پذيرنده تماس بگيريد "},
    {30, u"اشکال در فرمت اطلاعات "},
    {31, u"بانک توسط سويچ پشتيباني نمي شود - تراکنش لغو شد"},
    {32, u"تراکنش به صورت جزئي انجام شد "},
    {33, u"کارت منقضي شده - ضبط کارت "},
    {34, u"احتمال سوء استفاده - ضبط کارت "},
    {35, u"دريافت کننده کارت نمي تواند يک پذيرنده باشد - ضبط کارت "},
    {36, u"کارت داراي محدوديت مي باشد - ضبط کارت "},
    {37, u"تماس دريافت کننده کارت با تشکيلات امنيتي پذيرنده - ضبط کارت "},
    {38, u"تعداد دفعات مجاز تکرار رمز مشتري به پايان رسيد - ضبط کارت "},
    {39, u"حساب اعتباري وجود ندارد - تراکنش لغو شد "},
    {40, u"عمليات درخواستي پشتيباني نمي شود - تراکنش لغو شد "},
    {41, u"کارت گم شده است - ضبط کارت "},
    {42, u"حساب عمومي وجود ندارد - تراکنش لغو شد "},
    {43, u"کارت مسروقه است - ضبط کارت "},
    {44, u"حساب سرمايه گذاري وجود ندارد - تراکنش لغو شد "},
    {51, u"موجودي حساب کافي نيست - تراکنش لغو شد "},
    {52, u"حساب جاري وجود ندارد - تراکنش لغو شد "},
    {53, u"حساب پس انداز موجود نيست - تراکنش لغو شد "},
    {54, u"کارت منقضي است - تراکنش لغو شد "},
    {55, u"رمز اشتباه است"},
    {56, u"رکورد کارت وجود ندارد "},
    {57, u"دارنده کارت مجاز به انجام تراکنش نيست - تراکنش لغو شد"},
    {58, u"پايانه مجاز به انجام تراکنش نيست - تراکنش لغو شد"},
    {59, u"احتمال سوء استفاده - تراکنش لغو شد "},
    {60, u"دريافت کننده کارت نمي تواند يک پذيرنده باشد - تراکنش لغو شد "},
    {61, u"مبلغ از سقف برداشت نقدي بيشتر است - تراکنش لغو شد "},
    {62, u"کارت داراي محدوديت مي باشد - تراکنش لغو شد "},
    {63, u"نقض موارد امنيتي"},
    {64, u"مبلغ تراکنش اصلي اشتباه است - تراکنش لغو شد "},
    {65, u"مبلغ از سقف دوره اي برداشت نقدي بيشتر است - تراکنش لغو شد "},
    {66, u"تماس دريافت کننده کارت با تشکيلات امنيتي پذيرنده - تراکنش لغو شد"},
    {67, u"ضبط کارت"},
    {68, u"پاسخ در فرصت مشخص شده دريافت نشد "},
    {75, u"تعداد دفعات مجاز تکرار رمز مشتري به پايان رسيد - تراکنش لغو شد"},
    {76, u"Invalid Interchange Amount"},
    {77, u"Invalid Business Date"},
    {78, u"Deactivated Card"},
    {79, u"Invalid Account"},
    {80, u"Transaction Denied"},
    {81, u"Cancelled Card"},
    {82, u"No Ack From ATM"},
    {83, u"Host Refuse"},
    {84, u"Issuer Down"},
    {85, u"Invalid Originator Or Processor"},
    {86, u"Not Allowed On Device"},
    {87, u"Pin Key Sync Error"},
    {88, u"Mac Key Sync Error"},
    {89, u"External Switch Decline"},
    {90, u"Cut Off Is In Progress"},
    {91, u"Issuer Or Switch Is In Operative - Decline"},
    {92, u"Financial Inst Or Net Not Found For Routing – Decline"},
    {93, u"Transaction Cannot Be Completed"},
    {94, u"Duplicate Transmission"},
    {95, u"Reconcile Error"},
    {96, u"System Malfunction"},
};

constexpr CodeRow kArianAction1CodesRows[] = {
    {99, u"تراکنش توسط کاربر لغو شده است"},
    {92, u"خطاي عمومي"},
    {1, u"کارت درست خوانده نشده است"},
    {30, u"خطا در فرمت داده ارسالي"},
};

}  // namespace

const CodeTable kArianAction2Codes{"arianA", kArianAction2CodesRows, CodeFallback::Empty};
const CodeTable kArianAction1Codes{"arianB", kArianAction1CodesRows, CodeFallback::Empty};

}  // namespace qz
