#include "control/providers/sayan/sayan_exchange.h"

#include "control/providers/common/code_tables.h"
#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag SayanWait() { return CompanyOf(Company::Sayan).Wait(); }

}  // namespace

AnswerParser SayanParser(ExchangeContext& ctx, ProviderResults& results) {
  return [&ctx, &results](std::string_view raw) {
    ProviderSettings& s = results.settings;
    const SayanParse parse =
        ParseSayanAnswer(raw, results.sayan.result, ctx.Codepage(), ctx.AckSeen(), s.SayanAcknowledged);
    const auto port = BridgePortOf(s.SayanPort);
    for (int i = 0; i < parse.acknowledgements && port; ++i) {
      ctx.BlockingPause(sayan::kAckPauseMs);
      ctx.SendToPort(*port, sayan::kAckFrame, 0, 0);
    }
    return parse.outcome;
  };
}

bool SayanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   std::u16string_view Amount, int16_t PortNO) {
  if (CompanyOf(Company::Sayan).needs_device_ready && !ctx.DeviceReady()) return false;
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;
  auto build_payload = [&](ByteWriter& w) { return BuildSayanPayload(w, ctx.Codepage(), Amount); };
  if (!RequestFits(sayan::kPayloadSlot, build_payload)) return false;

  ExchangeScope exchange(ctx, SayanWait());
  if (!exchange) return false;
  ProviderSlots<SayanFields>& slots = results.sayan;
  ProviderSettings& s = results.settings;
  s.SayanPort = PortNO;
  slots.last_text.clear();

  const auto ping = LayOutRequest(buffer, 0, BuildSayanPing);
  ctx.AckSeen() = false;
  s.SayanAcknowledged = false;
  if (!ping || !ctx.SendToPort(*port, *ping, 0, 0)) return false;
  // Any answer frame parsed in this wait sets the acknowledgement flag; a
  // cancel ends the purchase here as well.
  if (!RunHandshakeWait(ctx, SayanWait(), sayan::kPingWaitMs, SayanParser(ctx, results)) || !ctx.AckSeen())
    return false;

  const auto payload = LayOutRequest(buffer, sayan::kPayloadSlot, build_payload);
  s.SayanAcknowledged = false;
  ctx.BlockingPause(sayan::kPauseBeforePurchaseMs);
  if (!payload || !ctx.SendToPort(*port, *payload, sayan::kPayloadExtra1, sayan::kPayloadExtra2)) return false;
  // From here on nothing of an earlier sale shows.
  SetAllTexts(slots.result, u"");
  RunWaitLoop(ctx, slots, SayanWait(), sayan::kSliceMs, SayanParser(ctx, results));
  return s.SayanAcknowledged;
}

std::u16string SayanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 4>& params) {
  if (!results.sayan.done) return std::u16string(kSayanBusyText);
  return RunResultMethod(ctx, results.sayan, SayanWait(), sayan::kResultSliceMs, SayanParser(ctx, results),
                         params);
}

bool SayanCommonPurchase(ProviderCall& call, const CommonPurchase& args) {
  return SayanPurchase(call.ctx, call.buffer, call.results, args.amount, args.port);
}

AnswerParser SayanCommonParser(ProviderCall& call) { return SayanParser(call.ctx, call.results); }

void SayanCopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const SayanFields& f = results.sayan.result;
  const std::u16string blank = u" ";
  const std::u16string* from[] = {&f.Response_Code, &blank, &blank, &f.RRN, &f.Trace_Number, &blank, &blank};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

}  // namespace qz
