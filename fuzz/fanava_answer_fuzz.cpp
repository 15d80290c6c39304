// Any bytes as a Fan Ava answer: the parse stays within them (the bytes are
// the fuzzer's own exactly sized buffer, under the address sanitizer),
// never throws, gives the same outcome for the same bytes from the same
// fields, and a success text comes only with action 1, response 0 and a
// 12-character RRN.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/providers/fanava/fanava.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  // From the purchase's reset state, and from the fields of an earlier answer.
  for (bool earlier : {false, true}) {
    const auto [text, fields] = qz::fuzz::ParsedTwice(answer, [&](std::string_view a) {
      qz::FanavaFields f;
      qz::ResetFanavaResult(f);
      if (earlier) {
        f.ResponseCode = u"227";
        f.ActionCode = u"4";
        f.RRN = u"old";
      }
      const qz::ParseOutcome out = qz::ParseFanavaAnswer(a, f, cp);
      if (out.consume_answer) std::abort();
      std::u16string all;
      for (const std::u16string* t : f.Texts()) all += *t + u'|';
      if (out.text == qz::FanavaCodeText(0) &&
          (f.ResponseCode != u"0" || f.ActionCode != u"1" || f.RRN.size() != 12))
        std::abort();
      return std::make_tuple(out.text, all);
    });
    (void)text;
    (void)fields;
  }
  return 0;
}
