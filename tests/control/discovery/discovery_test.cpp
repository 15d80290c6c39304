/*
 * Runs DeviceDiscovery on a simulated bench and checks the list entries, the shared
 * SelectionState, the HID slot table and the feature link's timer that result. Storage boxes are
 * added as drive letters with volume labels, and HID boxes are plugged into a simulated
 * controller. Searches asked for inside an answer wait, or during another search, are queued and
 * run later rather than nested. The volume command word goes to the selected storage box, or as
 * one report when the feature link is armed. Slots are freed when a box or a control goes away.
 */
#include "control/discovery/discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "tests/control/bridge_bench.h"

namespace qz {
namespace {

using Texts = std::vector<std::u16string>;

// Joins the gtest fixture with the bench, so members such as discovery, selection, slots, loop and
// port are reached directly. gtest builds a new fixture for each test, so every test starts from
// an empty bench.
class DiscoveryTest : public ::testing::Test, public test::BridgeBench {};

// ---- Storage boxes ---------------------------------------------------------------

TEST_F(DiscoveryTest, StorageBoxAndFeatureBoxAreListedAndTheStorageBoxSelected) {
  // No POS_Search_Devices call follows these two steps, yet both boxes are listed afterwards.
  AddStorageBox('E');
  auto feature = PlugFeatureBox();
  // Storage entries come first, as drive root, label and a running number; the HID entry comes
  // after them.
  EXPECT_EQ(Entries(), (Texts{u"E:\\QZ_TAL_LIX 1", u"HID QZ TALLIXV214 bridge"}));
  EXPECT_EQ(discovery.POS_DeviceCount(), 2);
  // With a storage box present, selection goes to entry 1 and the feature link stays unarmed:
  // FeatureMode is false and Timer1 is stopped.
  EXPECT_EQ(selection.SelectedDrive, "E:");
  EXPECT_EQ(selection.SelectedDeviceName, u"E:\\");
  EXPECT_EQ(selection.RequestFilePath, "E:\\QZTALLIX.TXT");
  EXPECT_EQ(selection.SelectedIndex, 1);
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_FALSE(hid.Timer1().Running());
  EXPECT_FALSE(selection.HidSelected);
  EXPECT_TRUE(selection.DeviceReady);
  // shown is the 0-based list position, so it is one less than the 1-based SelectedIndex (0 for
  // entry 1).
  EXPECT_EQ(discovery.List().shown, 0);
  ASSERT_EQ(dev_info.size(), 1u);
  EXPECT_EQ(dev_info[0].Dev_Drive, "Windows drive E:   (1.17 MB)");
  EXPECT_TRUE(selection.SearchIdle);
}

TEST_F(DiscoveryTest, OnlyExactLabelsAreListed) {
  AddStorageBox('E', "qzrt_x_usb ");
  AddStorageBox('F', "QZ_TAL_LIX ");  // a blank in place of the final 1
  AddStorageBox('G', "QZRT_X_USB ");
  AddStorageBox('H', "QZ_TAL_LIX1");
  AddStorageBox('I', "QZRT_x_USB ");
  discovery.POS_Search_Devices();
  EXPECT_EQ(Entries(), (Texts{u"H:\\QZ_TAL_LIX 1", u"I:\\QZ_TAL_LIX 2"}));
  EXPECT_EQ(discovery.POS_DeviceCount(), 2);
}

// Entries follow drive-letter order, not the order of adding: E is added second but listed first.
TEST_F(DiscoveryTest, StorageEntriesFollowTheDriveLetters) {
  AddStorageBox('F');
  AddStorageBox('E', "QZ_TAL_LIX1");
  discovery.POS_Search_Devices();
  EXPECT_EQ(Entries(), (Texts{u"E:\\QZ_TAL_LIX 1", u"F:\\QZ_TAL_LIX 2"}));
  // POS_Select_Device takes the 1-based entry number and returns the drive root; entry 2 gives
  // SelectedIndex 2 and shown 1.
  EXPECT_EQ(discovery.POS_Select_Device(2), u"F:\\");
  EXPECT_EQ(selection.SelectedIndex, 2);
  EXPECT_EQ(selection.RequestFilePath, "F:\\QZTALLIX.TXT");
  EXPECT_EQ(discovery.List().shown, 1);
  // Selecting a storage entry leaves BytesWritten at its fixed number of counters.
  EXPECT_EQ(link_state.BytesWritten.size(), kBytesWrittenCounters);
}

TEST_F(DiscoveryTest, FixedAndUnreadableVolumesAreNotListed) {
  sim::SimStorageBox& fixed = AddStorageBox('E');
  // The fixed volume and the one whose sector 0 fails are both dropped, so G takes number 1: the
  // running number counts listed entries only.
  platform.Device(fixed.DevicePath())->geometry.MediaType = 12;  // fixed medium
  sim::SimStorageBox& broken = AddStorageBox('F');
  platform.Device(broken.DevicePath())->failingSectors = {0};
  AddStorageBox('G');
  discovery.POS_Search_Devices();
  EXPECT_EQ(Entries(), (Texts{u"G:\\QZ_TAL_LIX 1"}));
}

TEST_F(DiscoveryTest, SelectionOutsideTheListReturnsNothingAndChangesNothing) {
  AddStorageBox('E');
  AddStorageBox('F');
  discovery.POS_Search_Devices();
  discovery.POS_Select_Device(2);
  const SelectionState before = selection;
  selection.FeatureMode = true;  // HidSelected follows it
  // Index 0, one past the two entries (3), and -1 all fall outside the 1-based list. Each returns
  // an empty name and keeps the storage fields, but HidSelected is still set from FeatureMode.
  for (int16_t indx : {int16_t{0}, int16_t{3}, int16_t{-1}}) {
    // Cleared before each call so the check below proves that this call set it again.
    selection.HidSelected = false;
    EXPECT_EQ(discovery.POS_Select_Device(indx), u"") << indx;
    EXPECT_TRUE(selection.HidSelected);
    EXPECT_EQ(selection.SelectedIndex, before.SelectedIndex);
    EXPECT_EQ(selection.SelectedDrive, before.SelectedDrive);
    EXPECT_EQ(selection.RequestFilePath, before.RequestFilePath);
  }
  EXPECT_EQ(discovery.List().shown, 1);
}

// With no boxes, selecting entry 1 returns an empty name and leaves DeviceReady false.
TEST_F(DiscoveryTest, EmptyListSelectsNothing) {
  discovery.POS_Search_Devices();
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(discovery.POS_DeviceCount(), 0);
  EXPECT_EQ(discovery.POS_Select_Device(1), u"");
  EXPECT_FALSE(selection.DeviceReady);
  EXPECT_EQ(selection.SelectedDeviceName, u"");
}

TEST_F(DiscoveryTest, ListClickSelectsTheShownItem) {
  AddStorageBox('E');
  AddStorageBox('F');
  discovery.POS_Search_Devices();
  discovery.POS_Select_Device(1);
  // ListClick takes the 0-based list position, so position 1 selects entry 2 on drive F.
  discovery.ListClick(1);  // the user picked the second item
  EXPECT_EQ(selection.SelectedIndex, 2);
  EXPECT_EQ(selection.SelectedDrive, "F:");
  discovery.ListClick(7);  // not an item: nothing happens
  EXPECT_EQ(discovery.List().shown, 1);
  // A negative position leaves the earlier selection, entry 2, in place.
  discovery.ListClick(-1);  // nothing shown: selects nothing
  EXPECT_EQ(selection.SelectedIndex, 2);
}

// A host's call from inside an answer wait (or an exchange between two of its
// waits) leaves the wait on its box: a search runs once the wait has ended,
// a selection or a click on the list is refused.
struct InsideWaitCase {
  // Names one way of being inside a wait; enter puts the PortState into it.
  const char* name;
  void (*enter)(PortState&);
};
// Lets gtest print the case by its name.
void PrintTo(const InsideWaitCase& c, std::ostream* os) { *os << c.name; }

class InsideAWait : public DiscoveryTest, public ::testing::WithParamInterface<InsideWaitCase> {};

TEST_P(InsideAWait, SearchWaitsForItsEndAndSelectionIsRefused) {
  AddStorageBox('E');
  AddStorageBox('F');
  discovery.POS_Search_Devices();
  discovery.POS_Select_Device(2);
  ASSERT_EQ(selection.SelectedDrive, "F:");
  // D is added after the search, so it can appear only once a later search runs.
  AddStorageBox('D');

  // Puts the port inside a wait, either at WaitDepth 1 or with ExchangeRunning set.
  GetParam().enter(port);
  EXPECT_EQ(discovery.POS_Select_Device(1), u"");
  discovery.ListClick(0);
  discovery.POS_Search_Devices();
  discovery.POS_Search_Devices();  // asked twice, searches once
  EXPECT_EQ(selection.SelectedDrive, "F:");
  EXPECT_EQ(selection.SelectedIndex, 2);
  EXPECT_EQ(discovery.List().shown, 1);
  EXPECT_EQ(Entries().size(), 2u);
  discovery.RunSearchesAfterWait();  // still inside: nothing yet
  EXPECT_EQ(Entries().size(), 2u);

  // A fresh PortState leaves the wait, so only the next RunSearchesAfterWait runs the queued
  // search, and runs it once.
  port = PortState{};
  discovery.RunSearchesAfterWait();
  // The rerun lists D first and renumbers E and F to 2 and 3; the selection moves to D, the new
  // entry 1.
  EXPECT_EQ(Entries(), (Texts{u"D:\\QZ_TAL_LIX 1", u"E:\\QZ_TAL_LIX 2", u"F:\\QZ_TAL_LIX 3"}));
  EXPECT_EQ(selection.SelectedDrive, "D:");
  EXPECT_TRUE(shared.SearchesAfterWait.empty());
  // F is entry 3 after the rerun.
  EXPECT_EQ(discovery.POS_Select_Device(3), u"F:\\");
}

// Runs the wait test once per case, and the name generator gives each instance its case's name.
INSTANTIATE_TEST_SUITE_P(
    Calls, InsideAWait,
    ::testing::Values(InsideWaitCase{"answer_wait", [](PortState& p) { p.WaitDepth = 1; }},
                      InsideWaitCase{"exchange", [](PortState& p) { p.ExchangeRunning = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A second control asks for a search while WaitDepth is 1, so the search is queued in the shared
// SearchesAfterWait. Destroying that control at the end of the scope removes its entry, and this
// control's later run finds nothing, so E is never listed.
TEST_F(DiscoveryTest, SearchLeftForAfterAWaitGoesWithItsControl) {
  AddStorageBox('E');
  port.WaitDepth = 1;
  {
    // Shares the fixture's shared state, slots, selection and port, but has its own controller and
    // HidLink, like a second control instance.
    sim::SimHidController other_controller{loop};
    HidLink other_hid{hid_state, selection, loop};
    DeviceDiscovery other{DiscoveryDeps{shared, slots, dev_info, selection, storage, other_hid,
                                        other_controller, disk, devices, drives, loop, &port}};
    other.POS_Search_Devices();
    EXPECT_EQ(shared.SearchesAfterWait.size(), 1u);
  }
  // The scope's end destroyed other, and its queued search went with it.
  EXPECT_TRUE(shared.SearchesAfterWait.empty());
  port.WaitDepth = 0;
  discovery.RunSearchesAfterWait();
  EXPECT_TRUE(Entries().empty());
}

// ---- The command word ------------------------------------------------------------------

class CommandWordTest : public DiscoveryTest {
 protected:
  // Members are set up in declaration order before SetUp runs, so E and F exist when SetUp
  // searches.
  sim::SimStorageBox& box = AddStorageBox('E');
  sim::SimStorageBox& second = AddStorageBox('F');
  void SetUp() override {
    // Compares the box's command_word with the first six characters of kVolumeCommandWord.
    ASSERT_EQ(box.command_word, std::string(kVolumeCommandWord, kVolumeCommandWord + 6));
    discovery.POS_Search_Devices();
  }
};

// The exact word sets CommandWordMode and sends a single kFunVolumeCommand request whose payload
// is the word.
TEST_F(CommandWordTest, ExactWordSetsTheModeAndSelectionQueriesTheBox) {
  EXPECT_TRUE(discovery.POS_Set_Vol(kVolumeCommandWord));
  EXPECT_TRUE(selection.CommandWordMode);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].function, kFunVolumeCommand);
  EXPECT_EQ(box.requests[0].payload, "QZVSET");

  // While the mode is on, a selection does not move. It sleeps kCommandWordPauseMs on the loop,
  // queries the first box again and returns that box's reply text.
  const uint32_t before = loop.TickCount();
  EXPECT_EQ(discovery.POS_Select_Device(2), u"OK VOLUME 1");
  EXPECT_GE(TickDiff(loop.TickCount(), before), kCommandWordPauseMs);
  EXPECT_EQ(loop.Sleeps().back(), kCommandWordPauseMs);
  // The selection stayed on the first box, which was asked again.
  EXPECT_EQ(selection.SelectedIndex, 1);
  EXPECT_EQ(selection.SelectedDrive, "E:");
  EXPECT_EQ(box.requests.size(), 2u);
  EXPECT_TRUE(second.requests.empty());

  // A device change ends the mode.
  EXPECT_TRUE(discovery.DeviceWndProc(kWmDeviceChange));
  EXPECT_FALSE(selection.CommandWordMode);
  // After the device change, entry 2 selects F in the normal way and returns its drive root.
  EXPECT_EQ(discovery.POS_Select_Device(2), u"F:\\");
}

// Text that holds the word among other characters is sent whole as the payload, and it turns the
// mode off even though the mode was on.
TEST_F(CommandWordTest, WordAmongOtherCharactersIsSentWholeAndEndsTheMode) {
  selection.CommandWordMode = true;
  EXPECT_TRUE(discovery.POS_Set_Vol(u"xxQZVSETyy"));
  EXPECT_FALSE(selection.CommandWordMode);
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].payload, "xxQZVSETyy");
}

// A prefix of the word and a lowercase copy both send nothing and leave the mode off.
TEST_F(CommandWordTest, TextWithoutTheWordSendsNothing) {
  EXPECT_FALSE(discovery.POS_Set_Vol(u"QZVSE"));
  EXPECT_FALSE(discovery.POS_Set_Vol(u"qzvset"));
  EXPECT_FALSE(selection.CommandWordMode);
  EXPECT_TRUE(box.requests.empty());
}

// POS_Set_Vol is true only for an OK reply: a refusal, a reply without a valid record and a
// missing request file all give false.
TEST_F(CommandWordTest, ReplyWithoutOkAnswersFalse) {
  box.volume_text = "REFUSED";
  EXPECT_FALSE(discovery.POS_Set_Vol(kVolumeCommandWord));
  box.faults.no_valid_record = true;
  box.volume_text = "OK";
  EXPECT_FALSE(discovery.POS_Set_Vol(kVolumeCommandWord));
  EXPECT_EQ(discovery.POS_Select_Device(2), u"");  // no valid reply: empty name
  // With the request file gone, the word has no way to reach the box.
  files.Remove(box.RequestPath());
  EXPECT_FALSE(discovery.POS_Set_Vol(kVolumeCommandWord));
}

// When the feature link is armed, the word travels as one set-feature report instead of a storage
// request.
TEST_F(CommandWordTest, ArmedFeatureLinkCarriesTheWordInOneReport) {
  auto feature = PlugFeatureBox();
  // Opening by vendor and product ID as entry 1 arms the feature link.
  discovery.OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId);
  ASSERT_TRUE(selection.FeatureMode);
  const int sets = feature->sets;
  const std::u16string volume = kVolumeCommandWord + std::u16string(100, u'.');
  EXPECT_FALSE(discovery.POS_Set_Vol(volume));  // the reply file holds nothing new
  ASSERT_EQ(feature->sets, sets + 1);
  // The word and 100 dots are cut to one report: 6 characters of the word plus 58 dots, 64 in all.
  EXPECT_EQ(feature->logic.received.back().wire, "QZVSET" + std::string(58, '.'));
  EXPECT_TRUE(box.requests.empty());
}

// DeviceWndProc answers false for any other message and leaves the mode on.
TEST_F(CommandWordTest, OtherWindowMessagesAreNotServed) {
  selection.CommandWordMode = true;
  EXPECT_FALSE(discovery.DeviceWndProc(0x0112));
  EXPECT_TRUE(selection.CommandWordMode);
}

// ---- HID boxes --------------------------------------------------------------------------

TEST_F(DiscoveryTest, FeatureBoxAloneIsArmedAsEntryOne) {
  // On its own, the feature box is entry 1 and armed: HidSelected, Timer1 running and a feature
  // handle open.
  auto feature = PlugFeatureBox();
  EXPECT_EQ(Entries(), (Texts{u"HID QZ TALLIXV214 bridge"}));
  EXPECT_TRUE(selection.FeatureMode);
  EXPECT_TRUE(selection.HidSelected);
  EXPECT_TRUE(hid.Timer1().Running());
  EXPECT_NE(hid.FeatureHandle(), nullptr);
  EXPECT_EQ(slots[0].Device.lock(), feature);
  // The box takes slot 0, and its Tag holds that slot index.
  EXPECT_EQ(feature->Tag(), 0);
  EXPECT_EQ(discovery.List().items[0].object, std::optional<int>(10));

  // A storage box appears: the feature box is entry 2 now, and selecting it
  // opens the interface without arming the link.
  AddStorageBox('E');
  // The storage box is listed only after the device-change message starts a new search.
  discovery.DeviceWndProc(kWmDeviceChange);
  EXPECT_EQ(Entries(), (Texts{u"E:\\QZ_TAL_LIX 1", u"HID QZ TALLIXV214 bridge"}));
  EXPECT_TRUE(selection.FeatureMode);  // still armed: selecting storage leaves it
  // Selecting the feature box by number opens its interface but disarms the link: FeatureMode goes
  // off and Timer1 stops while the handle stays open.
  EXPECT_EQ(discovery.POS_Select_Device(2), u"HID QZ TALLIXV214 bridge");
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_FALSE(hid.Timer1().Running());
  EXPECT_TRUE(selection.HidSelected);
  EXPECT_NE(hid.FeatureHandle(), nullptr);
  EXPECT_EQ(discovery.List().shown, 1);
  EXPECT_EQ(selection.SelectedDrive, "E:");  // a HID selection leaves the storage fields
}

// A box with a foreign product string, and one whose product string never reads, are both left
// out, so slot 0 stays free.
TEST_F(DiscoveryTest, FeatureBoxWithoutItsMarkOrProductStringIsNotTaken) {
  auto plain = std::make_shared<sim::SimFeatureBox>(loop, u"sim:plain", u"Some HID gadget");
  controller.Plug(plain);
  loop.RunFor(1);
  auto mute = std::make_shared<sim::SimFeatureBox>(loop, u"sim:mute");
  mute->unreadable_product_reads = 100;
  controller.Plug(mute);
  const uint32_t before = loop.TickCount();
  loop.RunFor(1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(slots[0].Free);
  EXPECT_EQ(mute->product_reads, 12);  // two, then ten 100 ms apart
  // The ten retries, 100 ms apart, make the wait last at least 1000 ms.
  EXPECT_GE(TickDiff(loop.TickCount(), before), 1000u);
}

// Five failed reads of the product string are retried, and the box is listed once a read succeeds.
TEST_F(DiscoveryTest, SlowProductStringIsWaitedFor) {
  auto slow = std::make_shared<sim::SimFeatureBox>(loop);
  slow->unreadable_product_reads = 5;
  controller.Plug(slow);
  loop.RunFor(1);
  EXPECT_EQ(Entries(), (Texts{u"HID QZ TALLIXV214 bridge"}));
  EXPECT_EQ(slow->product_reads, 8);  // six to get it, one for the list, one to select it
}

// A report-model box is greeted once, checked out with a data handler, and made the current HID
// device without arming the feature link.
TEST_F(DiscoveryTest, ReportBoxArrivalGreetsOnceAndIsListed) {
  auto report = PlugReportBox();
  EXPECT_EQ(Entries(), (Texts{u"HID QZ bridge report model"}));
  loop.RunFor(10);
  EXPECT_EQ(report->logic.greetings, 1);
  EXPECT_TRUE(report->CheckedOut());
  EXPECT_TRUE(report->HasDataHandler());
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_TRUE(selection.HidSelected);
  EXPECT_EQ(selection.CurrentHidDevice.lock(), report);
  EXPECT_EQ(discovery.POS_DeviceCount(), 1);
}

// A HID device with other vendor and product IDs is neither listed nor checked out.
TEST_F(DiscoveryTest, OtherHidInterfacesAreIgnored) {
  auto mouse = std::make_shared<sim::SimHidDevice>(loop, u"sim:mouse", 0x046D, 0xC077, u"Mouse");
  controller.Plug(mouse);
  loop.RunFor(1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(mouse->CheckedOut());
}

// Nine boxes fill every slot. The tenth gets none, so it is not listed, not checked out and not
// greeted, and FindFreeArray returns no value.
TEST_F(DiscoveryTest, TenthHidBoxFindsNoSlot) {
  std::vector<std::shared_ptr<sim::SimReportBox>> report;
  for (int i = 0; i < 10; ++i)
    report.push_back(PlugReportBox(u"sim:report-" + std::u16string(1, u'0' + i),
                                   u"box " + std::u16string(1, u'0' + i)));
  EXPECT_EQ(Entries().size(), 9u);
  EXPECT_EQ(Entries().back(), u"HID box 8");
  EXPECT_EQ(discovery.POS_DeviceCount(), 9);
  EXPECT_FALSE(discovery.FindFreeArray());
  EXPECT_FALSE(report[9]->CheckedOut());  // not reserved without a slot
  EXPECT_EQ(report[9]->logic.greetings, 0);

  // A slot freed by a removal takes the next arrival.
  Unplug(report[3]);
  // Unplugging box 3 frees slot 3 and releases the box. The next arrival takes that slot, gets Tag
  // 3 and sits at list position 3.
  EXPECT_EQ(discovery.FindFreeArray(), std::optional<int>(3));
  EXPECT_FALSE(report[3]->CheckedOut());
  auto late = PlugReportBox(u"sim:late", u"late box");
  EXPECT_EQ(late->Tag(), 3);
  EXPECT_EQ(Entries()[3], u"HID late box");
}

// Removing the feature box frees every slot and disarms the link, and the list keeps only the
// storage entry.
TEST_F(DiscoveryTest, FeatureBoxRemovalFreesEverySlotAndDisarmsItsLink) {
  auto feature = PlugFeatureBox();
  auto first = PlugReportBox(u"sim:r1", u"r1");
  auto second = PlugReportBox(u"sim:r2", u"r2");
  AddStorageBox('E');
  discovery.POS_Search_Devices();
  ASSERT_EQ(Entries().size(), 4u);
  discovery.POS_Select_Device(2);  // the feature box, not entry 1: opened, not armed
  discovery.OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId);
  ASSERT_TRUE(selection.FeatureMode);

  Unplug(feature);
  EXPECT_EQ(Entries(), (Texts{u"E:\\QZ_TAL_LIX 1"}));
  // Every slot reads Free, yet slot 2 still points to its box, and the report boxes stay checked
  // out until they are themselves removed.
  for (const HidSlot& slot : slots) EXPECT_TRUE(slot.Free);
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_EQ(hid.FeatureHandle(), nullptr);
  EXPECT_FALSE(hid.Timer1().Running());
  // The report-model boxes stay reserved until their own removal.
  EXPECT_TRUE(first->CheckedOut());
  Unplug(first);
  EXPECT_FALSE(first->CheckedOut());
  EXPECT_EQ(slots[1].Device.lock(), nullptr);
  EXPECT_EQ(slots[2].Device.lock(), second);
}

TEST_F(DiscoveryTest, RemovalOfTheCurrentDeviceClearsIt) {
  auto report = PlugReportBox();
  ASSERT_EQ(selection.CurrentHidDevice.lock(), report);
  Unplug(report);
  EXPECT_EQ(selection.CurrentHidDevice.lock(), nullptr);
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(slots[0].Free);
}

// Unplug goes by the removed box's Tag.
TEST_F(DiscoveryTest, RemovalWithATagOutsideTheSlotsTouchesNoSlot) {
  auto report = PlugReportBox();
  auto other = PlugReportBox(u"sim:other", u"other");
  // A tag that names another box's slot leaves that slot and its box alone.
  report->SetTag(1);  // now claims the other box's slot
  Unplug(report);
  EXPECT_EQ(slots[1].Device.lock(), other);  // not the removed box: kept
  EXPECT_FALSE(slots[1].Free);
  // A tag of 42 lies outside the slots, so no slot changes, though the box is still released.
  other->SetTag(42);
  Unplug(other);
  EXPECT_FALSE(other->CheckedOut());
  EXPECT_FALSE(slots[1].Free);
}

// ReleaseControlDevices frees only the slots whose controller belongs to this control, and it
// clears CurrentHidDevice.
TEST_F(DiscoveryTest, ReleasingAControlFreesOnlyItsControllersSlots) {
  sim::SimHidController other_controller{loop};
  auto mine = PlugReportBox();
  auto theirs = std::make_shared<sim::SimReportBox>(loop, u"sim:theirs");
  // Slot 5 is set by hand to a box held by another controller and marked not free.
  slots[5] = HidSlot{theirs, &other_controller, false};
  discovery.ReleaseControlDevices();
  EXPECT_TRUE(slots[0].Free);
  EXPECT_EQ(slots[0].Device.lock(), nullptr);
  EXPECT_EQ(selection.CurrentHidDevice.lock(), nullptr);
  EXPECT_FALSE(slots[5].Free);
  EXPECT_EQ(slots[5].Device.lock(), theirs);
}

// Plugging the feature box alone arms the link, as in FeatureBoxAloneIsArmedAsEntryOne.
TEST_F(DiscoveryTest, ReleasingTheControlThatArmedTheFeatureLinkDisarmsIt) {
  PlugFeatureBox();
  ASSERT_TRUE(selection.FeatureMode);
  discovery.ReleaseControlDevices();
  // The next purchase of any control takes the storage path instead of a
  // handle nobody holds.
  EXPECT_FALSE(selection.FeatureMode);
  EXPECT_EQ(hid.FeatureHandle(), nullptr);
  EXPECT_FALSE(hid.Timer1().Running());
}

// ---- Searches never nest -------------------------------------------------------------------

TEST_F(DiscoveryTest, SearchAskedForDuringASearchRunsAfterIt) {
  // The bad volume D makes the search show a prompt box, and a device arrives while that box is
  // up.
  test::AddBadVolume(platform, 'D');
  AddStorageBox('E');
  auto report = std::make_shared<sim::SimReportBox>(loop);
  int boxes = 0;
  std::vector<std::size_t> seen_inside;
  // Only the first prompt plugs the box; boxes counts every prompt, one per search.
  prompt.onShow = [&](const sim::ShownBox&) {
    if (boxes++ > 0) return;
    // A device arrives while the box is up.
    controller.Plug(report);
    // PumpMessages delivers the arrival while the first search is still running. The request it
    // makes waits in PendingSearches and runs after that search ends.
    loop.PumpMessages();
    seen_inside.push_back(Entries().size());
    seen_inside.push_back(drives->count());
  };
  discovery.POS_Search_Devices();
  // Inside, nothing was rebuilt under the running search.
  EXPECT_EQ(seen_inside, (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(report->CheckedOut());
  // Afterwards the asked-for search listed the new box.
  EXPECT_EQ(Entries(), (Texts{u"E:\\QZ_TAL_LIX 1", u"HID QZ bridge report model"}));
  EXPECT_EQ(boxes, 2);  // one per search
  EXPECT_TRUE(shared.PendingSearches.empty());
  EXPECT_TRUE(selection.SearchIdle);
  EXPECT_FALSE(shared.SearchRunning);
}

// Requests from a second control during this control's search run for that control afterwards, and
// only once. Its list gets one entry, and the prompt is shown twice in all, once per search.
TEST_F(DiscoveryTest, SearchesAskedForByAnotherControlRunThereAfterwards) {
  test::AddBadVolume(platform, 'D');
  AddStorageBox('E');
  sim::SimHidController other_controller{loop};
  HidLink other_hid{hid_state, selection, loop};
  DeviceDiscovery other{DiscoveryDeps{shared, slots, dev_info, selection, storage, other_hid,
                                      other_controller, disk, devices, drives, loop, &port}};
  bool asked = false;
  prompt.onShow = [&](const sim::ShownBox&) {
    if (asked) return;
    asked = true;
    other.POS_Search_Devices();
    other.DeviceWndProc(kWmDeviceChange);  // asked twice: searches once
  };
  discovery.POS_Search_Devices();
  EXPECT_EQ(other.List().items.size(), 1u);
  EXPECT_EQ(prompt.shown.size(), 2u);
}

// ---- Both kinds of box, end to end -------------------------------------------------------------

TEST_F(DiscoveryTest, BothKindsAreFoundCountedSelectedAndQueried) {
  // The storage queries go through request files, so two requests reach the box; the HID queries
  // are answered by the report box.
  sim::SimStorageBox& box = AddStorageBox('E');
  auto report = PlugReportBox();
  loop.RunFor(10);
  ASSERT_EQ(discovery.POS_DeviceCount(), 2);

  EXPECT_EQ(discovery.POS_Select_Device(1), u"E:\\");
  EXPECT_FALSE(selection.HidSelected);
  EXPECT_EQ(queries.POS_Dev_INFO(), u"QZ STORAGE 1.0");
  EXPECT_EQ(queries.Get_S_N(), u"00A1B2C3D4E5");
  EXPECT_EQ(box.requests.size(), 2u);

  EXPECT_EQ(discovery.POS_Select_Device(2), u"HID QZ bridge report model");
  EXPECT_TRUE(selection.HidSelected);
  EXPECT_EQ(queries.POS_Dev_INFO(), u"QZBOX SIM 2.14");
  EXPECT_EQ(queries.Get_S_N(), u"102030405060");
}

}  // namespace
}  // namespace qz
