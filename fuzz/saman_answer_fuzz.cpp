// Any bytes as a Saman Kish answer: the scan stays within them (the bytes
// are the fuzzer's own exactly sized buffer, under the address sanitizer),
// never throws, gives the same outcome for the same bytes, and a success
// text comes only with the success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/saman/saman.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto [text, fields, last] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::ProviderSlots<qz::SamanFields> slots;
    slots.last_text = u"earlier";
    qz::ParseOutcome out = qz::ParseSamanAnswer(a, slots, cp);
    if (out.consume_answer) std::abort();
    std::u16string all;
    for (const std::u16string* t : slots.result.Texts()) all += *t + u'|';
    return std::make_tuple(out.text, all, slots.last_text);
  });
  if (last != text) std::abort();  // every parse sets the last text
  qz::ProviderSlots<qz::SamanFields> slots;
  qz::ParseSamanAnswer(answer, slots, cp);
  if (text == qz::SamanCodeText(0) && slots.result.Response_Code != u"0") std::abort();
  return 0;
}
