/*
 * Runs a Sayan Card purchase over a bridge port and feeds each answer to the Sayan parser.
 * SayanPurchase sends the PING, waits until an answer frame sets the shared acknowledgement flag,
 * then sends the acknowledgement and purchase frames and runs the wait loop. The parser closure
 * sends one acknowledgement per counted frame end, to the port stored in the slots, which the
 * result method and the company entry also read.
 */
#include "control/providers/sayan/sayan_exchange.h"

#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag SayanWait() { return kSayanProvider.Wait(); }

}  // namespace

AnswerParser SayanParser(ExchangeContext& ctx, ProviderResults& results) {
  // The closure keeps references, so ctx and results must outlive every call of the returned
  // parser; the slots are looked up again on each call.
  return [&ctx, &results](std::string_view raw) {
    SayanSlots& s = results.Of<SayanSlots>();
    const SayanParse parse =
        ParseSayanAnswer(raw, s.result, ctx.Codepage(), ctx.AckSeen(), s.acknowledged);
    const auto port = BridgePortOf(s.port);
    // Each acknowledgement waits its own 500 ms pause before going out; a stored port that is not
    // a bridge port sends none, yet the outcome is still returned.
    for (int i = 0; i < parse.acknowledgements && port; ++i) {
      ctx.BlockingPause(sayan::kAckPauseMs);
      ctx.SendToPort(*port, sayan::kAckFrame, 0, 0);
    }
    return parse.outcome;
  };
}

bool SayanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   std::u16string_view Amount, int16_t PortNO) {
  if (kSayanProvider.needs_device_ready && !ctx.DeviceReady()) return false;
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;
  auto build_payload = [&](ByteWriter& w) { return BuildSayanPayload(w, ctx.Codepage(), Amount); };
  if (!RequestFits(sayan::kPayloadSlot, build_payload)) return false;

  ExchangeScope exchange(ctx, SayanWait());
  if (!exchange) return false;
  SayanSlots& slots = results.Of<SayanSlots>();
  slots.port = PortNO;
  slots.last_text.clear();

  const auto ping = LayOutRequest(buffer, 0, BuildSayanPing);
  // Both flags are cleared before the PING goes, so a flag left by an earlier purchase cannot pass
  // the handshake check below.
  ctx.AckSeen() = false;
  slots.acknowledged = false;
  if (!ping || !ctx.SendToPort(*port, *ping, 0, 0)) return false;
  // Any answer frame parsed in this wait sets the acknowledgement flag; a
  // cancel ends the purchase here as well.
  if (!RunHandshakeWait(ctx, SayanWait(), sayan::kPingWaitMs, SayanParser(ctx, results)) ||
      !ctx.AckSeen())
    return false;

  const auto payload = LayOutRequest(buffer, sayan::kPayloadSlot, build_payload);
  // Cleared again so the return value counts only frames acknowledged after the purchase frame
  // went out.
  slots.acknowledged = false;
  ctx.BlockingPause(sayan::kPauseBeforePurchaseMs);
  if (!payload || !ctx.SendToPort(*port, *payload, sayan::kPayloadExtra1, sayan::kPayloadExtra2))
    return false;
  // From here on nothing of an earlier sale shows.
  SetAllTexts(slots.result, u"");
  RunWaitLoop(ctx, slots, SayanWait(), sayan::kSliceMs, SayanParser(ctx, results));
  return slots.acknowledged;
}

std::u16string SayanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 4>& params) {
  // While done is false the busy text comes back at once, with nothing polled and no parameter
  // written.
  if (!results.Of<SayanSlots>().done) return std::u16string(kSayanBusyText);
  return RunResultMethod(ctx, results.Of<SayanSlots>(), SayanWait(), kSayanProvider.result_slice_ms,
                         SayanParser(ctx, results), params);
}

// The company-number methods' entry points: POS_Send runs the purchase with
// its amount; POS_Response copies Response_Code, RRN and Trace_Number, one
// blank in the other four.

namespace {

std::u16string_view ResponseBusy(ProviderResults& results) {
  return results.Of<SayanSlots>().done ? std::u16string_view{} : kSayanBusyText;
}

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return SayanPurchase(call.ctx, call.buffer, call.results, args.amount, args.port);
}

AnswerParser Parser(ProviderCall& call) { return SayanParser(call.ctx, call.results); }

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const SayanFields& f = results.Of<SayanSlots>().result;
  const std::u16string blank = u" ";
  // Entries follow the order of the common field texts; the loop reads texts.size() entries, so
  // this array needs at least that many (seven here).
  const std::u16string* from[] = {&f.Response_Code, &blank, &blank, &f.RRN,
                                  &f.Trace_Number,  &blank, &blank};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kSayanCodes};
constexpr std::u16string_view kFixedTexts[] = {kSayanBusyText};

}  // namespace

const ProviderEntry kSayanEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<SayanSlots>,
    .response_busy = &ResponseBusy,
    .code_tables = kCodeTables,
    .fixed_texts = kFixedTexts,
};

}  // namespace qz
