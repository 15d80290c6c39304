// Sayan Card's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kSayanEntry;

inline constexpr CompanyInfo kSayanProvider{Company{1}, "SAYAN", "Sayan Card", true,
                                            100,        false,   &kSayanEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct SayanFields {
  std::u16string Response_Code, RRN, Trace_Number, Date_Time;
  std::array<std::u16string*, 4> Texts() {
    return {&Response_Code, &RRN, &Trace_Number, &Date_Time};
  }
};

struct SayanSlots : ProviderSlots<SayanFields> {
  static constexpr Company kCompany = kSayanProvider.company;
  SayanSlots() { done = true; }  // set until a purchase sends
  bool acknowledged = false;
  int16_t port = 0;  // the port of the last purchase, which the acknowledgements go to
};

// Sayan Card: the answer code; row 0 holds only for a frame of kind 7 (the parser gives the empty
// text otherwise).
extern const CodeTable kSayanCodes;

inline constexpr std::u16string_view kSayanBusyText =
    u"تاليکس منتظر دريافت پاسخ از دستگاه است لطفا ابتدا عمليات را لغو کنيد";

}  // namespace qz
