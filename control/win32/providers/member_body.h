// The two shapes of a provider's IQZPOS members, so that a provider's file
// holds only its own calls. Both run inside TQZPOS::Run (the control kept
// alive for the call, an exception the member's failing HRESULT with error
// information) over one exchange of this control:
//
// - a request member (a purchase, a cancel of a transaction): Res is
//   checked (E_POINTER) and set False, then the exchange is made and the
//   provider's call runs on it; its Boolean becomes Res;
// - a result member: every in-out text and Res are checked (E_POINTER),
//   Res is cleared and the host's texts read (ResultTexts), then the
//   exchange is made and the provider's result method runs on it; its
//   texts and result replace the host's all or nothing.
//
// Included by the providers' COM files only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/companies.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

// request(ProviderCall&) makes the provider's request and returns its
// Boolean. For a caller already inside Run.
template <class F>
void TQZPOS::Request(VARIANT_BOOL* Res, F&& request) {
  CheckOutPointer(Res);
  *Res = VARIANT_FALSE;
  BridgeExchange ctx(ExchangeDeps());
  ProviderCall call{ctx, state_.Port.MessageBuffer, state_.Providers};
  *Res = ToVariantBool(std::forward<F>(request)(call));
}

template <class F>
HRESULT TQZPOS::RequestMember(VARIANT_BOOL* Res, F&& request) {
  return Run([&] { Request(Res, std::forward<F>(request)); });
}

// read(ExchangeContext&, ProviderResults&, fields) is the provider's result
// method: it replaces the texts behind fields (in parameter order) and
// returns the result text.
template <std::size_t N, class F>
HRESULT TQZPOS::ResultMember(BSTR* const (&params)[N], BSTR* Res, F&& read) {
  return Run([&] {
    ResultTexts<N> texts(std::to_array(params), Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = std::forward<F>(read)(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
