// Asan Pardakht's purchase and result method over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/asan/asan.h"

namespace qz {

// Asanpardakht_Buy, Asanpardakht_Buy2 and POS_Send for company 9. Returns
// the purchase's Boolean: True once the wait loop has ended, by an answer's
// result text (a message-number mismatch included) or by a cancel; False,
// with nothing sent, while no box has been found, for a port that is not a
// bridge port, a request that does not fit, or while another wait runs;
// False as soon as delivery certainly failed. A request that goes out
// becomes the invoice number the answer must carry, and empties the nine
// result texts.
bool AsanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                  const AsanPurchaseArgs& args);

// R_AsanPardakht_Buy: its nine in-out texts in parameter order.
std::u16string AsanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                const std::array<std::u16string*, 9>& params);

// The parser of the tag "ASANPARDAKHT", over the Asan Pardakht result slots.
AnswerParser AsanParser(ExchangeContext& ctx, ProviderResults& results);

}  // namespace qz
