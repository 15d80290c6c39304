#include "control/providers/asan/asan_exchange.h"

#include "control/providers/common/provider_common.h"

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
  if (!ctx.DeviceReady()) return false;
  const uint8_t port = static_cast<uint8_t>(args.PortNO);
  if (!IsBridgePort(port)) return false;
  const LocalDateTime now = ctx.Now();
  auto build = [&](ByteWriter& w) {
    return BuildAsanPurchase(w, ctx.Codepage(), args.Amount, args.FactorNO, args.MessageID, now);
  };
  {
    BoundedRequest check(MessageBuffer::kMaxMessage);
    if (!build(check.writer())) return false;
  }

  ExchangeScope exchange(ctx);
  if (!exchange) return false;
  results.settings.AsanSentMessageID = ctx.Codepage().FromUnicode(args.FactorNO);
  // A short answer must not show the previous sale's fields.
  SetAllTexts(results.asan.result, u"");
  ByteWriter request(buffer.From(0));
  if (!build(request) || !ctx.SendToPort(port, request.Text(), 0, 0)) return false;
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
