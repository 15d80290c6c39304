// The road of a purchase that lays its request out from slot 0 of the
// message buffer, sends it and waits, with no handshake or pause of its own.
#pragma once

#include <cstdint>

#include "control/exchange/exchange.h"
#include "control/providers/common/provider_common.h"

namespace qz {

// `build(ByteWriter&)` lays the request out and returns whether it fits.
// False, with nothing sent and nothing changed, for a port that is not a
// bridge port, while no box has been found (when `needs_device_ready`), for a
// request over what the port transfer carries, or while another exchange or
// wait runs. Otherwise the provider's last text and fields are emptied, the
// request is sent (False when delivery certainly failed) and the wait loop
// runs until a result text or a cancel; then True.
template <typename Fields, typename Build>
bool RequestAndWait(ExchangeContext& ctx, MessageBuffer& buffer, ProviderSlots<Fields>& slots, int16_t port_no,
                    bool needs_device_ready, Build&& build, const WaitTag& wait, uint32_t slice_ms,
                    const AnswerParser& parse) {
  const auto port = BridgePortOf(port_no);
  if (!port) return false;
  if (needs_device_ready && !ctx.DeviceReady()) return false;
  if (!RequestFits(0, build)) return false;

  ExchangeScope exchange(ctx);
  if (!exchange) return false;

  slots.last_text.clear();
  // What the fields held belongs to the last transaction, not to this one.
  for (std::u16string* text : slots.result.Texts()) text->clear();

  const auto request = LayOutRequest(buffer, 0, build);
  if (!request || !ctx.SendToPort(*port, *request, 0, 0)) return false;

  RunWaitLoop(ctx, slots, wait, slice_ms, parse);
  return true;
}

}  // namespace qz
