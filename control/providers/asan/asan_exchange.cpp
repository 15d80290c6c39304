#include "control/providers/asan/asan_exchange.h"

#include "control/providers/common/purchase_start.h"

namespace qz {

namespace {

const CompanyInfo& Asan() { return kAsanProvider; }

}  // namespace

AnswerParser AsanParser(ExchangeContext& ctx, ProviderResults& results) {
  return [&ctx, &results](std::string_view raw) {
    return ParseAsanAnswer(raw, results.Of<AsanSlots>().sent_message_id,
                           results.Of<AsanSlots>().result, ctx.Codepage());
  };
}

bool AsanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                  const AsanPurchaseArgs& args) {
  const LocalDateTime now = ctx.Now();
  PurchaseStart start(ctx, Asan().Wait(), Asan().needs_device_ready, args.PortNO, buffer, 0,
                      [&](ByteWriter& w) {
                        return BuildAsanPurchase(w, ctx.Codepage(), args.Amount, args.FactorNO,
                                                 args.MessageID, now);
                      });
  if (!start) return false;

  results.Of<AsanSlots>().sent_message_id = ctx.Codepage().FromUnicode(args.FactorNO);
  // A short answer must not show the previous sale's fields.
  SetAllTexts(results.Of<AsanSlots>().result, u"");
  if (!start.Send()) return false;
  RunWaitLoop(ctx, results.Of<AsanSlots>(), Asan().Wait(), asan::kSliceMs,
              AsanParser(ctx, results));
  return true;
}

std::u16string AsanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                const std::array<std::u16string*, 9>& params) {
  return RunResultMethod(ctx, results.Of<AsanSlots>(), Asan().Wait(), Asan().result_slice_ms,
                         AsanParser(ctx, results), params);
}

// The company-number methods' entry points: POS_Send's purchase with the
// invoice number "1" and the common invoice number as message number;
// POS_Response copies Response_Code, Card_Number, nothing (emptied), RRN,
// Trace_NO, Terminal_ID and nothing (emptied).

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return AsanPurchase(call.ctx, call.buffer, call.results,
                      AsanBuy2Args(args.amount, u"1", args.factor_no, args.port));
}

AnswerParser Parser(ProviderCall& call) { return AsanParser(call.ctx, call.results); }

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const AsanFields& f = results.Of<AsanSlots>().result;
  const std::u16string none;
  const std::u16string* from[] = {&f.Response_Code, &f.Card_Number, &none, &f.RRN,
                                  &f.Trace_NO,      &f.Terminal_ID, &none};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}
constexpr const TextCodeTable* kTextCodeTables[] = {&kAsanCodes};
constexpr std::u16string_view kFixedTexts[] = {kAsanMessageIdPcText, kAsanMessageIdButText,
                                               kAsanMessageIdPosText};

}  // namespace

const ProviderEntry kAsanEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<AsanSlots>,
    .text_code_tables = kTextCodeTables,
    .fixed_texts = kFixedTexts,
};

}  // namespace qz
