// What a purchase does before its request goes out: it sends nothing while
// no box has been found since the process started (when
// `needs_device_ready`), for a port that is not a bridge port, when its
// request does not fit, or while another exchange or answer wait runs;
// otherwise it holds the exchange for as long as it lives and has the
// request laid out in the message buffer, ready to send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "control/exchange/exchange.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/provider_common.h"

namespace qz {

class PurchaseStart {
 public:
  // `build` lays the request out (a callable taking a ByteWriter& and
  // answering whether the request was built whole), from slot `first_slot`.
  // A refused purchase leaves the message buffer as it was.
  template <typename Build>
  PurchaseStart(ExchangeContext& ctx, const WaitTag& wait, bool needs_device_ready, int16_t port_no,
                MessageBuffer& buffer, size_t first_slot, Build&& build)
      : ctx_(ctx) {
    if (needs_device_ready && !ctx.DeviceReady()) return;
    const auto port = BridgePortOf(port_no);
    if (!port) return;
    if (!RequestFits(first_slot, build)) return;
    port_ = *port;
    scope_.emplace(ctx, wait);
    if (!*scope_) return;
    request_ = LayOutRequest(buffer, first_slot, build);
  }
  PurchaseStart(const PurchaseStart&) = delete;
  PurchaseStart& operator=(const PurchaseStart&) = delete;

  // The request is ready and the exchange held.
  explicit operator bool() const { return request_.has_value(); }
  // Sends the request to its port; false when delivery certainly failed.
  bool Send() { return request_ && ctx_.SendToPort(port_, *request_, 0, 0); }

 private:
  ExchangeContext& ctx_;
  uint8_t port_ = 0;
  std::optional<ExchangeScope> scope_;
  std::optional<std::string> request_;
};

}  // namespace qz
