#include "control/providers/pasargad/pasargad_exchange.h"

#include "control/providers/common/request_and_wait.h"

namespace qz {

namespace {

WaitTag PasargadWait() { return kPasargadProvider.Wait(); }

}  // namespace

AnswerParser PasargadParser(ExchangeContext& ctx, PasargadFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParsePasargadAnswer(raw, fields, ctx.Codepage());
  };
}

bool PasargadPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                      const PasargadRequest& request) {
  auto build = [&](ByteWriter& w) { return BuildPasargadRequest(w, ctx.Codepage(), request); };
  return RequestAndWait(ctx, buffer, results.Of<PasargadSlots>(), request.PortNO,
                        kPasargadProvider.needs_device_ready, build, PasargadWait(),
                        pasargad::kSliceMs,
                        PasargadParser(ctx, results.Of<PasargadSlots>().result));
}

bool PasargadCancelTransaction(ExchangeContext& ctx, MessageBuffer& buffer,
                               ProviderResults& results, int16_t PortNO) {
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;

  // From inside another provider's wait the buffer holds that provider's
  // request, and a send would forget the answer it waits for: nothing goes
  // out. On its own it holds the exchange; a host calls it as well from
  // inside a waiting Pasargad purchase, whose wait then goes on after it.
  if (ctx.WaitRunning() && ctx.RunningExchange() != PasargadWait().tag) return false;
  ExchangeScope exchange(ctx, PasargadWait());

  const std::string again(buffer.slot.begin() + 1,
                          buffer.slot.begin() + 1 + pasargad::kCancelTransactionLength);
  if (!ctx.SendToPort(*port, again, 0, 0)) return false;
  ctx.PollAnswer(PasargadWait(), pasargad::kCancelTransactionWaitMs,
                 PasargadParser(ctx, results.Of<PasargadSlots>().result));
  return true;
}

std::u16string PasargadResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                    const std::array<std::u16string*, 11>& params) {
  return RunResultMethod(ctx, results.Of<PasargadSlots>(), PasargadWait(),
                         kPasargadProvider.result_slice_ms,
                         PasargadParser(ctx, results.Of<PasargadSlots>().result), params);
}

// The company-number methods' entry points: POS_Send sends a purchase with
// RequestNO = Factor_NO and Amount_Charge = Amount; POS_Response copies
// Transaction_Status, Card_Number, RRN, Transaction_SN and Terminal_Number,
// and keeps the host's Action_Code and S_N.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  PasargadRequest request;
  request.RequestNO = args.factor_no;
  request.Amount_Charge = args.amount;
  request.PortNO = args.port;
  return PasargadPurchase(call.ctx, call.buffer, call.results, request);
}

AnswerParser Parser(ProviderCall& call) {
  return PasargadParser(call.ctx, call.results.Of<PasargadSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const PasargadFields& f = results.Of<PasargadSlots>().result;
  // Action_Code (texts[2]) and S_N (texts[6]) keep what the host passed.
  *texts[0] = f.Transaction_Status;
  *texts[1] = f.Card_Number;
  *texts[3] = f.RRN;
  *texts[4] = f.Transaction_SN;
  *texts[5] = f.Terminal_Number;
}

constexpr const CodeTable* kCodeTables[] = {&kPasargadCodes};
constexpr std::u16string_view kFixedTexts[] = {kPasargadInvalidDataText, kPasargadCancelledText};

}  // namespace

const ProviderEntry kPasargadEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<PasargadSlots>,
    .code_tables = kCodeTables,
    .fixed_texts = kFixedTexts,
};

}  // namespace qz
