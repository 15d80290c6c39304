#include "control/providers/asan/asan_exchange.h"

#include "control/providers/common/purchase_start.h"

namespace qz {

namespace {

const CompanyInfo& Asan() { return CompanyOf(Company::Asan); }

}  // namespace

AnswerParser AsanParser(ExchangeContext& ctx, ProviderResults& results) {
  return [&ctx, &results](std::string_view raw) {
    return ParseAsanAnswer(raw, results.settings.AsanSentMessageID, results.asan.result, ctx.Codepage());
  };
}

bool AsanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                  const AsanPurchaseArgs& args) {
  const LocalDateTime now = ctx.Now();
  PurchaseStart start(ctx, Asan().Wait(), Asan().needs_device_ready, args.PortNO, buffer, 0, [&](ByteWriter& w) {
    return BuildAsanPurchase(w, ctx.Codepage(), args.Amount, args.FactorNO, args.MessageID, now);
  });
  if (!start) return false;

  results.settings.AsanSentMessageID = ctx.Codepage().FromUnicode(args.FactorNO);
  // A short answer must not show the previous sale's fields.
  SetAllTexts(results.asan.result, u"");
  if (!start.Send()) return false;
  RunWaitLoop(ctx, results.asan, Asan().Wait(), asan::kSliceMs, AsanParser(ctx, results));
  return true;
}

std::u16string AsanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                const std::array<std::u16string*, 9>& params) {
  return RunResultMethod(ctx, results.asan, Asan().Wait(), Asan().result_slice_ms, AsanParser(ctx, results), params);
}

bool AsanCommonPurchase(ProviderCall& call, const CommonPurchase& args) {
  return AsanPurchase(call.ctx, call.buffer, call.results, AsanBuy2Args(args.amount, u"1", args.factor_no, args.port));
}

AnswerParser AsanCommonParser(ProviderCall& call) { return AsanParser(call.ctx, call.results); }

void AsanCopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const AsanFields& f = results.asan.result;
  const std::u16string none;
  const std::u16string* from[] = {&f.Response_Code, &f.Card_Number, &none, &f.RRN, &f.Trace_NO, &f.Terminal_ID, &none};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

}  // namespace qz
