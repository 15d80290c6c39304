// NavaCo end to end: its row of the provider contract suite, and its own
// cases through a storage box alone (request file and reply): the ENQ and
// the request in the request file a second apart, and an answer too short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/navaco/navaco_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

constexpr char16_t kSuccess[] = u"تراکنش موفق";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";

const test::EndToEndRows kRows({{
    .name = "navaco",
    .company = kNavacoProvider.company,
    .terminal = test::TerminalOf<sim::SimNavacoTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          return NavacoPurchase(run.ctx(), run.buffer(), run.results(), DecimalText(amount),
                                u"shop", u"cust", port_no);
        },
    .amount = 1000,
    .read = test::ReadWith<10, NavacoResultMethod>,
    .success = kSuccess,
    .answered =
        {.messages = 2,
         .fields = {{0, u"0"}, {2, u"987654321098"}, {6, u"1000"}, {9, u"1"}},
         .also =
             [](EndToEndRun& run, const std::vector<std::u16string>&) {
               ASSERT_EQ(run.line.messages, (std::vector<std::string>{"\x05", "1000;shop;cust"}));
               // The request follows the ENQ a second later (and the
               // time the box takes over the ENQ's own chunks).
               EXPECT_GE(run.line.at[1] - run.line.at[0], 1000u);
               if (run.Hid()) {
                 EXPECT_LT(run.line.at[1] - run.line.at[0], 1200u);
               }
             }},
    .declined = {.fault = test::FaultOf(sim::NavacoFault::Decline),
                 .res = kDecline,
                 .fields = {{0, u"51"}},
                 .also =
                     [](EndToEndRun& run) {
                       EXPECT_EQ(run.Of<NavacoSlots>().result.Trans_Code, u"51");
                     }},
    // A code without a row: the answer that is no end stays there, the loop
    // sleeps until news; its fields are stored all the same.
    .cancelled = {.fault = test::FaultOf(sim::NavacoFault::UnknownCode),
                  .sleeps = true,
                  .fields = {{0, u"2"}}},
    .no_way_out = true,
}});

class NavacoStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(timed); }
  bool Buy() {
    return NavacoPurchase(ctx, port.MessageBuffer, results, u"1000", u"shop", u"cust", 3);
  }

  sim::SimNavacoTerminal terminal;
  sim::TimedTerminal timed{terminal, [this] { return loop.TickCount(); }};
};

TEST_F(NavacoStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 2u);
  // Port 3 at 115200 baud, extra header bytes 0 and 0; the ENQ alone.
  EXPECT_EQ(box.port_messages[0], std::string("\x00\x0A\x03\x00\x01\xC2\x00\x00\x00\x05", 10));
  EXPECT_EQ(box.port_messages[1].substr(9), "1000;shop;cust");
  EXPECT_GE(timed.at[1] - timed.at[0], 1000u);
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<NavacoSlots>().result.RRN, u"987654321098");
}

TEST_F(NavacoStorage, ShortAnswerWaitsUntilACancel) {
  terminal.fault = sim::NavacoFault::ShortAnswer;
  CancelAfter(20000, kNavacoProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<NavacoSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<NavacoSlots>().result.STAN, u"");
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"NavaCo",
     kNavacoProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       const auto& seen = test::As<sim::SimNavacoTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 2u);
       EXPECT_EQ(seen[0].kind, sim::NavacoSeenMessage::Kind::Enq);
       EXPECT_EQ(seen[1].kind, sim::NavacoSeenMessage::Kind::Purchase);
       EXPECT_EQ(seen[1].amount, "5000");
       EXPECT_EQ(seen[1].merchant, "abc");
       EXPECT_EQ(seen[1].customer, "abc");
     },
     {test::Field<NavacoSlots>(&NavacoFields::Trans_Code),
      test::Field<NavacoSlots>(&NavacoFields::PAN),
      test::Field<NavacoSlots>(&NavacoFields::transactionStatus),
      test::Field<NavacoSlots>(&NavacoFields::RRN), test::Field<NavacoSlots>(&NavacoFields::STAN),
      test::Field<NavacoSlots>(&NavacoFields::Terminal),
      test::Field<NavacoSlots>(&NavacoFields::Merchant)}},
});

}  // namespace
}  // namespace qz
