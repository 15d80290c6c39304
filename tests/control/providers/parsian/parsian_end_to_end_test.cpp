// Parsian end to end: its row of the provider contract suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/parsian/parsian_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/parsian_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

// Sets only the amount, as decimal text, the port and the service; every other argument keeps its
// default. The refusal row passes 449 service characters.
bool Buy(EndToEndRun& run, int32_t amount, int16_t port_no, std::u16string service = u"") {
  ParsianPurchaseArgs args;
  args.Amount = DecimalText(amount);
  args.PortNO = port_no;
  args.Service = std::move(service);
  return ParsianPurchase(run.ctx(), run.buffer(), run.results(), args);
}

// The answered check requires exactly one request seen, with no problem noted. Declined reports
// its own text and 51 in field 7. Cancelled never completes: a cancel after 20 s leaves field 1
// empty, as it was when the request went out.
const test::EndToEndRows kRows({{
    .name = "parsian",
    .company = kParsianProvider.company,
    .bank_ms = 1500,
    .terminal = test::TerminalOf<sim::SimParsianTerminal>(),
    .buy = [](EndToEndRun& run, int32_t amount,
              int16_t port_no) { return Buy(run, amount, port_no); },
    .read = test::ReadWith<8, ParsianResultMethod>,
    .success = u"تراکنش با موفقيت انجام شد",
    .answered = {.fields = {{1, u"456789"}, {3, u"1500"}, {7, u"0"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       const auto& seen = run.Term<sim::SimParsianTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_EQ(seen[0].problem, "");
                     }},
    .declined = {.fault = test::FaultOf(sim::ParsianFault::Decline),
                 .res = u"موجودي کافي نيست",
                 .fields = {{7, u"51"}}},
    // An answer that never completes; its fields emptied when the request
    // went out.
    .cancelled = {.fault = test::FaultOf(sim::ParsianFault::Incomplete),
                  .after_ms = 20000,
                  .fields = {{1, u""}}},
    .refusals = {test::RefusedPort(0),
                 {"a service too long",
                  [](EndToEndRun& run) {
                    // 449 service characters put the request one byte over the buffer.
                    return Buy(run, run.row.amount, 1, std::u16string(449, u's'));
                  }},
                 test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
}});

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Parsian",
     kParsianProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       // For the common purchase, R1 carries the text "abc" and R2, T1 and T2 a single blank. SV,
       // SG and AD are empty and PD is "1".
       const auto& seen = test::As<sim::SimParsianTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_TRUE(seen[0].ok) << seen[0].problem;
       const std::map<std::string, std::string> expected = {
           {"PR", "000000"}, {"AM", "5000"}, {"CU", "364"}, {"R1", "abc"}, {"R2", " "}, {"T1", " "},
           {"T2", " "},      {"SV", ""},     {"SG", ""},    {"AD", ""},    {"PD", "1"}};
       EXPECT_EQ(seen[0].fields, expected);
     },
     {test::Field<ParsianSlots>(&ParsianFields::Response_Code),
      test::Field<ParsianSlots>(&ParsianFields::Card_Number), test::kBlank,
      test::Field<ParsianSlots>(&ParsianFields::RRN),
      test::Field<ParsianSlots>(&ParsianFields::Trace_NO),
      test::Field<ParsianSlots>(&ParsianFields::Terminal_ID),
      test::Field<ParsianSlots>(&ParsianFields::Transaction_SN)}},
});

}  // namespace
}  // namespace qz
