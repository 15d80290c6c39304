/*
 * Runs a Sadad purchase over the shared exchange steps. SadadPurchase checks the model, the port
 * and the request's fit before taking an ExchangeScope, then resets the Sadad slots. For model 1
 * it sends the status request and waits for its acknowledgement. It then sends the purchase and
 * runs the wait loop with SadadParser over the result fields. SadadResultMethod reads the same
 * slots through the same parser, and kSadadEntry passes the company-number entry points to the
 * provider list.
 */
#include "control/providers/sadad/sadad_exchange.h"

#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag SadadWait() { return kSadadProvider.Wait(); }

}  // namespace

// The lambda holds ctx and fields by reference, so both must outlive every call of the parser.
AnswerParser SadadParser(ExchangeContext& ctx, SadadFields& fields) {
  return [&ctx, &fields](std::string_view raw) {
    return ParseSadadAnswer(raw, fields, ctx.Codepage(), ctx.NowTexts());
  };
}

bool SadadPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   const SadadPurchaseArgs& args, bool clear_long_answer) {
  // A purchase refused because another one waits leaves that one's answer be.
  if (clear_long_answer && !ctx.WaitRunning()) ctx.ClearLongAnswer();
  const auto model = SadadModelOf(results.Of<SadadSlots>().pos_type);
  if (!model) return false;
  const auto port = PortFromText(args.PortNO);
  if (!port || !IsBridgePort(*port)) return false;

  // The time is taken once, so the request checked for fit and the request sent carry the same
  // date and time.
  const LocalDateTime now = ctx.Now();
  auto build_purchase = [&](ByteWriter& w) {
    return *model == SadadModel::Type1
               ? BuildSadadType1Purchase(w, ctx.Codepage(), args.Amount, args.FactorNO)
               : BuildSadadType2Purchase(w, ctx.Codepage(), args.Amount, args.FactorNO, now);
  };
  // Check the purchase request before anything goes out.
  if (!RequestFits(0, build_purchase)) return false;

  ExchangeScope exchange(ctx, SadadWait());
  if (!exchange) return false;

  // The slots are reset only once the scope is held, so a purchase refused above leaves a running
  // wait's results untouched.
  SadadSlots& slots = results.Of<SadadSlots>();
  slots.done = false;
  ResetSadadResult(slots.result);

  if (*model == SadadModel::Type1) {
    const auto status = LayOutRequest(buffer, 0, BuildSadadStatusRequest);
    // Model 1 sends the status request first. If that send fails, False is returned before the
    // purchase goes out.
    if (!status || !ctx.SendToPort(*port, *status, 0, 0)) return false;
    // The acknowledgement wait: its text has no meaning, the purchase goes
    // on whether or not the terminal acknowledged, unless it was cancelled.
    AnswerParser ack = [&ctx](std::string_view raw) {
      // If the acknowledgement is not in the gathered answer, the parser pauses for the full 1500
      // ms. Either way the fixed "0" text then lets the poll end.
      if (!SadadAckSeen(raw)) ctx.BlockingPause(sadad::kAckWaitMs);
      return ParseOutcome{u"0", false};
    };
    // Only a cancel changes the course: it is stored as the last text, the purchase is marked
    // done, and True is returned without sending the purchase request.
    if (ctx.PollAnswer(WaitTag{kSadadAckTag}, sadad::kAckWaitMs, ack) == kCancelWaitText) {
      slots.last_text = std::u16string(kCancelWaitText);
      slots.done = true;
      return true;
    }
  }
  const auto request = LayOutRequest(buffer, 0, build_purchase);
  if (!request || !ctx.SendToPort(*port, *request, 0, 0)) return false;
  ctx.BlockingPause(sadad::kPauseAfterRequestMs);

  slots.last_text.clear();
  // Model 1 polls in 1 ms slices and model 2 in 100 ms slices. True is returned however the loop
  // ends.
  RunWaitLoop(ctx, slots, SadadWait(),
              *model == SadadModel::Type1 ? sadad::kType1SliceMs : sadad::kType2SliceMs,
              SadadParser(ctx, slots.result));
  return true;
}

std::u16string SadadResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 11>& params) {
  return RunResultMethod(ctx, results.Of<SadadSlots>(), SadadWait(), kSadadProvider.result_slice_ms,
                         SadadParser(ctx, results.Of<SadadSlots>().result), params);
}

// The company-number methods' entry points: POS_Send clears the done flag
// and runs Sadad_Buy2 with message number "1"; POS_Response copies
// Response_Code, Card_Number, Approval_Code, RRN, Transaction_Number,
// Terminal_ID and Proccessing_Code.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  // POS_Send clears done itself and passes false, so this path never clears the long answer.
  call.results.Of<SadadSlots>().done = false;
  return SadadPurchase(call.ctx, call.buffer, call.results,
                       SadadBuy2Args(args.amount, args.factor_no, u"1", args.port), false);
}

AnswerParser Parser(ProviderCall& call) {
  return SadadParser(call.ctx, call.results.Of<SadadSlots>().result);
}

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const SadadFields& f = results.Of<SadadSlots>().result;
  // Paired with the texts by index: entry 0 gets Response_Code and entry 6 gets Proccessing_Code.
  const std::u16string* from[] = {&f.Response_Code,      &f.Card_Number, &f.Approval_Code,   &f.RRN,
                                  &f.Transaction_Number, &f.Terminal_ID, &f.Proccessing_Code};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kSadadCodes};
constexpr std::u16string_view kFixedTexts[] = {kSadadSuccessText, kSadadTerminalCancelText};

}  // namespace

const ProviderEntry kSadadEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<SadadSlots>,
    .code_tables = kCodeTables,
    .fixed_texts = kFixedTexts,
};

}  // namespace qz
