// Pasargad's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kPasargadEntry;

inline constexpr CompanyInfo kPasargadProvider{Company{6}, "PASARGAD", "Pasargad",     true,
                                               100,        false,      &kPasargadEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct PasargadFields {
  std::u16string Request_Number, Transaction_Status, Amount, Card_Number, Transaction_SN, Date_Time,
      RRN, Terminal_Number, Market_ID, Software_Ver, Unic_Transaction_SN;
  std::array<std::u16string*, 11> Texts() {
    return {&Request_Number,
            &Transaction_Status,
            &Amount,
            &Card_Number,
            &Transaction_SN,
            &Date_Time,
            &RRN,
            &Terminal_Number,
            &Market_ID,
            &Software_Ver,
            &Unic_Transaction_SN};
  }
};

struct PasargadSlots : ProviderSlots<PasargadFields> {
  static constexpr Company kCompany = kPasargadProvider.company;
};

// Pasargad: Transaction_Status as a number.
extern const CodeTable kPasargadCodes;

inline constexpr std::u16string_view kPasargadInvalidDataText = u"داده نامعتبر است";
inline constexpr std::u16string_view kPasargadCancelledText = u"تراکنش لغو شده است";

}  // namespace qz
