// Any bytes as a Parsian answer: the parse stays within them (the bytes are
// the fuzzer's own exactly sized buffer, under the address sanitizer),
// never throws, gives the same outcome for the same bytes, changes the
// fields only when it gives a text, and a success text comes only with the
// success status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/providers/parsian/parsian.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto [out, f, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::ParsianFields fields;
    qz::SetAllTexts(fields, u"before");
    return qz::fuzz::Parsed{qz::ParseParsianAnswer(a, fields, cp), fields};
  });
  if (out.consume_answer) std::abort();
  if (out.text.empty() && f.Response_Code != u"before") std::abort();
  if (!out.text.empty() && f.Response_Code == u"before") std::abort();
  if (out.text == qz::ParsianCodeText(0) && f.Response_Code != u"0") std::abort();
  return 0;
}
