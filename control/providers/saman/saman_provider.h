// Saman Kish's descriptor (its row of the provider list), its result fields
// and settings, its code tables and fixed texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/common/code_table.h"
#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"

namespace qz {

extern const ProviderEntry kSamanEntry;

inline constexpr CompanyInfo kSamanProvider{Company{3}, "SAMAN", "Saman Kish", true,
                                            100,        false,   &kSamanEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct SamanFields {
  std::u16string TransactionID, Affected_Amount, Amount, Trace_Number, RRN, CardNumber, TerminalID,
      Response_Code, Date_Time, BatchNumber;
  std::array<std::u16string*, 10> Texts() {
    return {&TransactionID, &Affected_Amount, &Amount,        &Trace_Number, &RRN,
            &CardNumber,    &TerminalID,      &Response_Code, &Date_Time,    &BatchNumber};
  }
};

struct SamanSlots : ProviderSlots<SamanFields> {
  static constexpr Company kCompany = kSamanProvider.company;
};

// Saman Kish: the number of the answer's 0x88 item.
extern const CodeTable kSamanCodes;

}  // namespace qz
