// What the answer-parser fuzz targets share besides the Latin-1 code page
// of fuzz_codepage.h: the check that a parser gives the same outcome for
// the same bytes.
#pragma once

#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_codepage.h"

namespace qz::fuzz {

// Runs `parse` (answer, fresh result -> comparable outcome) twice on the
// same bytes and stops the run when the outcomes differ.
template <typename Parse>
auto ParsedTwice(std::string_view answer, Parse&& parse) {
  auto first = parse(answer);
  if (!(parse(answer) == first)) std::abort();
  return first;
}

}  // namespace qz::fuzz
