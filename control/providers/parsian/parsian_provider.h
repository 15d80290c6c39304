// Parsian's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kParsianEntry;

inline constexpr CompanyInfo kParsianProvider{Company{4}, "PARSIAN", "Parsian",     true,
                                              100,        false,     &kParsianEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct ParsianFields {
  std::u16string Transaction_SN, Trace_NO, Affected_Amount, Amount, RRN, Card_Number, Terminal_ID,
      Response_Code;
  std::array<std::u16string*, 8> Texts() {
    return {&Transaction_SN, &Trace_NO,    &Affected_Amount, &Amount, &RRN,
            &Card_Number,    &Terminal_ID, &Response_Code};
  }
};

struct ParsianSlots : ProviderSlots<ParsianFields> {
  static constexpr Company kCompany = kParsianProvider.company;
};

// Parsian: the status number.
extern const CodeTable kParsianCodes;

}  // namespace qz
