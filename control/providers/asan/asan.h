// Asan Pardakht terminals: one comma-separated text line per purchase,
// "$PCBUY,...,0*" with an XOR check in two hex digits and CR LF, answered by
// a "$POSBUY,...,*" line whose fields fill the nine result texts in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/asan/asan_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/local_clock.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace asan {
inline constexpr std::string_view kRequestStart = "$PCBUY,";
inline constexpr std::string_view kAnswerStart = "POSBUY,";
inline constexpr size_t kAnswerFields = 9;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace asan

// The texts a purchase method hands its worker, and the port.
struct AsanPurchaseArgs {
  std::u16string Amount, FactorNO, MessageID;
  int16_t PortNO = 0;
};
// Asanpardakht_Buy: the integer arguments as signed decimal texts.
AsanPurchaseArgs AsanBuyArgs(int32_t Amount, int16_t FactorNO, int16_t MessageID, int16_t PortNO);
// Asanpardakht_Buy2: the texts as given.
AsanPurchaseArgs AsanBuy2Args(std::u16string Amount, std::u16string FactorNO,
                              std::u16string MessageID, int16_t PortNO);

// The request line: "$PCBUY,", the amount, ",", the message number, ",",
// the local date and time as 14 digits, ",", the invoice number, ",0*", the
// XOR of the bytes between "$" and "*" as two upper-case hex digits, CR LF.
// Refused when it does not fit the writer's storage or the date's digits.
bool BuildAsanPurchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view FactorNO, std::u16string_view MessageID,
                       const LocalDateTime& now);

// The parser of the tag "ASANPARDAKHT". `sent_message_id` is the invoice
// number of the last request, which the answer's Message_ID must match. An
// answer without a line end, "$" or "POSBUY," stores nothing; one whose
// fields do not end in ",*" stores the fields read and gives the empty
// text. Never reads past the answer, never throws, never consumes it.
ParseOutcome ParseAsanAnswer(std::string_view answer, const std::string& sent_message_id,
                             AsanFields& fields, CodePage& cp);

}  // namespace qz
