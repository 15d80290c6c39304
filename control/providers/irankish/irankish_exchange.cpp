#include "control/providers/irankish/irankish_exchange.h"

#include "control/providers/common/request_and_wait.h"

namespace qz {

namespace {

WaitTag IranKishWait() { return CompanyOf(Company::IranKish).Wait(); }

}  // namespace

AnswerParser IranKishParser(ExchangeContext& ctx, IranKishFields& fields) {
  return [&ctx, &fields](std::string_view raw) { return ParseIranKishAnswer(raw, fields, ctx.Codepage()); };
}

bool IranKishPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                      const IranKishRequest& request) {
  auto build = [&](ByteWriter& w) { return BuildIranKishRequest(w, ctx.Codepage(), request); };
  return RequestAndWait(ctx, buffer, results.irankish, request.PortNO, CompanyOf(Company::IranKish).needs_device_ready,
                        build, IranKishWait(), irankish::kSliceMs, IranKishParser(ctx, results.irankish.result));
}

std::u16string IranKishResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                    const std::array<std::u16string*, 10>& params) {
  return RunResultMethod(ctx, results.irankish, IranKishWait(), irankish::kResultSliceMs,
                         IranKishParser(ctx, results.irankish.result), params);
}

void StoreIranKishIds(ProviderSettings& settings, std::u16string SerialNO, std::u16string TerminalID,
                      std::u16string ReceiptionID) {
  settings.IranKishSerial = std::move(SerialNO);
  settings.IranKishTerminal = std::move(TerminalID);
  settings.IranKishAcceptor = std::move(ReceiptionID);
}

bool IranKishCommonPurchase(ProviderCall& call, const CommonPurchase& args) {
  const ProviderSettings& s = call.results.settings;
  return IranKishPurchase(call.ctx, call.buffer, call.results,
                          IranKishRequest{args.amount, s.IranKishSerial, s.IranKishTerminal, s.IranKishAcceptor,
                                          args.port});
}

AnswerParser IranKishCommonParser(ProviderCall& call) {
  return IranKishParser(call.ctx, call.results.irankish.result);
}

void IranKishCopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const IranKishFields& f = results.irankish.result;
  *texts[0] = f.Response_Code;
  *texts[1] = f.Card_NO;
  texts[2]->clear();
  *texts[3] = f.RRN;
  *texts[4] = f.Peygiri_NO;
  *texts[5] = f.Terminal_ID;
  *texts[6] = f.SN;
}

}  // namespace qz
