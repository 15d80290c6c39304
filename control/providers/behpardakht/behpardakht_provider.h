// Behpardakht Mellat's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kBehpardakhtEntry;

inline constexpr CompanyInfo kBehpardakhtProvider{
    Company{7}, "BEHPARDAKHT", "Behpardakht Mellat", true, 10, false, &kBehpardakhtEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct BehpardakhtFields {
  std::u16string Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID, Card_Number,
      Trans_Time, Shomare_Hesab, Trace_Number;
  std::array<std::u16string*, 10> Texts() {
    return {&Response_Code, &Transaction_SN, &Amount,     &RRN,           &Trans_Date,
            &Terminal_ID,   &Card_Number,    &Trans_Time, &Shomare_Hesab, &Trace_Number};
  }
};

struct BehpardakhtSlots : ProviderSlots<BehpardakhtFields> {
  static constexpr Company kCompany = kBehpardakhtProvider.company;
  uint8_t protocol = 3;  // 1 or 3
};

// Behpardakht protocol 1: the two code characters, compared exactly.
extern const TextCodeTable kBehpardakht1Codes;
// Behpardakht protocol 3: the code number; a code without a row keeps the purchase waiting.
extern const CodeTable kBehpardakht3Codes;

}  // namespace qz
