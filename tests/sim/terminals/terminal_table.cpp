#include "tests/sim/terminals/terminal_table.h"

#include <map>

namespace qz::sim {

namespace {

// Company number to factory; filled before main by each terminal's row.
std::map<int, TerminalFactory>& Table() {
  static std::map<int, TerminalFactory> table;
  return table;
}

}  // namespace

TerminalRow::TerminalRow(int company, TerminalFactory make) { Table()[company] = make; }

std::unique_ptr<SimTerminal> MakeTerminal(int company, const TerminalOptions& options) {
  const auto row = Table().find(company);
  return row == Table().end() ? nullptr : row->second(options);
}

std::vector<int> TerminalCompanies() {
  std::vector<int> companies;
  for (const auto& [company, make] : Table()) companies.push_back(company);
  return companies;
}

}  // namespace qz::sim
