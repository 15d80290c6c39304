#include "control/providers/common/companies.h"

#include "control/providers/common/result_slots.h"
#include "control/providers/arian/arian_exchange.h"
#include "control/providers/asan/asan_exchange.h"
#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/providers/fanava/fanava_exchange.h"
#include "control/providers/irankish/irankish_exchange.h"
#include "control/providers/mabna/mabna_exchange.h"
#include "control/providers/navaco/navaco_exchange.h"
#include "control/providers/parsian/parsian_exchange.h"
#include "control/providers/pasargad/pasargad_exchange.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "control/providers/saman/saman_exchange.h"
#include "control/providers/sayan/sayan_exchange.h"

namespace qz {

namespace {

constexpr CompanyInfo kCompanies[] = {
    {Company::Sayan, "SAYAN", "Sayan Card", true, 100, false, kSayanEntry},
    {Company::Arian, "ARIAN", "Pardakht Novin Arian", false, 100, true, kArianEntry},
    {Company::Saman, "SAMAN", "Saman Kish", true, 100, false, kSamanEntry},
    {Company::Parsian, "PARSIAN", "Parsian", true, 100, false, kParsianEntry},
    {Company::Fanava, "FANAVA", "Fan Ava", true, 100, false, kFanavaEntry},
    {Company::Pasargad, "PASARGAD", "Pasargad", true, 100, false, kPasargadEntry},
    {Company::Behpardakht, "BEHPARDAKHT", "Behpardakht Mellat", true, 10, false, kBehpardakhtEntry},
    {Company::IranKish, "IRANKISH", "Iran Kish", true, 100, false, kIranKishEntry},
    {Company::Asan, "ASANPARDAKHT", "Asan Pardakht", true, 100, false, kAsanEntry},
    {Company::Sadad, "SADAD", "Sadad", false, 100, false, kSadadEntry},
    {Company::Mabna, "MABNA", "Mabna Card", false, 100, false, kMabnaEntry},
    {Company::Navaco, "NAVACO", "NavaCo", false, 100, false, kNavacoEntry},
};

static_assert(std::size(kCompanies) == 12);

constexpr bool NumberedInOrder() {
  for (size_t i = 0; i < std::size(kCompanies); ++i)
    if (static_cast<size_t>(kCompanies[i].company) != i + 1) return false;
  return true;
}
static_assert(NumberedInOrder(), "row n of the table is company n + 1");

}  // namespace

std::span<const CompanyInfo> Companies() { return kCompanies; }

const CompanyInfo* FindCompany(int number) {
  if (number < 1 || number > static_cast<int>(std::size(kCompanies))) return nullptr;
  return &kCompanies[number - 1];
}

const CompanyInfo& CompanyOf(Company company) { return kCompanies[static_cast<int>(company) - 1]; }

const CompanyInfo* FindCompanyByTag(std::string_view tag) {
  for (const CompanyInfo& c : kCompanies)
    if (c.tag == tag) return &c;
  return nullptr;
}

bool CancelProvider(ProviderResults& results, int company, bool& stop_wait) {
  bool* done = results.DoneFlag(company);
  if (!done) return false;
  stop_wait = true;
  *done = true;
  return true;
}

}  // namespace qz
