// A terminal's replies reach the answer wait at the times the terminal sends
// them, through either HID box and through the simulated exchange: an
// acknowledgement at once, the answer later, and a send in between (the
// provider's own acknowledgement) does not stop the answer on its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/sadad/sadad_provider.h"
#include "tests/control/exchange_bench.h"
#include "tests/sim/scripted_terminal.h"
#include "tests/sim/terminal_exchange.h"

namespace qz {
namespace {

enum class Path { FeatureBox, ReportBox, SimulatedExchange };
void PrintTo(Path p, std::ostream* os) {
  *os << (p == Path::FeatureBox  ? "feature box"
          : p == Path::ReportBox ? "report box"
                                 : "simulated exchange");
}

class TimedReplies : public ::testing::TestWithParam<Path>, public test::ExchangeBench {
 protected:
  void SetUp() override {
    if (GetParam() == Path::FeatureBox) SelectFeatureBox();
    if (GetParam() == Path::ReportBox) SelectReportBox();
    ConnectTerminal(terminal);
    direct.answer_delay_ms = 0;
  }
  ExchangeContext& Ctx() {
    return GetParam() == Path::SimulatedExchange ? static_cast<ExchangeContext&>(direct) : ctx;
  }
  uint32_t Now() {
    return GetParam() == Path::SimulatedExchange ? direct.clock.TickCount() : loop.TickCount();
  }
  std::u16string Wait(uint32_t slice_ms) {
    return Ctx().PollAnswer(WaitTag{"TEST"}, slice_ms, [this](std::string_view raw) {
      parsed.emplace_back(raw);
      return ParseOutcome{std::u16string(raw.begin(), raw.end()), true};
    });
  }

  sim::ScriptedTerminal terminal;
  sim::TerminalExchange direct{terminal, results, kSadadProvider.company, cp};
  std::vector<std::string> parsed;
};

TEST_P(TimedReplies, AcknowledgementFirstAndTheAnswerAtItsTime) {
  terminal.replies = {{0, "ACK"}, {3000, "ANSWER"}};
  const uint32_t start = Now();
  ASSERT_TRUE(Ctx().SendToPort(1, "REQUEST", 0, 0));
  EXPECT_EQ(Wait(2500), u"ACK");
  EXPECT_LT(TickDiff(Now(), start), 3000u);

  terminal.replies.clear();  // it says nothing to the acknowledgement
  ASSERT_TRUE(Ctx().SendToPort(1, "OK", 0, 0));
  EXPECT_EQ(Wait(10000), u"ANSWER");
  EXPECT_GE(TickDiff(Now(), start), 3000u);
  EXPECT_EQ(terminal.messages, (std::vector<std::string>{"REQUEST", "OK"}));
  EXPECT_EQ(parsed, (std::vector<std::string>{"ACK", "ANSWER"}));
  // Nothing more comes.
  EXPECT_EQ(Wait(5000), u"");
}

INSTANTIATE_TEST_SUITE_P(Paths, TimedReplies,
                         ::testing::Values(Path::FeatureBox, Path::ReportBox,
                                           Path::SimulatedExchange),
                         [](const auto& info) {
                           return std::string(info.param == Path::FeatureBox ? "feature_box"
                                              : info.param == Path::ReportBox
                                                  ? "report_box"
                                                  : "simulated_exchange");
                         });

}  // namespace
}  // namespace qz
