#include "control/providers/navaco/navaco_exchange.h"

#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag NavacoWait() { return kNavacoProvider.Wait(); }

}  // namespace

AnswerParser NavacoParser(ExchangeContext& ctx, NavacoFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseNavacoAnswer(raw, fields, ctx.Codepage());
  };
}

bool NavacoPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    std::u16string_view N_Amount, std::u16string_view N_Merchant_Text,
                    std::u16string_view N_Customer_Text, int16_t PortNO) {
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;
  auto build = [&](ByteWriter& w) {
    return BuildNavacoRequest(w, ctx.Codepage(), N_Amount, N_Merchant_Text, N_Customer_Text);
  };
  // The request must fit before the terminal is woken.
  if (!RequestFits(0, build)) return false;

  ExchangeScope exchange(ctx, NavacoWait());
  if (!exchange) return false;
  const std::string enq(1, static_cast<char>(navaco::ENQ));
  if (!ctx.SendToPort(*port, enq, 0, 0)) return false;
  ctx.BlockingPause(navaco::kPauseAfterEnqMs);

  const auto request = LayOutRequest(buffer, 0, build);
  if (!request || !ctx.SendToPort(*port, *request, 0, 0)) return false;
  // From here on nothing of an earlier sale shows.
  NavacoSlots& slots = results.Of<NavacoSlots>();
  SetAllTexts(slots.result, u"");
  slots.last_text.clear();
  RunWaitLoop(ctx, slots, NavacoWait(), navaco::kSliceMs, NavacoParser(ctx, slots.result));
  return true;
}

std::u16string NavacoResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                  const std::array<std::u16string*, 10>& params) {
  NavacoSlots& slots = results.Of<NavacoSlots>();
  const std::u16string text =
      RunResultMethod(ctx, slots, NavacoWait(), kNavacoProvider.result_slice_ms,
                      NavacoParser(ctx, slots.result), params);
  // The purchase's last text, not the text of the method's own wait.
  return text.empty() ? std::u16string() : slots.last_text;
}

// The company-number methods' entry points: POS_Send runs NavaCo with the
// print message as both receipt texts; POS_Response copies Trans_Code, PAN,
// transactionStatus, RRN, STAN, Terminal and Merchant.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return NavacoPurchase(call.ctx, call.buffer, call.results, args.amount, args.prn_message,
                        args.prn_message, args.port);
}

AnswerParser Parser(ProviderCall& call) {
  return NavacoParser(call.ctx, call.results.Of<NavacoSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const NavacoFields& f = results.Of<NavacoSlots>().result;
  const std::u16string* from[] = {&f.Trans_Code, &f.PAN,      &f.transactionStatus, &f.RRN,
                                  &f.STAN,       &f.Terminal, &f.Merchant};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kNavacoCodes};

}  // namespace

const ProviderEntry kNavacoEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<NavacoSlots>,
    .code_tables = kCodeTables,
};

}  // namespace qz
