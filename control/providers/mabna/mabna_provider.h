// Mabna Card's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kMabnaEntry;

inline constexpr CompanyInfo kMabnaProvider{Company{11}, "MABNA", "Mabna Card", false,
                                            100,         false,   &kMabnaEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct MabnaFields {
  std::u16string Application_Name, Message_Type, ApplicationResponse_Code, Switch_Response_code,
      Terminal_ID, Amount, STAN, Primary_Account_Number, Time_Local_Trans, Date_Local_Trans,
      System_Trace_Number, Approval_Code, Pos_Serial;
  std::array<std::u16string*, 13> Texts() {
    return {&Application_Name,
            &Message_Type,
            &ApplicationResponse_Code,
            &Switch_Response_code,
            &Terminal_ID,
            &Amount,
            &STAN,
            &Primary_Account_Number,
            &Time_Local_Trans,
            &Date_Local_Trans,
            &System_Trace_Number,
            &Approval_Code,
            &Pos_Serial};
  }
};

struct MabnaSlots : ProviderSlots<MabnaFields> {
  static constexpr Company kCompany = kMabnaProvider.company;
  int32_t version = 310;  // 310: the version-310 layout; else the older one
};

// Mabna Card, application response code not 0.
extern const CodeTable kMabnaApplicationCodes;
// Mabna Card, switch response code (application code 0); no row, no text.
extern const CodeTable kMabnaSwitchCodes;
// Mabna Card: a known message type and its name.
extern const TextCodeTable kMabnaMessageTypes;

inline constexpr std::u16string_view kMabnaSendErrorText = u"خطاي ارسال پيام";

}  // namespace qz
