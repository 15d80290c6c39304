// The simulated terminal of each company, for benches that name a company
// rather than a terminal (the simulated-box DLL). A company's terminal is its
// own files in this folder, with a factory of the TerminalFactory shape and
// its row, a TerminalRow object beside the factory.
#pragma once

#include <memory>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

// What a bench asks of the terminal; each terminal reads both its own way.
struct TerminalOptions {
  int model = 0;  // the terminal's model or protocol, where it has several
  int fault = 0;  // one of the terminal's faults; 0: it answers as it should
};

using TerminalFactory = std::unique_ptr<SimTerminal> (*)(const TerminalOptions& options);

// Puts a company's factory in the table; a static object of the terminal's
// own file (a second row for one company replaces the first).
class TerminalRow {
 public:
  TerminalRow(int company, TerminalFactory make);
};

// The terminal of company `company` (its company number); nothing when that
// company has no simulated terminal.
std::unique_ptr<SimTerminal> MakeTerminal(int company, const TerminalOptions& options);

// The companies that have a terminal, in ascending order.
std::vector<int> TerminalCompanies();

}  // namespace qz::sim
