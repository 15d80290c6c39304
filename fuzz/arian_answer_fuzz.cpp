// Any bytes as a Pardakht Novin Arian answer: the parser must stay within
// them (read from storage of exactly their size), never throw and always end
// its field scan, give the same outcome for the same bytes, store fields
// only for an answer with the marker and at least 46 bytes, always return
// the last text, and set the success text only for action 2 with code 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "control/providers/arian/arian.h"
#include "fuzz/fuzz_codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char> bytes(data, data + size);
  const std::string_view answer(bytes.data(), bytes.size());
  qz::fuzz::Latin1 cp;
  qz::ArianFields fields, again;
  fields.Terminal_ID = again.Terminal_ID = u"unset";
  std::u16string last = u"before", last2 = u"before";
  const std::u16string text = qz::ParseArianAnswer(answer, fields, last, cp);
  const std::u16string text2 = qz::ParseArianAnswer(answer, again, last2, cp);
  if (text != last || text2 != last2 || text != text2) std::abort();
  for (size_t i = 0; i < fields.Texts().size(); ++i) {
    if (*fields.Texts()[i] != *again.Texts()[i]) std::abort();
    if (fields.Texts()[i]->size() > size && *fields.Texts()[i] != u"unset") std::abort();
  }
  if (fields.action_code != again.action_code || fields.response_code != again.response_code) std::abort();
  const bool may_store = size >= 46 && answer.find("@@PNA@@") != std::string_view::npos;
  if (!may_store && (fields.Terminal_ID != u"unset" || last != u"before")) std::abort();
  if (last == u"تراکنش با موفقيت انجام شد" && (fields.action_code != 2 || fields.response_code != 0)) std::abort();
  return 0;
}
