// The HID controller's arrival and removal reports, and the simulated
// interfaces behind them.
#include "control/hid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/links/frame_codec.h"
#include "control/links/selection_state.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz {
namespace {

using ::testing::ElementsAre;

// Records each arrival as '+' plus the device path and each removal as '-' plus the path, so a
// test checks the order of all reports in one list.
class HidControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.SetArrivalHandler(
        [this](const std::shared_ptr<HidDevice>& d) { events.push_back(u"+" + d->Path()); });
    controller.SetRemovalHandler(
        [this](const std::shared_ptr<HidDevice>& d) { events.push_back(u"-" + d->Path()); });
  }
  // Makes an interface that is neither a feature-report box nor a report-model box, to fill the
  // device list around the boxes.
  std::shared_ptr<sim::SimHidDevice> Other(std::u16string path) {
    return std::make_shared<sim::SimHidDevice>(loop, std::move(path), 0x046D, 0xC52B, u"Mouse");
  }

  sim::VirtualEventLoop loop;
  sim::SimHidController controller{loop};
  std::vector<std::u16string> events;
};

TEST_F(HidControllerTest, FirstScanReportsEveryPresentInterfaceInOrder) {
  controller.Plug(Other(u"a"));
  controller.Plug(std::make_shared<sim::SimFeatureBox>(loop, u"b"));
  controller.Plug(std::make_shared<sim::SimReportBox>(loop, u"c"));
  EXPECT_TRUE(events.empty());  // reported from the message loop, not from Plug
  loop.PumpMessages();
  // Reports follow plug order, whatever kind of interface each device is.
  EXPECT_THAT(events, ElementsAre(u"+a", u"+b", u"+c"));
  EXPECT_EQ(controller.Devices().size(), 3u);
}

TEST_F(HidControllerTest, RescanReportsOnlyWhatChanged) {
  auto a = Other(u"a");
  auto b = Other(u"b");
  controller.Plug(a);
  controller.Plug(b);
  loop.PumpMessages();
  events.clear();
  // A rescan with nothing plugged or unplugged since the last scan reports nothing.
  controller.Rescan();
  EXPECT_TRUE(events.empty());
  controller.Unplug(a);
  controller.Plug(Other(u"c"));
  loop.PumpMessages();
  // In one scan the removal is reported before the arrival, and the remaining device b moves to
  // index 0.
  EXPECT_THAT(events, ElementsAre(u"-a", u"+c"));
  ASSERT_EQ(controller.Devices().size(), 2u);
  EXPECT_EQ(controller.Devices()[0], b);
}

TEST_F(HidControllerTest, RemovedDeviceCannotBeCheckedOutAgain) {
  auto box = std::make_shared<sim::SimReportBox>(loop);
  controller.Plug(box);
  loop.PumpMessages();
  EXPECT_TRUE(box->CheckOut());
  EXPECT_FALSE(box->CheckOut());  // already reserved
  // Checking the box back in first shows that the later refusal comes from the removal, not from
  // the box still being reserved.
  box->CheckIn();
  controller.Unplug(box);
  loop.PumpMessages();
  EXPECT_FALSE(box->CheckOut());  // gone
  // The name was never read before the unplug, so no kept name exists to return.
  EXPECT_EQ(box->ProductName(), u"");
}

// The arrival handler plugs another device, pumps and asks for a rescan. The controller defers
// that scan until the handler returns, so '+late' comes after 'end first' instead of inside it.
TEST_F(HidControllerTest, RescanAskedForInsideAHandlerRunsAfterIt) {
  auto late = Other(u"late");
  controller.SetArrivalHandler([&](const std::shared_ptr<HidDevice>& d) {
    events.push_back(u"+" + d->Path());
    if (d->Path() == u"first") {
      controller.Plug(late);
      loop.PumpMessages();  // an arrival handler that pumps while it retries
      controller.Rescan();  // as a nested device-change message would
      events.push_back(u"end first");
    }
  });
  controller.Plug(Other(u"first"));
  loop.PumpMessages();
  EXPECT_THAT(events, ElementsAre(u"+first", u"end first", u"+late"));
}

TEST_F(HidControllerTest, OpenInterfaceExaminesAtMostTheGivenNumberOfMembers) {
  // 128 other interfaces are plugged ahead of the box, each with a distinct path built from two
  // letters chosen by k. The box is the 129th member, so a limit of 128 stops one short of it.
  for (int k = 0; k < 128; ++k)
    controller.Plug(
        Other(u"other" + std::u16string(1, u'A' + k % 26) + std::u16string(1, u'a' + k / 26)));
  auto box = std::make_shared<sim::SimFeatureBox>(loop);
  controller.Plug(box);
  EXPECT_EQ(controller.OpenInterface(0x16C0, 0x05DF, 128), nullptr);
  EXPECT_NE(controller.OpenInterface(0x16C0, 0x05DF, 129), nullptr);
}

TEST_F(HidControllerTest, ProductStringIsKeptOnceRead) {
  auto box = std::make_shared<sim::SimFeatureBox>(loop);
  // The first two reads come back unreadable and are not kept. The third succeeds, and from then
  // on the name is returned even after the box is unplugged.
  box->unreadable_product_reads = 2;
  EXPECT_EQ(box->ProductName(), u"");
  EXPECT_EQ(box->ProductName(), u"");
  EXPECT_EQ(box->ProductName(), u"QZ TALLIXV214 bridge");
  box->Unplug();
  EXPECT_EQ(box->ProductName(), u"QZ TALLIXV214 bridge");
}

// ---- The simulators read frames with their own code ---------------------------

TEST(BoxLinkCodec, ReadsEveryFrameTheControlBuilds) {
  // Every payload length from 0 to kMaxLinkPayload, with bytes varied by length and position, is
  // sent with four commands including 0xFF. Each frame must decode through the simulator's own
  // decoder and show the control's kLinkSeed.
  for (std::size_t n = 0; n <= kMaxLinkPayload; ++n) {
    std::string payload;
    for (std::size_t i = 0; i < n; ++i) payload += static_cast<char>((n * 31 + i * 17) & 0xFF);
    for (uint8_t command : {uint8_t{'d'}, uint8_t{'e'}, uint8_t{'f'}, uint8_t{0xFF}}) {
      auto frame = BuildHidFrame(command, payload);
      ASSERT_TRUE(frame);
      auto read = sim::BoxDecodeFrame(*frame);
      ASSERT_TRUE(read) << n;
      EXPECT_EQ(read->command, command);
      EXPECT_EQ(read->payload, payload);
      EXPECT_EQ(read->seed, kLinkSeed);
    }
  }
}

TEST(BoxLinkCodec, ControlReadsWhatABoxSendsWithAnySeed) {
  // A box may pick any seed; for each of the 256 seeds, a frame with flags 3 must come back whole
  // through the control's decoder.
  for (int seed = 0; seed < 256; ++seed) {
    std::string payload = "seed " + std::to_string(seed);
    std::string frame = sim::BoxEncodeFrame('j', payload, static_cast<uint8_t>(seed), 3);
    auto decoded = DecodeHidFrame(frame);
    ASSERT_TRUE(decoded) << seed;
    EXPECT_EQ(decoded->command, 'j');
    EXPECT_EQ(decoded->flags, 3);
    EXPECT_EQ(decoded->payload, payload);
  }
}

TEST(BoxLinkCodec, RejectsDamagedFrames) {
  std::string frame = sim::BoxEncodeFrame('i', "123456");
  // Dropping the last byte must be refused, and so must flipping bit 6 of any single byte.
  EXPECT_FALSE(sim::BoxDecodeFrame(std::string_view(frame).substr(0, frame.size() - 1)));
  for (std::size_t i = 0; i < frame.size(); ++i) {
    std::string bad = frame;
    bad[i] = static_cast<char>(bad[i] ^ 0x40);
    EXPECT_FALSE(sim::BoxDecodeFrame(bad)) << i;
  }
}

TEST(SelectionState, StartsAsTheProcessLoadsAndLinkDefaultsResetTheStorageSelection) {
  SelectionState s;
  EXPECT_EQ(s.SelectedIndex, 1);
  EXPECT_TRUE(s.SearchIdle);
  EXPECT_FALSE(s.HidSelected || s.FeatureMode || s.DeviceReady || s.CommandWordMode);
  EXPECT_EQ(s.DeviceCount, 0);
  EXPECT_TRUE(s.CurrentHidDevice.expired());
  s.SelectedIndex = 3;
  s.SelectedDrive = "E:";
  s.RequestFilePath = "E:\\QZTALLIX.TXT";
  s.DeviceReady = true;
  // SetLinkDefaults resets the index to 1 and clears the drive, but keeps the request file path
  // and DeviceReady.
  s.SetLinkDefaults();
  EXPECT_EQ(s.SelectedIndex, 1);
  EXPECT_EQ(s.SelectedDrive, "");
  EXPECT_EQ(s.RequestFilePath, "E:\\QZTALLIX.TXT");
  EXPECT_TRUE(s.DeviceReady);
}

TEST(SelectionState, CurrentDeviceBecomesNoneWhenTheDeviceIsReleased) {
  sim::VirtualEventLoop loop;
  SelectionState s;
  auto box = std::make_shared<sim::SimReportBox>(loop);
  // CurrentHidDevice holds the device weakly: once the last shared owner lets it go, lock gives
  // null.
  s.CurrentHidDevice = box;
  EXPECT_EQ(s.CurrentHidDevice.lock(), box);
  box.reset();
  EXPECT_EQ(s.CurrentHidDevice.lock(), nullptr);
}

}  // namespace
}  // namespace qz
