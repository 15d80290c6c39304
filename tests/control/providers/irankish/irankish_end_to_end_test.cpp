// Iran Kish end to end: its row of the provider contract suite, and its own
// case through a storage box alone: a purchase, a decline and a wait that
// only a cancel ends, one after the other through the request file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/irankish/irankish_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/irankish_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

// Expected as last_text after a purchase that went through and as the read-back's text.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

// Fixed ids "123", "456" and "789". The amount is given as a number, and the defaults are 1500 on
// port 1.
IranKishRequest Purchase(int32_t amount = 1500, int16_t port = 1) {
  return IranKishBuyArgs(amount, u"123", u"456", u"789", port);
}

// ReadWith<10> hands the method ten in-out texts. The answered fields check the code, date, time,
// card and the row's default 1500 amount, zero-padded to 12 digits.
const test::EndToEndRows kRows({{
    .name = "irankish",
    .company = kIranKishProvider.company,
    .bank_ms = 500,
    .terminal = test::TerminalOf<sim::SimIranKishTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          return IranKishPurchase(run.ctx(), run.buffer(), run.results(),
                                  Purchase(amount, port_no));
        },
    .read = test::ReadWith<10, IranKishResultMethod>,
    .success = kSuccess,
    .answered = {.fields = {{2, u"00"},
                            {4, u"2024/08/02"},
                            {5, u"10:20:30"},
                            {6, u"000000001500"},
                            {9, u"603799******1234"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       const auto& seen = run.Term<sim::SimIranKishTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_TRUE(seen[0].readable) << seen[0].problem;
                       // The first message on the box carries the 129-byte request.
                       EXPECT_EQ(run.bench.Messages()[0].data.size(), 129u);
                     }},
    .declined = {.fault = test::FaultOf(sim::IranKishFault::Decline),
                 .res = u"موجودي کافي نيست",
                 .fields = {{2, u"51"}, {9, u" "}}},
    .cancelled = {.fault = test::FaultOf(sim::IranKishFault::ShortAnswer)},
    .refusals = {test::RefusedPort(0), test::RefusedPort(4), test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
}});

// A storage-box bench alone. SetUp puts the terminal behind the box before each test, and
// purchases use the port's message buffer.
class IranKishStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  bool Buy(const IranKishRequest& r = Purchase()) {
    return IranKishPurchase(ctx, port.MessageBuffer, results, r);
  }

  sim::SimIranKishTerminal terminal;
};

TEST_F(IranKishStorage, PurchaseDeclineAndAWaitThatOnlyACancelEnds) {
  // The three purchases share one box and one set of results. Before each of the later two, only
  // the terminal's fault changes.
  ASSERT_TRUE(Buy(Purchase(2500, 3)));
  ASSERT_EQ(box.port_messages.size(), 1u);
  // The first two bytes are the length, high byte first: 0x008A is 138.
  EXPECT_EQ(box.port_messages[0].substr(0, 3),
            std::string("\x00\x8A\x03", 3));  // 129 + 9 bytes, port 3
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kSuccess);
  // The 2500 purchase reads back zero-padded to 12 digits.
  EXPECT_EQ(results.Of<IranKishSlots>().result.Amount, u"000000002500");

  terminal.fault = sim::IranKishFault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, u"موجودي کافي نيست");

  terminal.fault = sim::IranKishFault::ShortAnswer;
  // ShortAnswer never completes an answer, so only this 20000 ms cancel ends the wait, and the
  // code is left empty.
  CancelAfter(20000, kIranKishProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<IranKishSlots>().result.Response_Code, u"");
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Iran Kish",
     kIranKishProvider.company,
     0,
     u"77",
     [](ProviderResults& r) {
       // The stored ids must be the ones the company-number purchase sends, as the check below
       // expects.
       r.Of<IranKishSlots>().serial = u"S1";
       r.Of<IranKishSlots>().terminal = u"T1";
       r.Of<IranKishSlots>().acceptor = u"A1";
     },
     [](sim::SimTerminal& t) {
       const auto& seen = test::As<sim::SimIranKishTerminal>(t).seen();
       ASSERT_FALSE(seen.empty());
       EXPECT_TRUE(seen[0].readable);
       EXPECT_EQ(seen[0].serial, "S1");
       EXPECT_EQ(seen[0].terminal, "T1");
       EXPECT_EQ(seen[0].acceptor, "A1");
       EXPECT_EQ(seen[0].amount, "5000");
     },
     {test::Field<IranKishSlots>(&IranKishFields::Response_Code),
      test::Field<IranKishSlots>(&IranKishFields::Card_NO), test::kEmptied,
      test::Field<IranKishSlots>(&IranKishFields::RRN),
      test::Field<IranKishSlots>(&IranKishFields::Peygiri_NO),
      test::Field<IranKishSlots>(&IranKishFields::Terminal_ID),
      test::Field<IranKishSlots>(&IranKishFields::SN)}},
});

}  // namespace
}  // namespace qz
