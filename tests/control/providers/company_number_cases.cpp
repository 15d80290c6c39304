/*
 * Gathers the rows each provider registers through static CompanyNumberRows objects into one list,
 * kept sorted by company, for the company-number suites.
 */
#include "tests/control/providers/company_number_cases.h"

#include <algorithm>

namespace qz::test {

namespace {

// A function-local static is built on first use, so registrars in other files can add rows
// whatever the order of static initialization.
std::vector<CompanyNumberCase>& Rows() {
  static std::vector<CompanyNumberCase> rows;
  return rows;
}

}  // namespace

CompanyNumberRows::CompanyNumberRows(std::vector<CompanyNumberCase> rows) {
  for (CompanyNumberCase& row : rows) Rows().push_back(std::move(row));
  // The sort is stable, so a company's rows keep the order they were registered in, for example
  // one row per model.
  std::stable_sort(
      Rows().begin(), Rows().end(),
      [](const CompanyNumberCase& a, const CompanyNumberCase& b) { return a.company < b.company; });
}

const std::vector<CompanyNumberCase>& CompanyNumberCases() { return Rows(); }

}  // namespace qz::test
