// NavaCo's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kNavacoEntry;

inline constexpr CompanyInfo kNavacoProvider{Company{12}, "NAVACO", "NavaCo",     false,
                                             100,         false,    &kNavacoEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct NavacoFields {
  std::u16string Trans_Code, STAN, RRN, Terminal, Merchant, PAN, Amount, Dat, Tim,
      transactionStatus;
  std::array<std::u16string*, 10> Texts() {
    return {&Trans_Code, &STAN,   &RRN, &Terminal, &Merchant,
            &PAN,        &Amount, &Dat, &Tim,      &transactionStatus};
  }
};

struct NavacoSlots : ProviderSlots<NavacoFields> {
  static constexpr Company kCompany = kNavacoProvider.company;
};

// NavaCo: the code compared as an unsigned number (a negative code has no row); a code without a
// row keeps the purchase waiting.
extern const CodeTable kNavacoCodes;

}  // namespace qz
