// Saman Kish's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/saman/saman.h"

namespace qz {

// SamanKish_Buy, SamanKish_Buy2 and POS_Send for company 3: the request,
// a first wait of 1000 ms (it takes the terminal's acknowledgement), then
// the wait loop. Returns True once a wait has ended with a text (an
// answer's result text or a cancel's; an answer in the first wait ends the
// purchase, a cancel there ends only that wait); False, with nothing sent, while no box has been
// found since the process started, for a port that is not a bridge port, a
// request that does not fit, or while another wait runs; False as soon as
// delivery certainly failed. The fields are emptied as the request goes out.
bool SamanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   const SamanPurchaseArgs& args);

// R_Samankish_Buy: its eleven in-out texts in parameter order (SN last,
// which gets the TransactionID). Returns the last text as the poll of the
// result method leaves it.
std::u16string SamanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 11>& params);

// The parser of the tag "SAMAN", over the Saman Kish result slots.
AnswerParser SamanParser(ExchangeContext& ctx, ProviderSlots<SamanFields>& slots);

}  // namespace qz
