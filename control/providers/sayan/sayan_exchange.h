// Sayan Card's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/sayan/sayan.h"

namespace qz {

// SendSayanRequest, for Sayan_Buy, Sayan_Buy2 and POS_Send for company 1:
// the PING and its wait, then the acknowledgement and purchase frames, then
// the wait loop. Returns whether an answer frame was acknowledged after the
// purchase frame went out. False, with nothing sent, while no box has been
// found, for a port that is not a bridge port, an amount that does not fit
// the buffer, or while another wait runs; False, with nothing more sent, when
// the terminal did not answer the PING (or the wait was cancelled) or a
// delivery certainly failed.
bool SayanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   std::u16string_view Amount, int16_t PortNO);

// R_SayanCard_Buy: Response_Code, RRN, Trace_Number and Date_Time. While a
// purchase waits, the busy text, nothing polled and nothing copied.
std::u16string SayanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 4>& params);

// The parser of the tag "SAYAN", over the Sayan Card result slots: it sends
// the acknowledgements the answer calls for to the port of the last purchase.
AnswerParser SayanParser(ExchangeContext& ctx, ProviderResults& results);

}  // namespace qz
