#include "control/providers/parsian/parsian.h"

#include <optional>

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace parsian;

bool BuildParsianRequest(ByteWriter& out, CodePage& cp, const ParsianPurchaseArgs& a) {
  const size_t total = out.Reserve(4);
  out.Bytes("RQ");
  const size_t rest = out.Reserve(3);
  const std::pair<std::string_view, const std::u16string*> fields[] = {
      {"PR", &a.PreCode},           {"AM", &a.Amount},          {"CU", &a.Currency},
      {"R1", &a.CardHolderReciept}, {"R2", &a.MerchantReceipt}, {"T1", &a.CardHolderTitle},
      {"T2", &a.MerchantTitle},     {"SV", &a.Service},         {"SG", &a.ServiceGroup},
  };
  for (const auto& [tag, text] : fields) {
    const std::string value = cp.FromUnicode(*text);
    out.Bytes(tag).Decimal(value.size(), 3).Bytes(value);
  }
  out.Bytes(kClosingFields);
  out.PatchDecimal(total, out.size() - 4, 4);
  out.PatchDecimal(rest, out.size() - 9, 3);
  return out.ok();
}

std::u16string ParsianCodeText(int64_t code) {
  return kParsianCodes.TextOr(code, DecimalText(code));
}

namespace {

// A length field: its number, 0 when it is not a number or is negative.
size_t LengthAt(std::string_view s, size_t at) {
  const int64_t v = ParseDecimal(SliceUpTo(s, at, 3)).value_or(0);
  return v > 0 ? static_cast<size_t>(v) : 0;
}

}  // namespace

ParseOutcome ParseParsianAnswer(std::string_view s, ParsianFields& fields, CodePage& cp) {
  const size_t m = s.size();
  if (m <= 4) return {};
  const int64_t L = ParseDecimal(s.substr(0, 4)).value_or(0);
  // Offsets from 0. The search for "RS" stops at the first one, or at the
  // fourth character from the end at the latest.
  auto rs_at = [&](size_t p) { return SliceUpTo(s, p, 2) == "RS"; };
  auto find_rs = [&](size_t p) {
    while (p < m - 4 && !rs_at(p)) ++p;
    return p;
  };
  size_t p = find_rs(find_rs(0) + 2);
  if (!rs_at(p) || static_cast<int64_t>(m) < L + 3) return {};

  // The status: a 3-digit length and the value.
  const size_t d = LengthAt(s, p + 2);
  const std::string_view status = SliceUpTo(s, p + 5, d);
  p += 5 + d;

  // The fields, up to a PD field; anything else is passed over one
  // character at a time. A later field of a tag replaces the earlier.
  struct Tag {
    std::string_view name;
    std::u16string ParsianFields::*field;
  };
  static constexpr Tag kTags[] = {
      {"TR", &ParsianFields::Trace_NO},
      {"RN", &ParsianFields::RRN},
      {"TM", &ParsianFields::Terminal_ID},
      {"AM", &ParsianFields::Amount},
      {"AF", &ParsianFields::Affected_Amount},
      {"PN", &ParsianFields::Card_Number},
      {"PD", nullptr},
      {"SR", &ParsianFields::Transaction_SN},
  };
  ParsianFields found;
  while (p + 1 < m) {
    const std::string_view pair = s.substr(p, 2);
    const Tag* tag = nullptr;
    for (const Tag& t : kTags)
      if (t.name == pair) tag = &t;
    if (!tag) {
      ++p;
      continue;
    }
    const size_t f = LengthAt(s, p + 2);
    const std::string_view value = SliceUpTo(s, p + 5, f);
    p += 5 + f;
    if (!tag->field) break;  // PD ends the fields
    found.*tag->field = cp.ToUnicode(value);
  }

  const std::optional<int64_t> code = ParseDecimal(status);
  std::u16string text;
  if (code) {
    found.Response_Code = DecimalText(*code);
    text = ParsianCodeText(*code);
  } else {
    found.Response_Code = cp.ToUnicode(status);
    text = std::u16string(kErrorWithCodeText) + found.Response_Code;
  }
  fields = std::move(found);
  return ParseOutcome{std::move(text), false};
}

// The code tables.

namespace {

constexpr CodeRow kParsianCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {12, u"تراکنش نامعتبر"},
    {50, u"عدم ارتباط با سرور"},
    {51, u"موجودي کافي نيست"},
    {54, u"تاريخ انقضاي کارت گذشته است"},
    {55, u"رمز نادرست است"},
    {58, u"ترمينال نامعتبر است"},
    {61, u"محدوديت مبلغ تراکنش"},
    {65, u"تعداد دفعات ورود رمز غلط بيش از حد مجاز است"},
    {99, u"تراکنش توسط کاربر لغو شد"},
};

}  // namespace

const CodeTable kParsianCodes{"parsian", kParsianCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
