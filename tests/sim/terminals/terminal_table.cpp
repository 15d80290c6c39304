#include "tests/sim/terminals/terminal_table.h"

#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/companies.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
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
    {kSayanProvider.company, &MakeSayanTerminal},
    {kArianProvider.company, &MakeArianTerminal},
    {kSamanProvider.company, &MakeSamanTerminal},
    {kParsianProvider.company, &MakeParsianTerminal},
    {kFanavaProvider.company, &MakeFanavaTerminal},
    {kPasargadProvider.company, &MakePasargadTerminal},
    {kBehpardakhtProvider.company, &MakeBehpardakhtTerminal},
    {kIranKishProvider.company, &MakeIranKishTerminal},
    {kAsanProvider.company, &MakeAsanTerminal},
    {kSadadProvider.company, &MakeSadadTerminal},
    {kMabnaProvider.company, &MakeMabnaTerminal},
    {kNavacoProvider.company, &MakeNavacoTerminal},
};

}  // namespace

std::unique_ptr<SimTerminal> MakeTerminal(int company, const TerminalOptions& options) {
  for (const TerminalRow& row : kTerminals)
    if (static_cast<int>(row.company) == company) return row.make(options);
  return nullptr;
}

}  // namespace qz::sim
