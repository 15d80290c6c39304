#include "control/providers/irankish/irankish.h"

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace irankish;

IranKishRequest IranKishBuyArgs(int32_t Amount, std::u16string SerialNO, std::u16string TerminalID,
                                std::u16string ReceiptionID, int16_t PortNO) {
  return {DecimalText(Amount), std::move(SerialNO), std::move(TerminalID), std::move(ReceiptionID),
          PortNO};
}

bool BuildIranKishRequest(ByteWriter& out, CodePage& cp, const IranKishRequest& r) {
  out.Bytes("00").Bytes(cp.FromUnicode(r.SerialNO)).Bytes("|15|");
  out.Bytes(cp.FromUnicode(r.ReceiptionID)).Byte(kBar);
  out.Bytes(cp.FromUnicode(r.TerminalID)).Bytes("|0|");
  out.AtLeast(cp.FromUnicode(r.Amount), kAmountWidth, '0', Align::Right).Byte(kBar);
  out.Repeat('0', 18).Byte(kBar);
  out.Bytes("01|0|01|0|00|0|00|");
  out.Repeat('0', 20).Byte(kBar).Repeat('0', 20).Byte(kBar);
  for (int i = 0; i < 4; ++i) out.Bytes("00||");
  out.Bytes("00");
  return out.ok();
}

std::u16string IranKishCodeText(int64_t code, std::u16string_view code_as_received) {
  return kIranKishCodes.TextOr(code, code_as_received);
}

ParseOutcome ParseIranKishAnswer(std::string_view answer, IranKishFields& fields, CodePage& cp) {
  ParseOutcome out;
  const bool error_answer = !answer.empty() && answer[0] == kErrorMark;
  if (answer.size() <= kCompleteAbove && !error_answer) return out;

  std::string_view f[kAnswerFields];
  AnswerReader reader(answer);
  if (error_answer) {
    f[2] = reader.ReadUntil(kBar);
  } else {
    for (std::string_view& field : f) {
      field = reader.ReadUntil(kBar);
      // A run of bars counts as one.
      while (reader.Peek() == static_cast<uint8_t>(kBar)) reader.Skip(1);
    }
  }

  fields.Response_Code = cp.ToUnicode(f[2]);
  const auto code = ParseDecimal(f[2]);
  if (!code) return out;
  if (*code != 0)
    for (std::string_view& field : f) field = " ";

  fields.Peygiri_NO = cp.ToUnicode(f[0]);
  fields.RRN = cp.ToUnicode(f[1]);
  fields.SN = cp.ToUnicode(f[3]);
  if (*code == 0) {
    // YYYYMMDDhhmmss
    const std::string_view t = f[4];
    fields.Transaction_Date =
        cp.ToUnicode(std::string(SliceUpTo(t, 0, 4)) + "/" + std::string(SliceUpTo(t, 4, 2)) + "/" +
                     std::string(SliceUpTo(t, 6, 2)));
    fields.Transaction_Time =
        cp.ToUnicode(std::string(SliceUpTo(t, 8, 2)) + ":" + std::string(SliceUpTo(t, 10, 2)) +
                     ":" + std::string(SliceUpTo(t, 12, 2)));
  } else {
    fields.Transaction_Date.clear();
    fields.Transaction_Time.clear();
  }
  fields.Amount = cp.ToUnicode(f[5]);
  fields.Receiption_ID = cp.ToUnicode(f[6]);
  fields.Terminal_ID = cp.ToUnicode(f[7]);
  fields.Card_NO = cp.ToUnicode(f[8]);
  out.text = IranKishCodeText(*code, fields.Response_Code);
  return out;
}

// The code tables.

namespace {

constexpr CodeRow kIranKishCodesRows[] = {
    {-1, u"تراکنش توسط کاربر لغو شده است"},
    {0, u"تراکنش با موفقيت انجام شده است"},
    {-100, u"داده نامعتبراست"},
    {-200, u"تراکنش نامعتبراست"},
    {-201, u"سريال نامعتبراست"},
    {-202, u"ترمينال نامعتبراست"},
    {-203, u"پذيرنده نامعتبراست"},
    {-998, u"عدم دريافت پاسخ در زمان تعيين شده"},
    {55, u"رمز اشتباه است"},
    {13, u"مبلغ نامعتبراست"},
    {51, u"موجودي کافي نيست"},
    {-999, u"خطاي نامشخص"},
};

}  // namespace

const CodeTable kIranKishCodes{"irankish", kIranKishCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
