// Sadad end to end: its rows of the provider contract suite, a row a
// terminal model, and its own cases over the real links on virtual time: a
// cancel during the first wait, and a purchase with no box selected at all.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "control/providers/sadad/sadad_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;
using test::BoxKind;
using test::EndToEndRun;

bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, int32_t amount,
         int16_t port_no) {
  return SadadPurchase(ctx, buffer, results, SadadBuyArgs(amount, 7, 1, port_no), true);
}

std::vector<Kind> Exchange(int model) {
  if (model == 1) return {Kind::Status, Kind::Type1Purchase};
  return {Kind::Type2Purchase};
}

// What the terminal read, and the fields of the read-back as the terminal
// sent them, padding included.
void TerminalReadThePurchase(EndToEndRun& run, const std::vector<std::u16string>& out) {
  const auto& terminal = run.Term<sim::SimSadadTerminal>();
  EXPECT_EQ(test::KindsSeen(terminal), Exchange(run.row.model));
  if (test::HidBoxBench* report = run.ReportBox()) {
    EXPECT_GE(report->report_box->input_reports_delivered, 7);  // header and six chunks
  }
  EXPECT_EQ(terminal.seen().back().amount, "1500");
  if (run.row.model == 2) {
    EXPECT_EQ(terminal.seen().back().persian_date, "14030512");
  }
  const auto& sent = terminal.sent_fields();
  auto as_text = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[2], as_text(sent[2]));
  EXPECT_EQ(out[3], as_text(sent[3]));
  EXPECT_EQ(out[5], as_text(sent[7]));   // RRN
  EXPECT_EQ(out[9], as_text(sent[10]));  // Merchant_ID
  EXPECT_EQ(out[10], as_text(sent[9]));  // Terminal_ID
  EXPECT_NE(out[2].find(u"6037991234567890"), std::u16string::npos);
}

test::EndToEndCase Row(int model) {
  return {.name = "sadad_model" + std::to_string(model),
          .company = kSadadProvider.company,
          .model = model,
          .terminal = test::TerminalOf<sim::SimSadadTerminal>(),
          .prepare =
              [](EndToEndRun& run) {
                run.Of<SadadSlots>().pos_type = static_cast<int16_t>(run.row.model);
              },
          .buy =
              [](EndToEndRun& run, int32_t amount, int16_t port_no) {
                return Buy(run.ctx(), run.buffer(), run.results(), amount, port_no);
              },
          .read = test::ReadWith<11, SadadResultMethod>,
          .success = std::u16string(kSadadSuccessText),
          .answered =
              {.messages = Exchange(model).size(),
               .fields = {{0, u"00"}, {1, u"0000000001500"}, {7, u"8/2/2024"}, {8, u"10:20:30 AM"}},
               .also = TerminalReadThePurchase},
          .declined = {.fault = test::FaultOf(sim::SadadFault::Decline),
                       .res = u"موجودي کافي نيست51",
                       .fields = {{0, u"-1"}}},
          // Bytes that are no answer stay there: the loop sleeps until
          // something comes rather than parsing them again every slice (model
          // 1's are 1 ms).
          .cancelled = {.fault = test::FaultOf(sim::SadadFault::Garbage), .sleeps = true},
          .refusals = {test::RefusedPort(0),
                       test::RefusedPort(4),
                       {"POS type 3",
                        [](EndToEndRun& run) {
                          run.Of<SadadSlots>().pos_type = 3;
                          return run.row.buy(run, 1500, 1);
                        }}},
          // With the feature link disarmed (a report-model box, or a
          // feature-report box that is not list entry 1) and no storage box
          // to write to, the request goes neither as feature nor as output
          // reports.
          .no_way_out = true,
          .second_purchase_ms = 1500};
}

const test::EndToEndRows kRows({Row(1), Row(2)});

class SadadEndToEnd : public ::testing::TestWithParam<std::tuple<BoxKind, int>>,
                      public test::HidBoxBench {
 protected:
  void SetUp() override {
    results.Of<SadadSlots>().pos_type = static_cast<int16_t>(Model());
    Start(std::get<0>(GetParam()), terminal, kSadadProvider.company, 2000);
  }
  static int Model() { return std::get<1>(GetParam()); }
  bool Buy() { return qz::Buy(ctx, port.MessageBuffer, results, 1500, 1); }

  sim::SimSadadTerminal terminal{Model()};
};

TEST_P(SadadEndToEnd, CancelDuringTheFirstWaitEndsTheExchange) {
  terminal.fault = sim::SadadFault::NoAck;
  logic().faults.delay_ms = 100000;
  CancelAfter(700, kSadadProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  // Model 1 is cancelled in its acknowledgement wait: no purchase request.
  EXPECT_EQ(terminal.seen().size(), 1u);
}

TEST_P(SadadEndToEnd, NoBoxSelectedReturnsFalse) {
  selection.FeatureMode = false;
  selection.HidSelected = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SadadEndToEnd,
                         ::testing::Combine(::testing::Values(BoxKind::Feature, BoxKind::Report),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                           const bool feature = std::get<0>(info.param) == BoxKind::Feature;
                           return std::string(feature ? "feature_box" : "report_box") + "_model" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Its rows of the company-number suites (company_number_cases.h), one a
// terminal model.
test::CompanyNumberCase NumberRow(int model) {
  return {
      "Sadad model " + std::to_string(model),
      kSadadProvider.company,
      model,
      u"77",
      [model](ProviderResults& r) { r.Of<SadadSlots>().pos_type = static_cast<int16_t>(model); },
      [model](sim::SimTerminal& t) {
        const auto& seen = test::As<sim::SimSadadTerminal>(t).seen();
        std::vector<Kind> kinds;
        for (const auto& s : seen) kinds.push_back(s.kind);
        EXPECT_EQ(kinds, Exchange(model));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().amount, "5000");
        EXPECT_EQ(seen.back().factor, "77");
      },
      {test::Field<SadadSlots>(&SadadFields::Response_Code),
       test::Field<SadadSlots>(&SadadFields::Card_Number),
       test::Field<SadadSlots>(&SadadFields::Approval_Code),
       test::Field<SadadSlots>(&SadadFields::RRN),
       test::Field<SadadSlots>(&SadadFields::Transaction_Number),
       test::Field<SadadSlots>(&SadadFields::Terminal_ID),
       test::Field<SadadSlots>(&SadadFields::Proccessing_Code)}};
}
const test::CompanyNumberRows kNumberRows({NumberRow(1), NumberRow(2)});

}  // namespace
}  // namespace qz
