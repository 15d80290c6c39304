// Any bytes as an Asan Pardakht answer: the parser must stay within them and
// never throw, the same bytes give the same outcome, nothing is stored
// without a line end, and the success text comes only with the success code
// and a matching message number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/providers/asan/asan.h"
#include "fuzz/fuzz_answer.h"

namespace {

constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شد";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  // The first bytes up to a NUL, at most 8, as the message number sent.
  const std::string_view head = answer.substr(0, 8);
  const std::string sent(head.substr(0, head.find('\0')));
  auto [a, first, rest] = qz::fuzz::ParsedTwice(answer, [&](std::string_view bytes) {
    qz::AsanFields f;
    qz::SetAllTexts(f, u"untouched");
    return qz::fuzz::Parsed{qz::ParseAsanAnswer(bytes, sent, f, cp), f};
  });
  if (a.consume_answer) std::abort();
  size_t stored = 0;
  for (const std::u16string* t : first.Texts())
    if (*t != u"untouched") stored += t->size();
  if (answer.find("\r\n") == std::string_view::npos &&
      (stored != 0 || first.Response_Code != u"untouched"))
    std::abort();
  if (stored > size) std::abort();
  if (a.text == kSuccess && (first.Response_Code != u"0" || first.Message_ID != cp.ToUnicode(sent)))
    std::abort();
  return 0;
}
