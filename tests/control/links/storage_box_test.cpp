// The simulated storage box against the control's codec and the host's FAT
// tools: both must read its volume and its frames the same way.
#include "tests/sim/storage_box.h"

#include <gtest/gtest.h>

#include <string>

#include "control/links/frame_codec.h"
#include "tests/sim/host_tools.h"
#include "tests/sim/scripted_random.h"

namespace qz {
namespace {

// Every test gets a new clock, disk platform and host file set. On these sits box E, whose volume
// label is QZ_TAL_LIX1.
class StorageBoxTest : public ::testing::Test {
 protected:
  sim::VirtualClock clock;
  sim::FakeDiskPlatform platform;
  sim::FakeHostFiles files;
  sim::SimStorageBox box{platform, files, clock, 'E', "QZ_TAL_LIX1"};
};

TEST_F(StorageBoxTest, ReadsTheControlsFileFramesAndWritesRecordsTheControlReads) {
  // The scripted random gives 0x2C as the frame's seed, and the box reports that seed back.
  sim::ScriptedRandom random{{0x2C}};
  const std::string frame = *BuildFileFrame(7, kFunSerialNumber, "123456789", random);
  // A 9-byte payload makes a 16-byte frame, so a frame adds 7 bytes of its own. The last two bytes
  // are the check.
  ASSERT_EQ(frame.size(), 16u);
  EXPECT_EQ(frame.substr(14), "\x37\x4B");
  // Appending to the request file is how the box takes in a frame; it parses the frame at once.
  files.Append(box.RequestPath(), frame);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_TRUE(box.requests[0].check_ok);
  EXPECT_EQ(box.requests[0].slave, 7);
  EXPECT_EQ(box.requests[0].seed, 0x2C);
  EXPECT_EQ(box.requests[0].payload, "123456789");

  ReplyRecordTable table;
  // ParseReplyRecords returns how many valid records it found in the reply bytes.
  ASSERT_EQ(table.ParseReplyRecords(box.ReplyBytes()), 1);
  uint16_t slave = 0, function = 0;
  std::string data;
  ASSERT_TRUE(table.GetReplyRecord(1, slave, function, data));
  EXPECT_EQ(slave, 7);
  EXPECT_EQ(function, kFunSerialNumber);
  EXPECT_EQ(data, box.serial_number);

  // EncodeRecord also lets the test build a record by hand, with or without a valid check.
  const std::string record = sim::SimStorageBox::EncodeRecord(1, 9, {kFunPoll, "123456789"});
  EXPECT_EQ(record.substr(record.size() - 2), std::string("\x37\0", 2));
  EXPECT_EQ(table.ParseReplyRecords(record), 1);
  // The third field set to false builds a record with a bad check, which the parser skips.
  const std::string bad = sim::SimStorageBox::EncodeRecord(1, 9, {kFunPoll, "123456789", false});
  EXPECT_EQ(table.ParseReplyRecords(bad), 0);
}

TEST_F(StorageBoxTest, DamagedFramesAreCountedNotAnswered) {
  sim::ScriptedRandom random{{3}};
  std::string frame = *BuildFileFrame(1, kFunInformation, "0", random);
  // Flipping one bit of the check byte is enough to make the frame count as bad.
  frame.back() ^= 1;
  files.Append(box.RequestPath(), frame);
  files.Append(box.RequestPath(), "\x01\x02");  // cut short, after the damaged one
  // The damaged frame and the short one are each counted, and neither gets an answer.
  EXPECT_EQ(box.bad_frames, 2);
  EXPECT_TRUE(box.requests.empty());
  EXPECT_EQ(box.ReplyBytes(), "");
}

TEST_F(StorageBoxTest, HostToolsReadTheVolumeAsTheBoxMeantIt) {
  QZ_REQUIRE_TOOLS("fsck.fat", "mcopy", "mlabel");
  // The 6000-byte record alone is bigger than one 4 KiB cluster, so the reply file spans several
  // clusters.
  box.WriteReply(1, {{kFunPoll, std::string(6000, 'r')}, {kFunPoll, "end"}});
  sim::TempDir dir;
  const std::string image = dir.file("box.img");
  sim::WriteFileBytes(image, platform.Device(box.DevicePath())->data);

  // With -n, fsck.fat checks the image without changing it; the volume must pass.
  EXPECT_TRUE(sim::RunTool({"fsck.fat", "-n", image}).ok());
  const sim::ToolResult label = sim::RunTool({"mlabel", "-i", image, "-s", "::"});
  ASSERT_TRUE(label.ok()) << label.err;
  EXPECT_NE(label.out.find("QZ_TAL_LIX1"), std::string::npos) << label.out;
  // mcopy writes the reply file to standard output, and it must match what the box meant to write.
  const sim::ToolResult reply = sim::RunTool({"mcopy", "-i", image, "::QZTALLIX.TXT", "-"});
  ASSERT_TRUE(reply.ok()) << reply.err;
  EXPECT_EQ(reply.out, box.ReplyBytes());
}

}  // namespace
}  // namespace qz
