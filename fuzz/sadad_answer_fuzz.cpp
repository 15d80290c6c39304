// Any bytes as a Sadad answer: the parser must stay within them and never
// throw, and a success text comes only with the success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/providers/sadad/sadad.h"
#include "fuzz/fuzz_codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::Latin1 cp;
  qz::SadadFields fields;
  qz::ResetSadadResult(fields);
  const qz::ClockTexts now{u"d", u"t"};
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const qz::ParseOutcome out = qz::ParseSadadAnswer(answer, fields, cp, now);
  if (out.text == qz::kSadadSuccessText && fields.Response_Code != u"00") std::abort();
  qz::SadadAckSeen(answer);
  return 0;
}
