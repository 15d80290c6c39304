// Asan Pardakht's descriptor (its row of the provider list), its result fields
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

extern const ProviderEntry kAsanEntry;

inline constexpr CompanyInfo kAsanProvider{Company{9}, "ASANPARDAKHT", "Asan Pardakht", true,
                                           100,        false,          &kAsanEntry};

// Its texts in the order of its result method's parameters, through Texts().
struct AsanFields {
  std::u16string Response_Code, Amount, RRN, Trace_NO, Date_Time, Merchant_ID, Terminal_ID,
      Card_Number, Message_ID;
  std::array<std::u16string*, 9> Texts() {
    return {&Response_Code, &Amount,      &RRN,         &Trace_NO,  &Date_Time,
            &Merchant_ID,   &Terminal_ID, &Card_Number, &Message_ID};
  }
};

struct AsanSlots : ProviderSlots<AsanFields> {
  static constexpr Company kCompany = kAsanProvider.company;
  std::string sent_message_id;  // the message number of the last request
};

// Asan Pardakht: Response_Code compared exactly as text.
extern const TextCodeTable kAsanCodes;

// Asan Pardakht's message-number mismatch, in three pieces around the two numbers.
inline constexpr std::u16string_view kAsanMessageIdPcText = u"Message ID PC is: ";
inline constexpr std::u16string_view kAsanMessageIdButText = u" ,but Message ID that";
inline constexpr std::u16string_view kAsanMessageIdPosText = u" POS send to PC is: ";

}  // namespace qz
