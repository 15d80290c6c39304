#include "control/providers/irankish/irankish_exchange.h"

#include "control/providers/common/request_and_wait.h"

namespace qz {

namespace {

WaitTag IranKishWait() { return kIranKishProvider.Wait(); }

}  // namespace

AnswerParser IranKishParser(ExchangeContext& ctx, IranKishFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseIranKishAnswer(raw, fields, ctx.Codepage());
  };
}

bool IranKishPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                      const IranKishRequest& request) {
  auto build = [&](ByteWriter& w) { return BuildIranKishRequest(w, ctx.Codepage(), request); };
  return RequestAndWait(ctx, buffer, results.Of<IranKishSlots>(), request.PortNO,
                        kIranKishProvider.needs_device_ready, build, IranKishWait(),
                        irankish::kSliceMs,
                        IranKishParser(ctx, results.Of<IranKishSlots>().result));
}

std::u16string IranKishResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                    const std::array<std::u16string*, 10>& params) {
  return RunResultMethod(ctx, results.Of<IranKishSlots>(), IranKishWait(),
                         kIranKishProvider.result_slice_ms,
                         IranKishParser(ctx, results.Of<IranKishSlots>().result), params);
}

void StoreIranKishIds(ProviderResults& results, std::u16string SerialNO, std::u16string TerminalID,
                      std::u16string ReceiptionID) {
  IranKishSlots& slots = results.Of<IranKishSlots>();
  slots.serial = std::move(SerialNO);
  slots.terminal = std::move(TerminalID);
  slots.acceptor = std::move(ReceiptionID);
}

// The company-number methods' entry points: POS_Send sends a purchase with
// the stored ids; POS_Response copies Response_Code, Card_NO, RRN,
// Peygiri_NO, Terminal_ID and SN, and empties Action_Code.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  const IranKishSlots& s = call.results.Of<IranKishSlots>();
  return IranKishPurchase(
      call.ctx, call.buffer, call.results,
      IranKishRequest{args.amount, s.serial, s.terminal, s.acceptor, args.port});
}

AnswerParser Parser(ProviderCall& call) {
  return IranKishParser(call.ctx, call.results.Of<IranKishSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const IranKishFields& f = results.Of<IranKishSlots>().result;
  *texts[0] = f.Response_Code;
  *texts[1] = f.Card_NO;
  texts[2]->clear();
  *texts[3] = f.RRN;
  *texts[4] = f.Peygiri_NO;
  *texts[5] = f.Terminal_ID;
  *texts[6] = f.SN;
}

constexpr const CodeTable* kCodeTables[] = {&kIranKishCodes};

}  // namespace

const ProviderEntry kIranKishEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<IranKishSlots>,
    .code_tables = kCodeTables,
};

}  // namespace qz
