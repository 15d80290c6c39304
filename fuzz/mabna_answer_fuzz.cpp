// Any bytes as a Mabna Card answer: the parser must stay within them (read
// from storage of exactly their size) and never throw, the same bytes give
// the same outcome, an answer that does not begin with the zero byte (after
// a leading 'r') is its own result text and stores nothing, fields are
// stored only from a record of 98 bytes or more, and the success text comes
// only with both codes 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "control/providers/common/decimal_text.h"
#include "control/providers/mabna/mabna.h"
#include "fuzz/fuzz_answer.h"

namespace {

bool Untouched(qz::MabnaFields& f) {
  for (const std::u16string* t : f.Texts())
    if (*t != u"unset") return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answer in storage of exactly its size.
  std::unique_ptr<char[]> copy(new char[size ? size : 1]);
  for (size_t i = 0; i < size; ++i) copy[i] = static_cast<char>(data[i]);
  const std::string_view answer(copy.get(), size);

  qz::fuzz::Latin1 cp;
  auto [out, fields, extra] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::MabnaFields f;
    qz::SetAllTexts(f, u"unset");
    return qz::fuzz::Parsed{qz::ParseMabnaAnswer(a, f, cp), f};
  });
  if (out.consume_answer) std::abort();

  std::string_view rest = answer;
  if ((size >= 1 && rest[0] == 'r' && (size == 1 || rest[1] == '\0')) || size == 1)
    rest.remove_prefix(1);
  const bool record = rest.size() > 1 && rest[0] == '\0';
  if (!record) {
    // Nothing stored; a raw answer is the text as it came.
    if (!Untouched(fields)) std::abort();
    if (rest.size() > 1 && out.text != cp.ToUnicode(rest)) std::abort();
    if (rest.size() <= 1 && !out.text.empty()) std::abort();
    return 0;
  }
  if (rest.size() < 98 && (!Untouched(fields) || !out.text.empty())) std::abort();
  if (out.text == u"تراکنش با موفقيت انجام شد") {
    const auto app = qz::ParseDecimal(fields.ApplicationResponse_Code);
    const auto sw = qz::ParseDecimal(fields.Switch_Response_code);
    if (!app || *app != 0 || !sw || *sw != 0) std::abort();
  }
  return 0;
}
