// The exchange steps over the real links: the port transfer through the
// feature-report HID link or a storage path, the answer wait on the virtual
// event loop, cancels and quit requests, the test log.
#include "control/exchange/bridge_exchange.h"

#include <gtest/gtest.h>

#include "control/providers/arian/arian_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "tests/control/exchange_bench.h"

namespace qz {
namespace {

// Records each raw answer the wait gives its parser and returns a set text and consume flag. Tests
// can then see what was parsed and how PollAnswer treats the outcome.
struct ParserSpy {
  std::vector<std::string> seen;
  std::u16string answer = u"parsed";
  bool consume = false;
  // The lambda captures this, so the spy has to outlive every PollAnswer call that uses it.
  AnswerParser Parser() {
    return [this](std::string_view raw) {
      seen.emplace_back(raw);
      return ParseOutcome{answer, consume};
    };
  }
};

class BridgeExchangeTest : public ::testing::Test, public test::ExchangeBench {
 public:
  ParserSpy spy;
};

// ---- SendToPort ----------------------------------------------------------------

TEST_F(BridgeExchangeTest, FeatureBoxGetsThePortHeaderAndChunks) {
  // PortBaud.Set gives one rate per port, so port 2 sends at the second rate, 19200.
  SelectFeatureBox();
  port.PortBaud.Set(9600, 19200, 38400);
  const std::string message(60, 'M');
  hid_state.AnswerComplete = true;
  EXPECT_TRUE(ctx.SendToPort(2, message, 7, 8));
  EXPECT_FALSE(hid_state.AnswerComplete);  // a wait now waits for a new answer
  ASSERT_EQ(box->logic.messages.size(), 1u);
  EXPECT_EQ(box->logic.messages[0].port, 2);
  EXPECT_EQ(box->logic.messages[0].baud, 19200u);
  EXPECT_EQ(box->logic.messages[0].data, message);  // the extra bytes are not sent
  // The 60-byte message is split into chunks of 51 and 9.
  EXPECT_EQ(box->logic.messages[0].chunk_sizes, (std::vector<std::size_t>{51, 9}));
  // The port buffer keeps a zero in slot 0 and the message from slot 1 on.
  EXPECT_EQ(port.MessageBuffer.slot[0], 0);
  EXPECT_EQ(port.MessageBuffer.slot[1], 'M');
}

// arrange prepares the bench, and port and length are passed to SendToPort.
struct DeliveryCase {
  const char* name;
  void (*arrange)(BridgeExchangeTest&);
  uint8_t port;
  std::size_t length;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class Undeliverable : public BridgeExchangeTest,
                      public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(Undeliverable, IsReportedAndSendsNothing) {
  // Each refused send returns false before anything reaches either link. storage.sent is checked
  // only when storage delivery is left on.
  const DeliveryCase& c = GetParam();
  c.arrange(*this);
  EXPECT_FALSE(ctx.SendToPort(c.port, std::string(c.length, 'x'), 0, 0));
  EXPECT_TRUE(box->logic.messages.empty());
  EXPECT_EQ(box->sets, 0);
  if (storage.deliver) {
    EXPECT_TRUE(storage.sent.empty());
  }
}

// Ports 0 and 4 lie outside 1 to 3, and 514 bytes is more than the buffer takes. FeatureMode set
// without an opened interface leaves nothing to write to.
INSTANTIATE_TEST_SUITE_P(
    Cases, Undeliverable,
    ::testing::Values(
        DeliveryCase{"port_0", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); }, 0, 10},
        DeliveryCase{"port_4", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); }, 4, 10},
        DeliveryCase{"too_long_for_the_buffer", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); },
                     1, 514},
        DeliveryCase{"no_box_selected", [](BridgeExchangeTest&) {}, 1, 10},
        DeliveryCase{"feature_link_armed_without_an_interface",
                     [](BridgeExchangeTest& t) { t.selection.FeatureMode = true; }, 1, 10},
        DeliveryCase{"storage_port_outside_1_to_3",
                     [](BridgeExchangeTest& t) { t.SelectStorage(); }, 9, 10},
        DeliveryCase{"storage_without_a_request_file",
                     [](BridgeExchangeTest& t) {
                       t.SelectStorage();
                       t.storage.deliver = false;
                     },
                     1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeExchangeTest, FeatureWriteThatFailsIsReported) {
  // A box whose writes fail makes SendToPort return false.
  SelectFeatureBox();
  box->logic.faults.fail_writes = -1;
  EXPECT_FALSE(ctx.SendToPort(1, "SALE", 0, 0));
}

TEST_F(BridgeExchangeTest, StoragePathCarriesThePortMessage) {
  // On the storage path a nine-byte header comes before the data, so 2 data bytes make 11 in all
  // and 1 makes 10.
  SelectStorage();
  port.PortBaud.Set(9600, 19200, 0);
  ASSERT_TRUE(ctx.SendToPort(2, "AB", 0, 0));
  ASSERT_TRUE(ctx.SendToPort(3, "C", 5, 6));
  port.PortBaud.Set(115200, 115200, 115200);
  const std::string twenty(20, 'z');
  ASSERT_TRUE(ctx.SendToPort(1, twenty, 0, 0));
  ASSERT_EQ(storage.sent.size(), 3u);
  // The rates set for ports 2 and 3 go into the header, and the extra bytes 5 and 6 of the second
  // call show there as well.
  EXPECT_EQ(storage.sent[0], std::string("\x00\x0B\x02\x00\x00\x4B\x00\x00\x00"
                                         "AB",
                                         11));
  EXPECT_EQ(storage.sent[1], std::string("\x00\x0A\x03\x00\x00\x00\x00\x05\x06"
                                         "C",
                                         10));
  // The new rates apply from the next send; the 20 data bytes follow the header unchanged.
  EXPECT_EQ(storage.sent[2], std::string("\x00\x1D\x01\x00\x01\xC2\x00\x00\x00", 9) + twenty);
}

// ---- PollAnswer ------------------------------------------------------------------

TEST_F(BridgeExchangeTest, HidWaitTakesTheCompleteAnswerAndHonoursTheConsumeRequest) {
  // While AnswerComplete holds, each poll passes LongAnswer to the parser and returns its text.
  // The answer stays until the parser asks to consume it; after that LongAnswer is empty and the
  // wait returns nothing.
  SelectFeatureBox();
  hid_state.LongAnswer = "ANSWER";
  hid_state.AnswerComplete = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()),
            u"parsed");  // the same answer again
  spy.consume = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(hid_state.LongAnswer, "");
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");  // nothing left
  EXPECT_EQ(spy.seen, (std::vector<std::string>(3, "ANSWER")));
}

TEST_F(BridgeExchangeTest, EmptyParserTextEndsTheWaitWithoutAnswer) {
  // An empty parsed text ends the wait at once with no answer instead of waiting out the 5000 ms
  // slice, and the parser runs once.
  SelectFeatureBox();
  hid_state.LongAnswer = "PART";
  hid_state.AnswerComplete = true;
  spy.answer.clear();
  const uint32_t start = loop.TickCount();
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 5000, spy.Parser()), u"");
  EXPECT_LT(TickDiff(loop.TickCount(), start), 5000u);
  EXPECT_EQ(spy.seen.size(), 1u);
}

TEST_F(BridgeExchangeTest, HidWaitSleepsUntilSomethingComesInsteadOfSpinning) {
  // With nothing arriving, the wait lasts exactly the 10000 ms slice and blocks on the loop.
  // Timer1 still reads the box at least 9 times, and the parser is never called.
  SelectFeatureBox();  // Timer1 reads the box once a second
  const uint32_t start = loop.TickCount();
  loop.waits = 0;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 10000, spy.Parser()), u"");
  EXPECT_EQ(TickDiff(loop.TickCount(), start), 10000u);
  // One wait for each timer tick and one for the end of the slice.
  EXPECT_LE(loop.waits, 12);
  EXPECT_GE(box->gets, 9);
  EXPECT_TRUE(spy.seen.empty());
}

// A slice of 0 ends before the first poll, even with a reply ready.
TEST_F(BridgeExchangeTest, SliceOfZeroMakesNoPass) {
  SelectStorage();
  storage.replies = {"X"};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 0, spy.Parser()), u"");
  EXPECT_EQ(storage.polls, 0);
}

// A cancel posted at 3000 ms ends the wait with kCancelWaitText after exactly 3000 ms and marks
// the cancelling provider's results done.
TEST_F(BridgeExchangeTest, CancelFromATimerEndsTheWaitWhateverTheProvider) {
  SelectFeatureBox();
  CancelAfter(3000, kSamanProvider.company);  // Saman_Cancel ends Sadad's wait as well
  const uint32_t start = loop.TickCount();
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_EQ(TickDiff(loop.TickCount(), start), 3000u);
  EXPECT_TRUE(results.Of<SamanSlots>().done);
  // The next wait forgets it.
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");
}

// A control that is closed, or whose window its container destroyed, ends the
// waits that run then, as a cancel does; its later calls wait as before. Its
// destruction ends every wait. Other controls' waits go on.
TEST_F(BridgeExchangeTest, ClosingTheControlEndsOnlyTheWaitsRunningThen) {
  // running is built on a copy of deps whose control points at waits, the close state of this
  // control.
  SelectFeatureBox();
  ControlWaits waits;
  BridgeExchangeDeps mine = deps;
  mine.control = &waits;
  BridgeExchange running(mine);
  // The container's Close arrives as a message the wait dispatches.
  vloop.RunInBackgroundAfter(2500, [&] { vloop.Post([&] { waits.EndRunning(); }); });
  const uint32_t start = loop.TickCount();
  EXPECT_EQ(running.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_EQ(TickDiff(loop.TickCount(), start), 2500u);
  // The same call's next wait ends too: the closing came during its call.
  EXPECT_EQ(running.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), kCancelWaitText);

  BridgeExchange next(mine);  // the host's next call
  EXPECT_EQ(next.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");
  BridgeExchange other(deps);  // another control's, while this one closes
  // A close of this control 50 ms in does not reach the wait of an exchange built on plain deps.
  vloop.RunInBackgroundAfter(50, [&] { vloop.Post([&] { waits.EndRunning(); }); });
  EXPECT_EQ(other.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");

  // EndAll ends every wait, including waits of exchanges built after it.
  waits.EndAll();
  BridgeExchange after(mine);
  EXPECT_EQ(after.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), kCancelWaitText);
  EXPECT_TRUE(spy.seen.empty());
}

// A quit posted on the loop ends the wait as a cancel; once a quit is requested, each later wait
// ends at once.
TEST_F(BridgeExchangeTest, QuitRequestEndsTheWaitAsACancel) {
  SelectFeatureBox();
  vloop.RunInBackgroundAfter(2500, [this] { vloop.PostQuit(); });
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_TRUE(loop.QuitRequested());
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);  // at once
}

// When the test log exists, each polled reply adds one line: the company, the raw reply, then its
// bytes in decimal with a dash after each.
TEST_F(BridgeExchangeTest, StorageWaitPollsAndLogsWhenTheTestLogExists) {
  SelectStorage();
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  storage.replies = {std::string("\x02\x30\x03", 3)};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(storage.polls, 1);
  EXPECT_EQ(log.data, std::string("Company=SADAD -Return = \x02\x30\x03"
                                  "Data=2-48-3- \r\n"));
}

// The wait never creates the log, and a failing append still lets the parse go ahead.
TEST_F(BridgeExchangeTest, TestLogThatIsMissingOrFailsNeverStopsTheParse) {
  SelectStorage();
  storage.replies = {"ANS"};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_TRUE(files.Find(kTestLogFileName) == nullptr);  // never created
  files.Add(kTestLogFileName).fail_append = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(spy.seen.size(), 2u);
}

// QZFAILED replies count as no answer: the wait keeps polling, at least 4 times in 5000 ms, until
// the cancel, and never calls the parser.
TEST_F(BridgeExchangeTest, StorageFailureReplyCountsAsNoAnswer) {
  SelectStorage();
  storage.replies = {"QZFAILED"};
  CancelAfter(5000, kSadadProvider.company);
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_GE(storage.polls, 4);
  EXPECT_TRUE(spy.seen.empty());
}

// For Arian's wait tag, PollAnswer sets port.AckSeen before it calls the parser on this reply.
TEST_F(BridgeExchangeTest, ArianWaitSetsTheAcknowledgementBeforeItsParser) {
  SelectStorage();
  storage.replies = {"@@PNA@@"};
  bool seen_before = false;
  ctx.PollAnswer(kArianProvider.Wait(), 100, [&](std::string_view) {
    seen_before = port.AckSeen;
    return ParseOutcome{};
  });
  EXPECT_TRUE(seen_before);
}

// BeginExchange holds one exchange across all controls. The holder's own waits do not count as
// running, while another instance sees WaitRunning and cannot begin. A StopWait set between two
// waits ends the next wait as a cancel. Once the holder ends, another can begin.
TEST_F(BridgeExchangeTest, ExchangeIsHeldOnceAndKeepsAnEarlierCancel) {
  SelectFeatureBox();
  ASSERT_TRUE(ctx.BeginExchange("SADAD"));
  EXPECT_FALSE(ctx.WaitRunning());  // its own exchange does not count
  EXPECT_EQ(ctx.RunningExchange(), "SADAD");
  BridgeExchange other(deps);  // another control instance
  EXPECT_TRUE(other.WaitRunning());
  EXPECT_FALSE(other.BeginExchange("MABNA"));
  EXPECT_EQ(other.RunningExchange(), "SADAD");
  port.StopWait = true;  // a cancel between two waits of the exchange
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  ctx.EndExchange();
  other.EndExchange();  // not held: changes nothing
  EXPECT_EQ(other.RunningExchange(), "");
  EXPECT_TRUE(other.BeginExchange("MABNA"));
  other.EndExchange();
}

}  // namespace
}  // namespace qz
