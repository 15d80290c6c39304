#include "control/providers/asan/asan.h"

namespace qz {

using namespace asan;

AsanPurchaseArgs AsanBuyArgs(int32_t Amount, int16_t FactorNO, int16_t MessageID, int16_t PortNO) {
  return {DecimalText(Amount), DecimalText(FactorNO), DecimalText(MessageID), PortNO};
}

AsanPurchaseArgs AsanBuy2Args(std::u16string Amount, std::u16string FactorNO,
                              std::u16string MessageID, int16_t PortNO) {
  return {std::move(Amount), std::move(FactorNO), std::move(MessageID), PortNO};
}

bool BuildAsanPurchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view FactorNO, std::u16string_view MessageID,
                       const LocalDateTime& now) {
  out.Bytes(kRequestStart)
      .Bytes(cp.FromUnicode(Amount))
      .Byte(',')
      .Bytes(cp.FromUnicode(MessageID))
      .Byte(',');
  out.Decimal(now.year, 4).Decimal(now.month, 2).Decimal(now.day, 2);
  out.Decimal(now.hour, 2).Decimal(now.minute, 2).Decimal(now.second, 2);
  out.Byte(',').Bytes(cp.FromUnicode(FactorNO)).Bytes(",0");
  const uint8_t check = out.Xor(1, out.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.Byte('*').Byte(kHex[check >> 4]).Byte(kHex[check & 0x0F]).Bytes("\r\n");
  return out.ok();
}

ParseOutcome ParseAsanAnswer(std::string_view answer, const std::string& sent_message_id,
                             AsanFields& fields, CodePage& cp) {
  ParseOutcome out;
  if (answer.find("\r\n") == std::string_view::npos) return out;
  std::string rest(answer);
  const size_t dollar = rest.find('$');
  if (dollar == std::string::npos) return out;
  rest.erase(dollar, 1);
  const size_t start = rest.find(kAnswerStart);
  if (start == std::string::npos) return out;
  // What stood before either stays at the front of the first field.
  rest.erase(start, kAnswerStart.size());

  const auto texts = fields.Texts();
  std::string_view r = rest;
  for (size_t k = 0; r.empty() || r.front() != '*'; ++k) {
    // The text ran out before a "*" that follows a ",".
    if (r.empty()) return out;
    const size_t comma = r.find(',');
    const std::string_view field = r.substr(0, comma);
    if (k < kAnswerFields) *texts[k] = cp.ToUnicode(field);
    r.remove_prefix(comma == std::string_view::npos ? r.size() : comma + 1);
  }

  const std::u16string sent = cp.ToUnicode(sent_message_id);
  if (sent != fields.Message_ID) {
    out.text = std::u16string(kAsanMessageIdPcText) + sent + std::u16string(kAsanMessageIdButText) +
               std::u16string(kAsanMessageIdPosText) + fields.Message_ID;
    return out;
  }
  out.text = kAsanCodes.TextOr(fields.Response_Code);
  return out;
}

// The code tables.

namespace {

constexpr TextCodeRow kAsanCodesRows[] = {
    {u"0", u"تراکنش با موفقيت انجام شد"},
    {u"600", u"تراکنش توسط کاربر لغو شده است"},
    {u"603", u"کابل ارتباطي دستگاه با سوئيچ بانک قطع است"},
    {u"110", u"مبلغ وارد شده اشتباه است"},
    {u"51", u"موجودي کافي نيست"},
    {u"55", u"رمز اشتباه است"},
};

}  // namespace

const TextCodeTable kAsanCodes{"asan", kAsanCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
