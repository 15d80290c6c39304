// Behpardakht's purchase, protocol selector and result methods over the
// exchange steps.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/behpardakht/behpardakht.h"

namespace qz {

// BehPardakht_Protochol.
void SelectBehpardakhtProtocol(ProviderResults& results, int16_t select_type);

// Behpardakht_Buy, Behpardakht_Buy2 and POS_Send for company 7: the worker
// of the protocol selected now. Returns the purchase's Boolean: True once
// the wait loop has ended, by an answer's result text or by a cancel; False,
// with nothing sent, for a port that is not a bridge port, a request that
// does not fit, or while another wait runs; False as soon as delivery
// certainly failed.
bool BehpardakhtPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                         const BehpardakhtPurchaseArgs& args);
// Protocol 1: False, with nothing sent, while no box has been found; False
// when the ready query is not answered within a second (or is cancelled),
// with only the query sent.
bool SendBehpardakhtRequest1(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                             const BehpardakhtPurchaseArgs& args);
// Protocol 3: the request number and message are not part of its request.
bool SendBehpardakhtRequest3(ExchangeContext& ctx, ProviderResults& results,
                             const BehpardakhtPurchaseArgs& args);

// R_BehPardakht_Buy (8 texts, Transaction_SN to Shomare_Hesab),
// R_BehPardakht_Buy2 (9, Response_Code first) and R_BehPardakht (10, ending
// with Trace_Number), their in-out texts in parameter order.
template <size_t N>
std::u16string BehpardakhtResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                       const std::array<std::u16string*, N>& params);

// The parser of the tag "BEHPARDAKHT", over the Behpardakht result slots; it
// reads the protocol each time it runs.
AnswerParser BehpardakhtParser(ExchangeContext& ctx, ProviderResults& results);

}  // namespace qz
