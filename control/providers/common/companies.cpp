#include "control/providers/common/companies.h"

#include "control/providers/common/company_numbers.h"
#include "control/providers/common/result_slots.h"

namespace qz {

const CompanyInfo* FindCompany(int number) {
  const auto list = Companies();
  if (number < 1 || number > static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(number) - 1];
}

const CompanyInfo& CompanyOf(Company company) {
  return Companies()[static_cast<size_t>(company) - 1];
}

const CompanyInfo* FindCompanyByTag(std::string_view tag) {
  for (const CompanyInfo& c : Companies())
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

std::vector<const CodeTable*> AllCodeTables() {
  std::vector<const CodeTable*> tables;
  for (const CompanyInfo& c : Companies())
    tables.insert(tables.end(), c.entry->code_tables.begin(), c.entry->code_tables.end());
  return tables;
}

std::vector<const TextCodeTable*> AllTextCodeTables() {
  std::vector<const TextCodeTable*> tables;
  for (const CompanyInfo& c : Companies())
    tables.insert(tables.end(), c.entry->text_code_tables.begin(), c.entry->text_code_tables.end());
  return tables;
}

std::vector<std::u16string_view> ProviderFixedTexts() {
  std::vector<std::u16string_view> texts{kErrorWithCodeText, kCancelWaitText, kTestText};
  for (const CompanyInfo& c : Companies())
    texts.insert(texts.end(), c.entry->fixed_texts.begin(), c.entry->fixed_texts.end());
  return texts;
}

}  // namespace qz
