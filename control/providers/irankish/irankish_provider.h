// Iran Kish's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kIranKishEntry;

inline constexpr CompanyInfo kIranKishProvider{Company{8}, "IRANKISH", "Iran Kish",    true,
                                               100,        false,      &kIranKishEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct IranKishFields {
  std::u16string Peygiri_NO, RRN, Response_Code, SN, Transaction_Date, Transaction_Time, Amount,
      Receiption_ID, Terminal_ID, Card_NO;
  std::array<std::u16string*, 10> Texts() {
    return {&Peygiri_NO,       &RRN,    &Response_Code, &SN,          &Transaction_Date,
            &Transaction_Time, &Amount, &Receiption_ID, &Terminal_ID, &Card_NO};
  }
};

struct IranKishSlots : ProviderSlots<IranKishFields> {
  static constexpr Company kCompany = kIranKishProvider.company;
  std::u16string serial, terminal, acceptor;  // the stored ids POS_Send's purchases carry
};

// Iran Kish: the response code as a number; the fallback appends the code as received.
extern const CodeTable kIranKishCodes;

}  // namespace qz
