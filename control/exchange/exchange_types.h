// What an answer wait and the providers above it exchange: a parser's
// outcome, the text of a cancelled wait, the tag that names a wait, and the
// result slots a wait loop fills.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qz {

// What a parser makes of one answer.
struct ParseOutcome {
  // The result text; empty when the answer is not (yet) one the purchase
  // can end on, so the purchase goes on waiting.
  std::u16string text;
  // The parser asks that the link's gathered long answer be emptied, so that
  // the next wait does not parse the same answer again.
  bool consume_answer = false;
};

// Hands one raw answer to a provider's parser.
using AnswerParser = std::function<ParseOutcome(std::string_view raw)>;

// The text of a wait ended by a cancel method.
inline constexpr std::u16string_view kCancelWaitText = u"Cancel Wait";

// Names an answer wait: the tag by which the test log names the provider,
// and what the wait itself does beyond waiting.
struct WaitTag {
  std::string_view tag;
  // Any answer taken by the wait marks the handshake as acknowledged
  // (AckSeen), before the parser sees it.
  bool marks_ack = false;
};

// What every provider's result slots hold: the last text of its purchase
// wait and its done flag.
struct ProviderSlotsBase {
  virtual ~ProviderSlotsBase() = default;
  // The last text of the purchase wait; the result methods fall back on it.
  std::u16string last_text;
  // Cleared by the purchase before its wait loop, set by the loop when a wait
  // yields a non-empty text, and by the provider's cancel method.
  bool done = false;
};

// One provider's result slots: its fields besides the common two.
template <typename Fields>
struct ProviderSlots : ProviderSlotsBase {
  Fields result;
};

}  // namespace qz
