// Every provider by its company number (POS_Send, POS_Response and
// Cancel_Wait's company), one row a provider (and a row a terminal model
// where the company's purchase depends on it): the settings before the
// send, POS_Send's Factor_NO, what its terminal read of POS_Send's request,
// and the company's row of POS_Response's seven-text mapping. The
// company-number suites (providers/common/company_numbers_test.cpp in
// virtual time, company_numbers_end_to_end_test.cpp over the three box
// kinds) run every row. Each provider's rows are in its own folder, beside
// its end-to-end rows, registered with CompanyNumberRows.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"
#include "tests/sim/sim_terminal.h"

namespace qz::test {

// What POS_Response puts in one of its seven texts, from the result slots;
// nothing: the text keeps what the caller passed.
using Column = std::function<std::optional<std::u16string>(ProviderResults&)>;

// The field `field` of the provider's last result.
template <typename Slots, typename Fields>
Column Field(std::u16string Fields::*field) {
  return [field](ProviderResults& r) -> std::optional<std::u16string> {
    return r.Of<Slots>().result.*field;
  };
}
// Inline, so that each is made before the rows of any file that includes
// this header.
inline const Column kBlank = [](ProviderResults&) -> std::optional<std::u16string> { return u" "; };
inline const Column kEmptied = [](ProviderResults&) -> std::optional<std::u16string> {
  return u"";
};
inline const Column kKept = [](ProviderResults&) -> std::optional<std::u16string> {
  return std::nullopt;
};  // the caller's text

struct CompanyNumberCase {
  std::string name;
  Company company;
  int model = 0;                                // the terminal's model or protocol
  std::u16string factor;                        // POS_Send's Factor_NO
  std::function<void(ProviderResults&)> setup;  // settings before the send
  // POS_Send's request of 5000 with factor `factor` and the message "abc",
  // as the terminal read it.
  std::function<void(sim::SimTerminal&)> check_request;
  std::array<Column, 7> columns;  // the company's row of the mapping
};

// The terminal as its own kind.
template <typename T>
T& As(sim::SimTerminal& t) {
  return dynamic_cast<T&>(t);
}

// Registers a provider's rows (a static object of its end-to-end file).
class CompanyNumberRows {
 public:
  explicit CompanyNumberRows(std::vector<CompanyNumberCase> rows);
};
// Every row, in company order.
const std::vector<CompanyNumberCase>& CompanyNumberCases();

}  // namespace qz::test
