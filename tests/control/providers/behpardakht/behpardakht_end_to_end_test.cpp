// Behpardakht end to end: its rows of the provider contract suite, a row a
// protocol of its terminal, and its own cases over the real links on virtual
// time: another provider's cancel ending its wait, and protocol 1's ready
// query through both HID boxes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/providers/sadad/sadad_provider.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/behpardakht_terminal.h"

namespace qz {
namespace {

using Kind = sim::BehpardakhtSeenRequest::Kind;
using Fault = sim::BehpardakhtFault;
using test::BoxKind;
using test::EndToEndRun;

// Buys with an integer amount, a fixed 7 and the text "thanks". The protocol used is whatever was
// selected on results beforehand.
bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, int32_t amount,
         int16_t port_no) {
  return BehpardakhtPurchase(ctx, buffer, results,
                             BehpardakhtBuyArgs(amount, 7, u"thanks", port_no));
}

// These are the request kinds the terminal should see for one purchase. Protocol 1 asks whether
// the terminal is ready before it buys; any other value sends a single protocol-3 purchase.
std::vector<Kind> Exchange(int protocol) {
  if (protocol == 1) return {Kind::ReadyQuery, Kind::Purchase1};
  return {Kind::Purchase3};
}

// The two protocols end a successful sale with different texts, so each row expects its own.
std::u16string Success(int protocol) {
  return protocol == 1 ? u"تراکنش با موفقيت انجام شده است" : u"تراکنش با موفقيت انجام شد";
}

// The protocol of the row; a host that gives the feature box's ready query
// its second polls more often than the default second (the box is read once
// per poll).
void Prepare(EndToEndRun& run) {
  // The row's model carries the protocol number, 1 or 3.
  SelectBehpardakhtProtocol(run.results(), static_cast<int16_t>(run.row.model));
  if (run.Feature()) run.bench.hid()->link->Check_Interval(100);
}

// Builds one contract-suite row per protocol. The suite runs its shared cases and calls back into
// the buy, read, prepare and also functions given here.
test::EndToEndCase Row(int protocol) {
  // Ports 0 and 4 are refused under both protocols.
  std::vector<test::Refusal> refusals = {test::RefusedPort(0), test::RefusedPort(4)};
  // Only protocol 3 refuses a negative amount; protocol 1 sends it, as the purchase tests show.
  if (protocol == 3) {
    refusals.push_back(
        {"a negative amount", [](EndToEndRun& run) { return run.row.buy(run, -1500, 1); }});
  }
  // Protocol 1's ready query is what needs a box found since the start.
  if (protocol == 1) refusals.push_back(test::RefusedWithNoBoxSinceTheStart());
  return {
      .name = "behpardakht_protocol" + std::to_string(protocol),
      .company = kBehpardakhtProvider.company,
      .model = protocol,
      .bank_ms = 200,
      .terminal = test::TerminalOf<sim::SimBehpardakhtTerminal>(),
      .prepare = Prepare,
      .buy =
          [](EndToEndRun& run, int32_t amount, int16_t port_no) {
            // Every shared case buys through the same helper, using the run's own context, buffer
            // and results.
            return Buy(run.ctx(), run.buffer(), run.results(), amount, port_no);
          },
      .read = test::ReadWith<10, BehpardakhtResultMethod<10>>,
      .success = Success(protocol),
      .answered = {.messages = Exchange(protocol).size(),
                   .fields = {{0, u"00"},
                              {3, u"123456789012"},
                              {5, u"12345678"},
                              {9, protocol == 1 ? u"0" : u"789012"}},
                   .also =
                       [](EndToEndRun& run, const std::vector<std::u16string>&) {
                         // The terminal must have seen exactly the protocol's sequence, and its
                         // last request must carry the amount 1500.
                         const auto& terminal = run.Term<sim::SimBehpardakhtTerminal>();
                         EXPECT_EQ(test::KindsSeen(terminal), Exchange(run.row.model));
                         EXPECT_EQ(terminal.seen().back().amount, "1500");
                       }},
      .declined = {.fault = test::FaultOf(Fault::Decline),
                   .res = u"موجودي حساب کافي نيست",
                   .fields = {{0, u"51"}}},
      // Protocol 1: an answer that never completes; protocol 3: a code
      // without a row. The answer turned down stays there: the loop
      // sleeps until something comes rather than parsing it again at once.
      .cancelled = {.fault = test::FaultOf(protocol == 1 ? Fault::ShortAnswer : Fault::UnknownCode),
                    .sleeps = true},
      .refusals = refusals,
      .no_way_out = true,
      .second_purchase_ms = 150,
      .early_frame = {
          .make =
              [](EndToEndRun& run) { run.Term<sim::SimBehpardakhtTerminal>().status_first = true; },
          .also =
              [](EndToEndRun& run) {
                // The early frame does not disturb the result: the code still comes from the real
                // answer.
                EXPECT_EQ(run.Of<BehpardakhtSlots>().result.Response_Code, u"00");
              }}};
}

// Both protocols join the shared suite as separate rows.
const test::EndToEndRows kRows({Row(1), Row(3)});

// Runs this file's own cases for each pairing of box kind and protocol.
class BehpardakhtEndToEnd : public ::testing::TestWithParam<std::tuple<BoxKind, int>>,
                            public test::HidBoxBench {
 protected:
  void SetUp() override {
    // The protocol is chosen on results before Start brings the bench up. The terminal member was
    // already built with the same protocol.
    SelectBehpardakhtProtocol(results, static_cast<int16_t>(std::get<1>(GetParam())));
    Start(std::get<0>(GetParam()), terminal, kBehpardakhtProvider.company, 200);
    // Uses the same faster polling as Prepare, for the feature box only.
    if (Feature()) link->Check_Interval(100);
  }
  sim::SimBehpardakhtTerminal terminal{std::get<1>(GetParam())};
};

TEST_P(BehpardakhtEndToEnd, AnotherProvidersCancelEndsTheWaitToo) {
  // Garbage never completes an answer, so only a cancel ends the wait. This cancel is raised after
  // 5000 ms under Sadad's company number, not Behpardakht's.
  terminal.fault = Fault::Garbage;
  CancelAfter(5000, kSadadProvider.company);
  ASSERT_TRUE(Buy(ctx, port.MessageBuffer, results, 1500, 1));
  // The purchase still returns true and stores the cancel text.
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtEndToEnd,
                         ::testing::Combine(::testing::Values(BoxKind::Feature, BoxKind::Report),
                                            ::testing::Values(1, 3)),
                         [](const auto& info) {
                           // Names such as feature_box_protocol3 identify each pairing.
                           const bool feature = std::get<0>(info.param) == BoxKind::Feature;
                           return std::string(feature ? "feature_box" : "report_box") +
                                  "_protocol" + std::to_string(std::get<1>(info.param));
                         });

// Protocol 1's ready query through both boxes.
class BehpardakhtReadyEndToEnd : public ::testing::TestWithParam<BoxKind>,
                                 public test::ExchangeBench {
 protected:
  // Protocol 1 is fixed here because only it sends the ready query. The box is selected before the
  // terminal is connected to it.
  void SetUp() override {
    SelectBehpardakhtProtocol(results, 1);
    if (GetParam() == BoxKind::Feature) {
      SelectFeatureBox();
      link->Check_Interval(100);
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
  }
  // The selected box's logic, whose messages list records what passed through it.
  sim::BridgeBoxLogic& logic() {
    return GetParam() == BoxKind::Feature ? box->logic : report_box->logic;
  }
  // Buys on port 2 with empty message text.
  bool Buy() {
    return BehpardakhtPurchase(ctx, port.MessageBuffer, results,
                               BehpardakhtBuyArgs(1500, 7, u"", 2));
  }
  sim::SimBehpardakhtTerminal terminal{1};
};

TEST_P(BehpardakhtReadyEndToEnd, UnansweredQueryGivesFalseAfterAboutASecond) {
  // The terminal never acknowledges, so the purchase gives up on its own.
  terminal.fault = Fault::NoAck;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(Buy());
  const uint32_t spent = TickDiff(loop.TickCount(), start);
  EXPECT_GE(spent, 1000u);
  EXPECT_LT(spent, 1500u);
  ASSERT_EQ(logic().messages.size(), 1u);  // only the query
  EXPECT_EQ(logic().messages[0].data, "Ready?");
  // The port's exchange flag is clear again once the query has timed out.
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(BehpardakhtReadyEndToEnd, QueryAnsweredTooLateGivesFalse) {
  // The box holds the acknowledgement for 1500 ms, longer than the query waits, so the purchase
  // request is never sent.
  logic().faults.delay_ms = 1500;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(logic().messages.size(), 1u);
}

TEST_P(BehpardakhtReadyEndToEnd, NoBoxFoundSinceTheStartSendsNothing) {
  // With no box found since the start, protocol 1 refuses before the query, so neither the box nor
  // storage sees anything.
  selection.DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtReadyEndToEnd,
                         ::testing::Values(BoxKind::Feature, BoxKind::Report), test::BoxKindName);

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Behpardakht protocol 1",
     kBehpardakhtProvider.company,
     1,
     u"77",
     [](ProviderResults& r) { r.Of<BehpardakhtSlots>().protocol = 1; },
     [](sim::SimTerminal& t) {
       // Protocol 1 also sends the ready query, so only its Purchase1 request is checked, and at
       // least one Purchase1 must be present.
       bool purchase = false;
       for (const auto& s : test::As<sim::SimBehpardakhtTerminal>(t).seen()) {
         if (s.kind != sim::BehpardakhtSeenRequest::Kind::Purchase1) continue;
         purchase = true;
         EXPECT_EQ(s.amount, "5000");
         EXPECT_EQ(s.request_no, "77");
         EXPECT_EQ(s.message, "abc");
       }
       EXPECT_TRUE(purchase);
     },
     {test::Field<BehpardakhtSlots>(&BehpardakhtFields::Response_Code),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Card_Number), test::kEmptied,
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::RRN),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Trace_Number),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Terminal_ID),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Transaction_SN)}},
    {"Behpardakht protocol 3",
     kBehpardakhtProvider.company,
     3,
     u"77",
     [](ProviderResults& r) { r.Of<BehpardakhtSlots>().protocol = 3; },
     [](sim::SimTerminal& t) {
       // Protocol 3 sends a single request and no ready query.
       const auto& seen = test::As<sim::SimBehpardakhtTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_EQ(seen[0].kind, sim::BehpardakhtSeenRequest::Kind::Purchase3);
       EXPECT_EQ(seen[0].amount, "5000");
     },
     {test::Field<BehpardakhtSlots>(&BehpardakhtFields::Response_Code),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Card_Number), test::kEmptied,
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::RRN),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Trace_Number),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Terminal_ID),
      test::Field<BehpardakhtSlots>(&BehpardakhtFields::Transaction_SN)}},
});

}  // namespace
}  // namespace qz
