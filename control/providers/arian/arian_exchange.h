// Pardakht Novin Arian's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/arian/arian.h"

namespace qz {

// SendArianRequest, the first request form (PardakhtNovinArian with an empty
// message, POS_Send for company 2 with its print message). True once the
// wait loop has ended, by an answer whose codes have a text or by a cancel;
// False, with nothing sent, for a port that is not a bridge port, a request
// that does not fit, or while another wait runs; False when the delivery
// certainly failed.
bool ArianPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   std::u16string_view Amount, std::u16string_view Message, int16_t PortNO);

// SendArianRequest2, the second form (Pardakht_Novin_Arian2): the handshake
// and its wait of up to ten seconds, then the purchase frame and the wait
// loop. As the first form, and False, with nothing more sent, when no
// answer came to the handshake (or its wait was cancelled).
bool ArianPurchase2(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    std::u16string_view Amount, int16_t PortNO);

// R_Pardakht_Novin_Buy: its eight in-out texts in parameter order
// (Response_Code, Action_Code, RRN, Terminal_ID, Card_Number,
// Transaction_Terminal, Date_Time, Amount).
std::u16string ArianResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 8>& params);

// The parser of the tag "ARIAN", over the Pardakht Novin Arian result slots.
AnswerParser ArianParser(ExchangeContext& ctx, ProviderResults& results);

}  // namespace qz
