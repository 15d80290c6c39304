// NavaCo's purchase and result methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/navaco/navaco.h"

namespace qz {

// NavaCo and POS_Send for company 12: the ENQ byte, a blocking second, the
// request, then the wait loop. True once the wait loop has ended, by an
// answer with a known code or by a cancel; False, with nothing sent, for a
// port that is not a bridge port, a request that does not fit, or while
// another wait runs; False as soon as a delivery (the ENQ's included)
// certainly failed.
bool NavacoPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    std::u16string_view N_Amount, std::u16string_view N_Merchant_Text,
                    std::u16string_view N_Customer_Text, int16_t PortNO);

// R_NavaCo: its ten in-out texts in parameter order (Trans_Code, STAN, RRN,
// Terminal, Merchant, PAN, Amount, Dat, Tim, transactionStatus). Returns the
// purchase's last text when the fields were copied, else the empty text.
std::u16string NavacoResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                  const std::array<std::u16string*, 10>& params);

// The parser of the tag "NAVACO", over the NavaCo result slots.
AnswerParser NavacoParser(ExchangeContext& ctx, NavacoFields& fields);

}  // namespace qz
