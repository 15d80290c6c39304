#include "control/providers/common/company_numbers.h"

#include "control/exchange/exchange.h"
#include "control/providers/common/decimal_text.h"
#include "control/providers/common/result_slots.h"

namespace qz {

std::optional<int16_t> CompanyNumberOf(std::u16string_view text) {
  const auto value = ParseDecimal32(text);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*value) & 0xFFFF));
}

std::u16string NotANumberText(std::u16string_view text) {
  std::u16string message = u"'";
  message.append(text).append(u"' is not a valid integer value");
  return message;
}

PosSendOutcome PosSend(ProviderCall& call, std::u16string_view company_text,
                       const CommonPurchase& args) {
  const auto number = CompanyNumberOf(company_text);
  if (!number) return {PosSendOutcome::Kind::NotANumber};
  const CompanyInfo* company = FindCompany(*number);
  if (!company) return {PosSendOutcome::Kind::NoCompany};
  return {PosSendOutcome::Kind::Called, company->entry->purchase(call, args)};
}

std::u16string PosResponse(ProviderCall& call, int16_t number, const CommonFieldTexts& texts) {
  const CompanyInfo* company = FindCompany(number);
  if (!company) return {};
  const ProviderEntry& entry = *company->entry;
  ProviderResults& results = call.results;
  // While a purchase waits its fields are not this answer's.
  if (entry.response_busy) {
    const std::u16string_view busy = entry.response_busy(results);
    if (!busy.empty()) return std::u16string(busy);
  }

  std::u16string text =
      ResultWait(call.ctx, company->Wait(), company->result_slice_ms, entry.parser(call));
  const std::u16string& last_text = *results.LastText(number);
  if (text.empty()) text = last_text;
  if (!text.empty()) entry.copy_common(results, texts);
  if (entry.response_is_last_text) text = last_text;
  return text;
}

std::u16string PosResponse2() { return std::u16string(kTestText); }

}  // namespace qz
