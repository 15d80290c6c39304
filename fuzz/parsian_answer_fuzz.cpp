// Any bytes as a Parsian answer: the parse stays within them (the bytes are
// the fuzzer's own exactly sized buffer, under the address sanitizer),
// never throws, gives the same outcome for the same bytes, changes the
// fields only when it gives a text, and a success text comes only with the
// success status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/parsian/parsian.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto [text, fields] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::ParsianFields f;
    qz::SetAllTexts(f, u"before");
    const qz::ParseOutcome out = qz::ParseParsianAnswer(a, f, cp);
    if (out.consume_answer) std::abort();
    std::u16string all;
    for (const std::u16string* t : f.Texts()) all += *t + u'|';
    return std::make_tuple(out.text, all);
  });
  qz::ParsianFields f;
  qz::SetAllTexts(f, u"before");
  qz::ParseParsianAnswer(answer, f, cp);
  if (text.empty() && f.Response_Code != u"before") std::abort();
  if (!text.empty() && f.Response_Code == u"before") std::abort();
  if (text == qz::ParsianCodeText(0) && f.Response_Code != u"0") std::abort();
  return 0;
}
