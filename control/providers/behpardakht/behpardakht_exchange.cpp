/*
 * Runs Behpardakht purchases and result reads over the exchange steps, and registers them in the
 * provider list. SelectBehpardakhtProtocol stores the protocol in the slots. BehpardakhtPurchase
 * reads that slot to choose the protocol-1 path (ready query, then request) or the protocol-3 path
 * (one request), and the parser reads the same slot, so the protocol must be chosen before the
 * purchase. Both paths check that the request can be built before anything is sent. They then wait
 * in RunWaitLoop, which fills the result texts that BehpardakhtResultMethod and CopyCommon copy
 * out.
 */
#include "control/providers/behpardakht/behpardakht_exchange.h"

#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

const CompanyInfo& Behpardakht() { return kBehpardakhtProvider; }

}  // namespace

void SelectBehpardakhtProtocol(ProviderResults& results, int16_t select_type) {
  results.Of<BehpardakhtSlots>().protocol = BehpardakhtProtocolOf(select_type);
}

AnswerParser BehpardakhtParser(ExchangeContext& ctx, ProviderResults& results) {
  // The protocol and result slots are looked up at every call, so the parser follows a protocol
  // change made after it was built.
  return [&ctx, &results](std::string_view raw) {
    return ParseBehpardakhtAnswer(raw, results.Of<BehpardakhtSlots>().protocol,
                                  results.Of<BehpardakhtSlots>().result, ctx.Codepage(),
                                  ctx.AckSeen());
  };
}

bool SendBehpardakhtRequest1(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                             const BehpardakhtPurchaseArgs& args) {
  // Every refusal before the scope opens returns false with nothing sent and the result texts
  // untouched.
  if (!ctx.DeviceReady()) return false;
  const auto port = BridgePortOf(args.PortNO);
  if (!port) return false;
  auto build = [&](ByteWriter& w) {
    return BuildBehpardakht1Purchase(w, ctx.Codepage(), args.Amount, args.RequestNO,
                                     args.Message_Chap);
  };
  // Check the purchase request before the ready query goes out.
  if (!RequestFits(0, build)) return false;

  // A scope that does not open ends the purchase with false before any result text is reset.
  ExchangeScope exchange(ctx, Behpardakht().Wait());
  if (!exchange) return false;
  BehpardakhtSlots& slots = results.Of<BehpardakhtSlots>();
  ResetBehpardakht1Result(slots.result);

  const auto query = LayOutRequest(buffer, 0, BuildBehpardakhtReadyQuery);
  if (!query) return false;
  // Cleared just before the query goes out, so only a parser call for a later answer can set it.
  ctx.AckSeen() = false;
  if (!ctx.SendToPort(*port, *query, 0, 0)) return false;
  // Any answer to the query acknowledges it; a cancel ends the purchase.
  slots.last_text = ctx.PollAnswer(Behpardakht().Wait(), behpardakht::kReadyWaitMs,
                                   BehpardakhtParser(ctx, results));
  // No answer within kReadyWaitMs (1000 ms), or a cancel, ends the purchase with false before the
  // request is sent.
  if (!ctx.AckSeen() || slots.last_text == kCancelWaitText) return false;

  // The request is laid out at offset 0 of the same buffer the query used.
  const auto request = LayOutRequest(buffer, 0, build);
  if (!request || !ctx.SendToPort(*port, *request, 0, 0)) return false;
  RunWaitLoop(ctx, slots, Behpardakht().Wait(), behpardakht::kSliceMs,
              BehpardakhtParser(ctx, results));
  // True once the wait loop has ended, whatever code the answer carried.
  return true;
}

bool SendBehpardakhtRequest3(ExchangeContext& ctx, ProviderResults& results,
                             const BehpardakhtPurchaseArgs& args) {
  const auto port = BridgePortOf(args.PortNO);
  if (!port) return false;
  // Built in storage of its own and sent as its bytes.
  BoundedRequest request(behpardakht::kMaxRequest3);
  // An amount that cannot be packed returns false before the scope opens and before the texts are
  // emptied.
  if (!BuildBehpardakht3Purchase(request.writer(), args.Amount)) return false;

  ExchangeScope exchange(ctx, Behpardakht().Wait());
  if (!exchange) return false;
  BehpardakhtSlots& slots = results.Of<BehpardakhtSlots>();
  // Protocol 3 starts from ten empty texts, where protocol 1 starts from "0"s.
  SetAllTexts(slots.result, u"");
  if (!ctx.SendToPort(*port, request.writer().Text(), 0, 0)) return false;
  RunWaitLoop(ctx, slots, Behpardakht().Wait(), behpardakht::kSliceMs,
              BehpardakhtParser(ctx, results));
  return true;
}

bool BehpardakhtPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                         const BehpardakhtPurchaseArgs& args) {
  if (results.Of<BehpardakhtSlots>().protocol == behpardakht::kProtocol1)
    return SendBehpardakhtRequest1(ctx, buffer, results, args);
  return SendBehpardakhtRequest3(ctx, results, args);
}

template <size_t N>
std::u16string BehpardakhtResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                       const std::array<std::u16string*, N>& params) {
  static_assert(N >= 8 && N <= 10);
  // The eight-text form starts at Transaction_SN; the texts a form lacks
  // are copied nowhere.
  std::u16string unused[2];
  std::array<std::u16string*, 10> all{&unused[0], nullptr, nullptr, nullptr, nullptr,
                                      nullptr,    nullptr, nullptr, nullptr, &unused[1]};
  // With N = 10 the parameters fill positions 0–9. With N = 9 they fill 0–8 and position 9 goes to
  // a scratch text. With N = 8 they fill 1–8 and positions 0 and 9 go to scratch texts.
  const size_t first = N == 8 ? 1 : 0;
  for (size_t i = 0; i < N; ++i) all[first + i] = params[i];
  return RunResultMethod(ctx, results.Of<BehpardakhtSlots>(), Behpardakht().Wait(),
                         Behpardakht().result_slice_ms, BehpardakhtParser(ctx, results), all);
}

template std::u16string BehpardakhtResultMethod<8>(ExchangeContext&, ProviderResults&,
                                                   const std::array<std::u16string*, 8>&);
template std::u16string BehpardakhtResultMethod<9>(ExchangeContext&, ProviderResults&,
                                                   const std::array<std::u16string*, 9>&);
template std::u16string BehpardakhtResultMethod<10>(ExchangeContext&, ProviderResults&,
                                                    const std::array<std::u16string*, 10>&);

// The company-number methods' entry points: POS_Send's purchase with the
// invoice number as request number and the printed message; POS_Response
// copies Response_Code, Card_Number, nothing (emptied), RRN, Trace_Number,
// Terminal_ID and Transaction_SN.

namespace {

// Goes through the Buy2 form, so the common arguments reach the builder unchanged as texts.
bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return BehpardakhtPurchase(
      call.ctx, call.buffer, call.results,
      BehpardakhtBuy2Args(args.amount, args.factor_no, args.prn_message, args.port));
}

AnswerParser Parser(ProviderCall& call) { return BehpardakhtParser(call.ctx, call.results); }

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const BehpardakhtFields& f = results.Of<BehpardakhtSlots>().result;
  const std::u16string none;
  const std::u16string* from[] = {&f.Response_Code, &f.Card_Number,  &none,
                                  &f.RRN,           &f.Trace_Number, &f.Terminal_ID,
                                  &f.Transaction_SN};
  // At most seven texts can be filled, the length of `from`; the third always receives the empty
  // text.
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

// The tables the entry exposes: protocol 3's numeric table and protocol 1's text table.
constexpr const CodeTable* kCodeTables[] = {&kBehpardakht3Codes};
constexpr const TextCodeTable* kTextCodeTables[] = {&kBehpardakht1Codes};

}  // namespace

const ProviderEntry kBehpardakhtEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<BehpardakhtSlots>,
    .code_tables = kCodeTables,
    .text_code_tables = kTextCodeTables,
};

}  // namespace qz
