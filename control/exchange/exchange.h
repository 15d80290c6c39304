// The steps of one exchange with a terminal, as the providers' purchase and
// result methods use them. The control implements this over the HID and
// storage links, the message buffer and the event loop; a provider is then
// its builder, its parser, its code table and a few lines of these steps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "control/exchange/exchange_types.h"
#include "control/local_clock.h"
#include "seams/codepage.h"

namespace qz {

class ExchangeContext {
 public:
  virtual ~ExchangeContext() = default;

  // A box has been listed by a device search, or a storage box selected,
  // since the process started.
  virtual bool DeviceReady() = 0;
  // An answer wait or another purchase's exchange is running further down
  // the stack: this call was made from inside it (a host's timer or button
  // while a purchase waits). Such a purchase is refused, a result method
  // answers from what is already stored, and nothing may take, discard or
  // redirect the answer that the running wait is for.
  virtual bool WaitRunning() = 0;
  // The tag of the purchase whose exchange is running; empty when none is.
  virtual std::string_view RunningExchange() { return {}; }
  // Carries a message to bridge port 1, 2 or 3 (the two extra bytes go into
  // the storage port header). False when delivery certainly failed: no box
  // selected, the request file missing, the HID write failed after its retries.
  virtual bool SendToPort(uint8_t port, std::string_view message, uint8_t extra1,
                          uint8_t extra2) = 0;
  // One answer wait of up to `slice_ms`, keeping the host responsive: an
  // answer that arrives is handed to `parse` (its consume request honoured)
  // and the wait ends with the parser's text, also when it is empty; a
  // cancel ends it with kCancelWaitText. Returns the empty text when the
  // slice ran out without an answer.
  virtual std::u16string PollAnswer(const WaitTag& wait, uint32_t slice_ms,
                                    const AnswerParser& parse) = 0;
  // Between two answer waits of a wait loop, the second passing nothing:
  // waits, dispatching, until something may have changed (a message comes:
  // a frame handed over, a timer tick, a host call) or at most `max_ms`.
  // Returns at once while an answer not yet parsed is there. A wait loop
  // with short slices then costs no CPU while nothing happens.
  virtual void AwaitNews(uint32_t max_ms) {}
  // A pause that blocks the thread and dispatches nothing.
  virtual void BlockingPause(uint32_t ms) = 0;
  // Empties the answer gathered on the HID link.
  virtual void ClearLongAnswer() = 0;
  // The terminal acknowledged a handshake (AckSeen): cleared by the workers
  // that test it, set by their parsers or by a wait that marks it.
  virtual bool& AckSeen() { return ack_seen_; }

  // Starts the exchange of the purchase that `tag` names: false, and nothing
  // may be sent, while another exchange or an answer wait runs (both would
  // share one buffer and one answer). Until EndExchange, a cancel asked for
  // at any point ends the exchange: the waits inside it do not forget a
  // cancel that came before them.
  virtual bool BeginExchange(std::string_view tag) { return !WaitRunning(); }
  virtual void EndExchange() {}

  virtual CodePage& Codepage() = 0;
  virtual LocalDateTime Now() = 0;
  virtual ClockTexts NowTexts() = 0;

 private:
  bool ack_seen_ = false;
};

// Holds one exchange for the length of a purchase, named by its wait's tag.
class ExchangeScope {
 public:
  ExchangeScope(ExchangeContext& ctx, const WaitTag& wait)
      : ctx_(ctx), held_(ctx.BeginExchange(wait.tag)) {}
  ~ExchangeScope() {
    if (held_) ctx_.EndExchange();
  }
  ExchangeScope(const ExchangeScope&) = delete;
  ExchangeScope& operator=(const ExchangeScope&) = delete;
  explicit operator bool() const { return held_; }

 private:
  ExchangeContext& ctx_;
  bool held_;
};

// The longest idle wait between two passes of a wait loop.
inline constexpr uint32_t kWaitLoopIdleMs = 100;

// A purchase's wait loop: answer waits of `slice_ms` until one yields a
// non-empty text (a parser's result or a cancel's text), which becomes the
// provider's last text. There is no overall limit: only an answer or a
// cancel ends it. Between passes it idles until news (see AwaitNews), so
// the parser must give the same outcome for the same bytes; a provider whose
// loop has to look at something else between passes runs its own loop.
template <typename Fields>
void RunWaitLoop(ExchangeContext& ctx, ProviderSlots<Fields>& slots, const WaitTag& wait,
                 uint32_t slice_ms, const AnswerParser& parse) {
  slots.done = false;
  for (;;) {
    slots.last_text = ctx.PollAnswer(wait, slice_ms, parse);
    if (!slots.last_text.empty()) {
      slots.done = true;
      return;
    }
    if (slots.done) return;
    // What the idle wait dispatches (a cancel among it) is seen by the next
    // pass, which then ends with the cancel's text.
    ctx.AwaitNews(kWaitLoopIdleMs);
  }
}

// A handshake's answer wait: one wait of up to `slice_ms` that ends as soon
// as an answer has been taken and parsed, whatever the parser's text (which a
// handshake does not use). False when a cancel ended it.
inline bool RunHandshakeWait(ExchangeContext& ctx, const WaitTag& wait, uint32_t slice_ms,
                             const AnswerParser& parse) {
  const AnswerParser taken = [&parse](std::string_view raw) {
    ParseOutcome out = parse(raw);
    // Taken: the wait ends with a text of its own, never one the parser
    // returns (which may read as a cancel's).
    out.text.assign(1, u'-');
    return out;
  };
  return ctx.PollAnswer(wait, slice_ms, taken) != kCancelWaitText;
}

// A result method's own answer wait. Called from inside another wait it
// waits for nothing: an answer that comes belongs to the running wait, which
// must not lose it, so the result is what has been parsed and stored.
inline std::u16string ResultWait(ExchangeContext& ctx, const WaitTag& wait, uint32_t slice_ms,
                                 const AnswerParser& parse) {
  if (ctx.WaitRunning()) return {};
  return ctx.PollAnswer(wait, slice_ms, parse);
}

// A result method: one more wait (ResultWait); when it yields nothing, the provider's
// last text. When that text is not empty every field is copied into the
// caller's parameters (in the order of Fields::Texts()); otherwise they keep
// what the caller passed. Returns the text.
template <typename Fields, size_t N>
std::u16string RunResultMethod(ExchangeContext& ctx, ProviderSlots<Fields>& slots,
                               const WaitTag& wait, uint32_t slice_ms, const AnswerParser& parse,
                               const std::array<std::u16string*, N>& params) {
  std::u16string text = ResultWait(ctx, wait, slice_ms, parse);
  if (text.empty()) text = slots.last_text;
  if (!text.empty()) {
    const auto fields = slots.result.Texts();
    static_assert(N == std::tuple_size_v<std::remove_const_t<decltype(fields)>>);
    for (size_t i = 0; i < N; ++i) *params[i] = *fields[i];
  }
  return text;
}

}  // namespace qz
