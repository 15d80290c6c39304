// Any bytes as a Fan Ava answer: the parse stays within them (the bytes are
// the fuzzer's own exactly sized buffer, under the address sanitizer),
// never throws, gives the same outcome for the same bytes from the same
// fields, and a success text comes only with action 1, response 0 and a
// 12-character RRN.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/providers/fanava/fanava.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  // From the purchase's reset state, and from the fields of an earlier answer.
  for (bool earlier : {false, true}) {
    const auto [out, f, rest] = qz::fuzz::ParsedTwice(answer, [&](std::string_view a) {
      qz::FanavaFields fields;
      qz::ResetFanavaResult(fields);
      if (earlier) {
        fields.ResponseCode = u"227";
        fields.ActionCode = u"4";
        fields.RRN = u"old";
      }
      return qz::fuzz::Parsed{qz::ParseFanavaAnswer(a, fields, cp), fields};
    });
    if (out.consume_answer) std::abort();
    if (out.text == qz::FanavaCodeText(0) &&
        (f.ResponseCode != u"0" || f.ActionCode != u"1" || f.RRN.size() != 12))
      std::abort();
  }
  return 0;
}
