#include "control/providers/fanava/fanava_exchange.h"

#include "control/providers/common/purchase_start.h"

namespace qz {

namespace {

WaitTag FanavaWait() { return kFanavaProvider.Wait(); }

}  // namespace

AnswerParser FanavaParser(ExchangeContext& ctx, FanavaFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseFanavaAnswer(raw, fields, ctx.Codepage());
  };
}

bool FanavaPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    const FanavaPurchaseArgs& args) {
  PurchaseStart start(ctx, FanavaWait(), kFanavaProvider.needs_device_ready, args.PortNO, buffer, 1,
                      [&](ByteWriter& w) {
                        return BuildFanavaRequest(w, ctx.Codepage(), args.Amount, args.FactorNO,
                                                  args.AdditionalText);
                      });
  if (!start) return false;

  FanavaSlots& slots = results.Of<FanavaSlots>();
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
  return RunResultMethod(ctx, results.Of<FanavaSlots>(), FanavaWait(),
                         kFanavaProvider.result_slice_ms,
                         FanavaParser(ctx, results.Of<FanavaSlots>().result), params);
}

// The company-number methods' entry points: POS_Send's purchase with the
// message as the additional text; POS_Response copies ResponseCode,
// Card_Number, ActionCode, RRN, Transaction_Terminal and Terminal_Code and
// keeps S_N.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return FanavaPurchase(
      call.ctx, call.buffer, call.results,
      FanavaPurchaseArgs{u"1", args.amount, args.factor_no, args.prn_message, args.port});
}

AnswerParser Parser(ProviderCall& call) {
  return FanavaParser(call.ctx, call.results.Of<FanavaSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const FanavaFields& f = results.Of<FanavaSlots>().result;
  const std::u16string* from[] = {&f.ResponseCode, &f.Card_Number,          &f.ActionCode,
                                  &f.RRN,          &f.Transaction_Terminal, &f.Terminal_Code};
  for (size_t i = 0; i < std::size(from); ++i) *texts[i] = *from[i];  // S_N is kept
}

constexpr const CodeTable* kCodeTables[] = {&kFanavaMessages};

}  // namespace

const ProviderEntry kFanavaEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<FanavaSlots>,
    .code_tables = kCodeTables,
};

}  // namespace qz
