// Any bytes as a Sadad answer: the parser must stay within them and never
// throw, the same bytes give the same outcome (and the same answer to
// whether they hold the status request's acknowledgement), and a success
// text comes only with the success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/sadad/sadad.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const qz::ClockTexts now{u"d", u"t"};
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [&](std::string_view a) {
    qz::SadadFields f;
    qz::ResetSadadResult(f);
    const qz::ParseOutcome parsed = qz::ParseSadadAnswer(a, f, cp, now);
    return qz::fuzz::Parsed{parsed, f, std::tuple(qz::SadadAckSeen(a))};
  });
  if (out.text == qz::kSadadSuccessText && fields.Response_Code != u"00") std::abort();
  return 0;
}
