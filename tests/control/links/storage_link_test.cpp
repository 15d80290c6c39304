/*
 * Drives the storage link on a bridge bench that has simulated storage boxes, a message loop, and
 * shared selection and link state. Commands go out as frames appended to the selected box's
 * request file, or, when feature mode is on, as one 64-byte feature report. Replies are read as
 * records from the reply file on the selected box's volume. Poll delays advance the loop's clock,
 * not real time, so each test can measure waits exactly through TickCount. Most tests work on box
 * E, selected as index 1, so its byte count sits in BytesWritten[1].
 */
#include "control/links/storage_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "tests/control/bridge_bench.h"
#include "tests/sim/scripted_terminal.h"

namespace qz {
namespace {

using sim::StorageReplyRecord;

class StorageLinkTest : public ::testing::Test, public test::BridgeBench {
 protected:
  sim::SimStorageBox& box = AddStorageBox('E');
  // Index 1 picks which BytesWritten entry the link updates, and it is used as the slave in
  // frames.
  void SetUp() override { SelectStorage(box, 1); }
  sim::FakeHostFile& RequestFile() { return *files.Find(box.RequestPath()); }
};

// ---- Sending ---------------------------------------------------------------------

TEST_F(StorageLinkTest, CommandGoesOutAsOneFrameTheBoxCanRead) {
  // The selected index becomes the frame's slave address and the index of the byte counter.
  selection.SelectedIndex = 3;
  ASSERT_EQ(storage.SendCommand(kFunSerialNumber, u"0"), 1);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].slave, 3);
  EXPECT_EQ(box.requests[0].seed, 0x11);
  EXPECT_EQ(box.requests[0].function, kFunSerialNumber);
  EXPECT_EQ(box.requests[0].payload, "0");
  EXPECT_EQ(box.bad_frames, 0);
  // The file was emptied before the frame went in: it holds one frame.
  EXPECT_EQ(RequestFile().data.size(), 8u);
  EXPECT_EQ(RequestFile().truncates, 1);
  EXPECT_EQ(link_state.BytesWritten[3], 8);
  // The seed was drawn below 255.
  EXPECT_EQ(random.bounds, std::vector<uint32_t>{kFileSeedLimit});
}

TEST_F(StorageLinkTest, CallerTextEntersTheFrameThroughTheCodePage) {
  // UTF-16 text is turned into single bytes through the code page before it is framed.
  ASSERT_EQ(storage.SendCommand(kFunPortData, u"\u0633\u0644\u0627\u0645"), 1);  // "salam"
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0], "\xD3\xE1\xC7\xE3");  // Windows-1256
}

TEST_F(StorageLinkTest, NothingIsSentWithoutASelectedBox) {
  // An empty device name means no box is selected, so nothing is sent.
  selection.SelectedDeviceName.clear();
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  EXPECT_TRUE(box.requests.empty());
  EXPECT_EQ(RequestFile().appends, 0);
}

TEST_F(StorageLinkTest, MissingRequestFileCountsAsNotSent) {
  files.Remove(box.RequestPath());
  // The send returns 0, but the counter still goes up by the 8-byte frame.
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  // The frame was counted all the same, and nothing was created.
  EXPECT_EQ(link_state.BytesWritten[1], 8);
  EXPECT_EQ(files.Find(box.RequestPath()), nullptr);
}

TEST_F(StorageLinkTest, FailingAppendIsNotSent) {
  RequestFile().fail_append = true;
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  EXPECT_TRUE(box.requests.empty());
}

TEST_F(StorageLinkTest, FileThatCannotBeEmptiedStopsTakingFramesAt505Bytes) {
  RequestFile().fail_truncate = true;
  // 93 payload bytes + 7 frame bytes make frames of 100 bytes.
  const std::string data(93, 'x');  // frames of 100 bytes
  int sent = 0;
  // The file cannot be emptied, so each frame is appended after the ones before it. A frame is
  // accepted only while the file holds less than 505 bytes.
  for (int i = 0; i < 7; ++i) sent += storage.SendCommandBytes(kFunPortData, data);
  EXPECT_EQ(sent, 6);  // 0, 100, ..., 500 go in; 600 is over the limit
  EXPECT_EQ(RequestFile().data.size(), 600u);
  EXPECT_EQ(link_state.BytesWritten[1], 600);
  // The box read the frames back to back.
  EXPECT_EQ(box.requests.size(), 1u + 2 + 3 + 4 + 5 + 6);
}

TEST_F(StorageLinkTest, ResetEmptiesTheFileAndItsCount) {
  RequestFile().data = "left over";
  link_state.BytesWritten[1] = 77;
  // A reset empties the request file and sets the box's byte count back to zero.
  storage.ResetRequestFile();
  EXPECT_EQ(RequestFile().data, "");
  EXPECT_EQ(link_state.BytesWritten[1], 0);

  // A file that cannot be emptied keeps its count.
  link_state.BytesWritten[1] = 77;
  RequestFile().fail_truncate = true;
  storage.ResetRequestFile();
  EXPECT_EQ(link_state.BytesWritten[1], 77);

  // No file: nothing to empty, the count goes back to 0.
  files.Remove(box.RequestPath());
  storage.ResetRequestFile();
  EXPECT_EQ(link_state.BytesWritten[1], 0);
}

TEST_F(StorageLinkTest, SelectedIndexOutsideTheCountersSendsNothing) {
  // Both 129 and -1 fall outside the BytesWritten counters, so nothing goes out.
  selection.SelectedIndex = 129;
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  selection.SelectedIndex = -1;
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  EXPECT_TRUE(box.requests.empty());
}

// ---- The feature-report form ---------------------------------------------------------

class StorageFeatureTest : public StorageLinkTest {
 protected:
  // The feature box runs on the bench's loop, so its pauses advance the same clock.
  std::shared_ptr<sim::SimFeatureBox> feature = std::make_shared<sim::SimFeatureBox>(loop);
  void SetUp() override {
    StorageLinkTest::SetUp();
    hid.SetFeatureHandle(feature->OpenHandle());
    // With a feature handle set and FeatureMode on, SendCommand sends a feature report instead of
    // writing the request file.
    selection.FeatureMode = true;
  }
};

TEST_F(StorageFeatureTest, ArmedLinkSendsTheDataAsARawReportAndReadsOneBack) {
  feature->QueueAnswer({sim::BoxEncodeFrame(kCmdInformation, "ANSWER")});
  const uint32_t before = loop.TickCount();
  // Each UTF-16 unit gives only its low byte, so U+0143 becomes 0x43, 'C'. The report is padded
  // with zeros to 64 bytes.
  ASSERT_EQ(storage.SendCommand(kFunVolumeCommand, u"AB\u0143"), 1);
  ASSERT_EQ(feature->logic.received.size(), 1u);
  const std::string& wire = feature->logic.received[0].wire;
  ASSERT_EQ(wire.size(), 64u);
  EXPECT_EQ(wire.substr(0, 4), std::string("AB\x43\0", 4));  // low bytes; zeros after
  EXPECT_EQ(wire.find_first_not_of('\0', 3), std::string::npos);
  // After the set, the link waits kFeatureReadPauseMs on the loop and then does one get, whose
  // payload lands in LastPayload.
  EXPECT_EQ(TickDiff(loop.TickCount(), before), kFeatureReadPauseMs);
  EXPECT_EQ(feature->gets, 1);
  EXPECT_EQ(hid_state.LastPayload, "ANSWER");
  // Nothing went to the storage box.
  EXPECT_TRUE(box.requests.empty());
}

TEST_F(StorageFeatureTest, ArmedLinkSendsAtMostOneReportOf64Bytes) {
  // 100 characters are cut to the 64 that fit in one report.
  ASSERT_EQ(storage.SendCommand(kFunVolumeCommand, std::u16string(100, u'Q')), 1);
  ASSERT_EQ(feature->sets, 1);
  EXPECT_EQ(feature->logic.received[0].wire, std::string(64, 'Q'));
}

TEST_F(StorageFeatureTest, FailedSetIsNotSent) {
  // A value of -1 makes every write fail, so no read follows. A null handle fails the same way.
  feature->logic.faults.fail_writes = -1;
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
  EXPECT_EQ(feature->gets, 0);
  hid.SetFeatureHandle(nullptr);
  EXPECT_EQ(storage.SendCommand(kFunInformation, u"0"), 0);
}

// ---- Receiving -----------------------------------------------------------------------

TEST_F(StorageLinkTest, ThreeValidRecordsLeaveTheThirdOnesData) {
  // Every valid record is parsed, and only the last one's data stays. ReplyFileText keeps the
  // whole file.
  box.WriteReply(1, {{kFunPortData, "first"}, {kFunPortData, "second"}, {kFunPoll, "third"}});
  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.LastReplyText, u"third");
  EXPECT_EQ(link_state.ReplyFileText, box.ReplyBytes());
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StorageLinkTest, InvalidRecordsAreSkipped) {
  box.WriteReply(1, {{kFunPoll, "good"}, StorageReplyRecord{kFunPoll, "bad", false}});
  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.LastReplyText, u"good");
}

TEST_F(StorageLinkTest, RecordsAllInvalidWaitOnePollDelayAndGiveNothing) {
  box.WriteReply(
      1, {StorageReplyRecord{kFunPoll, "one", false}, StorageReplyRecord{kFunPoll, "two", false}});
  const uint32_t before = loop.TickCount();
  // When no record is valid, ReceiveReply fails after one 300 ms poll delay and leaves the last
  // reply empty.
  EXPECT_FALSE(storage.ReceiveReply());
  EXPECT_EQ(TickDiff(loop.TickCount(), before), 300u);
  EXPECT_EQ(link_state.LastReplyText, u"");

  // The same from a box that answers a poll so: the cycle takes five delays.
  box.faults.no_valid_record = true;
  const uint32_t poll = loop.TickCount();
  EXPECT_EQ(storage.PollVolumeReply(0), "");
  // A poll cycle that finds no valid record measures 900 ms on the loop, and the box reads only
  // the one poll request.
  EXPECT_EQ(TickDiff(loop.TickCount(), poll), 900u);
  EXPECT_EQ(box.requests.size(), 1u);
}

TEST_F(StorageLinkTest, OutdatedBoxLeavesItsTextForTheArianTerminalAndNoReply) {
  // An outdated box turns the reply into text for the terminal, even when the records would be
  // valid.
  box.faults.outdated = true;
  box.WriteReply(1, {{kFunPoll, "would be valid"}});
  EXPECT_FALSE(storage.ReceiveReply());
  EXPECT_EQ(arian_last_text, kOutdatedBoxText);
  EXPECT_EQ(link_state.LastReplyText, u"");
}

TEST_F(StorageLinkTest, ReplyIsReadFromCluster3OnwardWhateverTheFatSays) {
  // The FAT chain is broken on purpose: the reply is read as contiguous clusters from cluster 3.
  // The 9000 bytes span three 4096-byte clusters.
  box.faults.bogus_chain = true;
  std::string big(9000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  box.WriteReply(1, {{kFunPoll, big}});  // three clusters of 4 KiB
  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.ReplyFileText, box.ReplyBytes());
  EXPECT_EQ(link_state.LastReplyText.size(), big.size());
}

TEST_F(StorageLinkTest, HugeSizeIsClippedToOneMebibyte) {
  // The directory size is huge, so the read stops at kMaxReplyBytes. The records at the start
  // still parse.
  box.faults.huge_size = true;
  box.WriteReply(1, {{kFunPoll, "fits"}});
  ASSERT_TRUE(storage.ReceiveReply());  // the records at the start still count
  EXPECT_EQ(link_state.ReplyFileText.size(), kMaxReplyBytes);
  EXPECT_EQ(link_state.LastReplyText, u"fits");
}

TEST_F(StorageLinkTest, HugeSizeOnASmallVolumeStopsAtItsEnd) {
  sim::SimStorageBox& small = AddStorageBox('F', "QZ_TAL_LIX1", 40);
  SelectStorage(small, 1);
  small.faults.huge_size = true;
  small.WriteReply(1, {{kFunPoll, "small"}});
  ASSERT_TRUE(storage.ReceiveReply());
  // A 40-cluster volume ends at cluster 41, so reading from cluster 3 gives 39 clusters of 4096
  // bytes.
  EXPECT_EQ(link_state.ReplyFileText.size(), (40u - 1) * 4096);  // clusters 3 to 41
  EXPECT_EQ(link_state.LastReplyText, u"small");
}

TEST_F(StorageLinkTest, VolumeThatEndsBeforeItsBootSectorSaysGivesWhatItHolds) {
  box.faults.huge_size = true;
  box.WriteReply(1, {{kFunPoll, "cut"}});
  // The device holds only the first 60 sectors of what the volume claims.
  sim::FakeDevice* d = platform.Device(box.DevicePath());
  // The device is cut to 60 sectors of 512 bytes, which is less than the boot sector claims.
  d->data.resize(60 * 512);
  d->geometry.Cylinders = 60;
  ASSERT_TRUE(storage.ReceiveReply());
  // The data area starts at sector 12, so 48 sectors can be read.
  EXPECT_EQ(link_state.ReplyFileText.size(), (60u - 12) * 512);  // data starts at sector 12
  EXPECT_EQ(link_state.LastReplyText, u"cut");
}

TEST_F(StorageLinkTest, UnchangedReplyIsPassedOnAgain) {
  // The box writes the same reply again, and each poll still passes it on.
  box.faults.unchanged_reply = true;
  box.WriteReply(1, {{kFunPoll, "same"}});
  EXPECT_EQ(storage.PollVolumeReply(0), "same");
  EXPECT_EQ(storage.PollVolumeReply(0), "same");
  EXPECT_EQ(box.requests.size(), 2u);  // both polls were read by the box
}

TEST_F(StorageLinkTest, VolumeGoneGivesNoReply) {
  box.WriteReply(1, {{kFunPoll, "old"}});
  // The volume disappears once a request arrives, so the poll gets no reply. Later reads and sends
  // fail too.
  box.faults.vanish_on_request = true;
  EXPECT_EQ(storage.PollVolumeReply(0), "");
  EXPECT_FALSE(box.Plugged());
  EXPECT_FALSE(storage.ReadReplyFile(0));
  EXPECT_EQ(storage.SendCommand(kFunPoll, u"0"), 0);  // its request file went with it
}

TEST_F(StorageLinkTest, ReplyIsReadOnlyFromTheSelectedBoxsVolume) {
  box.WriteReply(1, {{kFunPoll, "from E"}});
  sim::SimStorageBox& other = AddStorageBox('G', "QZ_TAL_LIX1");
  other.WriteReply(1, {{kFunPoll, "from G"}});
  // A space where the '1' should be makes this label fail the box check, so its volume is never
  // read.
  sim::SimStorageBox& stranger = AddStorageBox('H', "QZ_TAL_LIX ");  // not a box's label
  stranger.WriteReply(1, {{kFunPoll, "from H"}});

  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.LastReplyText, u"from E");
  SelectStorage(other, 2);
  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.LastReplyText, u"from G");
  SelectStorage(stranger, 3);
  EXPECT_FALSE(storage.ReceiveReply());
  // With no drive selected, no volume matches.
  selection.SelectedDrive.clear();  // nothing selected: no volume matches
  EXPECT_FALSE(storage.ReceiveReply());
}

TEST(StorageLinkVolumes, PollReadsStayQuietOnAVolumeThatDoesNotMount) {
  // Volumes that cannot be mounted, each with a function that adds it to the platform as drive D.
  const struct {
    const char* what;
    void (*add)(sim::FakeDiskPlatform&, char);
  } cases[] = {
      {"FAT claiming 1024-byte sectors", &test::AddBadVolume},
      {"exFAT", &test::AddExFatVolume},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::BridgeBench bench;
    sim::SimStorageBox& box = bench.AddStorageBox('E');
    bench.SelectStorage(box, 1);
    c.add(bench.platform, 'D');
    box.WriteReply(1, {{kFunPoll, "fine"}});

    // Polling gives QZFAILED and shows no prompt even though drive D cannot be mounted.
    EXPECT_EQ(bench.storage.PollVolumeReply(0), "QZFAILED");  // no port data waited
    EXPECT_TRUE(bench.prompt.shown.empty());
    // A device search mounts loudly: the volume's one box, and the box
    // behind it is listed all the same.
    bench.discovery.SearchDevices();
    ASSERT_EQ(bench.prompt.shown.size(), 1u);
    EXPECT_EQ(bench.prompt.shown[0].caption, "Error");
    EXPECT_EQ(bench.prompt.shown[0].text,
              "Bad parameters for calculating logical drive information from Boot Sector");
    // The list holds only E's entry; drive D gives the one error prompt and no entry.
    EXPECT_EQ(bench.Entries(), (std::vector<std::u16string>{u"E:\\QZ_TAL_LIX 1"}));
    // And the poll after it is quiet again.
    box.WriteReply(1, {{kFunPoll, "again"}});
    bench.storage.PollVolumeReply(0);
    EXPECT_EQ(bench.prompt.shown.size(), 1u);
  }
}

TEST_F(StorageLinkTest, ReplyReadWaitsWhileASearchRuns) {
  box.WriteReply(1, {{kFunPoll, "later"}});
  // While a device search is running, reading the reply file is refused.
  selection.SearchIdle = false;
  EXPECT_FALSE(storage.ReadReplyFile(0));
  selection.SearchIdle = true;
  EXPECT_TRUE(storage.ReadReplyFile(0));
}

TEST_F(StorageLinkTest, ListsMadeAnewAreUsedAndMissingOnesReadNothing) {
  box.WriteReply(1, {{kFunPoll, "new lists"}});
  // The link has to use these replacement list objects, not the ones it was built with.
  devices = std::make_shared<TDeviceList>(disk);  // as a control's initialisation does
  drives = std::make_shared<TDriveList>();
  ASSERT_TRUE(storage.ReceiveReply());
  EXPECT_EQ(link_state.LastReplyText, u"new lists");
  // Without a drive list, reads fail, and a search finds no devices but still marks itself idle.
  drives.reset();
  EXPECT_FALSE(storage.ReadReplyFile(0));
  discovery.SearchDevices();
  EXPECT_EQ(selection.DeviceCount, 0);
  EXPECT_TRUE(selection.SearchIdle);
}

// ---- Waiting and polling -----------------------------------------------------------------

TEST_F(StorageLinkTest, PollDelayWaitsOnTheLoopAndDispatchesOnTheWay) {
  int ran = 0;
  // Both tasks fall inside the 300 ms delay, so the wait must dispatch them on the way.
  loop.PostAfter(120, [&] { ++ran; });
  loop.PostAfter(250, [&] { ++ran; });
  const uint32_t before = loop.TickCount();
  const uint64_t pumps = loop.Dispatches();
  storage.WaitPollDelay();
  EXPECT_EQ(TickDiff(loop.TickCount(), before), 300u);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(loop.Dispatches() - pumps, 2u);
  // The wait pumps the loop instead of sleeping.
  EXPECT_TRUE(loop.Sleeps().empty());  // it never blocks
}

TEST_F(StorageLinkTest, PollCycleCarriesTheTerminalsAnswer) {
  // This terminal answers each message at once with delay 0.
  box.terminal = [](const std::string& message) -> sim::TerminalReplies {
    return {{0, "answer to " + message}};
  };
  ASSERT_EQ(storage.SendCommandBytes(kFunPortData, "PAY"), 1);
  const uint32_t before = loop.TickCount();
  EXPECT_EQ(storage.PollVolumeReply(0), "answer to PAY");
  // One poll cycle here takes 600 ms on the loop, which is two 300 ms delays.
  EXPECT_EQ(TickDiff(loop.TickCount(), before), 600u);
  ASSERT_EQ(box.requests.size(), 2u);
  EXPECT_EQ(box.requests[1].function, kFunPoll);
  // A poll request carries a single zero byte as its payload.
  EXPECT_EQ(box.requests[1].payload, std::string(1, '\0'));
  // Nothing more waiting: the box says so.
  EXPECT_EQ(storage.PollVolumeReply(0), "QZFAILED");
}

TEST_F(StorageLinkTest, PollsHandOutTheTerminalsRepliesOnceSentInTheOrderTheyCame) {
  // The terminal acknowledges at once and answers two seconds on.
  sim::ScriptedTerminal terminal;
  terminal.replies = {{0, "ACK"}, {2000, "ANSWER"}};
  box.Connect(terminal);
  // A port message for port 1: its 16-bit length 0x0C is 12, or the 9-byte header + "PAY".
  const std::string pay(
      "\x00\x0C\x01\x00\x01\xC2\x00\x00\x00"
      "PAY",
      12);
  ASSERT_EQ(storage.SendCommandBytes(kFunPortData, pay), 1);
  EXPECT_EQ(storage.PollVolumeReply(0), "ACK");
  // The answer is due 2000 ms later, so this poll finds nothing yet.
  EXPECT_EQ(storage.PollVolumeReply(0), "QZFAILED");  // the answer is not sent yet
  // A second message on the way does not drop the answer: the polls after
  // both were sent have the new acknowledgement, then the answer, each whole.
  terminal.replies = {{0, "ACK2"}};
  const std::string ok(
      "\x00\x0B\x01\x00\x01\xC2\x00\x00\x00"
      "OK",
      11);
  ASSERT_EQ(storage.SendCommandBytes(kFunPortData, ok), 1);
  // Advancing the loop lets the terminal's queued replies come due before the next polls.
  loop.RunFor(1000);
  EXPECT_EQ(storage.PollVolumeReply(0), "ACK2");
  EXPECT_EQ(storage.PollVolumeReply(0), "ANSWER");
  EXPECT_EQ(storage.PollVolumeReply(0), "QZFAILED");
  EXPECT_EQ(terminal.messages, (std::vector<std::string>{"PAY", "OK"}));
  // A message that is no port message does not reach the terminal.
  ASSERT_EQ(storage.SendCommandBytes(kFunPortData, "PAY"), 1);
  EXPECT_EQ(terminal.messages.size(), 2u);
}

TEST_F(StorageLinkTest, ReplyAttemptsOfZeroReadNothing) {
  box.WriteReply(1, {{kFunPoll, "x"}});
  // With zero reply attempts, ReceiveReply reads nothing even though a valid reply is waiting.
  link_state.ReplyAttempts = 0;
  EXPECT_FALSE(storage.ReceiveReply());
}

TEST(StorageBoxLabel, OnlyTheTwoLabelsExactly) {
  struct Case {
    const char* label;
    bool box;
  };
  // Only two labels count, matched exactly: case matters, and so does the trailing space or its
  // absence, and so does the length.
  const Case cases[] = {{"QZRT_x_USB ", true},   {"QZ_TAL_LIX1", true},
                        {"qzrt_x_usb ", false},  {"QZRT_X_USB ", false},
                        {"QZRT_x_USB", false},   {"QZ_TAL_LIX ", false},
                        {"QZ_TAL_LIX1 ", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsStorageBoxLabel(c.label), c.box) << '"' << c.label << '"';
}

}  // namespace
}  // namespace qz
