#include "control/providers/companies.h"

namespace qz {

namespace {

constexpr CompanyInfo kCompanies[] = {
    {Company::Sayan, "SAYAN", "Sayan Card"},
    {Company::Arian, "ARIAN", "Pardakht Novin Arian"},
    {Company::Saman, "SAMAN", "Saman Kish"},
    {Company::Parsian, "PARSIAN", "Parsian"},
    {Company::Fanava, "FANAVA", "Fan Ava"},
    {Company::Pasargad, "PASARGAD", "Pasargad"},
    {Company::Behpardakht, "BEHPARDAKHT", "Behpardakht Mellat"},
    {Company::IranKish, "IRANKISH", "Iran Kish"},
    {Company::Asan, "ASANPARDAKHT", "Asan Pardakht"},
    {Company::Sadad, "SADAD", "Sadad"},
    {Company::Mabna, "MABNA", "Mabna Card"},
    {Company::Navaco, "NAVACO", "NavaCo"},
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
