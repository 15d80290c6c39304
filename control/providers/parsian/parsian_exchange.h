// Parsian's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/parsian/parsian.h"

namespace qz {

// Parsian_Buy, Parsian_Buy2, Parsian_Buy3 and POS_Send for company 4: the
// request, then the wait loop. Returns True once the loop has ended, by an
// answer's result text or by a cancel; False, with nothing sent, while no
// box has been found since the process started, for a port that is not a
// bridge port, a request that does not fit, or while another wait runs;
// False as soon as delivery certainly failed. The fields are emptied as the
// request goes out.
bool ParsianPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                     const ParsianPurchaseArgs& args);

// R_Parsian_Buy2: its eight in-out texts in parameter order.
std::u16string ParsianResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                   const std::array<std::u16string*, 8>& params);
// R_Parsian_Buy: the same without Trace_NO (seven texts).
std::u16string ParsianResultMethodWithoutTrace(ExchangeContext& ctx, ProviderResults& results,
                                               const std::array<std::u16string*, 7>& params);

// The parser of the tag "PARSIAN", over the Parsian result slots.
AnswerParser ParsianParser(ExchangeContext& ctx, ParsianFields& fields);

}  // namespace qz
