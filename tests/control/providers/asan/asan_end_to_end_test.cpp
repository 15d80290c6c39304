// Asan Pardakht end to end: its row of the provider contract suite, and its
// own cases through a storage box alone (answers by poll cycles): the
// request file's message and the test log, and a reply that never comes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "control/providers/asan/asan_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/terminals/asan_terminal.h"

namespace qz {
namespace {

using Fault = sim::AsanFault;
using test::EndToEndRun;
// This is a string_view, so the row's success field gets it as a u16string copy, while last_text
// compares with it directly.
constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شد";

bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, int32_t amount,
         int16_t port_no) {
  // AsanBuyArgs takes 10 and 11 besides the amount and port; the request shows 11 right after the
  // amount and 10 after the time stamp.
  return AsanPurchase(ctx, buffer, results, AsanBuyArgs(amount, 10, 11, port_no));
}

const test::EndToEndRows kRows({{
    .name = "asan",
    .company = kAsanProvider.company,
    .terminal = test::TerminalOf<sim::SimAsanTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          return Buy(run.ctx(), run.buffer(), run.results(), amount, port_no);
        },
    .read = test::ReadWith<9, AsanResultMethod>,
    .success = std::u16string(kSuccess),
    .answered = {.fields = {{0, u"0"}, {1, u"1500"}, {2, u"123456789012"}, {8, u"10"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       // The first message sent starts with the command, the amount 1500, and 11.
                       EXPECT_EQ(run.bench.Messages()[0].data.substr(0, 15), "$PCBUY,1500,11,");
                     }},
    .declined = {.fault = test::FaultOf(Fault::Decline),
                 .res = u"موجودي کافي نيست",
                 .fields = {{0, u"51"}},
                 .also =
                     [](EndToEndRun& run) {
                       // Response_Code is stored as text, so it compares with u"51" directly.
                       EXPECT_EQ(run.Of<AsanSlots>().result.Response_Code, u"51");
                     }},
    .cancelled = {.fault = test::FaultOf(Fault::Unterminated), .sleeps = true},
    .refusals = {test::RefusedPort(0), test::RefusedPort(4), test::RefusedWithNoBoxSinceTheStart()},
    // A storage box alone hands the answer out before the second one's timer.
    .second_purchase_ms = 1500,
    .second_purchase_boxes = test::kOnHidBoxes,
    .early_frame =
        {.make = [](EndToEndRun& run) { run.Term<sim::SimAsanTerminal>().status_first = true; }},
}});

class AsanStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  // Buys 1500 on port 2, the port the decoded message must carry.
  bool Buy() { return qz::Buy(ctx, port.MessageBuffer, results, 1500, 2); }

  sim::SimAsanTerminal terminal;
};

TEST_F(AsanStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  // The test log is registered before the purchase, so its contents can be read afterwards.
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 1u);
  // The box holds messages in its own encoding; BoxDecodePortMessage turns one back into a port
  // and data.
  const std::optional<sim::PortMessage> m = sim::BoxDecodePortMessage(box.port_messages[0]);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->port, 2);
  // The time stamp in the data comes from the bench's fixed local clock, so the whole message can
  // be compared exactly.
  EXPECT_EQ(m->data, "$PCBUY,1500,11,20240802102030,10,0*4A\r\n");
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<AsanSlots>().result.Card_Number, u"6037991234567890");
  // The log line carries the company name and the terminal's $POSBUY reply.
  EXPECT_NE(log.data.find("Company=ASANPARDAKHT -Return = $POSBUY,"), std::string::npos);
}

TEST_F(AsanStorage, WaitWithoutAReplyRunsUntilACancel) {
  // The box never answers, so only the cancel timer 10000 ms on ends the wait.
  box.faults.answer_failed = true;
  CancelAfter(10000, kAsanProvider.company);
  // Buy still returns true, and the cancel-wait text is what the wait leaves.
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kCancelWaitText);
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Asan Pardakht",
     kAsanProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       // The terminal got one purchase with message ID 77, the row's value, factor 1 and amount
       // 5000. The getters below follow the common-field order, and two of them are expected
       // emptied.
       const auto& seen = test::As<sim::SimAsanTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_TRUE(seen[0].purchase);
       EXPECT_EQ(seen[0].message_id, "77");
       EXPECT_EQ(seen[0].factor, "1");
       EXPECT_EQ(seen[0].amount, "5000");
     },
     {test::Field<AsanSlots>(&AsanFields::Response_Code),
      test::Field<AsanSlots>(&AsanFields::Card_Number), test::kEmptied,
      test::Field<AsanSlots>(&AsanFields::RRN), test::Field<AsanSlots>(&AsanFields::Trace_NO),
      test::Field<AsanSlots>(&AsanFields::Terminal_ID), test::kEmptied}},
});

}  // namespace
}  // namespace qz
