// Any bytes as a NavaCo answer: the parser must stay within them (read
// from storage of exactly their size) and never throw, the same bytes give
// the same outcome, fields are stored only for an answer of more than four
// characters with nine semicolons, and the success text comes only with a
// success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "control/providers/common/decimal_text.h"
#include "control/providers/navaco/navaco.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each byte as the code unit of the same value, in storage of its own size.
  std::vector<char16_t> wide(data, data + size);
  const std::u16string_view answer(wide.data(), wide.size());

  // The tag's parser (ParseNavacoAnswer) is this parse of the widened answer
  // with the consume flag left clear; here the wide text sits in storage of
  // exactly its size.
  const auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [](std::u16string_view a) {
    qz::NavacoFields f;
    f.STAN = u"unset";
    return qz::fuzz::Parsed{qz::ParseOutcome{qz::ParseNavacoText(a, f)}, f};
  });
  const std::u16string& text = out.text;

  const bool complete = size > 4 && qz::CountSubstring(u";", answer) >= 9;
  if (!complete && (fields.STAN != u"unset" || !text.empty())) std::abort();
  if (text == u"تراکنش موفق") {
    const auto code = qz::ParseDecimal(fields.Trans_Code);
    if (!code || (*code != 0 && *code != 100)) std::abort();
  }
  return 0;
}
