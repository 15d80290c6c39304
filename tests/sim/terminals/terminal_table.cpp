#include "tests/sim/terminals/terminal_table.h"

#include "control/providers/common/companies.h"
#include "tests/sim/terminals/arian_terminal.h"
#include "tests/sim/terminals/asan_terminal.h"
#include "tests/sim/terminals/behpardakht_terminal.h"
#include "tests/sim/terminals/fanava_terminal.h"
#include "tests/sim/terminals/irankish_terminal.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/terminals/parsian_terminal.h"
#include "tests/sim/terminals/pasargad_terminal.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/sim/terminals/sayan_terminal.h"

namespace qz::sim {

namespace {

struct TerminalRow {
  Company company;
  TerminalFactory make;
};

// One row a simulated terminal, in company order.
constexpr TerminalRow kTerminals[] = {
    {Company::Sayan, &MakeSayanTerminal},
    {Company::Arian, &MakeArianTerminal},
    {Company::Saman, &MakeSamanTerminal},
    {Company::Parsian, &MakeParsianTerminal},
    {Company::Fanava, &MakeFanavaTerminal},
    {Company::Pasargad, &MakePasargadTerminal},
    {Company::Behpardakht, &MakeBehpardakhtTerminal},
    {Company::IranKish, &MakeIranKishTerminal},
    {Company::Asan, &MakeAsanTerminal},
    {Company::Sadad, &MakeSadadTerminal},
    {Company::Mabna, &MakeMabnaTerminal},
    {Company::Navaco, &MakeNavacoTerminal},
};

}  // namespace

std::unique_ptr<SimTerminal> MakeTerminal(int company, const TerminalOptions& options) {
  for (const TerminalRow& row : kTerminals)
    if (static_cast<int>(row.company) == company) return row.make(options);
  return nullptr;
}

}  // namespace qz::sim
