// Any bytes as an Iran Kish answer: the parser must stay within them and
// never throw, give the same outcome for the same bytes, store nothing for an
// answer it does not take, and give the success text only with code 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/providers/common/decimal_text.h"
#include "control/providers/irankish/irankish.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;  // each byte as the code unit of the same value
  // A copy of exactly the input's bytes, so that a read past them is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view answer(bytes);
  auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::IranKishFields f;
    qz::SetAllTexts(f, u"\xFFFF");
    return qz::fuzz::Parsed{qz::ParseIranKishAnswer(a, f, cp), f};
  });

  const bool taken = size > 104 || (size > 0 && data[0] == '-');
  if (!taken) {
    for (std::u16string* t : fields.Texts())
      if (*t != u"\xFFFF") std::abort();
    if (!out.text.empty()) std::abort();
  } else if (fields.Response_Code == u"\xFFFF" || fields.Response_Code.size() > size) {
    std::abort();
  }
  if (!out.text.empty() && fields.Card_NO == u"\xFFFF") std::abort();
  if (out.text == u"تراکنش با موفقيت انجام شده است") {
    const auto code = qz::ParseDecimal(fields.Response_Code);
    if (!code || *code != 0) std::abort();
  }
  return 0;
}
