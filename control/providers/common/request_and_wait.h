// The road of a purchase that lays its request out in the message buffer,
// sends it and waits, with no handshake or pause of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "control/exchange/exchange.h"
#include "control/providers/common/provider_common.h"
#include "control/providers/common/purchase_start.h"

namespace qz {

// `build(ByteWriter&)` lays the request out from slot `first_slot` and
// returns whether it fits.
// False, with nothing sent and nothing changed, for a port that is not a
// bridge port, while no box has been found (when `needs_device_ready`), for a
// request over what the port transfer carries, or while another exchange or
// wait runs. Otherwise the provider's last text and fields are emptied, the
// request is sent (False when delivery certainly failed) and the wait loop
// runs until a result text or a cancel; then True.
template <typename Fields, typename Build>
bool RequestAndWait(ExchangeContext& ctx, MessageBuffer& buffer, ProviderSlots<Fields>& slots,
                    int16_t port_no, bool needs_device_ready, Build&& build, const WaitTag& wait,
                    uint32_t slice_ms, const AnswerParser& parse, size_t first_slot = 0) {
  PurchaseStart start(ctx, wait, needs_device_ready, port_no, buffer, first_slot, build);
  if (!start) return false;

  slots.last_text.clear();
  // What the fields held belongs to the last transaction, not to this one.
  for (std::u16string* text : slots.result.Texts()) text->clear();

  if (!start.Send()) return false;

  RunWaitLoop(ctx, slots, wait, slice_ms, parse);
  return true;
}

}  // namespace qz
