// Pardakht Novin Arian's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kArianEntry;

inline constexpr CompanyInfo kArianProvider{
    Company{2}, "ARIAN", "Pardakht Novin Arian", false, 100, true, &kArianEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct ArianFields {
  std::u16string Terminal_ID, Transaction_Terminal, RRN, Amount, Card_Number, Date_Time;
  int32_t action_code = 0;
  int32_t response_code = 0;
  std::array<std::u16string*, 6> Texts() {
    return {&Terminal_ID, &Transaction_Terminal, &RRN, &Amount, &Card_Number, &Date_Time};
  }
};

struct ArianSlots : ProviderSlots<ArianFields> {
  static constexpr Company kCompany = kArianProvider.company;
};

// Pardakht Novin Arian, action code 2: the response code; no row, no text.
extern const CodeTable kArianAction2Codes;
// Pardakht Novin Arian, action code 1: the response code; no row, no text.
extern const CodeTable kArianAction1Codes;

}  // namespace qz
