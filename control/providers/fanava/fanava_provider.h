// Fan Ava's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kFanavaEntry;

inline constexpr CompanyInfo kFanavaProvider{Company{5}, "FANAVA", "Fan Ava",    true,
                                             100,        false,    &kFanavaEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct FanavaFields {
  std::u16string ResponseCode, ActionCode;
  std::u16string RRN = u"0", Terminal_Code = u"0", Card_Number = u"0", Transaction_Terminal = u"0",
                 Date_Time = u"0", Amount = u"0";
  std::array<std::u16string*, 8> Texts() {
    return {&ResponseCode, &ActionCode,           &RRN,       &Terminal_Code,
            &Card_Number,  &Transaction_Terminal, &Date_Time, &Amount};
  }
};

struct FanavaSlots : ProviderSlots<FanavaFields> {
  static constexpr Company kCompany = kFanavaProvider.company;
};

// Fan Ava: the message number chosen from the action and response codes (17 has the empty text).
extern const CodeTable kFanavaMessages;

}  // namespace qz
