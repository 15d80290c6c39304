// TQZPOS: the exchange steps that this control's purchases run on: its
// event loop, its HID link and storage link, over the process-wide state.
#include "control/exchange/bridge_exchange.h"
#include "control/exchange/storage_channel.h"
#include "control/state.h"
#include "control/win32/event_loop_win.h"
#include "control/win32/local_clock_win.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

BridgeExchangeDeps TQZPOS::ExchangeDeps() {
  // The clock has no state of its own.
  static WinLocalClock clock;
  // The storage path and the test log go through this control's storage
  // link and host files, made with its device search.
  return BridgeExchangeDeps{
      state_.Port,           state_.Selection, state_.HidLink,           &Link(),
      storageChannel_.get(), Loop(),           state_.services.codePage, clock,
      hostFiles_.get(),      &waits_};
}

}  // namespace qz::win32
