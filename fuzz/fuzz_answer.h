// What the answer fuzz targets share besides the Latin-1 code page of
// fuzz_codepage.h: the check that a parser gives the same result for the
// same bytes, and that result as the exchange reads it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "control/exchange/exchange_types.h"
#include "fuzz/fuzz_codepage.h"

namespace qz::fuzz {

// One parse as the exchange sees it: the outcome (text and consume flag),
// the fields it was given (compared by every text of Fields::Texts()), and
// whatever else the parser leaves behind in `rest` (codes, flags, a last
// text), compared as a whole.
template <typename Fields, typename Rest = std::tuple<>>
struct Parsed {
  ParseOutcome outcome;
  Fields fields;
  Rest rest{};

  friend bool operator==(Parsed a, Parsed b) {
    if (a.outcome.text != b.outcome.text || a.outcome.consume_answer != b.outcome.consume_answer)
      return false;
    if (!(a.rest == b.rest)) return false;
    const auto x = a.fields.Texts(), y = b.fields.Texts();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const auto* p, const auto* q) { return *p == *q; });
  }
};
template <typename Fields>
Parsed(ParseOutcome, Fields) -> Parsed<Fields>;
template <typename Fields, typename Rest>
Parsed(ParseOutcome, Fields, Rest) -> Parsed<Fields, Rest>;

// Runs `parse` (answer -> comparable result, from state of its own making:
// fresh fields, flags, link) twice on the same answer and stops the run when
// the results differ; returns the first. The answer is the bytes as given,
// or a wider view of them for a parser that reads widened text.
template <typename Answer, typename Parse>
auto ParsedTwice(const Answer& answer, Parse&& parse) {
  auto first = parse(answer);
  if (!(parse(answer) == first)) std::abort();
  return first;
}

}  // namespace qz::fuzz
