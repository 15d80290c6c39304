// Sadad's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kSadadEntry;

inline constexpr CompanyInfo kSadadProvider{Company{10}, "SADAD", "Sadad",     false,
                                            100,         false,   &kSadadEntry};

// The wait of the type-1 status request: it checks the acknowledgement
// and runs no parser.
inline constexpr std::string_view kSadadAckTag = "SADAD1";

// Its texts in the order of its result method's parameters, through Texts().
struct SadadFields {
  std::u16string Response_Code, Amount, Card_Number, Proccessing_Code, Transaction_Number, RRN,
      Approval_Code, Transaction_Date, Transaction_Time, Merchant_ID, Terminal_ID;
  std::array<std::u16string*, 11> Texts() {
    return {&Response_Code,      &Amount,      &Card_Number,   &Proccessing_Code,
            &Transaction_Number, &RRN,         &Approval_Code, &Transaction_Date,
            &Transaction_Time,   &Merchant_ID, &Terminal_ID};
  }
};

struct SadadSlots : ProviderSlots<SadadFields> {
  static constexpr Company kCompany = kSadadProvider.company;
  int32_t pos_type = 1;  // the terminal model: 1 or 2 are spoken
};

// Sadad: the code read from the answer; the parser appends the code to every text.
extern const CodeTable kSadadCodes;

inline constexpr std::u16string_view kSadadSuccessText = u"تراکنش با موفقيت انجام شد";
inline constexpr std::u16string_view kSadadTerminalCancelText = u"لغو تراکنش";

}  // namespace qz
