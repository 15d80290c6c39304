// Orvalin's components as its description gives them, for the suites that
// read the form back from its windows (tests/win/orvalin/form_data.cpp).
#pragma once

#include <span>

#include "sample/ui/form.h"

namespace qz::win32::test {

struct PartComponent {
  const char16_t* name;
  orvalin::ui::Kind kind;
  const char16_t* page;   // its tab sheet; empty: the form
  const char16_t* box;    // its group box; empty: none
  const char16_t* text;   // caption, or an edit's label; empty: none
  const char16_t* value;  // default text; a list's or radio group's item selected at start
  const char16_t* items;  // list and radio items, memo lines, '\n' between them
  int limit;              // typing limit; 0: none
  bool password;
  bool rightToLeft;
  int columns;  // radio groups
  int digits;   // a default of this many digits, of our choosing (value empty)
};

// Every component of the form, tab by tab.
std::span<const PartComponent> PartComponents();

}  // namespace qz::win32::test
