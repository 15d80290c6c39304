// Sadad's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/sadad/sadad.h"

namespace qz {

// Sadad_Buy (clear_long_answer set), Sadad_Buy2 and POS_Send for company 10.
// Returns the purchase's Boolean: True once the wait loop has ended, by an
// answer's result text or by a cancel; False, with nothing sent, for a
// terminal model other than 1 and 2, a port that is not a bridge port, a
// request that does not fit, or while another wait runs; False as soon as
// delivery certainly failed.
bool SadadPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   const SadadPurchaseArgs& args, bool clear_long_answer);

// R_Sadad_Buy: its eleven in-out texts in parameter order.
std::u16string SadadResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 11>& params);

// The parser of the tag "SADAD", over the Sadad result slots.
AnswerParser SadadParser(ExchangeContext& ctx, SadadFields& fields);

}  // namespace qz
