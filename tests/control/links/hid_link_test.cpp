/*
 * Drives HidLink against simulated HID boxes on a virtual event loop, so that pauses, timer ticks
 * and read counts can be checked exactly. DispatchFrame is fed padded reports directly to pin down
 * the long-answer assembly rules kept in HidLinkState. The feature-report box is opened through
 * OpenHidByVidPid and answers only when the link reads after a write or on a Timer1 tick. The
 * report-model box pushes input reports that reach the link only when the loop's messages are
 * pumped.
 */
#include "control/links/hid_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz {
namespace {

using sim::BoxEncodeChunk;
using sim::BoxEncodeFrame;
using ::testing::ElementsAre;

// Builds n repeatable bytes where byte i is (i*7+salt)&0xFF, so Pattern(3) gives 0, 7, 14 and
// Pattern(3, 3) gives 3, 10, 17.
std::string Pattern(std::size_t n, unsigned salt = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + salt) & 0xFF);
  return s;
}

// Pads a frame with zeros, or cuts it, to exactly kHidReportData bytes, the size of a report as
// DispatchFrame receives it.
std::string Padded(std::string frame) {
  frame.resize(kHidReportData, '\0');
  return frame;
}

// Encodes a long-answer header whose payload is the tag byte followed by the announced total, high
// byte first, so Header(300) carries the tag, then 1, then 44.
std::string Header(uint16_t total, uint8_t tag = 'A') {
  return BoxEncodeFrame(kCmdLongAnswerHeader,
                        std::string{static_cast<char>(tag), static_cast<char>(total >> 8),
                                    static_cast<char>(total & 0xFF)});
}

class HidLinkTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before, and destroyed after, the controller and the link that
  // are handed a reference to it.
  sim::VirtualEventLoop loop;
  HidLinkState state;
  SelectionState selection;
  sim::SimHidController controller{loop};
  // Held by pointer so that a test can destroy the link while messages for it are still queued.
  std::unique_ptr<HidLink> link = std::make_unique<HidLink>(state, selection, loop);
  // FillMessage never writes slot 0 and puts the message bytes from index 1 on, which leaves room
  // for 513 of them.
  std::array<uint8_t, 514> message_buffer{};

  void FillMessage(std::string_view message) {
    // Copies at most 513 bytes and stops at the end of the buffer, so longer messages are cut.
    for (std::size_t i = 0; i < message.size() && i + 1 < message_buffer.size(); ++i)
      message_buffer[i + 1] = static_cast<uint8_t>(message[i]);
  }
};

// ---- DispatchFrame: long answers and the last frame --------------------------

TEST_F(HidLinkTest, HeaderAndTwoChunksAssembleAHundredByteAnswer) {
  // The header announces 100 bytes. The first chunk carries 51 of them and lowers the remaining
  // count to 49.
  const std::string answer = Pattern(100);
  link->DispatchFrame(Padded(Header(100)));
  EXPECT_EQ(state.LongRemaining, 100);
  link->DispatchFrame(Padded(BoxEncodeChunk(0, answer.substr(0, 51))));
  EXPECT_FALSE(state.AnswerComplete);
  EXPECT_EQ(state.LongRemaining, 49);
  link->DispatchFrame(Padded(BoxEncodeChunk(1, answer.substr(51))));
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, answer);
  EXPECT_EQ(state.LongRemaining, 49);  // the last chunk leaves it
  EXPECT_EQ(state.LastCommand, kCmdLongAnswerChunk);
}

TEST_F(HidLinkTest, ChunkWithoutAHeaderCompletesAnEmptyAnswer) {
  // With no header the remaining count is zero, and a chunk then completes the answer at once
  // without appending any of its 30 bytes.
  link->DispatchFrame(Padded(BoxEncodeChunk(0, Pattern(30))));
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, "");
  EXPECT_TRUE(state.LastDataReady);
}

TEST_F(HidLinkTest, RepeatedLastChunkAppendsAgainAndCompletesAgain) {
  const std::string answer = Pattern(60);
  link->DispatchFrame(Padded(Header(60)));
  link->DispatchFrame(Padded(BoxEncodeChunk(0, answer.substr(0, 51))));
  link->DispatchFrame(Padded(BoxEncodeChunk(1, answer.substr(51))));
  state.AnswerComplete = false;  // as a new port transfer would
  // The repeated last chunk's 9 bytes (60 - 51) are appended again, even though all 60 announced
  // bytes were already received.
  link->DispatchFrame(Padded(BoxEncodeChunk(1, answer.substr(51))));
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, answer + answer.substr(51));
}

TEST_F(HidLinkTest, HeaderStartsANewAnswerAndClearsCompletion) {
  link->DispatchFrame(Padded(Header(10)));
  link->DispatchFrame(Padded(BoxEncodeChunk(0, Pattern(10))));
  ASSERT_TRUE(state.AnswerComplete);
  // A second header empties the assembled answer and takes the new total.
  link->DispatchFrame(Padded(Header(80)));
  EXPECT_EQ(state.LongAnswer, "");
  EXPECT_FALSE(state.AnswerComplete);  // no half-assembled answer is taken as complete
  EXPECT_EQ(state.LongRemaining, 80);
}

TEST_F(HidLinkTest, LongAnswerStopsGrowingAtItsCap) {
  link->DispatchFrame(Padded(Header(51)));
  const std::string chunk = Padded(BoxEncodeChunk(0, Pattern(51)));
  // 1400 chunks of 51 bytes offer 71400 bytes. The answer must stop at kMaxLongAnswer and still be
  // marked complete.
  for (int k = 0; k < 1400; ++k) link->DispatchFrame(chunk);  // 71400 bytes offered
  EXPECT_EQ(state.LongAnswer.size(), kMaxLongAnswer);
  EXPECT_TRUE(state.AnswerComplete);
}

TEST_F(HidLinkTest, ShortChunksGiveOnlyTheBytesTheyHold) {
  link->DispatchFrame(Padded(Header(120)));
  link->DispatchFrame(Padded(BoxEncodeChunk(0, "abc")));  // claims 51, holds 3
  EXPECT_EQ(state.LongAnswer, "abc");
  // The remaining count drops by the 51 bytes the chunk claims, not by the 3 it holds: 120 - 51 =
  // 69.
  EXPECT_EQ(state.LongRemaining, 69);
  link->DispatchFrame(Padded(BoxEncodeFrame(kCmdLongAnswerChunk, "")));  // not even a number
  EXPECT_EQ(state.LongAnswer, "abc");
  // A chunk frame with an empty payload appends nothing, yet it still lowers the count by 51, from
  // 69 to 18.
  EXPECT_EQ(state.LongRemaining, 18);
  // With 18 left, chunk 2 appends its three bytes and completes the answer.
  link->DispatchFrame(Padded(BoxEncodeChunk(2, "xyz")));
  EXPECT_EQ(state.LongAnswer, "abcxyz");
  EXPECT_TRUE(state.AnswerComplete);
}

TEST_F(HidLinkTest, HeaderWithoutItsLengthBytesExpectsNothing) {
  // These stale values must be cleared by a header that lacks its two length bytes: the count
  // falls to zero and the old answer is emptied.
  state.LongRemaining = 500;
  state.LongAnswer = "old";
  link->DispatchFrame(Padded(BoxEncodeFrame(kCmdLongAnswerHeader, "A")));
  EXPECT_EQ(state.LongRemaining, 0);
  EXPECT_EQ(state.LongAnswer, "");
}

TEST_F(HidLinkTest, FrameThatFailsItsCheckChangesNothing) {
  std::string frame = BoxEncodeFrame(kCmdInformation, "hello");
  // Flips the lowest bit of one encoded byte so that the frame fails its check.
  frame[11] = static_cast<char>(frame[11] ^ 1);
  // Keeps only the first 30 bytes of a longer frame, so the frame ends in the middle of its
  // payload.
  std::string cut = BoxEncodeFrame(kCmdInformation, Pattern(40)).substr(0, 30);
  // Besides the two broken frames, an empty report and 64-byte reports of all 0x00 or all 0xFF
  // must each leave LastDataReady, FrameArrived and LastCommand at their defaults.
  for (const std::string& bad : {Padded(frame), Padded(cut), std::string(), std::string(64, '\0'),
                                 std::string(64, '\xFF')}) {
    link->DispatchFrame(bad);
    EXPECT_FALSE(state.LastDataReady);
    EXPECT_FALSE(state.FrameArrived);
    EXPECT_EQ(state.LastCommand, 0);
  }
}

TEST_F(HidLinkTest, FrameEndingInAZeroByteDecodesLikeAnyOther) {
  std::string frame;
  std::string payload;
  // Tries the two-byte payloads 0 to 4095 in turn, low byte first, until the encoded frame's final
  // byte is zero. The ASSERT below fails the test if no payload gives one.
  for (int v = 0; v < 4096; ++v) {
    payload = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    frame = BoxEncodeFrame(kCmdInformation, payload);
    if (frame.back() == '\0') break;
  }
  ASSERT_EQ(frame.back(), '\0');
  // Once padded, the frame's trailing zero runs straight into the padding zeros, so the frame's
  // end cannot be found by trimming zeros.
  link->DispatchFrame(Padded(frame));
  EXPECT_EQ(state.LastCommand, kCmdInformation);
  EXPECT_EQ(state.LastPayload, payload);
}

TEST_F(HidLinkTest, BytesAfterTheFrameAreIgnored) {
  std::string report = BoxEncodeFrame(kCmdSerialNumber, "123456");
  // Fills the rest of the report with 0x77 rather than zeros, so the payload must come out as
  // exactly the six bytes sent.
  report += std::string(kHidReportData - report.size(), '\x77');
  link->DispatchFrame(report);
  EXPECT_EQ(state.LastPayload, "123456");
}

TEST_F(HidLinkTest, LastDataIsHandedOutOnce) {
  // Payload bytes 1, 2 and 255 are handed out as the text -1-2-255, with each byte written as a
  // dash followed by its decimal value.
  link->DispatchFrame(Padded(BoxEncodeFrame('j', std::string("\x01\x02\xFF", 3))));
  int32_t cmd = -7;
  std::u16string text = u"as passed";
  EXPECT_TRUE(link->R_Last_Data(cmd, text));
  EXPECT_EQ(cmd, 'j');
  EXPECT_EQ(text, u"-1-2-255");
  cmd = -7;
  text = u"as passed";
  // The second call finds nothing ready. It returns false and leaves both outputs as they were
  // passed.
  EXPECT_FALSE(link->R_Last_Data(cmd, text));
  EXPECT_EQ(cmd, -7);
  EXPECT_EQ(text, u"as passed");
}

TEST_F(HidLinkTest, LastDataWithAnEmptyPayloadIsAnEmptyText) {
  // An empty payload still counts as data: the command comes back and the text is emptied.
  link->DispatchFrame(Padded(BoxEncodeFrame('f', "")));
  int32_t cmd = 0;
  std::u16string text = u"x";
  EXPECT_TRUE(link->R_Last_Data(cmd, text));
  EXPECT_EQ(cmd, 'f');
  EXPECT_EQ(text, u"");
}

// ---- The feature-report box ----------------------------------------------------

class FeatureLinkTest : public HidLinkTest {
 protected:
  // The plug is seen only after the loop pumps its messages. The box is then opened as entry 1,
  // which arms the link.
  void SetUp() override {
    controller.Plug(box);
    loop.PumpMessages();
    ASSERT_TRUE(link->OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId, controller));
  }
  std::shared_ptr<sim::SimFeatureBox> box = std::make_shared<sim::SimFeatureBox>(loop);
};

TEST_F(FeatureLinkTest, OpeningAsTheFirstEntryArmsTheLinkAndStartsTheTimer) {
  EXPECT_TRUE(selection.FeatureMode);
  EXPECT_TRUE(selection.HidSelected);
  EXPECT_TRUE(link->Timer1().Running());
  // Entry 1 starts Timer1 with a 1000 ms interval, which is the rate the default timer case counts
  // reads by.
  EXPECT_EQ(link->Timer1().Interval(), 1000u);
  EXPECT_NE(link->FeatureHandle(), nullptr);
}

TEST_F(FeatureLinkTest, OpeningAsAnotherEntryLeavesTheLinkDisarmed) {
  // Cleared first so the test can see that opening as entry 2 does not set it again.
  selection.HidSelected = false;
  EXPECT_TRUE(link->OpenHidByVidPid(2, kFeatureBoxVendorId, kFeatureBoxProductId, controller));
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_FALSE(selection.HidSelected);
  EXPECT_FALSE(link->Timer1().Running());
  EXPECT_NE(link->FeatureHandle(), nullptr);
}

TEST_F(FeatureLinkTest, NoMatchingInterfaceDisarmsButKeepsTheOldHandle) {
  HidHandle* old = link->FeatureHandle();
  // No plugged box has this vendor and product, so the call fails and the link is disarmed, yet
  // the handle from SetUp stays in place.
  EXPECT_FALSE(link->OpenHidByVidPid(1, 0x1234, 0x5678, controller));
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_FALSE(link->Timer1().Running());
  EXPECT_EQ(link->FeatureHandle(), old);
}

TEST_F(FeatureLinkTest, PortMessageOf120BytesGoesOutAsAHeaderAndChunksOf51And51And18) {
  // 120 bytes go out as chunks of 51, 51 and 18 after one header frame, which makes four frames in
  // all.
  const std::string message = Pattern(120, 3);
  FillMessage(message);
  EXPECT_TRUE(link->SendChunked(120, 2, 115200, message_buffer));

  auto headers = box->logic.FramesWith(kCmdPortHeader);
  ASSERT_EQ(headers.size(), 1u);
  // The six header bytes are compared as a whole, so any change in their layout shows up here.
  EXPECT_EQ(headers[0].payload, std::string("\x00\x78\x02\x01\xC2\x00", 6));
  ASSERT_EQ(box->logic.messages.size(), 1u);
  const sim::PortMessage& m = box->logic.messages[0];
  EXPECT_EQ(m.length, 120);
  EXPECT_EQ(m.port, 2);
  EXPECT_EQ(m.baud, 115200u);
  EXPECT_THAT(m.chunk_sizes, ElementsAre(51, 51, 18));
  EXPECT_TRUE(m.numbered_in_order);
  EXPECT_EQ(m.data, message);
  // Every frame as the control builds it: its seed, reserved fields and flags 0.
  for (const auto& r : box->logic.received) {
    ASSERT_TRUE(r.frame);
    EXPECT_EQ(r.frame->seed, kLinkSeed);
    EXPECT_EQ(r.frame->reserved1 | r.frame->reserved2 | r.frame->reserved3 | r.frame->flags, 0);
  }
  // A read 10 ms after every write, 50 ms after every frame.
  EXPECT_THAT(loop.Sleeps(), ElementsAre(10, 50, 10, 50, 10, 50, 10, 50));
  // Four frames were written, so there were four gets.
  EXPECT_EQ(box->gets, 4);
  EXPECT_TRUE(state.FrameArrived);
}

struct LengthCase {
  const char* name;
  int32_t length;
  uint16_t announced;
  std::vector<std::size_t> chunks;
};
// Lets gtest print the case by its name wherever a parameter appears in a failure.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class PortMessageLengths : public FeatureLinkTest,
                           public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PortMessageLengths, HeaderAnnouncesWhatTheChunksCarry) {
  const LengthCase& c = GetParam();
  // Fills all 513 message slots so that any announced length can be checked against the same
  // pattern.
  FillMessage(Pattern(513));
  link->SendChunked(c.length, 1, 9600, message_buffer);
  auto headers = box->logic.FramesWith(kCmdPortHeader);
  ASSERT_EQ(headers.size(), 1u);
  // Rebuilds the announced length from the first two header payload bytes, high byte first.
  EXPECT_EQ(static_cast<uint8_t>(headers[0].payload[0]) * 256 +
                static_cast<uint8_t>(headers[0].payload[1]),
            c.announced);
  ASSERT_EQ(box->logic.messages.size(), 1u);
  EXPECT_EQ(box->logic.messages[0].chunk_sizes, c.chunks);
  EXPECT_EQ(box->logic.messages[0].data, Pattern(513).substr(0, c.announced));
}

// Zero and negative lengths announce nothing and send no chunks. A length of 52 needs a second
// chunk of one byte. A length of 600 is cut to the 513 bytes the buffer holds, sent as ten chunks
// of 51 and one of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortMessageLengths,
    ::testing::Values(
        LengthCase{"empty", 0, 0, {}}, LengthCase{"negative", -4, 0, {}},
        LengthCase{"one_chunk", 51, 51, {51}}, LengthCase{"one_more", 52, 52, {51, 1}},
        LengthCase{"beyond_the_buffer", 600, 513, {51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeatureLinkTest, AnswerIsPickedUpByTheReadsAfterWritesAndByTimerTicks) {
  const std::string answer = Pattern(120, 9);
  // The box answers the port message with 120 bytes, which the expectations below show it hands
  // out as a header and then three chunks, one per read.
  box->logic.terminal = [&](const sim::PortMessage&) { return sim::TerminalReplies{{0, answer}}; };
  FillMessage("PAY 1000");
  // Eight bytes fit in one chunk, so the message is a header and one chunk: two writes, each
  // followed by a read.
  link->SendChunked(8, 1, 115200, message_buffer);
  // The read after the last chunk found the long-answer header.
  EXPECT_EQ(state.LastCommand, kCmdLongAnswerHeader);
  EXPECT_EQ(state.LongRemaining, 120);
  EXPECT_FALSE(state.AnswerComplete);
  EXPECT_TRUE(loop.WaitUntil([&] { return state.AnswerComplete; }, 10000));
  EXPECT_EQ(state.LongAnswer, answer);
  EXPECT_EQ(box->get_times.size(), 5u);  // two writes, three ticks
  // get_times[2] is the first timer read, and the last read comes two 1000 ms intervals after it.
  EXPECT_EQ(box->get_times.back() - box->get_times[2], 2000u);
}

struct FeatureFaultCase {
  const char* name;
  sim::HidBoxFaults faults;
  std::size_t answer_length;
  bool complete;
  // The answer assembled, as offsets into the box's answer (pairs of from, count).
  std::vector<std::pair<std::size_t, std::size_t>> slices;
  bool frames_arrive;
};
void PrintTo(const FeatureFaultCase& c, std::ostream* os) { *os << c.name; }

class FeatureBoxFaults : public FeatureLinkTest,
                         public ::testing::WithParamInterface<FeatureFaultCase> {};

TEST_P(FeatureBoxFaults, LinkCopesWithTheBox) {
  const FeatureFaultCase& c = GetParam();
  const std::string answer = Pattern(c.answer_length, 5);
  box->logic.faults = c.faults;
  box->logic.terminal = [&](const sim::PortMessage&) { return sim::TerminalReplies{{0, answer}}; };
  FillMessage("SALE");
  link->SendChunked(4, 1, 9600, message_buffer);
  // Ten virtual seconds cover the 4000 ms delay case and leave enough 1000 ms ticks to fetch every
  // chunk.
  loop.RunFor(10000);

  EXPECT_EQ(state.AnswerComplete, c.complete);
  std::string expected;
  // Joins the expected slices of the box's answer in order. An empty list means nothing was
  // assembled.
  for (auto [from, count] : c.slices) expected += answer.substr(from, count);
  EXPECT_EQ(state.LongAnswer, expected);
  EXPECT_EQ(state.FrameArrived, c.frames_arrive);
}

// Builds a fault set from a lambda without captures, which converts to the function pointer taken
// here, so each case can set one field inline.
sim::HidBoxFaults Faults(void (*set)(sim::HidBoxFaults&)) {
  sim::HidBoxFaults f;
  set(f);
  return f;
}

// missing_chunk drops chunk 1, so only bytes 0 to 50 and the last 18 arrive and the answer stays
// incomplete. repeated_last_chunk appends the last 18 bytes twice. When chunk 0 repeats, the
// expected slices show chunk 1 cut to the 18 bytes the announced count still allows. Failed gets
// let no frame arrive, while with failed sets the timer reads still bring frames in.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatureBoxFaults,
    ::testing::Values(
        FeatureFaultCase{"none", {}, 120, true, {{0, 120}}, true},
        FeatureFaultCase{
            "delayed", Faults([](auto& f) { f.delay_ms = 4000; }), 100, true, {{0, 100}}, true},
        FeatureFaultCase{
            "bad_crc", Faults([](auto& f) { f.bad_crc = true; }), 100, false, {}, true},
        FeatureFaultCase{
            "short_frames", Faults([](auto& f) { f.cut_to = 20; }), 100, false, {}, true},
        FeatureFaultCase{"split", Faults([](auto& f) { f.split = true; }), 100, false, {}, true},
        FeatureFaultCase{"missing_chunk",
                         Faults([](auto& f) { f.drop_chunk = 1; }),
                         120,
                         false,
                         {{0, 51}, {102, 18}},
                         true},
        FeatureFaultCase{"repeated_last_chunk",
                         Faults([](auto& f) { f.repeat_chunk = 2; }),
                         120,
                         true,
                         {{0, 120}, {102, 18}},
                         true},
        FeatureFaultCase{"repeated_middle_chunk",
                         Faults([](auto& f) { f.repeat_chunk = 0; }),
                         120,
                         true,
                         {{0, 51}, {0, 51}, {51, 18}, {102, 18}},
                         true},
        FeatureFaultCase{
            "failed_gets", Faults([](auto& f) { f.fail_gets = -1; }), 100, false, {}, false},
        FeatureFaultCase{
            "failed_sets", Faults([](auto& f) { f.fail_writes = -1; }), 100, false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeatureLinkTest, FailedSetIsNotFollowedByARead) {
  // Makes only the first write fail. The second send below goes through and is read once.
  box->logic.faults.fail_writes = 1;
  EXPECT_FALSE(link->SendBridgeCommand(kCmdInformation, ""));
  EXPECT_EQ(box->gets, 0);
  // The failed set still gets its 10 ms pause, but no read follows it.
  EXPECT_THAT(loop.Sleeps(), ElementsAre(10));
  EXPECT_TRUE(link->SendBridgeCommand(kCmdInformation, ""));
  EXPECT_EQ(box->gets, 1);
  EXPECT_EQ(state.LastCommand, kCmdInformation);
  EXPECT_EQ(state.LastPayload, box->logic.information);
}

TEST_F(FeatureLinkTest, UnpluggedBoxIsDroppedSilently) {
  // The unplug takes effect only once the loop pumps.
  controller.Unplug(box);
  loop.PumpMessages();
  FillMessage("SALE");
  EXPECT_FALSE(link->SendChunked(4, 1, 9600, message_buffer));
  loop.RunFor(5000);
  EXPECT_FALSE(state.FrameArrived);
  EXPECT_FALSE(state.LastDataReady);
  // The box received nothing, not even the header frame.
  EXPECT_TRUE(box->logic.received.empty());
}

TEST_F(FeatureLinkTest, OversizedPayloadSendsNothing) {
  // A 53-byte payload is refused as a bridge command and a 65-byte frame as a raw write, and
  // neither reaches the box.
  EXPECT_FALSE(link->SendBridgeCommand(kCmdDataChunk, Pattern(53)));
  EXPECT_FALSE(link->WriteHidFrame(std::string(65, 'x')));
  EXPECT_EQ(box->sets, 0);
}

struct IntervalCase {
  const char* name;
  int32_t interval;
  int gets_in_ten_seconds;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class TimerIntervals : public FeatureLinkTest,
                       public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(TimerIntervals, TimerPollsOnceATick) {
  // Ten virtual seconds give 10 reads at 1000 ms and 40 at 250 ms. Zero or negative intervals stop
  // the timer.
  link->Check_Interval(GetParam().interval);
  loop.RunFor(10000);
  EXPECT_EQ(box->gets, GetParam().gets_in_ten_seconds);
  EXPECT_EQ(state.FrameArrived, GetParam().gets_in_ten_seconds > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerIntervals,
                         ::testing::Values(IntervalCase{"default", 1000, 10},
                                           IntervalCase{"quarter_second", 250, 40},
                                           IntervalCase{"zero_stops", 0, 0},
                                           IntervalCase{"negative_stops", -5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeatureLinkTest, StoppedTimerStaysStoppedWhenTheLinkIsArmedAgain) {
  // Stops the timer first. Reopening as entry 1 below must not restart it.
  link->Check_Interval(0);
  ASSERT_TRUE(link->OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId, controller));
  loop.RunFor(5000);
  EXPECT_EQ(box->gets, 0);
  // A 500 ms interval over 5000 ms gives 10 reads.
  link->Check_Interval(500);
  loop.RunFor(5000);
  EXPECT_EQ(box->gets, 10);
}

TEST_F(HidLinkTest, TimerDoesNotRunUntilTheLinkIsArmed) {
  // The box is plugged in but never opened, so the link stays unarmed and nothing polls it.
  auto box = std::make_shared<sim::SimFeatureBox>(loop);
  controller.Plug(box);
  loop.RunFor(5000);
  EXPECT_FALSE(link->Timer1().Running());
  EXPECT_EQ(box->gets, 0);
}

// ---- The report-model box ---------------------------------------------------------

class ReportLinkTest : public HidLinkTest {
 protected:
  // CheckOut, HookDataHandler and CurrentHidDevice together let SendBridgeCommand write to this
  // box. Later tests show that a write is refused without the handler or without a current device.
  void SetUp() override {
    controller.Plug(box);
    loop.PumpMessages();
    ASSERT_TRUE(box->CheckOut());
    link->HookDataHandler(*box);
    selection.CurrentHidDevice = box;
  }
  std::shared_ptr<sim::SimReportBox> box = std::make_shared<sim::SimReportBox>(loop);
};

TEST_F(ReportLinkTest, QueriesAreAnsweredThroughInputReports) {
  // The greeting reaches the box at once, with no pumping needed.
  link->SendBridgeCommand(kCmdGreeting, "");
  EXPECT_EQ(box->logic.greetings, 1);
  link->SendBridgeCommand(kCmdSerialNumber, "");
  EXPECT_FALSE(state.LastDataReady);  // not before the UI thread pumps
  // Running the loop for 100 ms dispatches the queued answer.
  loop.RunFor(100);
  EXPECT_EQ(state.LastCommand, kCmdSerialNumber);
  EXPECT_EQ(state.LastPayload, box->logic.serial_number);
  EXPECT_TRUE(state.FrameArrived);
  EXPECT_TRUE(loop.Sleeps().empty());  // a write that succeeds does not pause
}

struct WriteCase {
  const char* name;
  int failures;
  std::size_t writes;
  bool delivered;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class OutputWrites : public ReportLinkTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(OutputWrites, FailedWritesAreTriedFiveTimes100MsApart) {
  const WriteCase& c = GetParam();
  // A value of -1 makes every write fail, as the five_failures case shows.
  box->logic.faults.fail_writes = c.failures;
  EXPECT_EQ(link->SendBridgeCommand(kCmdInformation, ""), c.delivered);
  ASSERT_EQ(box->write_times.size(), c.writes);
  for (std::size_t k = 1; k < c.writes; ++k)
    EXPECT_EQ(box->write_times[k] - box->write_times[k - 1], 100u);
  // A delivered write pauses after each failed try only. A write that is never delivered pauses
  // after all five tries, the last one included.
  const std::size_t pauses = c.delivered ? c.writes - 1 : c.writes;
  EXPECT_EQ(loop.Sleeps(), std::vector<uint32_t>(pauses, kWriteRetryPauseMs));
  loop.RunFor(100);
  // Another 100 ms lets the answer, if there is one, be dispatched.
  EXPECT_EQ(state.LastDataReady, c.delivered);
}

// Two failures mean three writes and four failures mean five. A value of -1 uses up all five
// tries.
INSTANTIATE_TEST_SUITE_P(Cases, OutputWrites,
                         ::testing::Values(WriteCase{"first_try", 0, 1, true},
                                           WriteCase{"third_try", 2, 3, true},
                                           WriteCase{"fifth_try", 4, 5, true},
                                           WriteCase{"five_failures", -1, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReportFaultCase {
  const char* name;
  sim::HidBoxFaults faults;
  bool answered_by_100ms;
  bool answered_by_1s;
};

void PrintTo(const ReportFaultCase& c, std::ostream* os) { *os << c.name; }

class ReportBoxFaults : public ReportLinkTest,
                        public ::testing::WithParamInterface<ReportFaultCase> {};

TEST_P(ReportBoxFaults, InformationQueryAnswer) {
  const ReportFaultCase& c = GetParam();
  box->logic.faults = c.faults;
  link->SendBridgeCommand(kCmdInformation, "");
  // The delayed case answers after 500 ms, so it is missed at 100 ms and seen by the one-second
  // mark.
  loop.RunFor(100);
  EXPECT_EQ(state.LastDataReady, c.answered_by_100ms);
  loop.RunFor(900);
  EXPECT_EQ(state.LastDataReady, c.answered_by_1s);
  EXPECT_EQ(state.FrameArrived, c.answered_by_1s);  // broken frames change nothing
  if (c.answered_by_1s) {
    EXPECT_EQ(state.LastPayload, box->logic.information);
  }
}

// Bad checks, cut frames and split frames are never answered within the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBoxFaults,
    ::testing::Values(
        ReportFaultCase{"none", {}, true, true},
        ReportFaultCase{"delayed", Faults([](auto& f) { f.delay_ms = 500; }), false, true},
        ReportFaultCase{"bad_crc", Faults([](auto& f) { f.bad_crc = true; }), false, false},
        ReportFaultCase{"short_frames", Faults([](auto& f) { f.cut_to = 12; }), false, false},
        ReportFaultCase{"split", Faults([](auto& f) { f.split = true; }), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportLinkTest, NothingIsWrittenToADeviceWithoutTheDataHandler) {
  // Once the handler is removed, the send fails without writing or pausing.
  box->SetDataHandler(nullptr);
  EXPECT_FALSE(link->SendBridgeCommand(kCmdInformation, ""));
  EXPECT_TRUE(box->write_times.empty());
  EXPECT_TRUE(loop.Sleeps().empty());
}

TEST_F(ReportLinkTest, NothingIsWrittenWhenNoDeviceIsCurrent) {
  selection.CurrentHidDevice.reset();
  link->SendBridgeCommand(kCmdInformation, "");
  EXPECT_TRUE(box->write_times.empty());
}

TEST_F(ReportLinkTest, ReportFollowsTheDevicesOutputLength) {
  // The written report follows the device's output length: an output length of 80 gives 79 bytes
  // on the wire.
  box->output_length = 80;
  link->SendBridgeCommand(kCmdInformation, "");
  ASSERT_EQ(box->logic.received.size(), 1u);
  EXPECT_TRUE(box->logic.received[0].frame);
  EXPECT_EQ(box->logic.received[0].wire.size(), 79u);
  EXPECT_EQ(box->malformed_reports, 0);
}

TEST_F(ReportLinkTest, ReportsArrivingDuringABlockingPauseAreDispatchedInOrder) {
  const std::string answer = Pattern(140, 1);
  // Reports are timed at 10, 15, 20 and 25 ms, each 5 ms after the one before.
  uint32_t at = 5;
  for (const std::string& r : box->logic.LongAnswerReports(answer))
    box->SendInputReport(r, at += 5);
  // The blocking sleep lets the box deliver all four reports, but they wait as loop messages until
  // the pump.
  loop.Sleep(100);
  EXPECT_EQ(box->input_reports_delivered, 4);
  EXPECT_EQ(loop.PendingMessages(), 4u);
  EXPECT_FALSE(state.FrameArrived);
  loop.PumpMessages();
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, answer);
}

TEST_F(ReportLinkTest, ShortReportsAreReadOnlyAsFarAsTheyGo) {
  const std::string frame = BoxEncodeFrame(kCmdInformation, "info");
  box->SendInputReport(frame, 0, /*exact=*/true);
  loop.RunFor(10);
  EXPECT_EQ(state.LastPayload, "info");
  // Resets the state so the next checks see only the effect of the broken reports.
  state = HidLinkState{};
  // A frame one byte short, an empty report and 200 bytes of 0x11 must each fail to produce a
  // frame.
  box->SendInputReport(frame.substr(0, frame.size() - 1), 0, /*exact=*/true);
  box->SendInputReport("", 0, /*exact=*/true);
  box->SendInputReport(std::string(200, '\x11'), 0, /*exact=*/true);
  loop.RunFor(10);
  EXPECT_FALSE(state.FrameArrived);
}

TEST_F(ReportLinkTest, UnpluggedBoxStopsDeliveringAndTakesNoWrites) {
  // The report is due at 50 ms, but the unplug cuts it off before it can arrive.
  box->SendInputReport(BoxEncodeFrame(kCmdInformation, "late"), 50);
  controller.Unplug(box);
  loop.RunFor(100);
  EXPECT_FALSE(state.FrameArrived);
  link->SendBridgeCommand(kCmdInformation, "");
  // The unplugged device refuses all five tries, and each one is followed by a 100 ms pause.
  EXPECT_THAT(loop.Sleeps(), ElementsAre(100, 100, 100, 100, 100));
}

TEST_F(ReportLinkTest, ReportsQueuedForALinkThatIsGoneAreDropped) {
  box->SendInputReport(BoxEncodeFrame(kCmdInformation, "late"), 0);
  // After 10 ms the report waits as one queued message.
  loop.Sleep(10);
  ASSERT_EQ(loop.PendingMessages(), 1u);
  // Destroys the link before the pump, so its queued report must be dropped without touching the
  // state.
  link.reset();
  loop.PumpMessages();
  EXPECT_FALSE(state.FrameArrived);
}

TEST_F(HidLinkTest, ReportsHandedOverByRealThreadsArriveInOrder) {
  // 1020 bytes make a header and twenty chunks of 51.
  const std::string answer = Pattern(51 * 20, 2);
  sim::BridgeBoxLogic box;
  std::vector<std::string> reports = box.LongAnswerReports(answer);
  // A real thread hands the reports straight to HidDataHandler, outside the event loop.
  std::thread reader([&] {
    for (std::string& r : reports) {
      std::string padded = Padded(r);
      link->HidDataHandler(0, std::span<const uint8_t>(
                                  reinterpret_cast<const uint8_t*>(padded.data()), padded.size()));
    }
  });
  reader.join();
  EXPECT_FALSE(state.FrameArrived);  // nothing touched off the UI thread
  loop.PumpMessages();
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, answer);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// A report-model box whose answers come from a worker thread of its own, as
// under a real event loop.
TEST(ThreadedReportBox, AnswersReachTheLinkOnlyThroughTheUiThreadsPump) {
  sim::VirtualEventLoop loop;
  sim::ThreadScheduler device_thread;
  HidLinkState state;
  SelectionState selection;
  HidLink link(state, selection, loop);
  // The box is driven by its own worker scheduler, not by the UI loop.
  auto box = std::make_shared<sim::SimReportBox>(device_thread);
  ASSERT_TRUE(box->CheckOut());
  link.HookDataHandler(*box);
  selection.CurrentHidDevice = box;

  link.SendBridgeCommand(kCmdSerialNumber, "");
  const std::string answer = Pattern(300, 4);
  // 300 bytes give a header and six chunks, five of 51 and one of 45. Together with the
  // serial-number answer, that makes eight input reports.
  for (const std::string& r : box->logic.LongAnswerReports(answer)) box->SendInputReport(r);
  device_thread.Drain();
  EXPECT_EQ(box->input_reports_delivered, 8);
  EXPECT_FALSE(state.FrameArrived);
  loop.PumpMessages();
  EXPECT_TRUE(state.AnswerComplete);
  EXPECT_EQ(state.LongAnswer, answer);
  // The last frame dispatched was a long-answer chunk, so that is the command R_Last_Data hands
  // out.
  int32_t cmd = 0;
  std::u16string text;
  ASSERT_TRUE(link.R_Last_Data(cmd, text));
  EXPECT_EQ(cmd, kCmdLongAnswerChunk);
}

}  // namespace
}  // namespace qz
