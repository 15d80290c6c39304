// The form's layout read back from its windows, at the form's pixels per
// inch: the regions the form's table fixes, every control inside its page
// or box, no two controls of one parent overlapping (labels included),
// captions and labels that fit their controls, and the fonts.
#pragma once

#include <string>
#include <vector>

#include "sample/host/main_form.h"
#include "tests/win/window_probe.h"

namespace qz::win32::test {

// Each problem as a line naming the component; none: the layout is sound.
std::vector<std::string> LayoutProblems(orvalin::MainForm& form);

}  // namespace qz::win32::test
