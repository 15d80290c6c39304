#include "control/providers/fanava/fanava_exchange.h"

#include "control/providers/common/purchase_start.h"

namespace qz {

namespace {

WaitTag FanavaWait() { return CompanyOf(Company::Fanava).Wait(); }

}  // namespace

AnswerParser FanavaParser(ExchangeContext& ctx, FanavaFields& fields) {
  return [&ctx, &fields](std::string_view raw) { return ParseFanavaAnswer(raw, fields, ctx.Codepage()); };
}

bool FanavaPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    const FanavaPurchaseArgs& args) {
  PurchaseStart start(ctx, FanavaWait(), CompanyOf(Company::Fanava).needs_device_ready, args.PortNO, buffer, 1, [&](ByteWriter& w) {
    return BuildFanavaRequest(w, ctx.Codepage(), args.Amount, args.FactorNO, args.AdditionalText);
  });
  if (!start) return false;

  ProviderSlots<FanavaFields>& slots = results.fanava;
  // An answer without the codes keeps the wait going rather than repeating
  // the last purchase's.
  ResetFanavaResult(slots.result);
  slots.last_text.clear();
  if (!start.Send()) return false;
  RunWaitLoop(ctx, slots, FanavaWait(), fanava::kSliceMs, FanavaParser(ctx, slots.result));
  return true;
}

std::u16string FanavaResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                  const std::array<std::u16string*, 8>& params) {
  return RunResultMethod(ctx, results.fanava, FanavaWait(), CompanyOf(Company::Fanava).result_slice_ms,
                         FanavaParser(ctx, results.fanava.result), params);
}

bool FanavaCommonPurchase(ProviderCall& call, const CommonPurchase& args) {
  return FanavaPurchase(call.ctx, call.buffer, call.results,
                        FanavaPurchaseArgs{u"1", args.amount, args.factor_no, args.prn_message, args.port});
}

AnswerParser FanavaCommonParser(ProviderCall& call) { return FanavaParser(call.ctx, call.results.fanava.result); }

void FanavaCopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const FanavaFields& f = results.fanava.result;
  const std::u16string* from[] = {&f.ResponseCode, &f.Card_Number, &f.ActionCode, &f.RRN,
                                  &f.Transaction_Terminal, &f.Terminal_Code};
  for (size_t i = 0; i < std::size(from); ++i) *texts[i] = *from[i];  // S_N is kept
}

}  // namespace qz
