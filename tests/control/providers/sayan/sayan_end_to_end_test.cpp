// Sayan Card end to end: its row of the provider contract suite, and its own
// cases over the real links on virtual time: an unanswered PING, and through
// a storage box alone the request file's three messages, then a decline, an
// unanswered PING and a wait that only a cancel ends one after the other.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/providers/sayan/sayan_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/sayan_terminal.h"

namespace qz {
namespace {

using Kind = sim::SayanSeenFrame::Kind;
using test::EndToEndRun;
// Texts the simulated terminal's success and decline answers map to. They are compared with
// last_text, the contract rows and the result method.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"عدم موجودي کافي";

// Purchase of 1500 for the fixture tests, on the port given.
bool Buy(ExchangeContext& ctx, MessageBuffer& buffer, ProviderResults& results, int16_t port_no) {
  return SayanPurchase(ctx, buffer, results, u"1500", port_no);
}

const test::EndToEndRows kRows({{
    .name = "sayan",
    .company = kSayanProvider.company,
    .bank_ms = 1500,
    .terminal = test::TerminalOf<sim::SimSayanTerminal>(),
    // The terminal's time with the bank.
    .prepare =
        [](EndToEndRun& run) {
          // When run.Hid() holds, the terminal answers after 1500 ms, otherwise after 2000 ms.
          run.Term<sim::SimSayanTerminal>().answer_after_ms = run.Hid() ? 1500 : 2000;
        },
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          // The row's integer amount reaches the terminal as decimal digits.
          return SayanPurchase(run.ctx(), run.buffer(), run.results(), DecimalText(amount),
                               port_no);
        },
    .read = test::ReadWith<4, SayanResultMethod>,
    .success = kSuccess,
    .answered =
        {.messages = 3,
         .fields = {{0, u"0"}, {1, u"987654321098"}, {2, u"123456"}, {3, u"14/03/01 - 12:30:45"}},
         .also =
             [](EndToEndRun& run, const std::vector<std::u16string>&) {
               // A purchase draws two host acknowledgements. One is for the PING answer, carried
               // in front of the purchase frame. The other is for the answer frame.
               EXPECT_EQ(test::KindsSeen(run.Term<sim::SimSayanTerminal>()),
                         (std::vector<Kind>{Kind::Ping, Kind::Ack, Kind::Purchase, Kind::Ack}));
               for (const auto& m : run.bench.Messages()) EXPECT_EQ(m.port, 1);
               if (test::HidBoxBench* report = run.ReportBox()) {
                 // By the storage path, the payload carries the extra
                 // bytes 20 and 6.
                 const auto& sent = report->storage.sent;
                 ASSERT_EQ(sent.size(), 3u);
                 // Each storage message opens with a 9-byte head. 0x0040 = 64 is the 9-byte head
                 // plus the 55-byte payload. Then come port 1 and 0x01C200 = 115200 baud, and the
                 // extra bytes 0x14 = 20 and 6.
                 EXPECT_EQ(sent[1].substr(0, 9),
                           std::string("\x00\x40\x01\x00\x01\xC2\x00\x14\x06", 9));
                 // The PING's two extra bytes are zero.
                 EXPECT_EQ(sent[0].substr(7, 2), std::string("\x00\x00", 2));
               }
               EXPECT_TRUE(run.Of<SayanSlots>().done);
               EXPECT_EQ(run.Term<sim::SimSayanTerminal>().acknowledgements(), 2u);
             }},
    .declined = {.fault = test::FaultOf(sim::SayanFault::Decline),
                 .res = kDecline,
                 .fields = {{0, u"51"}},
                 .also =
                     [](EndToEndRun& run) {
                       // A decline still acknowledges both frames and stores code 51.
                       EXPECT_EQ(run.Term<sim::SimSayanTerminal>().acknowledgements(), 2u);
                       EXPECT_EQ(run.Of<SayanSlots>().result.Response_Code, u"51");
                     }},
    // No answer frame was acknowledged.
    .cancelled = {.fault = test::FaultOf(sim::SayanFault::BadCode), .bought = false},
    .no_way_out = true,
}});

// Runs the feature and report box kinds against one terminal that answers after 1500 ms.
class SayanEndToEnd : public ::testing::TestWithParam<test::BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override {
    Start(GetParam(), terminal, kSayanProvider.company, 1500);
    terminal.answer_after_ms = 1500;
  }
  sim::SimSayanTerminal terminal;
};

TEST_P(SayanEndToEnd, UnansweredPingReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::SayanFault::NoPingAnswer;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(Buy(ctx, port.MessageBuffer, results, 1));
  EXPECT_EQ(test::KindsSeen(terminal), std::vector<Kind>{Kind::Ping});
  // The purchase gives up only after at least 3000 ticks, sends nothing past the PING and leaves
  // no exchange running.
  EXPECT_GE(TickDiff(loop.TickCount(), start), 3000u);
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SayanEndToEnd,
                         ::testing::Values(test::BoxKind::Feature, test::BoxKind::Report),
                         test::BoxKindName);

// Storage-only bench. Purchases go to port 2, and the terminal answers after 2000 ms.
class SayanStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override {
    Start(terminal);
    terminal.answer_after_ms = 2000;
  }
  bool Buy() { return qz::Buy(ctx, port.MessageBuffer, results, 2); }

  sim::SimSayanTerminal terminal;
};

TEST_F(SayanStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy());
  // The three messages are the PING, the payload and the final acknowledgement.
  ASSERT_EQ(box.port_messages.size(), 3u);
  // Port 2 at 115200 baud: the PING with extra bytes 0 and 0, the 55-byte
  // payload with 20 and 6, the acknowledgement with 0 and 0.
  EXPECT_EQ(box.port_messages[0].substr(0, 9),
            std::string("\x00\x23\x02\x00\x01\xC2\x00\x00\x00", 9));
  // The payload is the 5-byte acknowledgement plus a 50-byte purchase frame. That frame is 2 + 4
  // ("0042") + 42 body characters (30 fixed plus the amount padded to 12 digits) + 2.
  EXPECT_EQ(box.port_messages[1], std::string("\x00\x40\x02\x00\x01\xC2\x00\x14\x06", 9) +
                                      std::string("\x10\x02"
                                                  "1"
                                                  "\x03\x10"
                                                  "\x10\x02"
                                                  "0042"
                                                  "000200031000060000000004100012"
                                                  "000000001500"
                                                  "\x03\x10",
                                                  55));
  // After its 9-byte head, the last message is the bare acknowledgement.
  EXPECT_EQ(box.port_messages[2].substr(9), std::string("\x10\x02"
                                                        "1"
                                                        "\x03\x10",
                                                        5));
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<SayanSlots>().result.RRN, u"987654321098");
  EXPECT_EQ(terminal.acknowledgements(), 2u);
}

TEST_F(SayanStorage, DeclineUnansweredPingAndAWaitOnlyACancelEnds) {
  terminal.fault = sim::SayanFault::Decline;
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kDecline);
  EXPECT_EQ(results.Of<SayanSlots>().result.Response_Code, u"51");

  terminal.fault = sim::SayanFault::NoPingAnswer;
  // The count is taken first, so the unanswered PING is shown to add exactly one frame and no
  // purchase.
  const size_t before = terminal.seen().size();
  EXPECT_FALSE(Buy());
  ASSERT_EQ(terminal.seen().size(), before + 1);
  EXPECT_EQ(terminal.seen().back().kind, Kind::Ping);

  // The answer frame is acknowledged but maps to no text. The purchase waits until the cancel at
  // 20000 ticks, then reports the cancel-wait text and still keeps the stored trace number.
  terminal.fault = sim::SayanFault::OtherHead;  // acknowledged, but no text
  const uint32_t start = loop.TickCount();
  CancelAfter(20000, kSayanProvider.company);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  EXPECT_EQ(results.Of<SayanSlots>().result.Trace_Number, u"123456");
}

// The digits without their leading zeros.
std::string Unpadded(const std::string& digits) {
  // "000000005000" gives "5000". An all-zero string gives an empty string.
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Sayan Card",
     kSayanProvider.company,
     0,
     u"77",
     nullptr,
     [](sim::SimTerminal& t) {
       // The first frame must be a PING. At least one purchase frame must appear, and each must
       // carry 5000 once leading zeros are stripped.
       const auto& seen = test::As<sim::SimSayanTerminal>(t).seen();
       ASSERT_FALSE(seen.empty());
       EXPECT_EQ(seen.front().kind, sim::SayanSeenFrame::Kind::Ping);
       bool purchase = false;
       for (const auto& s : seen) {
         if (s.kind != sim::SayanSeenFrame::Kind::Purchase) continue;
         purchase = true;
         EXPECT_EQ(Unpadded(s.amount), "5000");
       }
       EXPECT_TRUE(purchase);
     },
     {test::Field<SayanSlots>(&SayanFields::Response_Code), test::kBlank, test::kBlank,
      test::Field<SayanSlots>(&SayanFields::RRN),
      test::Field<SayanSlots>(&SayanFields::Trace_Number), test::kBlank, test::kBlank}},
});

}  // namespace
}  // namespace qz
