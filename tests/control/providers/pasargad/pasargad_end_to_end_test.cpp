// Pasargad end to end: its row of the provider contract suite, and its own
// cases over the real links on virtual time (the terminal checks every
// frame's digest): the cancel of a transaction, which sends the start of
// the last message again, on each kind of box, and a purchase, a decline and
// a wait that only a cancel ends one after the other through a storage box's
// request file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/pasargad/pasargad_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/pasargad_terminal.h"

namespace qz {
namespace {

using Kind = sim::PasargadSeenRequest::Kind;
using test::EndToEndRun;

// The text the terminal's success code maps to. It is shared by the contract row and the cases
// below.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

// The three leading zeros pick the process, transaction and inquiry kinds, and 1245 is the request
// number. Amount and port vary; the five text arguments are empty.
PasargadRequest Purchase(int32_t amount = 1500, int16_t port = 1) {
  return PasargadBuyArgs(0, 0, 0, 1245, amount, u"", u"", u"", u"", u"", port);
}

// Adds Pasargad to the shared provider contract suite. It gives the bank wait of 500 ms, the
// simulated terminal, and how to buy and read back through the 11 result fields. It also lists the
// expected field values after an answer, a decline, and a cancel.
const test::EndToEndRows kRows({{
    .name = "pasargad",
    .company = kPasargadProvider.company,
    .bank_ms = 500,
    .terminal = test::TerminalOf<sim::SimPasargadTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          // Buys through the run's own context, buffer and results, as the suite's other providers
          // do.
          return PasargadPurchase(run.ctx(), run.buffer(), run.results(),
                                  Purchase(amount, port_no));
        },
    .read = test::ReadWith<11, PasargadResultMethod>,
    .success = kSuccess,
    .answered = {.fields = {{0, u"1245"},
                            {1, u"000"},
                            {2, u"000000001500"},
                            {3, u"603799******1234"},
                            {10, u"98765"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       // The terminal saw exactly one request, a valid transaction whose second
                       // body field is the amount. Its 49 bytes are 36 bytes of frame around a
                       // 13-byte body: "1245", FS, "1500", then four FS.
                       const auto& seen = run.Term<sim::SimPasargadTerminal>().seen();
                       ASSERT_EQ(seen.size(), 1u);
                       EXPECT_EQ(seen[0].kind, Kind::Transaction) << seen[0].problem;
                       EXPECT_EQ(seen[0].body[1], "1500");
                       EXPECT_EQ(run.bench.Messages()[0].data.size(), 49u);
                     }},
    .declined = {.fault = test::FaultOf(sim::PasargadFault::Decline),
                 .res = u"عدم موجودي کافي",
                 .fields = {{1, u"051"}}},
    // Its fields emptied when the request went out.
    .cancelled = {.fault = test::FaultOf(sim::PasargadFault::ShortAnswer), .fields = {{1, u""}}},
    .refusals = {test::RefusedPort(0),
                 test::RefusedPort(4),
                 {"an amount charge too long",
                  [](EndToEndRun& run) {
                    // 469 digits make a body of 4 + 1 + 469 + 4 = 478 bytes. With the 36 around it
                    // that is 514 bytes, one past the 513 a port transfer carries.
                    PasargadRequest too_long = Purchase();
                    too_long.Amount_Charge = std::u16string(469, u'1');
                    return PasargadPurchase(run.ctx(), run.buffer(), run.results(), too_long);
                  }},
                 test::RefusedWithNoBoxSinceTheStart()},
    .no_way_out = true,
    .no_way_out_also =
        [](EndToEndRun& run) {
          // In that state, cancelling the transaction on port 1 is refused as well.
          EXPECT_FALSE(PasargadCancelTransaction(run.ctx(), run.buffer(), run.results(), 1));
        },
}});

// Runs the same cases on each box kind. SetUp starts the bench with this terminal, the Pasargad
// company number and a 500 ms bank wait.
class PasargadEndToEnd : public ::testing::TestWithParam<test::BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), terminal, kPasargadProvider.company, 500); }
  bool Buy(const PasargadRequest& r = Purchase()) {
    return PasargadPurchase(ctx, port.MessageBuffer, results, r);
  }

  sim::SimPasargadTerminal terminal;
};

// Cancelling the transaction sends the first 47 of the purchase's 49 bytes again, on the port the
// cancel names. The terminal does not answer it, so the wait runs its full 4 s, the purchase's
// fields stay, and no exchange is left running.
TEST_P(PasargadEndToEnd, CancelTransactionSendsTheStartOfTheLastMessage) {
  ASSERT_TRUE(Buy());
  const std::string purchase = logic().messages.back().data;
  const uint32_t start = loop.TickCount();
  EXPECT_TRUE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 2));
  EXPECT_GE(TickDiff(loop.TickCount(), start), 4000u);
  ASSERT_EQ(logic().messages.size(), 2u);
  EXPECT_EQ(logic().messages[1].port, 2);
  EXPECT_EQ(logic().messages[1].data, purchase.substr(0, 47));
  EXPECT_EQ(terminal.seen().back().raw, purchase.substr(0, 47));
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"000");  // left as they were
  EXPECT_FALSE(port.ExchangeRunning);
}

// Instantiates the cases for the Feature and Report boxes, named by BoxKindName.
INSTANTIATE_TEST_SUITE_P(Boxes, PasargadEndToEnd,
                         ::testing::Values(test::BoxKind::Feature, test::BoxKind::Report),
                         test::BoxKindName);

// The same calls, made through a storage box whose request file holds each port message.
class PasargadStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  bool Buy(const PasargadRequest& r = Purchase()) {
    return PasargadPurchase(ctx, port.MessageBuffer, results, r);
  }
  // The provider's message in a port message of the request file.
  static std::string Data(const std::string& port_message) { return port_message.substr(9); }

  sim::SimPasargadTerminal terminal;
};

TEST_F(PasargadStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  // Amount 2500 on port 3, so both the 58-byte port message and the port byte can be checked.
  ASSERT_TRUE(Buy(Purchase(2500, 3)));
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].substr(0, 3),
            std::string("\x00\x3A\x03", 3));  // 49 + 9 bytes, port 3
  EXPECT_EQ(terminal.seen().back().kind, Kind::Transaction) << terminal.seen().back().problem;
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Amount, u"000000002500");
}

// A decline ends the wait with its row's text. The OtherCode answer does not end it, so only the
// bench's cancel after 20000 ms does. That wait ends with the cancel text and an empty status,
// because the fields were emptied when the request went out.
TEST_F(PasargadStorage, DeclineAndAWaitThatOnlyACancelEnds) {
  terminal.fault = sim::PasargadFault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, u"عدم موجودي کافي");

  terminal.fault = sim::PasargadFault::OtherCode;
  CancelAfter(20000, kPasargadProvider.company);
  const uint32_t start = loop.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"");
}

TEST_F(PasargadStorage, CancelTransactionSendsTheStartOfTheLastMessage) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 1u);
  const std::string purchase = Data(box.port_messages[0]);
  ASSERT_EQ(purchase.size(), 49u);
  EXPECT_TRUE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 1));
  ASSERT_EQ(box.port_messages.size(), 2u);
  // The purchase's first 47 bytes, not its bytes 2 to 48.
  EXPECT_EQ(Data(box.port_messages[1]), purchase.substr(0, 47));
  // The purchase's success text is kept, because the cancel's wait gets no answer.
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Pasargad",
     kPasargadProvider.company,
     0,
     u"1245",
     nullptr,
     [](sim::SimTerminal& t) {
       // The first request the terminal saw must be a transaction of type 0 with request number
       // 1245 and amount 5000. The list that follows maps Pasargad's fields to the common ones,
       // and kKept marks the slots that keep the host's text.
       const auto& seen = test::As<sim::SimPasargadTerminal>(t).seen();
       ASSERT_FALSE(seen.empty());
       EXPECT_EQ(seen[0].kind, sim::PasargadSeenRequest::Kind::Transaction);
       EXPECT_EQ(seen[0].type, 0);
       EXPECT_EQ(seen[0].body[0], "1245");
       EXPECT_EQ(seen[0].body[1], "5000");
     },
     {test::Field<PasargadSlots>(&PasargadFields::Transaction_Status),
      test::Field<PasargadSlots>(&PasargadFields::Card_Number), test::kKept,
      test::Field<PasargadSlots>(&PasargadFields::RRN),
      test::Field<PasargadSlots>(&PasargadFields::Transaction_SN),
      test::Field<PasargadSlots>(&PasargadFields::Terminal_Number), test::kKept}},
});

}  // namespace
}  // namespace qz
