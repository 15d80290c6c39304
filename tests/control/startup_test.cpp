// A control's start-up work on the process-wide state: options read and
// applied, link defaults at the first initialisation only, new lists.
#include "control/startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/discovery/discovery.h"
#include "control/links/hid_link.h"
#include "control/links/storage_link.h"
#include "control/providers/arian/arian_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "disk/fat.h"
#include "tests/control/bridge_bench.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/memory_registry.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/sim/scripted_random.h"
#include "tests/sim/storage_box.h"
#include "tests/sim/virtual_clock.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz {
namespace {

const RegRoot kHkcu = RegRoot::CurrentUser;
// Every option StoreOptions writes sits under this path in the current user's root. A key that is
// present but lacks one value makes the reader show a box, as
// AnUnreadableValueShowsItsBoxAndTheInitialisationGoesOn shows.
const std::string kPath = "SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";

// A registry that fails in a way the options reader does not handle.
class BrokenRegistry : public Registry {
 public:
  // Every key opened here throws, so InitializeControl meets an exception at its first option
  // read. BrokenStartUp checks that the exception stops everything after that read without leaving
  // InitializeControl.
  std::unique_ptr<RegistryKey> OpenKey(RegRoot, const std::string&, bool, std::string*) override {
    throw std::runtime_error("registry gone");
  }
  bool DeleteTree(RegRoot, const std::string&, std::string*) override { return false; }
};

class StartUp : public ::testing::Test {
 protected:
  // A null registry means the in-memory one. The services hold references to platform, prompt,
  // clock, memory and codePage, and those members are declared before state so they are built
  // first. Moving state above them would hand it unconstructed objects.
  explicit StartUp(Registry* registry = nullptr)
      : platform(&clock),
        state(ControlServices{platform, prompt, clock, registry ? *registry : memory, codePage}) {}

  // The stored options: every Boolean and integer value, as the options
  // dialog saves them.
  void StoreOptions(uint32_t int13, uint32_t int13ext, uint32_t int25, uint32_t winErr,
                    uint32_t cache) {
    // All fifteen values are written, including the font and deleted-character ones no test
    // checks. The options test expects no box, and a key missing any single value shows one.
    memory.Set(kHkcu, kPath, "UseINT13", int13);
    memory.Set(kHkcu, kPath, "UseINT13EXT", int13ext);
    memory.Set(kHkcu, kPath, "UseINT25", int25);
    memory.Set(kHkcu, kPath, "EnableWinErrorMsg", winErr);
    memory.Set(kHkcu, kPath, "EnableCache", cache);
    memory.Set(kHkcu, kPath, "FileListFontName", std::string("Tahoma"));
    memory.Set(kHkcu, kPath, "FileListFontSize", 8u);
    memory.Set(kHkcu, kPath, "FileListFontColor", 0u);
    // The height is negative, so it is stored as the DWORD bit pattern of -11 (0xFFFFFFF5).
    memory.Set(kHkcu, kPath, "FileListFontHeight", static_cast<uint32_t>(-11));
    memory.Set(kHkcu, kPath, "FileListFontPixelsPerInch", 96u);
    memory.Set(kHkcu, kPath, "LostDefaultSize", 1474560u);
    memory.Set(kHkcu, kPath, "DeletedCharAnsi", std::string("_"));
    memory.Set(kHkcu, kPath, "DeletedCharMultibyte", std::string("__"));
    memory.Set(kHkcu, kPath, "DeletedUseMultiByte", 0u);
    memory.Set(kHkcu, kPath, "FindLostFiles", 1u);
  }

  sim::VirtualClock clock;
  sim::FakeDiskPlatform platform;
  sim::ScriptedPrompt prompt;
  sim::MemoryRegistry memory;
  sim::IconvCodePage codePage;
  BridgeState state;
};

TEST_F(StartUp, TheFirstInitialisationSetsTheLinkDefaults) {
  state.Selection.SelectedIndex = 7;
  state.Selection.SelectedDrive = "F:";
  state.StorageLink.PollDelay = 5;
  state.StorageLink.ReplyAttempts = 4;
  state.StorageLink.ReadDriveNumber = 3;
  // These values differ from 115200 on every port, so the loop below proves the first
  // initialisation overwrote each of them.
  state.Port.PortBaud.Set(1, 2, 3);
  ASSERT_TRUE(state.FirstInitialize);

  InitializeControl(state);

  EXPECT_FALSE(state.FirstInitialize);
  EXPECT_EQ(state.Selection.SelectedIndex, 1);
  EXPECT_EQ(state.Selection.SelectedDrive, "");
  EXPECT_EQ(state.StorageLink.PollDelay, 300);
  EXPECT_EQ(state.StorageLink.ReplyAttempts, 1);
  EXPECT_EQ(state.StorageLink.ReadDriveNumber, 1);
  for (uint8_t port = 1; port <= 3; ++port) EXPECT_EQ(state.Port.PortBaud.Of(port), 115200);
  ASSERT_TRUE(state.DiskOptions);
  // With no key at all the options equal a default TOptions and no box is shown (checked below). A
  // key with one value missing does show a box.
  EXPECT_EQ(*state.DiskOptions, TOptions());  // no key: the defaults
  EXPECT_TRUE(state.DeviceList);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StartUp, ALaterControlKeepsTheSettingsOfTheEarlierOnes) {
  InitializeControl(state);
  // What the first control's host set through the interface.
  state.Port.PortBaud.Set(9600, 19200, 0);
  state.Selection.SelectedIndex = 2;
  state.Selection.SelectedDrive = "E:";
  state.StorageLink.ReadDriveNumber = 4;

  // The second call finds FirstInitialize already false, so baud rates and selection survive. The
  // reply read still restarts at drive 1.
  InitializeControl(state);

  EXPECT_EQ(state.Port.PortBaud.Of(1), 9600);
  EXPECT_EQ(state.Port.PortBaud.Of(2), 19200);
  EXPECT_EQ(state.Port.PortBaud.Of(3), 0);
  EXPECT_EQ(state.Selection.SelectedIndex, 2);
  EXPECT_EQ(state.Selection.SelectedDrive, "E:");
  // Every initialisation starts the reply read at drive 1.
  EXPECT_EQ(state.StorageLink.ReadDriveNumber, 1);
}

TEST_F(StartUp, EachInitialisationPutsNewOptionsAndNewListsInPlace) {
  InitializeControl(state);
  // These pointers are only compared after the second call, never dereferenced.
  const TOptions* firstOptions = state.DiskOptions.get();
  const TDeviceList* firstList = state.DeviceList.get();
  const TDriveList* firstDrives = state.DriveList.get();
  ASSERT_TRUE(firstDrives);
  // The stored options change between the two controls.
  StoreOptions(0, 1, 1, 1, 0);

  InitializeControl(state);

  ASSERT_TRUE(state.DiskOptions);
  ASSERT_TRUE(state.DeviceList);
  EXPECT_NE(state.DiskOptions.get(), firstOptions);
  EXPECT_NE(state.DeviceList.get(), firstList);
  EXPECT_FALSE(state.DiskOptions->UseINT13);
  EXPECT_FALSE(state.DiskOptions->EnableCache);
  EXPECT_EQ(state.DeviceList->count(), 0);
  ASSERT_TRUE(state.DriveList);
  EXPECT_NE(state.DriveList.get(), firstDrives);
  EXPECT_EQ(state.DriveList->count(), 0);
}

struct ApplyCase {
  uint32_t int13, int13ext, int25, winErr, cache;
  uint32_t errorMode;
};

TEST_F(StartUp, TheOptionsGoToTheSectorUnitsTheCacheAndTheErrorMode) {
  // The error mode follows only the fourth field: winErr 0 gives kSemFailCriticalErrors, anything
  // else gives 0. For example, {1, 0, 1, 0, 1} sets INT13 and INT25 on, INT13EXT off, the cache
  // on, and the critical-error mode.
  const ApplyCase cases[] = {
      {1, 1, 1, 1, 1, 0},
      {0, 0, 0, 0, 0, winval::kSemFailCriticalErrors},
      {1, 0, 1, 0, 1, winval::kSemFailCriticalErrors},
      {0, 1, 0, 1, 0, 0},
      {7, 7, 7, 7, 7, 0},  // any non-zero DWORD is true
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.int13 << c.int13ext << c.int25 << c.winErr << c.cache);
    StoreOptions(c.int13, c.int13ext, c.int25, c.winErr, c.cache);
    // Each case starts from a value no case expects. A match therefore proves InitializeControl
    // wrote the mode in that very round.
    platform.errorMode = 0xABCD;
    InitializeControl(state);
    EXPECT_EQ(state.Disk.pdisk.PDiskUseINT13, c.int13 != 0);
    EXPECT_EQ(state.Disk.pdisk.PDiskUseINT13EXT, c.int13ext != 0);
    EXPECT_EQ(state.Disk.ldisk.LDiskUseINT25, c.int25 != 0);
    EXPECT_EQ(state.Disk.cache.DeviceCacheEnabled, c.cache != 0);
    EXPECT_EQ(platform.errorMode, c.errorMode);
  }
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StartUp, AnUnreadableValueShowsItsBoxAndTheInitialisationGoesOn) {
  // Only the first value exists, so reading stops at the second. UseINT13 comes back false, later
  // fields keep their defaults (UseINT13EXT true), and the options are still applied and the lists
  // built.
  memory.Set(kHkcu, kPath, "UseINT13", 0u);  // then "UseINT13EXT" is missing
  InitializeControl(state);
  ASSERT_EQ(prompt.shown.size(), 1u);
  // rfind with position 0 only matches at the start, so this checks the box text begins with the
  // prefix.
  EXPECT_EQ(prompt.shown[0].text.rfind("Could not read from registry: ", 0), 0u);
  ASSERT_TRUE(state.DiskOptions);
  EXPECT_FALSE(state.DiskOptions->UseINT13);
  EXPECT_TRUE(state.DiskOptions->UseINT13EXT);  // the rest keep their defaults
  EXPECT_FALSE(state.Disk.pdisk.PDiskUseINT13);
  EXPECT_FALSE(state.FirstInitialize);
  EXPECT_TRUE(state.DeviceList);
}

class BrokenStartUp : public StartUp {
 protected:
  BrokenStartUp() : StartUp(&broken) {}
  // This is static because the StartUp base is constructed before any member of this class. A
  // non-static member would be passed to the base while still unconstructed.
  static BrokenRegistry broken;
};
BrokenRegistry BrokenStartUp::broken;

TEST_F(BrokenStartUp, AnErrorEndsTheInitialisationSilentlyAndSkipsTheRest) {
  state.Port.PortBaud.Set(1, 2, 3);
  state.StorageLink.ReadDriveNumber = 5;
  // The exception is swallowed. FirstInitialize, the baud rate and ReadDriveNumber keep their
  // earlier values, no lists are made, and no box is shown.
  EXPECT_NO_THROW(InitializeControl(state));
  // Nothing after the options ran: no defaults, no lists.
  EXPECT_TRUE(state.FirstInitialize);
  EXPECT_FALSE(state.DiskOptions);
  EXPECT_FALSE(state.DeviceList);
  EXPECT_EQ(state.Port.PortBaud.Of(1), 1);
  EXPECT_EQ(state.StorageLink.ReadDriveNumber, 5);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(StartUp, ApplyingWithoutOptionsChangesNothing) {
  state.Disk.pdisk.PDiskUseINT13 = false;
  platform.errorMode = 0x77;
  // DiskOptions is still null here because InitializeControl never ran. Apply then leaves both the
  // INT13 flag and the error mode as they were.
  ApplyDiskOptions(state);
  EXPECT_FALSE(state.Disk.pdisk.PDiskUseINT13);
  EXPECT_EQ(platform.errorMode, 0x77u);
}

// ---- A control created while a device search runs ----------------------------

// One control's discovery and storage link over the process-wide state, put
// together as the control does, after the control's own initialisation.
class StartUpDuringSearch : public StartUp {
 protected:
  // Members are built before this body runs, so the lists the control's initialisation makes are
  // already in state by the time the controller is hooked for searches.
  StartUpDuringSearch() {
    InitializeControl(state);
    discovery.HookController();
  }

  sim::SimStorageBox& AddStorageBox(char letter) {
    boxes.push_back(std::make_unique<sim::SimStorageBox>(platform, files, clock, letter));
    return *boxes.back();
  }
  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    for (const auto& e : discovery.List().items) out.push_back(e.text);
    return out;
  }

  sim::VirtualEventLoop loop{clock};
  sim::FakeHostFiles files;
  sim::ScriptedRandom random{{0x11, 0x42}};
  HidLink hid{state.HidLink, state.Selection, loop};
  StorageLink storage{StorageLinkDeps{state.StorageLink, state.Selection, hid, state.Disk,
                                      state.DeviceList, state.DriveList, files, codePage, random,
                                      loop, state.Providers.Of<ArianSlots>().last_text}};
  sim::SimHidController controller{loop};
  DeviceDiscovery discovery{DiscoveryDeps{state.Discovery, state.HidSlots, state.Dev_Info,
                                          state.Selection, storage, hid, controller, state.Disk,
                                          state.DeviceList, state.DriveList, loop, &state.Port}};
  std::vector<std::unique_ptr<sim::SimStorageBox>> boxes;
};

TEST_F(StartUpDuringSearch, ANewControlFromAMountsBoxGetsNewListsAndTheSearchFinishesOnItsOwn) {
  test::AddBadVolume(platform, 'D');  // mounted first; its mount shows a box
  AddStorageBox('E');
  // Weak pointers observe the search's own lists without keeping them alive. expired() then tells
  // whether anyone still holds them.
  const std::weak_ptr<TDeviceList> searchedDevices = state.DeviceList;
  const std::weak_ptr<TDriveList> searchedDrives = state.DriveList;
  int shown = 0;
  bool heldInside = false;
  const TDeviceList* newDevices = nullptr;
  const TDriveList* newDrives = nullptr;
  prompt.onShow = [&](const sim::ShownBox&) {
    // Only the first box creates a control. Later boxes from the same search pass through
    // untouched.
    if (shown++ > 0) return;
    // The host creates a second control from the box's message loop.
    InitializeControl(state);
    newDevices = state.DeviceList.get();
    newDrives = state.DriveList.get();
    // Inside the box the search's lists are still alive even though state now points at the new
    // ones, so something other than state holds them during the search.
    heldInside = !searchedDevices.expired() && !searchedDrives.expired();
  };

  discovery.POS_Search_Devices();

  ASSERT_EQ(shown, 1);
  EXPECT_EQ(prompt.shown[0].text,
            "Bad parameters for calculating logical drive information from Boot Sector");
  EXPECT_TRUE(heldInside);
  // The search went on past the bad volume on the lists it began with.
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"E:\\QZ_TAL_LIX 1"}));
  EXPECT_EQ(discovery.POS_DeviceCount(), 1);
  EXPECT_EQ(state.Selection.SelectedDrive, "E:");
  EXPECT_TRUE(state.Selection.SearchIdle);
  EXPECT_FALSE(state.Discovery.SearchRunning);
  // The new control's lists are in place, as new and empty as its
  // initialisation made them; the search's went when it ended.
  ASSERT_NE(newDevices, nullptr);
  EXPECT_EQ(state.DeviceList.get(), newDevices);
  EXPECT_EQ(state.DriveList.get(), newDrives);
  EXPECT_EQ(state.DeviceList->count(), 0);
  EXPECT_EQ(state.DriveList->count(), 0);
  // Once the search ended, the last holders of its lists let go. The new control's empty lists
  // were never filled by the search that was already running.
  EXPECT_TRUE(searchedDevices.expired());
  EXPECT_TRUE(searchedDrives.expired());

  // The next search works on the new lists.
  prompt.onShow = nullptr;
  discovery.POS_Search_Devices();
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"E:\\QZ_TAL_LIX 1"}));
  EXPECT_EQ(state.DeviceList.get(), newDevices);
  EXPECT_GT(state.DriveList->count(), 0);
}

TEST_F(StartUpDuringSearch, ControlsCreatedFromEveryBoxOfASearchEachGetTheirOwnLists) {
  // Three bad volumes before the box: a new control from each box.
  for (char letter : {'D', 'F', 'G'}) test::AddBadVolume(platform, letter);
  AddStorageBox('H');
  std::vector<std::weak_ptr<TDeviceList>> made;
  prompt.onShow = [&](const sim::ShownBox&) {
    InitializeControl(state);
    // Each box replaces state's lists. The weak pointers record which of the three replacements is
    // still held once the search ends.
    made.push_back(state.DeviceList);
  };
  discovery.POS_Search_Devices();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"H:\\QZ_TAL_LIX 1"}));
  // Only the last control's lists remain; those replaced in between went.
  EXPECT_TRUE(made[0].expired());
  EXPECT_TRUE(made[1].expired());
  EXPECT_EQ(made[2].lock(), state.DeviceList);
  EXPECT_EQ(state.DeviceList->count(), 0);
}

TEST_F(StartUp, TheControlsDiskSystemReadsLongNamesThroughTheCodePage) {
  // A removable volume whose root holds a Persian long name.
  const std::u16string persian = u"\u06af\u0632\u0627\u0631\u0634 \u0631\u0648\u0632.txt";
  sim::FatLayout layout;
  layout.fatSz = 1;
  layout.label = "PERSIAN    ";
  layout.totSec = sim::TotSecFor(layout, 50);
  sim::FatImage image(layout, layout.totSec);
  const auto shortEntry = sim::ShortEntry("______~1TXT", 0x20, 0, 1);
  uint32_t i = 0;
  // Each long-name entry carries the short entry's checksum, which ties it to the short entry
  // written right after it. Records are numbered from 0 in the root directory sector, so the short
  // entry takes index i, following the long parts.
  for (const auto& part : sim::LongEntries(persian, sim::ShortNameChecksum(shortEntry)))
    image.PutRecord(image.RootDirSec(), i++, part);
  image.PutRecord(image.RootDirSec(), i, shortEntry);
  sim::FakeDevice& dev = platform.AddDevice("\\\\.\\E:", layout.totSec, 512, 11);
  std::copy(image.bytes.begin(), image.bytes.end(), dev.data.begin());
  platform.driveTypes["E:\\"] = winval::kDriveRemovable;
  platform.volumes["E:\\"] = VolumeInfo{"PERSIAN", "FAT", 9};

  // The lists the control's initialisation makes, over its disk system.
  InitializeControl(state);
  state.Disk.pdisk.InitPDiskIO();
  state.Disk.ldisk.InitLDiskIO();
  state.DeviceList->DetectDevices2();
  TFATdrive* drive = nullptr;
  // DetectDrives appends to the drive list, so the count taken before each call gives the index of
  // the first drive that call added. The loop stops at the first device that yields one.
  for (int d = 0; d < state.DeviceList->count() && drive == nullptr; ++d) {
    TDevice* device = state.DeviceList->GetDevice(d);
    const int before = state.DriveList->count();
    if (device == nullptr || !state.DriveList->DetectDrives(device, true)) continue;
    if (state.DriveList->count() > before)
      drive = dynamic_cast<TFATdrive*>(state.DriveList->GetDrive(before));
  }
  ASSERT_NE(drive, nullptr);
  ASSERT_EQ(drive->name, "PERSIAN    ");

  auto& root = static_cast<TFATDirectory&>(*drive->RootDir);
  uint32_t cluster = root.cluster, sector = root.sector, recno = 0;
  TDirEntry entry;
  std::string name;
  ASSERT_TRUE(drive->FindNextEntry(cluster, sector, recno, entry, name, false));
  // One byte of code page 1256 per letter, each coming back as itself.
  EXPECT_EQ(name.size(), persian.size());
  EXPECT_EQ(name.find('?'), std::string::npos);
  EXPECT_EQ(codePage.ToUnicode(name), persian);
}

TEST(ProcessState, StartsWithEveryPartAtItsInitialValue) {
  sim::VirtualClock clock;
  sim::FakeDiskPlatform platform(&clock);
  sim::ScriptedPrompt prompt;
  sim::MemoryRegistry registry;
  sim::IconvCodePage codePage;
  BridgeState state(ControlServices{platform, prompt, clock, registry, codePage});
  EXPECT_TRUE(state.FirstInitialize);
  EXPECT_FALSE(state.DiskOptions);
  EXPECT_FALSE(state.DeviceList);
  EXPECT_TRUE(state.Selection.SearchIdle);
  EXPECT_FALSE(state.Selection.DeviceReady);
  EXPECT_TRUE(state.Selection.CurrentHidDevice.expired());
  for (const HidSlot& slot : state.HidSlots) {
    EXPECT_TRUE(slot.Free);
    EXPECT_TRUE(slot.Device.expired());
  }
  EXPECT_FALSE(state.HidLink.LastDataReady);
  EXPECT_EQ(state.StorageLink.RequestFileName, "QZTALLIX.TXT");
  EXPECT_TRUE(state.Port.StopWait);
  EXPECT_EQ(state.Providers.Of<SadadSlots>().pos_type, 1);
  EXPECT_EQ(state.Providers.Of<MabnaSlots>().version, 310);
  EXPECT_EQ(state.Providers.Of<BehpardakhtSlots>().protocol, 3);
  // Records 1 through 88 already exist before any initialisation, each one present but not Valid.
  for (int n = 1; n <= 88; ++n) {
    ASSERT_NE(state.StorageLink.Records.Record(n), nullptr);
    EXPECT_FALSE(state.StorageLink.Records.Record(n)->Valid);
  }
}

}  // namespace
}  // namespace qz
