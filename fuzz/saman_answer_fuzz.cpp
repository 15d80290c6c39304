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
  const auto [out, f, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::ProviderSlots<qz::SamanFields> slots;
    slots.last_text = u"earlier";
    const qz::ParseOutcome parsed = qz::ParseSamanAnswer(a, slots, cp);
    return qz::fuzz::Parsed{parsed, slots.result, std::tuple(slots.last_text, slots.done)};
  });
  if (out.consume_answer) std::abort();
  if (std::get<0>(rest) != out.text) std::abort();  // every parse sets the last text
  if (out.text == qz::SamanCodeText(0) && f.Response_Code != u"0") std::abort();
  return 0;
}
