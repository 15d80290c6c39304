#include "control/providers/companies.h"

namespace qz {

namespace {

constexpr CompanyInfo kCompanies[] = {
    {Company::Sayan, "SAYAN", "Sayan Card", true, 100},
    {Company::Arian, "ARIAN", "Pardakht Novin Arian", false, 100},
    {Company::Saman, "SAMAN", "Saman Kish", true, 100},
    {Company::Parsian, "PARSIAN", "Parsian", true, 100},
    {Company::Fanava, "FANAVA", "Fan Ava", true, 100},
    {Company::Pasargad, "PASARGAD", "Pasargad", true, 100},
    {Company::Behpardakht, "BEHPARDAKHT", "Behpardakht Mellat", true, 10},
    {Company::IranKish, "IRANKISH", "Iran Kish", true, 100},
    {Company::Asan, "ASANPARDAKHT", "Asan Pardakht", true, 100},
    {Company::Sadad, "SADAD", "Sadad", false, 100},
    {Company::Mabna, "MABNA", "Mabna Card", false, 100},
    {Company::Navaco, "NAVACO", "NavaCo", false, 100},
};

}  // namespace

std::span<const CompanyInfo> Companies() { return kCompanies; }

const CompanyInfo* FindCompany(int number) {
  for (const CompanyInfo& c : kCompanies)
    if (static_cast<int>(c.company) == number) return &c;
  return nullptr;
}

const CompanyInfo* FindCompanyByTag(std::string_view tag) {
  for (const CompanyInfo& c : kCompanies)
    if (c.tag == tag) return &c;
  return nullptr;
}

}  // namespace qz
