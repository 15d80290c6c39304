// Any bytes as a Sadad answer: the parser must stay within them and never
// throw, and a success text comes only with the success code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/providers/sadad/sadad.h"

namespace {

// Each byte as the code unit of the same value.
class ByteCodePage : public qz::CodePage {
 public:
  std::u16string ToUnicode(std::string_view bytes) override {
    std::u16string out;
    for (unsigned char c : bytes) out.push_back(c);
    return out;
  }
  std::string FromUnicode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteCodePage cp;
  qz::SadadFields fields;
  qz::ResetSadadResult(fields);
  const qz::ClockTexts now{u"d", u"t"};
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const qz::ParseOutcome out = qz::ParseSadadAnswer(answer, fields, cp, now);
  if (out.text == qz::kSadadSuccessText && fields.Response_Code != u"00") std::abort();
  qz::SadadAckSeen(answer);
  return 0;
}
