// Any bytes as a Behpardakht protocol-3 answer: the parser must stay within
// the answer's own length and never throw, the same bytes give the same
// outcome, the success text comes only with the success code, and an answer
// without a code field ends nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/behpardakht/behpardakht.h"
#include "control/providers/common/decimal_text.h"
#include "fuzz/fuzz_answer.h"

namespace {

constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شد";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  auto [a, first, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view bytes) {
    qz::BehpardakhtFields f;
    qz::SetAllTexts(f, u"untouched");
    bool ack = false;
    const qz::ParseOutcome out = qz::ParseBehpardakhtAnswer(bytes, 3, f, cp, ack);
    return qz::fuzz::Parsed{out, f, std::tuple(ack)};
  });
  const auto [ack] = rest;
  if (!ack || a.consume_answer) std::abort();
  if (a.text == kSuccess && qz::ParseDecimal(first.Response_Code) != 0) std::abort();
  if (!a.text.empty() && first.Response_Code.empty()) std::abort();
  if (first.Response_Code == u"untouched") {
    if (!a.text.empty()) std::abort();
    return 0;
  }
  // Stored: every value from within the answer (hex values two digits a byte).
  size_t bytes = first.Response_Code.size() + first.Trans_Date.size() + first.Trans_Time.size();
  for (const std::u16string* hex : {&first.Amount, &first.Transaction_SN, &first.RRN,
                                    &first.Card_Number, &first.Terminal_ID, &first.Shomare_Hesab}) {
    if (hex->size() % 2) std::abort();
    bytes += hex->size() / 2;
  }
  if (bytes + 4 > size) std::abort();
  if (first.Trace_Number.size() > 6 || first.RRN.size() < first.Trace_Number.size()) std::abort();
  return 0;
}
