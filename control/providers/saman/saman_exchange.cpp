#include "control/providers/saman/saman_exchange.h"

#include "control/providers/common/purchase_start.h"

#include <algorithm>

namespace qz {

namespace {

WaitTag SamanWait() { return kSamanProvider.Wait(); }

}  // namespace

AnswerParser SamanParser(ExchangeContext& ctx, ProviderSlots<SamanFields>& slots) {
  return
      [&ctx, &slots](std::string_view raw) { return ParseSamanAnswer(raw, slots, ctx.Codepage()); };
}

bool SamanPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   const SamanPurchaseArgs& args) {
  PurchaseStart start(ctx, SamanWait(), kSamanProvider.needs_device_ready, args.PortNO, buffer, 1,
                      [&](ByteWriter& w) {
                        return BuildSamanRequest(w, ctx.Codepage(), args.Amount, args.Date,
                                                 args.Factor_NO, args.Customer);
                      });
  if (!start) return false;

  SamanSlots& slots = results.Of<SamanSlots>();
  // A purchase that ends without an answer shows nothing of the last one.
  SetAllTexts(slots.result, u"");
  if (!start.Send()) return false;

  // The first wait takes the terminal's acknowledgement. An answer that
  // already came with it ends the purchase: a storage box hands an answer
  // out once, so waiting on would lose it. A cancel in this wait ends only
  // the wait; the purchase then waits on for the answer.
  const AnswerParser parse = SamanParser(ctx, slots);
  const std::u16string first = ctx.PollAnswer(SamanWait(), saman::kFirstWaitMs, parse);
  if (!first.empty() && first != kCancelWaitText) {
    slots.last_text = first;
    slots.done = true;
    return true;
  }
  slots.last_text.clear();
  RunWaitLoop(ctx, slots, SamanWait(), saman::kSliceMs, parse);
  return !slots.last_text.empty();
}

std::u16string SamanResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 11>& params) {
  SamanSlots& slots = results.Of<SamanSlots>();
  std::array<std::u16string*, 10> fields;
  std::copy_n(params.begin(), fields.size(), fields.begin());
  const std::u16string text = RunResultMethod(
      ctx, slots, SamanWait(), kSamanProvider.result_slice_ms, SamanParser(ctx, slots), fields);
  if (!text.empty()) *params[10] = slots.result.TransactionID;
  return slots.last_text;
}

// The company-number methods' entry points: POS_Send's purchase with an
// empty date and the message as the customer line; POS_Response copies
// Response_Code, CardNumber, a blank, RRN, Trace_Number, TerminalID and SN.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return SamanPurchase(
      call.ctx, call.buffer, call.results,
      SamanPurchaseArgs{u"", args.amount, u"", args.factor_no, args.prn_message, args.port});
}

AnswerParser Parser(ProviderCall& call) {
  return SamanParser(call.ctx, call.results.Of<SamanSlots>());
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const SamanFields& f = results.Of<SamanSlots>().result;
  const std::u16string blank = u" ";
  const std::u16string* from[] = {&f.Response_Code, &f.CardNumber, &blank,          &f.RRN,
                                  &f.Trace_Number,  &f.TerminalID, &f.TransactionID};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kSamanCodes};

}  // namespace

const ProviderEntry kSamanEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<SamanSlots>,
    .response_is_last_text = true,
    .code_tables = kCodeTables,
};

}  // namespace qz
