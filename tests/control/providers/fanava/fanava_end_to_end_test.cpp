// Fan Ava end to end: its row of the provider contract suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/fanava/fanava_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/fanava_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

// Fixes the other purchase arguments to "1", factor "12" and an empty additional text. The refusal
// row passes its 256-character amount through here unchanged.
bool Buy(EndToEndRun& run, const std::u16string& amount, int16_t port_no) {
  return FanavaPurchase(run.ctx(), run.buffer(), run.results(),
                        FanavaPurchaseArgs{u"1", amount, u"12", u"", port_no});
}

// ReadWith<8> hands the result method eight in-out texts. The answered row checks slots 0, 1, 2
// and 7 of them, and slot 7 is the row's 5000 amount read back as text.
const test::EndToEndRows kRows({{
    .name = "fanava",
    .company = kFanavaProvider.company,
    .bank_ms = 1500,
    .terminal = test::TerminalOf<sim::SimFanavaTerminal>(),
    .buy = [](EndToEndRun& run, int32_t amount,
              int16_t port_no) { return Buy(run, DecimalText(amount), port_no); },
    .amount = 5000,
    .read = test::ReadWith<8, FanavaResultMethod>,
    .success = u"تراکنش با موفقيت انجام شده است",
    .answered = {.fields = {{0, u"0"}, {1, u"1"}, {2, u"432109876543"}, {7, u"5000"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       // The terminal must have read exactly one request and noted no problem with
                       // its layout.
                       const auto& seen = run.Term<sim::SimFanavaTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_EQ(seen[0].problem, "");
                     }},
    .declined = {.fault = test::FaultOf(sim::FanavaFault::Decline),
                 .res = u"عدم موجودي کافي",
                 .fields = {{0, u"202"}, {1, u"4"}}},
    // Its fields were read all the same.
    .cancelled = {.fault = test::FaultOf(sim::FanavaFault::NoCodes),
                  .after_ms = 20000,
                  .also =
                      [](EndToEndRun& run) {
                        // NoCodes leaves the codes empty, so the wait runs until the 20000 ms
                        // cancel. The RRN the answer carried is still stored.
                        EXPECT_EQ(run.Of<FanavaSlots>().result.RRN, u"432109876543");
                      }},
    .refusals = {test::RefusedPort(0),
                 {"an amount too long",
                  [](EndToEndRun& run) { return Buy(run, std::u16string(256, u'1'), 1); }},
                 test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
}});

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Fan Ava",
     kFanavaProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       // The factor is padded with spaces, so a leading "77 " shows that "77" and nothing longer
       // was sent as the factor.
       const auto& seen = test::As<sim::SimFanavaTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_TRUE(seen[0].ok) << seen[0].problem;
       EXPECT_EQ(seen[0].additional.substr(0, 4), "abc ");
       EXPECT_EQ(seen[0].factor.substr(0, 3), "77 ");
     },
     {test::Field<FanavaSlots>(&FanavaFields::ResponseCode),
      test::Field<FanavaSlots>(&FanavaFields::Card_Number),
      test::Field<FanavaSlots>(&FanavaFields::ActionCode),
      test::Field<FanavaSlots>(&FanavaFields::RRN),
      test::Field<FanavaSlots>(&FanavaFields::Transaction_Terminal),
      test::Field<FanavaSlots>(&FanavaFields::Terminal_Code), test::kKept}},
});

}  // namespace
}  // namespace qz
