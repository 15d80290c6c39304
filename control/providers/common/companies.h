// What a provider's descriptor holds: its company number, the tag that names
// its answer wait, the rules the exchange follows for it, and its entry points
// for the company-number methods. Each provider defines its descriptor in its
// own folder (<name>_provider.h); control/providers/provider_list.cpp lists
// them in company-number order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/code_table.h"

namespace qz {

class ExchangeContext;
struct MessageBuffer;
class ProviderResults;

// A company number: 1 for the first provider of the list, and so on. Each
// provider's descriptor holds its own.
enum class Company : int16_t {};

// What a provider's entry points run on: the exchange steps, the control's
// one message buffer and the process-wide result slots.
struct ProviderCall {
  ExchangeContext& ctx;
  MessageBuffer& buffer;
  ProviderResults& results;
};

// POS_Send's common arguments.
struct CommonPurchase {
  std::u16string amount, factor_no, prn_message;
  int16_t port = 0;
};

// POS_Response's seven in-out texts, in its parameter order: Response_Code,
// Card_Number, Action_Code, RRN, Trace_NO, Terminal_ID, S_N.
using CommonFieldTexts = std::array<std::u16string*, 7>;

// A provider's entry points and data, defined beside its exchange steps.
struct ProviderEntry {
  // POS_Send's purchase with the common arguments; its Boolean result.
  bool (*purchase)(ProviderCall& call, const CommonPurchase& args) = nullptr;
  // The parser that the provider's tag selects, over its result slots.
  AnswerParser (*parser)(ProviderCall& call) = nullptr;
  // POS_Response's copy of the provider's fields into the seven texts.
  void (*copy_common)(ProviderResults& results, const CommonFieldTexts& texts) = nullptr;
  // Its result slots, made once for each ProviderResults.
  std::unique_ptr<ProviderSlotsBase> (*make_slots)() = nullptr;
  // POS_Response's text while the provider's purchase waits, instead of a
  // wait and a copy; empty when it does not wait. Null: never busy.
  std::u16string_view (*response_busy)(ProviderResults& results) = nullptr;
  // POS_Response answers the purchase's last text whatever its wait brought.
  bool response_is_last_text = false;
  // Its code tables and fixed texts, for the checks that run over all of them.
  std::span<const CodeTable* const> code_tables = {};
  std::span<const TextCodeTable* const> text_code_tables = {};
  std::span<const std::u16string_view> fixed_texts = {};
};

// A provider's descriptor: its row of the provider list.
struct CompanyInfo {
  Company company;
  std::string_view tag;
  std::string_view name;
  // The purchase returns False at once, sending nothing, while no box has
  // been found since the process started.
  bool needs_device_ready;
  // The slice of the result method's answer wait.
  uint32_t result_slice_ms;
  // A wait with this provider's tag marks the handshake acknowledged.
  bool wait_marks_ack;
  const ProviderEntry* entry;

  // The answer wait of this provider.
  constexpr WaitTag Wait() const { return WaitTag{tag, wait_marks_ack}; }
  constexpr int Number() const { return static_cast<int>(company); }
};

// Whether entry n of a provider list is company n + 1.
constexpr bool NumberedInOrder(std::span<const CompanyInfo> list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (static_cast<size_t>(list[i].company) != i + 1) return false;
  return true;
}

// The provider list, in company-number order (provider_list.cpp).
std::span<const CompanyInfo> Companies();
// Nothing for a number that names no provider.
const CompanyInfo* FindCompany(int number);
// The descriptor of a company of the list.
const CompanyInfo& CompanyOf(Company company);
// The provider whose parser a tag selects; nothing for unknown tags.
const CompanyInfo* FindCompanyByTag(std::string_view tag);

// The cancel method of a provider: asks the running wait to stop and sets
// the provider's done flag. Sends nothing. False (and nothing changed) for
// a company number that names no provider.
bool CancelProvider(ProviderResults& results, int company, bool& stop_wait);

// Every provider's code tables, and every fixed text (the providers' own and
// the shared ones), for checks that run over all of them.
std::vector<const CodeTable*> AllCodeTables();
std::vector<const TextCodeTable*> AllTextCodeTables();
std::vector<std::u16string_view> ProviderFixedTexts();

}  // namespace qz
