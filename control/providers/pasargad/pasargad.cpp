/*
 * Builds Pasargad request frames and parses their answers. PasargadBuyArgs turns a Pasargad_Buy
 * call into a PasargadRequest. BuildPasargadRequest picks a type header, writes six FS-separated
 * body fields chosen by the transaction kind, patches the body length, then appends the SHA-1
 * digest of everything before it. ParsePasargadAnswer checks that the answer is complete and reads
 * its message code. For a transaction answer it reads eleven fields with ReadFsField and turns
 * Transaction_Status into a text through kPasargadCodes.
 */
#include "control/providers/pasargad/pasargad.h"

#include "control/providers/common/decimal_text.h"
#include "disk/sha1.h"

namespace qz {

using namespace pasargad;

// The integers become signed decimal texts here, so the builder keeps RequestNO only when that
// text is four characters long. For example, 1234 is kept, while 42 or 12345 are sent as
// kNoRequestNO.
PasargadRequest PasargadBuyArgs(int16_t ProcessType, int16_t Transaction_Type, int16_t Estelam_Type,
                                int16_t RequestNO, int32_t Amount_Charge,
                                std::u16string Sharge_Code, std::u16string Gabz_ID,
                                std::u16string Pardakht_ID, std::u16string Peygiri_avalie_bargasht,
                                std::u16string Pass_Mojodi, int16_t PortNO) {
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

std::string_view PasargadTypeHeader(int16_t ProcessType, int16_t Transaction_Type,
                                    int16_t Estelam_Type) {
  // Every entry here, in kInquiries and in kNone is four bytes long. With the length field and the
  // eight zeros, the header is therefore always 4 + 4 + 8 = 16 bytes, which is kHeaderLength.
  static constexpr std::string_view kTransactions[] = {
      "\x02\xF9"
      "Ep",
      "\x02\xF9"
      "Rv",
      "\x02\xF9"
      "Yb",
      "\x02\xF9"
      "Dr",
      "\x02\xF9"
      "Lb",
      "\x02\xF9"
      "Tm",
      "\x02\xF9"
      "PR",
  };
  static constexpr std::string_view kInquiries[] = {"\x0Blpq", "\x0Blpr", "\x0Blps", "\x0Blpt"};
  // The explicit length is needed because a view built from the literal alone would stop at its
  // first zero byte and be empty.
  static constexpr std::string_view kNone{"\0\0\0\0", 4};
  // Transaction_Type and Estelam_Type index the tables directly, so the table order must follow
  // the enum values. A negative or too large index, or a ProcessType other than Transaction or
  // Inquiry, falls through to kNone.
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
  auto is = [&](PasargadTransaction t) {
    return transaction && r.Transaction_Type == static_cast<int16_t>(t);
  };
  const std::u16string_view request_no =
      r.RequestNO.size() == kRequestNOLength ? std::u16string_view(r.RequestNO) : kNoRequestNO;

  std::string field1 = cp.FromUnicode(request_no);
  // For a charge purchase, Sharge_Code is appended to the request number inside the first field,
  // with no FS between them.
  if (is(PasargadTransaction::ChargePurchase)) field1 += cp.FromUnicode(r.Sharge_Code);
  const bool bill = is(PasargadTransaction::BillPayment);
  const bool ret = is(PasargadTransaction::Return);
  // All six fields are always written, empty ones included, so the body always holds five FS bytes
  // and each field keeps its position.
  const std::string body[6] = {
      field1,
      cp.FromUnicode(r.Amount_Charge),
      bill ? cp.FromUnicode(r.Gabz_ID) : std::string(),
      bill ? cp.FromUnicode(r.Pardakht_ID) : std::string(),
      ret ? cp.FromUnicode(r.Peygiri_avalie_bargasht) : std::string(),
      ret || is(PasargadTransaction::MerchantBalanceView) ? cp.FromUnicode(r.Pass_Mojodi)
                                                          : std::string(),
  };

  const size_t length_at = out.Reserve(4);
  out.Bytes(PasargadTypeHeader(r.ProcessType, r.Transaction_Type, r.Estelam_Type)).Repeat(0x00, 8);
  for (size_t i = 0; i < std::size(body); ++i) {
    if (i > 0) out.Byte(FS);
    out.Bytes(body[i]);
  }
  // The length is patched only after the body is in and counts just the body. For example, a
  // 30-byte body leaves 46 bytes written and a length field of 30.
  if (!out.ok()) return false;
  out.PatchBigEndian(length_at, out.size() - kHeaderLength, 4);
  // The digest covers the whole frame so far, patched length included, so it must come after the
  // patch.
  const TSHA1Digest digest = SHA1Digest(out.bytes());
  out.Bytes(std::span<const uint8_t>(digest));
  return out.ok();
}

std::string_view ReadFsField(AnswerReader& body, size_t width) {
  const std::string_view field = body.ReadUntil(static_cast<char>(FS), width);
  if (body.Peek() == FS) body.Skip(1);
  return field;
}

std::u16string PasargadCodeText(int64_t status) {
  return kPasargadCodes.TextOr(status, DecimalText(status));
}

ParseOutcome ParsePasargadAnswer(std::string_view answer, PasargadFields& fields, CodePage& cp) {
  ParseOutcome out;
  const AnswerReader reader(answer);
  // At least five bytes must be present before the four-byte length at offset 0 and the two-byte
  // code at offset 4 are read.
  if (reader.size() <= 4) return out;
  const uint64_t length = *reader.BigEndianAt(0, 4);
  // Not complete until the body and the digest are all there.
  if (reader.size() < length + kHeaderLength + kDigestLength) return out;
  // A body length of 30 needs at least 30 + 16 + 20 = 66 bytes before this point is reached. The
  // message code is then the first two bytes of the type header.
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
  // The status is picked by address rather than by index, so it is found wherever
  // Transaction_Status sits in Texts().
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string_view field = ReadFsField(body, kFieldWidths[i]);
    if (texts[i] == &fields.Transaction_Status) status = field;
    *texts[i] = cp.ToUnicode(field);
  }
  // A status that is not a number leaves the text empty even though all eleven fields have already
  // been overwritten.
  if (const auto number = ParseDecimal(status)) out.text = PasargadCodeText(*number);
  return out;
}

// The code tables.

namespace {

// Rows are not in numeric order, and several codes share one text (33 and 54, 36 and 62, 91 and
// 132).
constexpr CodeRow kPasargadCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {2, u"قبلا برگشت داده شده بود"},
    {3, u"پذيرنده نامعتبراست"},
    {9, u"سيستم مشغول است"},
    {12, u"تراکنش نامعتبر است"},
    {13, u"مبلغ نادرست است"},
    {14, u"شماره کارت نامعتبر است"},
    {19, u"تراکنش تکراري است"},
    {25, u"رکورد پيدا نشده است"},
    {30, u"داده هاي مورد نياز نامعتبر است"},
    {31, u"خريدار نامعتبر است"},
    {33, u"تاريخ انقضاء کارت به پايان رسيده است"},
    {54, u"تاريخ انقضاء کارت به پايان رسيده است"},
    {34, u"تاييد نشده است"},
    {36, u"کارت محدود شده است"},
    {62, u"کارت محدود شده است"},
    {38, u"پين اشتباه بيش از حد مجاز وارد  شده است"},
    {39, u"اطلاعات حساب ناشناخته است"},
    {41, u"کارت مفقود شده"},
    {43, u"کارت دزديده شده است"},
    {51, u"عدم موجودي کافي"},
    {55, u"پين نامعتبر"},
    {56, u"کارت ثبت نشده است"},
    {57, u"اجازه سرويس به کارت داده نشده است"},
    {58, u"کارت در ترمينال مجاز نيست"},
    {61, u"محدوديت برداشت مبلغ"},
    {65, u"Restricted Withdrawal No"},
    {66, u"حساب غير فعال است"},
    {67, u"کارت ضبط شده است"},
    {68, u"دريافت در زمان تعيين شده انجام نشد"},
    {75, u"سعي مجدد در ارسال رمز"},
    {76, u"مبلغ  صحيح نيست"},
    {77, u"روز کاري نامعتبر است"},
    {78, u"کارت غير فعال است"},
    {79, u"حساب تعريف نشده است"},
    {80, u"خطاي داخلي"},
    {84, u"پاسخ دريافت نشد"},
    {90, u"Cutoff In Progress"},
    {91, u"پاسخ در زمان تعيين شده دريافت نشد"},
    {132, u"پاسخ در زمان تعيين شده دريافت نشد"},
    {92, u"صادرکننده کارت نامعتبر است"},
    {93, u"تراکنش کامل نشده است"},
    {94, u"پيغام تکراري"},
    {95, u"پين قديمي نامعتبر است"},
    {97, u"همه شارژ فروخته شد"},
    {98, u"شارژ موجود نيست"},
    {99, u"شناسه پرداخت نادرست است"},
    {120, u"مبلغ تراکنش نادرست است"},
    {121, u"رمز ترمينال نادرست است"},
    {122, u"شناسه قبض نادرست است"},
    {123, u"شناسه پرداخت نامعتبر است"},
    {124, u"داده تراکنش ناکافي است"},
    {125, u"کد سند الکترونيکي نامعتبر است"},
    {126, u"تراکنش يافت نشد"},
    {127, u"زمان خواندن کارت يا گرفتن پين گذشته است"},
    {128, u"تراکنش توسط کاربر لغو شده است"},
    {129, u"خطاي ترمينال"},
    {130, u"حساب ناشناخته است"},
    {131, u"مبلغ نامعتبر"},
    {133, u"اتصال پوز برقرار نمي باشد"},
    {134, u"حساب چندگانه نامعتبر است"},
    {135, u"حساب نامعتبر"},
    {161, u"مبلغ کافي نيست"},
    {501, u"Mac خطاي"},
    {999, u"لغو توسط پوز"},
    {1000, u"خطاي ناشناخته"},
};

}  // namespace

// PasargadCodeText passes the decimal text of the code as the fallback for codes without a row.
const CodeTable kPasargadCodes{"pasargad", kPasargadCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
