// The provider table: the twelve providers by company number, each with the
// tag that names its answer wait, the rules the exchange follows for it, and
// its entry points for the company-number methods. Adding a provider is one
// row here (companies.cpp) besides its own folder.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "control/exchange/exchange_types.h"

namespace qz {

class ExchangeContext;
struct MessageBuffer;
struct ProviderResults;

enum class Company : int16_t {
  Sayan = 1,
  Arian = 2,
  Saman = 3,
  Parsian = 4,
  Fanava = 5,
  Pasargad = 6,
  Behpardakht = 7,
  IranKish = 8,
  Asan = 9,
  Sadad = 10,
  Mabna = 11,
  Navaco = 12,
};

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

// A provider's entry points; null where the provider is not built.
struct ProviderEntry {
  // POS_Send's purchase with the common arguments; its Boolean result.
  bool (*purchase)(ProviderCall& call, const CommonPurchase& args) = nullptr;
  // The parser that the provider's tag selects, over its result slots.
  AnswerParser (*parser)(ProviderCall& call) = nullptr;
  // POS_Response's copy of the provider's fields into the seven texts.
  void (*copy_common)(ProviderResults& results, const CommonFieldTexts& texts) = nullptr;
};

struct CompanyInfo {
  Company company;
  std::string_view tag;
  std::string_view name;
  // The purchase returns False at once, sending nothing, while no box has
  // been found since the process started (Behpardakht: protocol 1 only).
  bool needs_device_ready;
  // The slice of the result method's answer wait.
  uint32_t result_slice_ms;
  // A wait with this provider's tag marks the handshake acknowledged.
  bool wait_marks_ack;
  ProviderEntry entry;

  // The answer wait of this provider.
  WaitTag Wait() const { return WaitTag{tag, wait_marks_ack}; }
  int Number() const { return static_cast<int>(company); }
};

// The wait of Sadad's type-1 status request: it checks the acknowledgement
// and runs no parser.
inline constexpr std::string_view kSadadAckTag = "SADAD1";

std::span<const CompanyInfo> Companies();
// Nothing for a number outside 1 to 12.
const CompanyInfo* FindCompany(int number);
// The row of a company (every Company has one).
const CompanyInfo& CompanyOf(Company company);
// The provider whose parser a tag selects; nothing for "SADAD1" and unknown tags.
const CompanyInfo* FindCompanyByTag(std::string_view tag);

// The cancel method of a provider: asks the running wait to stop and sets
// the provider's done flag. Sends nothing. False (and nothing changed) for
// a company number outside 1 to 12.
bool CancelProvider(ProviderResults& results, int company, bool& stop_wait);

}  // namespace qz
