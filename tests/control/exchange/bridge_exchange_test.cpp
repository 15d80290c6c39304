// The exchange steps over the real links: the port transfer through the
// feature-report HID link or a storage path, the answer wait on the virtual
// event loop, cancels and quit requests, the test log; and Sadad purchases
// end to end to the simulated terminal of both models, through the simulated
// feature-report box and through a report-model box (whose port messages go
// by the storage path and whose answers come back as input reports).
#include "control/exchange/bridge_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include "control/links/port_transfer.h"
#include "control/providers/common/code_table.h"
#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/fixed_local_clock.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;

// Counts the waits that reach the loop, so a test can tell a wait that
// sleeps from one that spins.
class CountingLoop : public EventLoop {
 public:
  explicit CountingLoop(sim::VirtualEventLoop& inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  bool WaitAndDispatch(uint32_t timeout_ms) override {
    ++waits;
    return inner_.WaitAndDispatch(timeout_ms);
  }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Post(Task task) override { inner_.Post(std::move(task)); }
  std::unique_ptr<Timer> CreateTimer(Task on_tick) override { return inner_.CreateTimer(std::move(on_tick)); }
  bool QuitRequested() const override { return inner_.QuitRequested(); }
  int waits = 0;

 private:
  sim::VirtualEventLoop& inner_;
};

// A storage path that records the port messages and hands out scripted
// replies, one poll cycle (four poll delays) each.
class FakeStorage : public StorageChannel {
 public:
  explicit FakeStorage(EventLoop& loop) : loop_(loop) {}
  bool SendPortMessage(std::string_view port_message) override {
    if (!selected) return false;
    sent.emplace_back(port_message);
    if (on_message) return on_message(port_message);
    return deliver;
  }
  std::string PollReply() override {
    ++polls;
    loop_.WaitUntil([] { return false; }, 1200);
    if (!selected || replies.empty()) return {};
    std::string r = replies.front();
    if (replies.size() > 1) replies.erase(replies.begin());
    return r;
  }
  bool selected = false;  // a storage box is selected
  bool deliver = true;    // its request file takes the message
  // The box behind the request file; when set, it decides the delivery.
  std::function<bool(std::string_view)> on_message;
  std::vector<std::string> sent;
  std::vector<std::string> replies;
  int polls = 0;

 private:
  EventLoop& loop_;
};

struct ParserSpy {
  std::vector<std::string> seen;
  std::u16string answer = u"parsed";
  bool consume = false;
  AnswerParser Parser() {
    return [this](std::string_view raw) {
      seen.emplace_back(raw);
      return ParseOutcome{answer, consume};
    };
  }
};

class BridgeExchangeTest : public ::testing::Test {
 public:
  BridgeExchangeTest() { port.StopWait = true; }

  // Selects the feature-report box as list entry 1.
  void SelectFeatureBox() {
    controller.Plug(box);
    vloop.PumpMessages();
    ASSERT_TRUE(link->OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId, controller));
    selection.DeviceReady = true;
  }
  // Selects a report-model box as the device discovery does: checked out and
  // its data handler hooked, so input reports reach the link on the UI
  // thread. Its port messages take the storage path, to the request file of
  // the box's own storage side.
  void SelectReportBox() {
    controller.Plug(report_box);
    vloop.PumpMessages();
    ASSERT_TRUE(report_box->CheckOut());
    link->HookDataHandler(*report_box);
    selection.CurrentHidDevice = report_box;
    selection.HidSelected = true;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
    storage.selected = true;
    storage.on_message = [this](std::string_view m) { return report_box->TakeStoragePortMessage(m); };
  }
  // A storage box is selected: answers come from its reply.
  void SelectStorage() {
    storage.selected = true;
    selection.HidSelected = false;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
  }
  void CancelAfter(uint32_t ms, int company = 10) {
    cancel_timer = loop.CreateTimer([this, company] {
      cancel_timer->SetEnabled(false);
      CancelProvider(results, company, port.StopWait);
    });
    cancel_timer->SetInterval(ms);
    cancel_timer->SetEnabled(true);
  }

  sim::VirtualEventLoop vloop;
  CountingLoop loop{vloop};
  PortState port;
  SelectionState selection;
  HidLinkState hid_state;
  ProviderResults results;
  sim::SimHidController controller{loop};
  std::shared_ptr<sim::SimFeatureBox> box = std::make_shared<sim::SimFeatureBox>(vloop);
  std::shared_ptr<sim::SimReportBox> report_box = std::make_shared<sim::SimReportBox>(vloop);
  std::unique_ptr<HidLink> link = std::make_unique<HidLink>(hid_state, selection, loop);
  FakeStorage storage{loop};
  sim::IconvCodePage cp{"CP1256"};
  sim::FixedLocalClock clock;
  sim::FakeHostFiles files;
  BridgeExchangeDeps deps{port, selection, hid_state, link.get(), &storage, loop, cp, clock, &files};
  BridgeExchange ctx{deps};
  std::unique_ptr<Timer> cancel_timer;
  ParserSpy spy;
};

// ---- SendToPort ----------------------------------------------------------------

TEST_F(BridgeExchangeTest, FeatureBoxGetsThePortHeaderAndChunks) {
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
  EXPECT_EQ(box->logic.messages[0].chunk_sizes, (std::vector<std::size_t>{51, 9}));
  EXPECT_EQ(port.MessageBuffer.slot[0], 0);
  EXPECT_EQ(port.MessageBuffer.slot[1], 'M');
}

struct DeliveryCase {
  const char* name;
  void (*arrange)(BridgeExchangeTest&);
  uint8_t port;
  std::size_t length;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class Undeliverable : public BridgeExchangeTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(Undeliverable, IsReportedAndSendsNothing) {
  const DeliveryCase& c = GetParam();
  c.arrange(*this);
  EXPECT_FALSE(ctx.SendToPort(c.port, std::string(c.length, 'x'), 0, 0));
  EXPECT_TRUE(box->logic.messages.empty());
  EXPECT_EQ(box->sets, 0);
  if (storage.deliver) EXPECT_TRUE(storage.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Undeliverable,
    ::testing::Values(
        DeliveryCase{"port_0", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); }, 0, 10},
        DeliveryCase{"port_4", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); }, 4, 10},
        DeliveryCase{"too_long_for_the_buffer", [](BridgeExchangeTest& t) { t.SelectFeatureBox(); }, 1, 514},
        DeliveryCase{"no_box_selected", [](BridgeExchangeTest&) {}, 1, 10},
        DeliveryCase{"feature_link_armed_without_an_interface",
                     [](BridgeExchangeTest& t) { t.selection.FeatureMode = true; }, 1, 10},
        DeliveryCase{"storage_port_outside_1_to_3", [](BridgeExchangeTest& t) { t.SelectStorage(); }, 9, 10},
        DeliveryCase{"storage_without_a_request_file",
                     [](BridgeExchangeTest& t) {
                       t.SelectStorage();
                       t.storage.deliver = false;
                     },
                     1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeExchangeTest, FeatureWriteThatFailsIsReported) {
  SelectFeatureBox();
  box->logic.faults.fail_writes = -1;
  EXPECT_FALSE(ctx.SendToPort(1, "SALE", 0, 0));
}

TEST_F(BridgeExchangeTest, StoragePathCarriesThePortMessage) {
  SelectStorage();
  port.PortBaud.Set(9600, 19200, 0);
  ASSERT_TRUE(ctx.SendToPort(2, "AB", 0, 0));
  ASSERT_TRUE(ctx.SendToPort(3, "C", 5, 6));
  port.PortBaud.Set(115200, 115200, 115200);
  const std::string twenty(20, 'z');
  ASSERT_TRUE(ctx.SendToPort(1, twenty, 0, 0));
  ASSERT_EQ(storage.sent.size(), 3u);
  EXPECT_EQ(storage.sent[0], std::string("\x00\x0B\x02\x00\x00\x4B\x00\x00\x00" "AB", 11));
  EXPECT_EQ(storage.sent[1], std::string("\x00\x0A\x03\x00\x00\x00\x00\x05\x06" "C", 10));
  EXPECT_EQ(storage.sent[2], std::string("\x00\x1D\x01\x00\x01\xC2\x00\x00\x00", 9) + twenty);
}

// ---- PollAnswer ------------------------------------------------------------------

TEST_F(BridgeExchangeTest, HidWaitTakesTheCompleteAnswerAndHonoursTheConsumeRequest) {
  SelectFeatureBox();
  hid_state.LongAnswer = "ANSWER";
  hid_state.AnswerComplete = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");  // the same answer again
  spy.consume = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(hid_state.LongAnswer, "");
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");  // nothing left
  EXPECT_EQ(spy.seen, (std::vector<std::string>(3, "ANSWER")));
}

TEST_F(BridgeExchangeTest, EmptyParserTextEndsTheWaitWithoutAnswer) {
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

TEST_F(BridgeExchangeTest, SliceOfZeroMakesNoPass) {
  SelectStorage();
  storage.replies = {"X"};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 0, spy.Parser()), u"");
  EXPECT_EQ(storage.polls, 0);
}

TEST_F(BridgeExchangeTest, CancelFromATimerEndsTheWaitWhateverTheProvider) {
  SelectFeatureBox();
  CancelAfter(3000, 3);  // Saman_Cancel ends Sadad's wait as well
  const uint32_t start = loop.TickCount();
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_EQ(TickDiff(loop.TickCount(), start), 3000u);
  EXPECT_TRUE(results.saman.done);
  // The next wait forgets it.
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"");
}

TEST_F(BridgeExchangeTest, QuitRequestEndsTheWaitAsACancel) {
  SelectFeatureBox();
  vloop.RunInBackgroundAfter(2500, [this] { vloop.PostQuit(); });
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_TRUE(loop.QuitRequested());
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);  // at once
}

TEST_F(BridgeExchangeTest, StorageWaitPollsAndLogsWhenTheTestLogExists) {
  SelectStorage();
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  storage.replies = {std::string("\x02\x30\x03", 3)};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(storage.polls, 1);
  EXPECT_EQ(log.data, std::string("Company=SADAD -Return = \x02\x30\x03" "Data=2-48-3- \r\n"));
}

TEST_F(BridgeExchangeTest, TestLogThatIsMissingOrFailsNeverStopsTheParse) {
  SelectStorage();
  storage.replies = {"ANS"};
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_TRUE(files.Find(kTestLogFileName) == nullptr);  // never created
  files.Add(kTestLogFileName).fail_append = true;
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 100, spy.Parser()), u"parsed");
  EXPECT_EQ(spy.seen.size(), 2u);
}

TEST_F(BridgeExchangeTest, StorageFailureReplyCountsAsNoAnswer) {
  SelectStorage();
  storage.replies = {"QZFAILED"};
  CancelAfter(5000);
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  EXPECT_GE(storage.polls, 4);
  EXPECT_TRUE(spy.seen.empty());
}

TEST_F(BridgeExchangeTest, ArianWaitSetsTheAcknowledgementBeforeItsParser) {
  SelectStorage();
  storage.replies = {"@@PNA@@"};
  bool seen_before = false;
  ctx.PollAnswer(CompanyOf(Company::Arian).Wait(), 100, [&](std::string_view) {
    seen_before = port.AckSeen;
    return ParseOutcome{};
  });
  EXPECT_TRUE(seen_before);
}

TEST_F(BridgeExchangeTest, ExchangeIsHeldOnceAndKeepsAnEarlierCancel) {
  SelectFeatureBox();
  ASSERT_TRUE(ctx.BeginExchange());
  BridgeExchange other(deps);  // another control instance
  EXPECT_FALSE(other.BeginExchange());
  port.StopWait = true;  // a cancel between two waits of the exchange
  EXPECT_EQ(ctx.PollAnswer(WaitTag{"SADAD"}, 60000, spy.Parser()), kCancelWaitText);
  ctx.EndExchange();
  other.EndExchange();  // not held: changes nothing
  EXPECT_TRUE(other.BeginExchange());
  other.EndExchange();
}

// ---- Sadad end to end through both HID box models -------------------------------

enum class BoxKind { Feature, Report };
void PrintTo(BoxKind k, std::ostream* os) { *os << (k == BoxKind::Feature ? "feature box" : "report box"); }

class SadadEndToEnd : public BridgeExchangeTest,
                      public ::testing::WithParamInterface<std::tuple<BoxKind, int>> {
 protected:
  void SetUp() override {
    results.settings.SadadPosType = Model();
    if (Feature()) {
      SelectFeatureBox();
    } else {
      SelectReportBox();
    }
    logic().terminal = [this](const sim::PortMessage& m) -> std::optional<std::string> {
      std::string answer = terminal.Receive(m.data);
      if (answer.empty()) return std::nullopt;
      return answer;
    };
    logic().faults.delay_ms = 2000;  // the terminal's time with the bank
    // An answer that is lost ends the purchase as a cancel (and fails the
    // case) ten virtual minutes on, rather than hanging it.
    watchdog = loop.CreateTimer([this] {
      watchdog->SetEnabled(false);
      CancelProvider(results, 10, port.StopWait);
    });
    watchdog->SetInterval(600000);
    watchdog->SetEnabled(true);
  }
  static bool Feature() { return std::get<0>(GetParam()) == BoxKind::Feature; }
  static int Model() { return std::get<1>(GetParam()); }
  sim::BridgeBoxLogic& logic() { return Feature() ? box->logic : report_box->logic; }

  bool Buy(int32_t amount = 1500, int16_t factor = 7, int16_t port_no = 1) {
    return SadadPurchase(ctx, port.MessageBuffer, results, SadadBuyArgs(amount, factor, 1, port_no), true);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::vector<Kind> Exchange() {
    if (Model() == 1) return {Kind::Status, Kind::Type1Purchase};
    return {Kind::Type2Purchase};
  }
  std::u16string ResultMethod(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
    return SadadResultMethod(ctx, results, params);
  }

  sim::SimSadadTerminal terminal{Model()};
  std::unique_ptr<Timer> watchdog;
};

TEST_P(SadadEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  ASSERT_EQ(logic().messages.size(), Exchange().size());
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(logic().messages.back().baud, 115200u);
  // A report-model box never gets port data as reports.
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : Exchange().size());
  if (!Feature()) {
    EXPECT_GE(report_box->input_reports_delivered, 7);  // header and six chunks
  }
  EXPECT_EQ(terminal.seen().back().amount, "1500");
  if (Model() == 2) {
    EXPECT_EQ(terminal.seen().back().persian_date, "14030512");
  }
  EXPECT_EQ(results.sadad.last_text, kSadadSuccessText);
  EXPECT_EQ(port.WaitDepth, 0);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSadadSuccessText);
  // The fields as the terminal sent them, padding included.
  const auto& sent = terminal.sent_fields();
  auto as_text = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  EXPECT_EQ(out[0], u"00");
  EXPECT_EQ(out[1], u"0000000001500");
  EXPECT_EQ(out[2], as_text(sent[2]));
  EXPECT_EQ(out[3], as_text(sent[3]));
  EXPECT_EQ(out[5], as_text(sent[7]));   // RRN
  EXPECT_EQ(out[7], u"8/2/2024");
  EXPECT_EQ(out[8], u"10:20:30 AM");
  EXPECT_EQ(out[9], as_text(sent[10]));  // Merchant_ID
  EXPECT_EQ(out[10], as_text(sent[9]));  // Terminal_ID
  EXPECT_NE(out[2].find(u"6037991234567890"), std::u16string::npos);
}

TEST_P(SadadEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::SadadFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 11> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي کافي نيست51");
  EXPECT_EQ(out[0], u"-1");
}

TEST_P(SadadEndToEnd, WaitWithoutAnswerEndsWithACancelFromATimer) {
  terminal.fault = sim::SadadFault::Garbage;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.sadad.last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  // The bytes that are no answer stay there: the loop sleeps until something
  // comes rather than parsing them again every slice (model 1's are 1 ms).
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 11> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(SadadEndToEnd, CancelDuringTheFirstWaitEndsTheExchange) {
  terminal.fault = sim::SadadFault::NoAck;
  logic().faults.delay_ms = 100000;
  CancelAfter(700);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.sadad.last_text, kCancelWaitText);
  // Model 1 is cancelled in its acknowledgement wait: no purchase request.
  EXPECT_EQ(Kinds().size(), 1u);
}

TEST_P(SadadEndToEnd, SecondPurchaseDuringAWaitIsRefused) {
  std::optional<bool> nested;
  std::unique_ptr<Timer> t = loop.CreateTimer([&] {
    if (nested) return;
    nested = Buy(99, 1, 1);
  });
  t->SetInterval(1500);
  t->SetEnabled(true);
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(Kinds(), Exchange());  // nothing of the second one went out
  EXPECT_EQ(results.sadad.last_text, kSadadSuccessText);
}

TEST_P(SadadEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(1500, 7, 0));
  EXPECT_FALSE(Buy(1500, 7, 4));
  results.settings.SadadPosType = 3;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

TEST_P(SadadEndToEnd, NoBoxSelectedReturnsFalse) {
  selection.FeatureMode = false;
  selection.HidSelected = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

// With the feature link disarmed (a report-model box, or a feature-report
// box that is not list entry 1) and no storage box to write to, the request
// has no way out: it goes neither as feature nor as output reports.
TEST_P(SadadEndToEnd, NoStoragePathWithoutTheFeatureLinkReturnsFalse) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(box->sets, 0);
  EXPECT_EQ(port.WaitDepth, 0);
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

}  // namespace
}  // namespace qz
