// Mabna Card's request and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/providers/mabna/mabna.h"

namespace qz {

// Mabna_Card, Mabna_Card2, Mabna_Card3 and POS_Send for company 11: the
// request in the layout of the stored version, built in storage of its own,
// then the wait loop. True once the wait loop has ended with a text (an
// answer's result text, a raw answer, or a cancel); False, with nothing
// sent, for a port that is not a bridge port or while another wait runs;
// False as soon as delivery certainly failed. A request that goes out
// empties the thirteen result texts, the last text and the done flag.
bool SendMabnaRequest(ExchangeContext& ctx, ProviderResults& results, const MabnaRequest& request);

// R_Mabna_Card: its thirteen in-out texts in parameter order. One more wait,
// else the last text; with a text, a known Message_Type is replaced by its
// name where it is stored, and the thirteen fields are copied.
std::u16string MabnaResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 13>& params);

// The parser of the tag "MABNA", over the Mabna Card result slots.
AnswerParser MabnaParser(ExchangeContext& ctx, MabnaFields& fields);

}  // namespace qz
