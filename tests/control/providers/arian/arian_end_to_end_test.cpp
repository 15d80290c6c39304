// Pardakht Novin Arian end to end: its rows of the provider contract suite,
// one a form of its purchase, and its own cases over the real links on
// virtual time: an unanswered handshake, and each form's request through a
// storage box's request file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/arian/arian_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/arian_terminal.h"

namespace qz {
namespace {

using Kind = sim::ArianSeenRequest::Kind;
using test::BoxKind;
using test::EndToEndRun;
// The text a successful answer leaves in the slots' last_text; the contract row's success and the
// storage case both compare against it.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

// Chooses the form by `second`: ArianPurchase2 takes only the amount text and the port, while
// ArianPurchase also takes a message, here empty; DecimalText turns 15000 into u"15000".
bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, bool second,
         int32_t amount, int16_t port_no) {
  const std::u16string text = DecimalText(amount);
  return second ? ArianPurchase2(ctx, buffer, results, text, port_no)
                : ArianPurchase(ctx, buffer, results, text, u"", port_no);
}

// The request kinds the simulated terminal should see, in order; its size, 1 or 2, is also the
// answered case's message count.
std::vector<Kind> Exchange(bool second) {
  if (!second) return {Kind::Form1};
  return {Kind::Handshake, Kind::Form2};
}

// The buy and also lambdas capture nothing, so they recover the form from run.row.model, which is
// 2 only for the second form.
test::EndToEndCase Row(bool second) {
  return {.name = second ? "arian_second_form" : "arian_first_form",
          .company = kArianProvider.company,
          .model = second ? 2 : 1,
          .terminal = test::TerminalOf<sim::SimArianTerminal>(),
          .buy =
              [](EndToEndRun& run, int32_t amount, int16_t port_no) {
                return Buy(run.ctx(), run.buffer(), run.results(), run.row.model == 2, amount,
                           port_no);
              },
          .amount = 15000,
          .read = test::ReadWith<8, ArianResultMethod>,
          .success = kSuccess,
          .answered = {.messages = Exchange(second).size(),
                       .fields = {{0, u"0"}, {1, u"2"}, {7, u"15000"}},
                       .also =
                           [](EndToEndRun& run, const std::vector<std::u16string>&) {
                             // Checks the order of the requests as well as their count, so a
                             // second form that skipped its handshake fails here.
                             EXPECT_EQ(test::KindsSeen(run.Term<sim::SimArianTerminal>()),
                                       Exchange(run.row.model == 2));
                           }},
          .declined = {.fault = test::FaultOf(sim::ArianFault::Decline),
                       .res = u"موجودي حساب کافي نيست - تراکنش لغو شد ",
                       .fields = {{0, u"51"}},
                       .also =
                           [](EndToEndRun& run) {
                             // Code 51 has a row in the action-2 table, so the decline ends the
                             // wait with that row's text.
                             EXPECT_EQ(run.Of<ArianSlots>().result.response_code, 51);
                           }},
          .cancelled = {.fault = test::FaultOf(sim::ArianFault::UnknownCode),
                        .sleeps = true,
                        .fields = {{0, u"45"}},
                        .also =
                            [](EndToEndRun& run) {
                              // Code 45 has no row in the action-2 table, so it is stored but the
                              // wait goes on, which is why this case sleeps.
                              EXPECT_EQ(run.Of<ArianSlots>().result.response_code, 45);
                            }},
          .no_way_out = true};
}

const test::EndToEndRows kRows({Row(false), Row(true)});

class ArianHandshakeEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::HidBoxBench {
 protected:
  // On either box kind, each answer from the terminal takes 2000 ms of virtual time.
  void SetUp() override { Start(GetParam(), terminal, kArianProvider.company, 2000); }
  sim::SimArianTerminal terminal;
};

TEST_P(ArianHandshakeEndToEnd, UnansweredHandshakeReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  // Virtual time read before the call, to measure how long the handshake wait ran.
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 1));
  // Only the START handshake went out; with no reply, the purchase frame is never sent.
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].kind, Kind::Handshake);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 10000u);
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ArianHandshakeEndToEnd,
                         ::testing::Values(BoxKind::Feature, BoxKind::Report), test::BoxKindName);

// The bool parameter is true for the second form, the same meaning Buy gives it.
class ArianStorage : public ::testing::TestWithParam<bool>, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  sim::SimArianTerminal terminal;
};

class ArianStorageHandshake : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  sim::SimArianTerminal terminal;
};

TEST_P(ArianStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy(ctx, port.MessageBuffer, results, GetParam(), 15000, 2));
  // There is one port message per request, so the second form sends its handshake and then its
  // frame.
  ASSERT_EQ(box.port_messages.size(), GetParam() ? 2u : 1u);
  const std::string header("\x02\x00\x01\xC2\x00\x00\x00", 7);  // port 2, 115200 baud, 0 and 0
  // Every message, the handshake included, carries the same seven header bytes from offset 2.
  for (const std::string& m : box.port_messages) EXPECT_EQ(m.substr(2, 7), header);
  // From offset 9 the payload is the bare request, byte for byte as in the direct exchange tests.
  // The second form's literal is split so that \x05 does not take in the digits after it, and its
  // length, 3 + 7 + 5 + 3 = 18, is given explicitly.
  EXPECT_EQ(box.port_messages.back().substr(9),
            GetParam() ? std::string("@@@\x01\xCF\x01\x31\x02\xCF\x05"
                                     "15000"
                                     "@@@",
                                     18)
                       : std::string("@@PNA@@01100051500000000200000000011"));
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<ArianSlots>().result.RRN, u"123456789012");
}

TEST_F(ArianStorageHandshake, UnansweredHandshakeReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  EXPECT_FALSE(ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 2));
  ASSERT_EQ(box.port_messages.size(), 1u);
  // The handshake is the only message in the request file, with its payload at offset 9 as above.
  EXPECT_EQ(box.port_messages[0].substr(9), "@@@START@@@");
}

INSTANTIATE_TEST_SUITE_P(Forms, ArianStorage, ::testing::Bool(), [](const auto& info) {
  return info.param ? "second_form" : "first_form";
});

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Pardakht Novin Arian",
     kArianProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       // Exactly one first-form request reached the terminal, carrying amount 5000 and message
       // abc.
       const auto& seen = test::As<sim::SimArianTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_EQ(seen[0].kind, sim::ArianSeenRequest::Kind::Form1);
       EXPECT_EQ(seen[0].amount, "5000");
       EXPECT_EQ(seen[0].message, "abc");
     },
     {[](ProviderResults& r) -> std::optional<std::u16string> {
        // The codes are ints in the slots, so they go through DecimalText to compare as text. The
        // seven getters follow copy_common's order: response code, card, action code, RRN,
        // transaction terminal, terminal ID, and a blank.
        return DecimalText(r.Of<ArianSlots>().result.response_code);
      },
      test::Field<ArianSlots>(&ArianFields::Card_Number),
      [](ProviderResults& r) -> std::optional<std::u16string> {
        return DecimalText(r.Of<ArianSlots>().result.action_code);
      },
      test::Field<ArianSlots>(&ArianFields::RRN),
      test::Field<ArianSlots>(&ArianFields::Transaction_Terminal),
      test::Field<ArianSlots>(&ArianFields::Terminal_ID), test::kBlank}},
});

}  // namespace
}  // namespace qz
