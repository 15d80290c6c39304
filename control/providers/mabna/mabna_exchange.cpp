#include "control/providers/mabna/mabna_exchange.h"

#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag MabnaWait() { return kMabnaProvider.Wait(); }

}  // namespace

AnswerParser MabnaParser(ExchangeContext& ctx, MabnaFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseMabnaAnswer(raw, fields, ctx.Codepage());
  };
}

bool SendMabnaRequest(ExchangeContext& ctx, ProviderResults& results, const MabnaRequest& request) {
  const auto port = BridgePortOf(request.PortNO);
  if (!port) return false;
  // Built in storage of its own: the shared message buffer is not touched.
  BoundedRequest frame(MessageBuffer::kMaxMessage);
  if (!BuildMabnaRequest(frame.writer(), ctx.Codepage(), results.Of<MabnaSlots>().version, request))
    return false;

  ExchangeScope exchange(ctx, MabnaWait());
  if (!exchange) return false;
  if (!ctx.SendToPort(*port, frame.writer().Text(), 0, 0)) return false;

  MabnaSlots& slots = results.Of<MabnaSlots>();
  slots.last_text.clear();
  slots.done = false;
  // What the fields held belongs to the last transaction: an answer that
  // stores only some of them, or none, must not show it as this one's.
  SetAllTexts(slots.result, u"");
  RunWaitLoop(ctx, slots, MabnaWait(), mabna::kSliceMs, MabnaParser(ctx, slots.result));
  return !slots.last_text.empty();
}

std::u16string MabnaResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 13>& params) {
  MabnaSlots& slots = results.Of<MabnaSlots>();
  std::u16string text =
      ResultWait(ctx, MabnaWait(), kMabnaProvider.result_slice_ms, MabnaParser(ctx, slots.result));
  if (text.empty()) text = slots.last_text;
  if (!text.empty()) {
    // The name stays where the code was: later calls see the name.
    NameMabnaMessageType(slots.result);
    const auto fields = slots.result.Texts();
    for (size_t i = 0; i < params.size(); ++i) *params[i] = *fields[i];
  }
  return text;
}

// The company-number methods' entry points: POS_Send's purchase (Trans_Type
// 0, the invoice number as terminal number, transaction number "1", the
// print message as text); POS_Response copies Switch_Response_code,
// Primary_Account_Number, ApplicationResponse_Code, System_Trace_Number
// (twice: as RRN and as Trace_NO), Terminal_ID and Pos_Serial.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return SendMabnaRequest(
      call.ctx, call.results,
      MabnaRequest{0, args.factor_no, args.amount, u"1", args.prn_message, args.port});
}

AnswerParser Parser(ProviderCall& call) {
  return MabnaParser(call.ctx, call.results.Of<MabnaSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const MabnaFields& f = results.Of<MabnaSlots>().result;
  const std::u16string* from[] = {&f.Switch_Response_code,
                                  &f.Primary_Account_Number,
                                  &f.ApplicationResponse_Code,
                                  &f.System_Trace_Number,
                                  &f.System_Trace_Number,
                                  &f.Terminal_ID,
                                  &f.Pos_Serial};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kMabnaApplicationCodes, &kMabnaSwitchCodes};
constexpr const TextCodeTable* kTextCodeTables[] = {&kMabnaMessageTypes};
constexpr std::u16string_view kFixedTexts[] = {kMabnaSendErrorText};

}  // namespace

const ProviderEntry kMabnaEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<MabnaSlots>,
    .code_tables = kCodeTables,
    .text_code_tables = kTextCodeTables,
    .fixed_texts = kFixedTexts,
};

}  // namespace qz
