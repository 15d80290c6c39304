/*
 * Runs Parsian purchases and result methods over the shared exchange steps and fills Parsian's row
 * of the provider list. ParsianPurchase lays the request out through BuildParsianRequest and hands
 * it to RequestAndWait, with a parser that writes each answer into the result fields of the
 * ProviderResults' ParsianSlots. The result methods read those same slots through RunResultMethod.
 * Every path uses the one wait tag taken from kParsianProvider.
 */
#include "control/providers/parsian/parsian_exchange.h"

#include "control/providers/common/request_and_wait.h"

namespace qz {

namespace {

WaitTag ParsianWait() { return kParsianProvider.Wait(); }

}  // namespace

// The lambda keeps ctx and fields by reference, so both must outlive the returned parser; each
// call decodes with whatever codepage the context holds at that moment.
AnswerParser ParsianParser(ExchangeContext& ctx, ParsianFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseParsianAnswer(raw, fields, ctx.Codepage());
  };
}

bool ParsianPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                     const ParsianPurchaseArgs& args) {
  auto build = [&](ByteWriter& w) { return BuildParsianRequest(w, ctx.Codepage(), args); };
  // The slots and the parser both come from results.Of<ParsianSlots>(), so an answer lands in the
  // same fields the result methods later copy out.
  return RequestAndWait(ctx, buffer, results.Of<ParsianSlots>(), args.PortNO,
                        kParsianProvider.needs_device_ready, build, ParsianWait(),
                        parsian::kSliceMs, ParsianParser(ctx, results.Of<ParsianSlots>().result),
                        1);
}

std::u16string ParsianResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                   const std::array<std::u16string*, 8>& params) {
  return RunResultMethod(ctx, results.Of<ParsianSlots>(), ParsianWait(),
                         kParsianProvider.result_slice_ms,
                         ParsianParser(ctx, results.Of<ParsianSlots>().result), params);
}

std::u16string ParsianResultMethodWithoutTrace(ExchangeContext& ctx, ProviderResults& results,
                                               const std::array<std::u16string*, 7>& params) {
  // Trace_NO is second in ParsianFields::Texts() order and goes to this local, which is dropped.
  // The seven host texts therefore fill positions 0 and 2 to 7.
  std::u16string trace;
  return ParsianResultMethod(
      ctx, results,
      {params[0], &trace, params[1], params[2], params[3], params[4], params[5], params[6]});
}

// The company-number methods' entry points: POS_Send's purchase with the
// fixed pre-code, currency and blanks, the message as the cardholder's
// receipt; POS_Response copies Response_Code, Card_Number, a blank, RRN,
// Trace_NO, Terminal_ID and Transaction_SN.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  // The common call carries no receipt titles, so those values are filled with fixed texts. Date
  // and Customer are set even though BuildParsianRequest does not send them.
  ParsianPurchaseArgs a;
  a.DeviceNO = u"1";
  a.PreCode = u"000000";
  a.Amount = args.amount;
  a.Currency = u"364";
  a.CardHolderReciept = args.prn_message;
  a.MerchantReceipt = a.CardHolderTitle = a.MerchantTitle = u" ";
  a.Date = u" ";
  a.FactorNO = args.factor_no;
  a.Customer = u" ";
  a.PortNO = args.port;
  return ParsianPurchase(call.ctx, call.buffer, call.results, a);
}

AnswerParser Parser(ProviderCall& call) {
  return ParsianParser(call.ctx, call.results.Of<ParsianSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const ParsianFields& f = results.Of<ParsianSlots>().result;
  // The third common text has no Parsian field and always gets one space. texts must not have more
  // than seven entries, the size of from.
  const std::u16string blank = u" ";
  const std::u16string* from[] = {&f.Response_Code, &f.Card_Number, &blank,           &f.RRN,
                                  &f.Trace_NO,      &f.Terminal_ID, &f.Transaction_SN};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kParsianCodes};

}  // namespace

// kParsianProvider points at this entry, and the company-number methods reach Parsian through it.
const ProviderEntry kParsianEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<ParsianSlots>,
    .code_tables = kCodeTables,
};

}  // namespace qz
