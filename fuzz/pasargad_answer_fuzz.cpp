// Any bytes as a Pasargad answer: the parser must stay within them and never
// throw, give the same outcome for the same bytes, leave the fields alone
// unless the answer is a complete transaction answer, and give the success
// text only with status 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/providers/common/decimal_text.h"
#include "control/providers/pasargad/pasargad.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;  // each byte as the code unit of the same value
  // A copy of exactly the input's bytes, so that a read past them is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view answer(bytes);
  auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::PasargadFields f;
    qz::SetAllTexts(f, u"\xFFFF");
    return qz::fuzz::Parsed{qz::ParsePasargadAnswer(a, f, cp), f};
  });
  size_t total = 0;
  for (const std::u16string* t : fields.Texts())
    if (*t != u"\xFFFF") total += t->size();
  const bool written = fields.Request_Number != u"\xFFFF";
  // Only a complete transaction answer writes the fields, from its body.
  if (written) {
    if (size < 36 || data[4] != 0x09 || data[5] != 0x62) std::abort();
    for (std::u16string* t : fields.Texts())
      if (*t == u"\xFFFF") std::abort();
    if (total > size - 36) std::abort();
  }
  if (out.text == u"تراکنش با موفقيت انجام شد") {
    const auto status = qz::ParseDecimal(fields.Transaction_Status);
    if (!written || !status || *status != 0) std::abort();
  }
  return 0;
}
