// Saman Kish end to end: its row of the provider contract suite, and its own
// case through each kind of box: an answer within the first wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/saman/saman_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/saman_terminal.h"

namespace qz {
namespace {

using test::AnyBox;
using test::EndToEndRun;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, int32_t amount,
         int16_t port_no) {
  return SamanPurchase(ctx, buffer, results,
                       SamanBuyArgs(1, amount, u"1403/05/12", 7, u"", port_no));
}

const test::EndToEndRows kRows({{
    .name = "saman",
    .company = kSamanProvider.company,
    .bank_ms = 1500,
    .terminal = test::TerminalOf<sim::SimSamanTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          return Buy(run.ctx(), run.buffer(), run.results(), amount, port_no);
        },
    .read = test::ReadWith<11, SamanResultMethod>,
    .success = kSuccess,
    .answered = {.fields = {{0, u"70012345"},
                            {1, u"1500"},
                            {4, u"123456789012"},
                            {7, u"0"},
                            {10, u"70012345"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       const auto& seen = run.Term<sim::SimSamanTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_EQ(seen[0].problem, "");
                       EXPECT_EQ(seen[0].amount, "1500");
                       EXPECT_EQ(seen[0].lines.size(), 2u);  // date and invoice number
                     }},
    .declined = {.fault = test::FaultOf(sim::SamanFault::Decline),
                 .res = u"عدم موجودي کافي",
                 .fields = {{7, u"51"}}},
    // What its result method reads back after the cancel differs by box
    // kind (the Windows suite's own Saman cases).
    .cancelled = {.fault = test::FaultOf(sim::SamanFault::AckOnly),
                  .after_ms = 20000,
                  .reads_back = false},
    .refusals = {test::RefusedPort(0),
                 test::RefusedPort(4),
                 {"a text too long",
                  [](EndToEndRun& run) {
                    return SamanPurchase(
                        run.ctx(), run.buffer(), run.results(),
                        SamanBuy2Args(1, std::u16string(60, u'1'), u"", u"", u"", 1));
                  }},
                 test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
}});

class SamanEndToEnd : public ::testing::TestWithParam<AnyBox> {
 protected:
  void SetUp() override { bench.Start(terminal, kSamanProvider.company, 1500); }

  test::AnyBoxBench bench{GetParam()};
  sim::SimSamanTerminal terminal;
};

TEST_P(SamanEndToEnd, AnswerWithinTheFirstWaitEndsThePurchase) {
  // A terminal that answers at once: a storage box hands the answer out to
  // the first wait's poll only.
  terminal.answer_after_ms = 0;
  ASSERT_TRUE(Buy(bench.ctx(), bench.buffer(), bench.results(), 1500, 1));
  EXPECT_EQ(bench.results().Of<SamanSlots>().last_text, kSuccess);
  std::array<std::u16string, 11> out;
  std::array<std::u16string*, 11> params;
  for (size_t i = 0; i < out.size(); ++i) params[i] = &out[i];
  EXPECT_EQ(SamanResultMethod(bench.ctx(), bench.results(), params), kSuccess);
  EXPECT_EQ(out[4], u"123456789012");
}

INSTANTIATE_TEST_SUITE_P(Boxes, SamanEndToEnd, test::kAnyBoxes, test::AnyBoxName);

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Saman Kish",
     kSamanProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       const auto& seen = test::As<sim::SimSamanTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_TRUE(seen[0].ok) << seen[0].problem;
       EXPECT_EQ(seen[0].amount, "5000");
       // No date line: the invoice number, then the message as the customer.
       ASSERT_EQ(seen[0].lines.size(), 2u);
       EXPECT_EQ(seen[0].lines[0].second, "77");
       EXPECT_EQ(seen[0].lines[1].second, "abc");
     },
     {test::Field<SamanSlots>(&SamanFields::Response_Code),
      test::Field<SamanSlots>(&SamanFields::CardNumber), test::kBlank,
      test::Field<SamanSlots>(&SamanFields::RRN),
      test::Field<SamanSlots>(&SamanFields::Trace_Number),
      test::Field<SamanSlots>(&SamanFields::TerminalID),
      test::Field<SamanSlots>(&SamanFields::TransactionID)}},
});

}  // namespace
}  // namespace qz
