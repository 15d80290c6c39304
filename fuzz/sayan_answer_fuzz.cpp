// Any bytes as a Sayan Card answer: the parser must stay within them (read
// from storage of exactly their size) and never throw, the same bytes give
// the same outcome, the success text comes only with code 0, and only the
// frame ends that qualify (a three-character code before ETX DLE, not 3 and
// below 200, once a frame end has been seen) are acknowledged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "control/providers/sayan/sayan.h"
#include "fuzz/fuzz_answer.h"

namespace {

// Three characters as a number: blanks, a sign, then digits to the end.
std::optional<int> Code(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool minus = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return minus ? -v : v;
}

// The acknowledgements an answer calls for, counted on its own.
int Qualifying(std::string_view a, bool seen) {
  int n = 0;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    if (a[i] != '\x03' || a[i + 1] != '\x10') continue;
    if (i < 3) return n;
    const auto code = Code(a.substr(i - 3, 3));
    if (!code) return n;
    if (*code != 3 && *code < 200 && seen) ++n;
    seen = true;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char> bytes(data, data + size);
  const std::string_view answer(bytes.data(), bytes.size());
  qz::fuzz::Latin1 cp;
  for (bool seen_before : {false, true}) {
    const auto [out, fields, rest] = qz::fuzz::ParsedTwice(answer, [&](std::string_view a) {
      qz::SayanFields f;
      bool seen = seen_before, ack = false;
      const qz::SayanParse p = qz::ParseSayanAnswer(a, f, cp, seen, ack);
      return qz::fuzz::Parsed{p.outcome, f, std::tuple(p.acknowledgements, seen, ack)};
    });
    const auto [acknowledgements, seen, ack] = rest;
    if (acknowledgements != Qualifying(answer, seen_before)) std::abort();
    if (ack != (acknowledgements > 0)) std::abort();
    if (out.text == u"تراکنش با موفقيت انجام شد" && fields.Response_Code != u"0") std::abort();
    if (fields.Trace_Number.size() > size || fields.RRN.size() > size) std::abort();
  }
  return 0;
}
