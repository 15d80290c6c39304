// Any bytes as a Pardakht Novin Arian answer: the parser must stay within
// them (read from storage of exactly their size), never throw and always end
// its field scan, give the same outcome for the same bytes, store fields
// only for an answer with the marker and at least 46 bytes, always return
// the last text, and set the success text only for action 2 with code 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <vector>

#include "control/providers/arian/arian.h"
#include "fuzz/fuzz_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char> bytes(data, data + size);
  const std::string_view answer(bytes.data(), bytes.size());
  qz::fuzz::Latin1 cp;
  auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [&cp](std::string_view a) {
    qz::ArianFields f;
    f.Terminal_ID = u"unset";
    std::u16string last = u"before";
    const std::u16string text = qz::ParseArianAnswer(a, f, last, cp);
    return qz::fuzz::Parsed{qz::ParseOutcome{text}, f,
                            std::tuple(f.action_code, f.response_code, last)};
  });
  const auto& [action_code, response_code, last] = rest;
  if (out.text != last) std::abort();
  for (const std::u16string* t : fields.Texts())
    if (t->size() > size && *t != u"unset") std::abort();
  const bool may_store = size >= 46 && answer.find("@@PNA@@") != std::string_view::npos;
  if (!may_store && (fields.Terminal_ID != u"unset" || last != u"before")) std::abort();
  if (last == u"تراکنش با موفقيت انجام شد" && (action_code != 2 || response_code != 0))
    std::abort();
  return 0;
}
