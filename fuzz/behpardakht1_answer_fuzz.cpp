// Any bytes as a Behpardakht protocol-1 answer: the parser must stay within
// them and never throw, every field at most as wide as its place, the same
// bytes give the same outcome, and the success text comes only with the
// success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/behpardakht/behpardakht.h"
#include "fuzz/fuzz_answer.h"

namespace {

constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شده است";

qz::BehpardakhtFields Fresh() {
  qz::BehpardakhtFields f;
  qz::ResetBehpardakht1Result(f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  auto [a, first, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view bytes) {
    qz::BehpardakhtFields f = Fresh();
    bool ack = false;
    const qz::ParseOutcome out = qz::ParseBehpardakhtAnswer(bytes, 1, f, cp, ack);
    return qz::fuzz::Parsed{out, f, std::tuple(ack)};
  });
  const auto [ack] = rest;
  if (!ack || a.consume_answer) std::abort();
  if (a.text == kSuccess && first.Response_Code != u"00") std::abort();
  // Nothing longer than its place, nothing from past the answer.
  const auto x = first.Texts();
  const size_t widths[] = {2, 6, 12, 12, 10, 8, 8, 5, 14};
  size_t total = 0;
  for (size_t i = 0; i < std::size(widths); ++i) {
    if (a.text.empty()) break;
    if (x[i]->size() > widths[i]) std::abort();
    total += x[i]->size();
  }
  if (total > size) std::abort();
  if (first.Trace_Number != u"0") std::abort();                    // never written
  if (a.text.empty() && first.Response_Code != u"") std::abort();  // stored only with a text
  return 0;
}
