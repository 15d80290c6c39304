// Fan Ava's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/fanava/fanava.h"

namespace qz {

// Fanava_Buy, Fanava_Buy2 and POS_Send for company 5: the fields reset and
// the last text cleared, the request, then the wait loop. Returns True once
// the loop has ended, by an answer's result text or by a cancel; False,
// with nothing sent or reset, while no box has been found since the process
// started, for a port that is not a bridge port, a request that does not
// fit, or while another wait runs; False as soon as delivery certainly
// failed.
bool FanavaPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    const FanavaPurchaseArgs& args);

// R_Fanava_Buy: its eight in-out texts in parameter order.
std::u16string FanavaResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                  const std::array<std::u16string*, 8>& params);

// The parser of the tag "FANAVA", over the Fan Ava result slots.
AnswerParser FanavaParser(ExchangeContext& ctx, FanavaFields& fields);

}  // namespace qz
