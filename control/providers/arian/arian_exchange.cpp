#include "control/providers/arian/arian_exchange.h"

#include "control/providers/common/code_table.h"
#include "control/providers/common/provider_common.h"

namespace qz {

namespace {

WaitTag ArianWait() { return kArianProvider.Wait(); }

// Sends a purchase request (either form), then waits for its answer.
bool SendAndWait(ExchangeContext& ctx, ProviderResults& results, uint8_t port,
                 const std::string& request) {
  if (!ctx.SendToPort(port, request, 0, 0)) return false;
  // From here on nothing of an earlier sale shows.
  ArianSlots& slots = results.Of<ArianSlots>();
  ResetArianResult(slots.result);
  slots.last_text.clear();
  RunWaitLoop(ctx, slots, ArianWait(), arian::kSliceMs, ArianParser(ctx, results));
  return true;
}

}  // namespace

AnswerParser ArianParser(ExchangeContext& ctx, ProviderResults& results) {
  return [&ctx, &results](std::string_view raw) {
    ArianSlots& slots = results.Of<ArianSlots>();
    return ParseOutcome{ParseArianAnswer(raw, slots.result, slots.last_text, ctx.Codepage()),
                        false};
  };
}

bool ArianPurchase(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                   std::u16string_view Amount, std::u16string_view Message, int16_t PortNO) {
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;
  ExchangeScope exchange(ctx, ArianWait());
  if (!exchange) return false;
  const auto request = LayOutRequest(buffer, 0, [&](ByteWriter& w) {
    return BuildArianRequest(w, ctx.Codepage(), Amount, Message);
  });
  return request && SendAndWait(ctx, results, *port, *request);
}

bool ArianPurchase2(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results,
                    std::u16string_view Amount, int16_t PortNO) {
  const auto port = BridgePortOf(PortNO);
  if (!port) return false;
  auto build_frame = [&](ByteWriter& w) { return BuildArianFrame(w, ctx.Codepage(), Amount); };
  // The purchase frame must fit before the handshake goes out.
  if (!RequestFits(0, build_frame)) return false;
  ExchangeScope exchange(ctx, ArianWait());
  if (!exchange) return false;

  const auto handshake = LayOutRequest(buffer, 0, BuildArianHandshake);
  ctx.AckSeen() = false;
  if (!handshake || !ctx.SendToPort(*port, *handshake, 0, 0)) return false;
  // The wait marks any answer as the acknowledgement; a cancel ends the
  // purchase here as well.
  if (!RunHandshakeWait(ctx, ArianWait(), arian::kHandshakeWaitMs, ArianParser(ctx, results)) ||
      !ctx.AckSeen())
    return false;

  const auto frame = LayOutRequest(buffer, 0, build_frame);
  return frame && SendAndWait(ctx, results, *port, *frame);
}

std::u16string ArianResultMethod(ExchangeContext& ctx, ProviderResults& results,
                                 const std::array<std::u16string*, 8>& params) {
  ArianFields& f = results.Of<ArianSlots>().result;
  // The texts in the order of the result fields; the two codes besides.
  const std::array<std::u16string*, 6> texts{params[3], params[5], params[2],
                                             params[7], params[4], params[6]};
  const std::u16string text =
      RunResultMethod(ctx, results.Of<ArianSlots>(), ArianWait(), kArianProvider.result_slice_ms,
                      ArianParser(ctx, results), texts);
  if (!text.empty()) {
    *params[0] = DecimalText(f.response_code);
    *params[1] = DecimalText(f.action_code);
  }
  return text;
}

// The company-number methods' entry points: POS_Send sends the first form
// with its print message; POS_Response copies the response code,
// Card_Number, the action code, RRN, Transaction_Terminal, Terminal_ID and
// one blank.

namespace {

bool Purchase(ProviderCall& call, const CommonPurchase& args) {
  return ArianPurchase(call.ctx, call.buffer, call.results, args.amount, args.prn_message,
                       args.port);
}

AnswerParser Parser(ProviderCall& call) { return ArianParser(call.ctx, call.results); }

void CopyCommon(ProviderResults& results, const CommonFieldTexts& texts) {
  const ArianFields& f = results.Of<ArianSlots>().result;
  const std::u16string response = DecimalText(f.response_code), action = DecimalText(f.action_code),
                       blank = u" ";
  const std::u16string* from[] = {
      &response, &f.Card_Number, &action, &f.RRN, &f.Transaction_Terminal, &f.Terminal_ID, &blank};
  for (size_t i = 0; i < texts.size(); ++i) *texts[i] = *from[i];
}

constexpr const CodeTable* kCodeTables[] = {&kArianAction2Codes, &kArianAction1Codes};

}  // namespace

const ProviderEntry kArianEntry{
    .purchase = &Purchase,
    .parser = &Parser,
    .copy_common = &CopyCommon,
    .make_slots = &MakeSlots<ArianSlots>,
    .code_tables = kCodeTables,
};

}  // namespace qz
