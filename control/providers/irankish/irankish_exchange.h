// Iran Kish's purchase, result and settings methods over the exchange steps.
#pragma once

#include <array>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/irankish/irankish.h"

namespace qz {

// IranKish_Buy, IranKish_Buy2 and POS_Send for company 8, with the ids the
// request carries. Returns True once the wait loop has ended, by an answer's
// result text or by a cancel; False, with nothing sent, while no box has been
// found, for a port that is not a bridge port, a request that does not fit
// the message buffer, or while another wait runs; False as soon as delivery
// certainly failed. The ten fields are emptied when the request goes out.
bool IranKishPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                      const IranKishRequest& request);

// R_IranKish_Buy: its ten in-out texts in parameter order.
std::u16string IranKishResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                    const std::array<std::u16string*, 10>& params);

// Irankish_Setting and IranKish_Initial: the serial number, terminal id and
// acceptor id that POS_Send's purchases carry; each call replaces all three.
void StoreIranKishIds(ProviderResults& results, std::u16string SerialNO, std::u16string TerminalID,
                      std::u16string ReceiptionID);

// The parser of the tag "IRANKISH", over the Iran Kish result slots.
AnswerParser IranKishParser(ExchangeContext& ctx, IranKishFields& fields);

}  // namespace qz
