#include "control/providers/pasargad/pasargad.h"

#include "control/providers/common/decimal_text.h"
#include "disk/sha1.h"

namespace qz {

using namespace pasargad;

PasargadRequest PasargadBuyArgs(int16_t ProcessType, int16_t Transaction_Type, int16_t Estelam_Type,
                                int16_t RequestNO, int32_t Amount_Charge, std::u16string Sharge_Code,
                                std::u16string Gabz_ID, std::u16string Pardakht_ID,
                                std::u16string Peygiri_avalie_bargasht, std::u16string Pass_Mojodi,
                                int16_t PortNO) {
  return {ProcessType,
          Transaction_Type,
          Estelam_Type,
          DecimalText(RequestNO),
          DecimalText(Amount_Charge),
          std::move(Sharge_Code),
          std::move(Gabz_ID),
          std::move(Pardakht_ID),
          std::move(Peygiri_avalie_bargasht),
          std::move(Pass_Mojodi),
          PortNO};
}

std::string_view PasargadTypeHeader(int16_t ProcessType, int16_t Transaction_Type, int16_t Estelam_Type) {
  static constexpr std::string_view kTransactions[] = {
      "\x02\xF9" "Ep", "\x02\xF9" "Rv", "\x02\xF9" "Yb", "\x02\xF9" "Dr",
      "\x02\xF9" "Lb", "\x02\xF9" "Tm", "\x02\xF9" "PR",
  };
  static constexpr std::string_view kInquiries[] = {"\x0Blpq", "\x0Blpr", "\x0Blps", "\x0Blpt"};
  static constexpr std::string_view kNone{"\0\0\0\0", 4};
  if (ProcessType == static_cast<int16_t>(PasargadProcess::Transaction) && Transaction_Type >= 0 &&
      Transaction_Type < static_cast<int16_t>(std::size(kTransactions)))
    return kTransactions[Transaction_Type];
  if (ProcessType == static_cast<int16_t>(PasargadProcess::Inquiry) && Estelam_Type >= 0 &&
      Estelam_Type < static_cast<int16_t>(std::size(kInquiries)))
    return kInquiries[Estelam_Type];
  return kNone;
}

bool BuildPasargadRequest(ByteWriter& out, CodePage& cp, const PasargadRequest& r) {
  const bool transaction = r.ProcessType == static_cast<int16_t>(PasargadProcess::Transaction);
  auto is = [&](PasargadTransaction t) { return transaction && r.Transaction_Type == static_cast<int16_t>(t); };
  const std::u16string_view request_no =
      r.RequestNO.size() == kRequestNOLength ? std::u16string_view(r.RequestNO) : kNoRequestNO;

  std::string field1 = cp.FromUnicode(request_no);
  if (is(PasargadTransaction::ChargePurchase)) field1 += cp.FromUnicode(r.Sharge_Code);
  const bool bill = is(PasargadTransaction::BillPayment);
  const bool ret = is(PasargadTransaction::Return);
  const std::string body[6] = {
      field1,
      cp.FromUnicode(r.Amount_Charge),
      bill ? cp.FromUnicode(r.Gabz_ID) : std::string(),
      bill ? cp.FromUnicode(r.Pardakht_ID) : std::string(),
      ret ? cp.FromUnicode(r.Peygiri_avalie_bargasht) : std::string(),
      ret || is(PasargadTransaction::MerchantBalanceView) ? cp.FromUnicode(r.Pass_Mojodi) : std::string(),
  };

  const size_t length_at = out.Reserve(4);
  out.Bytes(PasargadTypeHeader(r.ProcessType, r.Transaction_Type, r.Estelam_Type)).Repeat(0x00, 8);
  for (size_t i = 0; i < std::size(body); ++i) {
    if (i > 0) out.Byte(FS);
    out.Bytes(body[i]);
  }
  if (!out.ok()) return false;
  out.PatchBigEndian(length_at, out.size() - kHeaderLength, 4);
  const TSHA1Digest digest = SHA1Digest(out.bytes());
  out.Bytes(std::span<const uint8_t>(digest));
  return out.ok();
}

std::string_view ReadFsField(AnswerReader& body, size_t width) {
  const std::string_view field = body.ReadUntil(static_cast<char>(FS), width);
  if (body.Peek() == FS) body.Skip(1);
  return field;
}

std::u16string PasargadCodeText(int64_t status) { return kPasargadCodes.TextOr(status, DecimalText(status)); }

ParseOutcome ParsePasargadAnswer(std::string_view answer, PasargadFields& fields, CodePage& cp) {
  ParseOutcome out;
  const AnswerReader reader(answer);
  if (reader.size() <= 4) return out;
  const uint64_t length = *reader.BigEndianAt(0, 4);
  // Not complete until the body and the digest are all there.
  if (reader.size() < length + kHeaderLength + kDigestLength) return out;
  switch (*reader.BigEndianAt(4, 2)) {
    case kInvalidDataCode:
      out.text = std::u16string(kPasargadInvalidDataText);
      return out;
    case kCancelledCode:
      out.text = std::u16string(kPasargadCancelledText);
      return out;
    case kTransactionCode:
      break;
    default:
      return out;
  }
  // The fields lie in the body: none takes bytes of the digest.
  AnswerReader body(answer.substr(kHeaderLength, length));
  std::string_view status;
  // Texts() lists the eleven fields in the answer's order.
  const auto texts = fields.Texts();
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string_view field = ReadFsField(body, kFieldWidths[i]);
    if (texts[i] == &fields.Transaction_Status) status = field;
    *texts[i] = cp.ToUnicode(field);
  }
  if (const auto number = ParseDecimal(status)) out.text = PasargadCodeText(*number);
  return out;
}

}  // namespace qz
