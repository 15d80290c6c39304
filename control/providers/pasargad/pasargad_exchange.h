// Pasargad's request, result and cancel-transaction methods over the
// exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/pasargad/pasargad.h"

namespace qz {

// Pasargad_Buy, Pasargad_Buy2 and POS_Send for company 6. Returns True once
// the wait loop has ended, by an answer's result text or by a cancel; False,
// with nothing sent, while no box has been found, for a port that is not a
// bridge port, a request that does not fit the message buffer, or while
// another wait runs; False as soon as delivery certainly failed. The eleven
// fields are emptied when the request goes out.
bool PasargadPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                      const PasargadRequest& request);

// Pasargad_Cancel_Transaction: sends message buffer slots 1 to 47 again (the
// port transfer keeps the last message it sent there, from slot 1) and
// waits once for an answer, whose text is dropped; the fields keep what they
// hold unless that answer writes them. It may be called from inside a
// purchase's wait, which goes on afterwards. True once its wait has ended;
// False, with nothing sent, for a port that is not a bridge port, and when
// delivery certainly failed.
bool PasargadCancelTransaction(ExchangeContext& ctx, MessageBuffer& buffer,
                               ProviderResults& results, int16_t PortNO);

// R_Pasargad_Buy: its eleven in-out texts in parameter order.
std::u16string PasargadResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                    const std::array<std::u16string*, 11>& params);

// The parser of the tag "PASARGAD", over the Pasargad result slots.
AnswerParser PasargadParser(ExchangeContext& ctx, PasargadFields& fields);

}  // namespace qz
