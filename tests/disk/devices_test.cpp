/*
 * Drives the device layer over a simulated disk platform and checks sector reads, the sector cache
 * shared through the DiskSystem, the timing probe that sizes cache lines, device texts, list
 * indexing and device detection. Each fixture builds a VirtualClock and a ScriptedPrompt, hands
 * them to a FakeDiskPlatform and a DiskSystem, and creates TDevice objects over that system. The
 * platform logs each open, seek and read, so helpers can count what really reached the device.
 * Sectors are stamped with their own numbers, so the bytes a read returns show which sectors were
 * copied. Logs are cleared between steps so that each check sees only the transfers of the step
 * before it.
 */
#include "disk/devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/bytes.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/sim/virtual_clock.h"

namespace qz {
namespace {

using sim::FakeDevice;
using sim::FakeDiskPlatform;

// Every sector starts with its own number, so copies can be checked.
void StampSectors(FakeDevice& d) {
  // Stamps one sector at a time while the sector's start offset lies inside the image, so a
  // 5000-sector device of 512 bytes gets stamps 0 to 4999.
  for (size_t s = 0; s * d.sectorSize < d.data.size(); ++s) {
    uint8_t* p = d.data.data() + s * d.sectorSize;
    // The first four bytes hold the sector number in little-endian order, which SectorAt reads
    // back; the last byte holds s*7 cut to eight bits, so sector 40 ends with 280 mod 256 = 24.
    PutLE32(p, static_cast<uint32_t>(s));
    p[d.sectorSize - 1] = static_cast<uint8_t>(s * 7);
  }
}

// Reads the stamp of the i-th sector in a buffer of consecutive sectors, at byte offset i*size.
uint32_t SectorAt(const std::vector<uint8_t>& buf, size_t i, uint32_t size) {
  return GetLE32(buf.data() + i * size);
}

// Members are built in declaration order, so clock and prompt exist before the platform takes the
// clock's address and the DiskSystem takes all three.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : platform(&clock), sys(platform, prompt, clock) {}

  // A lettered volume E: of the given size, as a logical device.
  std::unique_ptr<TDevice> LogicalE(uint32_t sectors, uint32_t size = 512) {
    // Adds the image under the device path of volume E:, stamps it and marks its root as
    // removable; the returned device does not use the cache yet.
    FakeDevice& d = platform.AddDevice("\\\\.\\E:", sectors, size, 11);
    StampSectors(d);
    platform.driveTypes["E:\\"] = winval::kDriveRemovable;
    auto dev = std::make_unique<TDevice>(sys);
    // driver 1 with drv 5 is the pairing that the detection and text tests show for lettered
    // volumes: drv is the letter minus 0x40, and E is 0x45.
    dev->driver = 1;
    dev->drv = 5;
    dev->TotalSec = sectors;
    dev->BytesPerSec = static_cast<uint16_t>(size);
    return dev;
  }

  // Read calls of the device since the log was last cleared, in bytes.
  std::vector<uint32_t> Reads() const {
    // Collects the byte counts of log lines that begin with "read "; rfind at position 0 is a
    // prefix test, and the count is the text after those five characters.
    std::vector<uint32_t> r;
    for (auto& line : platform.log)
      if (line.rfind("read ", 0) == 0)
        r.push_back(static_cast<uint32_t>(std::stoul(line.substr(5))));
    return r;
  }
  // The same for seeks, which log byte offsets: a seek to sector 200 of 512 bytes shows as 102400.
  std::vector<uint64_t> Seeks() const {
    std::vector<uint64_t> r;
    for (auto& line : platform.log)
      if (line.rfind("seek ", 0) == 0) r.push_back(std::stoull(line.substr(5)));
    return r;
  }

  sim::VirtualClock clock;
  sim::ScriptedPrompt prompt;
  FakeDiskPlatform platform;
  DiskSystem sys;
};

// ReadSec takes the first sector, the count, the buffer and a flag; here the cache is not switched
// on, so every read goes straight to the device.
TEST_F(DeviceTest, ReadsDirectlyWithoutCacheAndChecksTheBuffer) {
  auto dev = LogicalE(5000);
  std::vector<uint8_t> buf(3 * 512);
  // Sectors 40, 41 and 42 land in the buffer in order, which their stamps confirm.
  ASSERT_TRUE(dev->ReadSec(40, 3, buf, false));
  EXPECT_EQ(SectorAt(buf, 0, 512), 40u);
  EXPECT_EQ(SectorAt(buf, 2, 512), 42u);
  // A buffer one byte short of count times sector size is refused, and a read with driver set to 7
  // is expected to fail as well.
  std::vector<uint8_t> small(3 * 512 - 1);
  EXPECT_FALSE(dev->ReadSec(40, 3, small, false));
  dev->driver = 7;
  EXPECT_FALSE(dev->ReadSec(40, 1, buf, false));
}

// Cache tests switch on both the system-wide flag and the device's own flag, which must both be
// set, and use lines of 100 sectors.
class CacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    dev = LogicalE(5000);
    sys.cache.DeviceCacheEnabled = true;
    dev->UseCache(true);
    dev->cachesec = 100;
  }
  std::unique_ptr<TDevice> dev;
};

TEST_F(CacheTest, RequestSpanningALineEndIsServedFromTwoLines) {
  std::vector<uint8_t> one(512);
  ASSERT_TRUE(dev->ReadSec(100, 1, one, false));  // line 0 holds 100..199
  EXPECT_EQ(sys.cache.lines[0].FirstSec, 100u);
  EXPECT_EQ(sys.cache.lines[0].LastSec, 199u);
  platform.log.clear();

  std::vector<uint8_t> buf(10 * 512);
  ASSERT_TRUE(dev->ReadSec(195, 10, buf, false));
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(SectorAt(buf, i, 512), 195 + i) << i;
  // Only the tail went to the device: one line fill of 100 sectors from 200.
  EXPECT_EQ(Seeks(), std::vector<uint64_t>{200u * 512});
  EXPECT_EQ(Reads(), std::vector<uint32_t>{100u * 512});
  EXPECT_EQ(sys.cache.lines[1].Device, dev.get());
  EXPECT_EQ(sys.cache.lines[1].FirstSec, 200u);
}

// With 1000-sector lines, a 3000-sector request from 0 fills one line after a seek to 0 and reads
// sectors 1000..2999 directly after one seek to 512000. The read sizes are summed because the test
// leaves open how the direct part is split.
TEST_F(CacheTest, RequestLongerThanALineFillsOneAndReadsTheRestDirectly) {
  dev->cachesec = 1000;
  std::vector<uint8_t> buf(3000 * 512);
  ASSERT_TRUE(dev->ReadSec(0, 3000, buf, false));
  for (uint32_t i : {0u, 999u, 1000u, 2999u}) EXPECT_EQ(SectorAt(buf, i, 512), i);
  EXPECT_EQ(Seeks(), (std::vector<uint64_t>{0, 1000u * 512}));
  uint32_t total = 0;
  for (uint32_t r : Reads()) total += r;
  EXPECT_EQ(total, 3000u * 512);
}

// A line filled from 4990 on a 5000-sector device is clipped to the ten sectors left, 5120 bytes.
// A read at 5000 lies past the end: it fails, and no line of this device may start there.
TEST_F(CacheTest, FillNearTheEndStopsAtTheLastSectorAndBeyondFillsNothing) {
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(dev->ReadSec(4990, 1, buf, false));
  EXPECT_EQ(Reads(), std::vector<uint32_t>{10u * 512});
  EXPECT_EQ(sys.cache.lines[0].LastSec, 4999u);
  platform.log.clear();
  EXPECT_FALSE(dev->ReadSec(5000, 1, buf, false));
  for (auto& line : sys.cache.lines) {
    if (line.Device == dev.get()) {
      EXPECT_LT(line.FirstSec, 5000u);
    }
  }
}

TEST_F(CacheTest, VictimIsTheLowestScoreAfterAgeingTiesToLowestIndex) {
  struct Case {
    std::array<uint8_t, 4> scores;
    int victim;
  };
  for (const Case& c : {Case{{3, 1, 1, 7}, 1}, Case{{15, 15, 15, 15}, 0}, Case{{9, 8, 5, 2}, 3}}) {
    TDevice other(sys);
    for (int i = 0; i < 4; ++i) {
      sys.cache.lines[i].Device = &other;
      sys.cache.lines[i].Score = c.scores[i];
      sys.cache.lines[i].FirstSec = 0;
      sys.cache.lines[i].LastSec = 0;
    }
    std::vector<uint8_t> buf(512);
    ASSERT_TRUE(dev->ReadSec(300, 1, buf, false));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(sys.cache.lines[i].Device == dev.get(), i == c.victim) << "line " << i;
    EXPECT_EQ(sys.cache.lines[c.victim].Score, 15);
    dev->InvalidateCache();
  }
}

TEST_F(CacheTest, ScoresRiseOnHitsAndAgeOnMisses) {
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));  // line 0 filled, score 15
  // A miss ages line 0 twice: before and after line 1 is filled.
  ASSERT_TRUE(dev->ReadSec(1000, 1, buf, false));
  EXPECT_EQ(sys.cache.lines[0].Score, 13);
  EXPECT_EQ(sys.cache.lines[1].Score, 15);
  platform.log.clear();
  ASSERT_TRUE(dev->ReadSec(150, 1, buf, false));  // hit: served without a read
  EXPECT_TRUE(Reads().empty());
  EXPECT_EQ(sys.cache.lines[0].Score, 14);
  EXPECT_EQ(sys.cache.lines[1].Score, 14);
}

TEST_F(CacheTest, FailedFillFallsBackAndLeavesNoStaleLine) {
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));  // line 0: 100..199
  platform.Device("\\\\.\\E:")->failingSectors.insert(250);
  // Line 0 is aged to 14, so line 1 (0) is the victim; its fill covers 250 and fails.
  ASSERT_TRUE(dev->ReadSec(200, 1, buf, false));
  EXPECT_EQ(SectorAt(buf, 0, 512), 200u);
  for (auto& line : sys.cache.lines) {
    if (line.Device == dev.get()) {
      EXPECT_EQ(line.FirstSec, 100u);
    }
  }
}

TEST_F(CacheTest, WriteDropsOverlappingLinesOnly) {
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));   // line 0: 100..199
  ASSERT_TRUE(dev->ReadSec(1000, 1, buf, false));  // line 1: 1000..1099
  std::vector<uint8_t> data(2 * 512, 0xAB);
  ASSERT_TRUE(dev->WriteSec(199, 2, data, false, false));
  EXPECT_EQ(sys.cache.lines[0].Device, nullptr);
  EXPECT_EQ(sys.cache.lines[1].Device, dev.get());
  ASSERT_TRUE(dev->ReadSec(199, 1, buf, false));
  EXPECT_EQ(buf[0], 0xAB);  // the written bytes, not the old line
}

// Destroying the device empties its cache lines, clearing both owner and score, so no line points
// at a freed device.
TEST_F(CacheTest, DestroyingADeviceEmptiesItsLines) {
  std::vector<uint8_t> buf(512);
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));
  ASSERT_EQ(sys.cache.lines[0].Device, dev.get());
  dev.reset();
  EXPECT_EQ(sys.cache.lines[0].Device, nullptr);
  EXPECT_EQ(sys.cache.lines[0].Score, 0);
}

// With either flag off, a one-sector read costs one 512-byte device read rather than a 100-sector
// line fill.
TEST_F(CacheTest, CacheSwitchesOffWithEitherFlag) {
  std::vector<uint8_t> buf(512);
  sys.cache.DeviceCacheEnabled = false;
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));
  EXPECT_EQ(Reads(), std::vector<uint32_t>{512});
  sys.cache.DeviceCacheEnabled = true;
  dev->UseCache(false);
  platform.log.clear();
  ASSERT_TRUE(dev->ReadSec(100, 1, buf, false));
  EXPECT_EQ(Reads(), std::vector<uint32_t>{512});
}

// Each case builds its own platform and system on the shared clock, set to the case's start tick,
// and reads the line length the probe leaves in cachesec. Fewer than 2048 sectors or an unreadable
// sector 0 give 0. The two capped cases show a limit of 2 MiB: 4096 sectors of 512 bytes, or 1024
// of 2048. Starting 64 ticks before the 32-bit tick wraps gives the same 500 as starting at 1000,
// so the elapsed time survives the wrap.
TEST_F(DeviceTest, CacheLineSizeFollowsReadsWithin100Milliseconds) {
  struct Case {
    const char* what;
    uint32_t sectors, sectorSize, costMs, readsPerMs;
    bool sector0Fails;
    uint32_t startTick;
    uint32_t expected;
  };
  const Case cases[] = {
      {"too small", 2047, 512, 0, 1, false, 1000, 0},
      {"sector 0 unreadable", 5000, 512, 1, 0, true, 1000, 0},
      {"one read", 5000, 512, 100, 0, false, 1000, 1},
      {"fifty reads", 5000, 512, 2, 0, false, 1000, 500},
      {"fifty reads across the tick wrap", 5000, 512, 2, 0, false, 0xFFFFFFC0u, 500},
      {"many reads capped to 2 MiB", 100000, 512, 0, 9, false, 1000, 4096},
      {"capped with 2048-byte sectors", 100000, 2048, 0, 9, false, 1000, 1024},
      {"whole device read in time", 2048, 512, 0, 0, false, 1000, 4096},
  };
  for (const Case& c : cases) {
    FakeDiskPlatform p(&clock);
    DiskSystem s(p, prompt, clock);
    clock.Set(c.startTick);
    FakeDevice& fd = p.AddDevice("\\\\.\\E:", c.sectors, c.sectorSize, 11);
    fd.readCostMs = c.costMs;
    fd.readsPerMs = c.readsPerMs;
    if (c.sector0Fails) fd.failingSectors.insert(0);
    // The device is set up as LogicalE sets one up, with its cache flag on before the probe runs.
    TDevice dev(s);
    dev.driver = 1;
    dev.drv = 5;
    dev.TotalSec = c.sectors;
    dev.BytesPerSec = static_cast<uint16_t>(c.sectorSize);
    dev.UseCache(true);
    dev.DetectCacheLineSize();
    EXPECT_EQ(dev.cachesec, c.expected) << c.what;
    // The probe reads bypass the cache, and it stays off after them.
    if (c.sectors >= 2048) {
      EXPECT_FALSE(dev.CacheInUse()) << c.what;
    }
  }
}

// At 512 bytes a sector, 3911680 sectors are 1.87 GB and print with the platform's comma; 2048000
// are 0.98 GB and 204800 are 100.00 MB. Driver 1 names the drive letter that drv counts from A (5
// is E, 26 is Z). Driver 0 names the kind by DevType and numbers it from 1 by list position.
// Driver 4 yields empty text, as does any index outside the list.
TEST_F(DeviceTest, DeviceTextNamesKindPositionAndSize) {
  struct Case {
    uint8_t driver, devType, drv;
    uint32_t sectors;
    int index;
    bool sizetext;
    const char* sep;
    std::string expected;
  };
  const Case cases[] = {
      {1, 2, 5, 3911680, 0, true, ",", "Windows drive E:   (1,87 GB)"},
      {1, 2, 5, 1000 * 2048, 0, true, ".", "Windows drive E:   (0.98 GB)"},
      {1, 2, 5, 204800, 0, true, ".", "Windows drive E:   (100.00 MB)"},
      {1, 3, 26, 204800, 0, false, ".", "Windows drive Z:"},
      {0, 2, 0x80, 2048, 0, true, ".", "removable disk #1   (1.00 MB)"},
      {0, 1, 0, 2880, 1, false, ".", "floppy disk #2"},
      {0, 3, 0x81, 0, 2, false, ".", "fixed disk #3"},
      {0, 5, 0x82, 0, 0, false, ".", "CD-ROM #1"},
      {0, 9, 0x82, 0, 0, false, ".", "unknown disk #1"},
      {4, 2, 5, 100, 0, true, ".", ""},
  };
  for (const Case& c : cases) {
    platform.decimalSeparator = c.sep;
    // A fresh list per case holds index+1 devices, so the case's own device is the last one.
    TDeviceList list(sys);
    for (int i = 0; i <= c.index; ++i) {
      auto d = std::make_unique<TDevice>(sys);
      d->driver = c.driver;
      d->DevType = c.devType;
      d->drv = c.drv;
      d->TotalSec = c.sectors;
      list.devices.push_back(std::move(d));
    }
    EXPECT_EQ(list.GetDeviceText(c.index, c.sizetext), c.expected);
  }
  TDeviceList empty(sys);
  EXPECT_EQ(empty.GetDeviceText(0, true), "");
  EXPECT_EQ(empty.GetDeviceText(-1, true), "");
}

// For anything outside 0..count-1, including both int extremes, GetDevice throws ListIndexError
// carrying the bad index and its message, while GetDeviceText answers empty text for the same
// indexes.
TEST_F(DeviceTest, AnIndexOutsideTheListRaisesTheListIndexError) {
  TDeviceList list(sys);
  for (int i = 0; i < 2; ++i) list.devices.push_back(std::make_unique<TDevice>(sys));
  const struct {
    int index;
    bool inList;
  } cases[] = {{0, true},   {1, true},          {2, false},        {3, false},
               {-1, false}, {INT32_MAX, false}, {INT32_MIN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    if (c.inList) {
      EXPECT_EQ(list.GetDevice(c.index), list.devices[static_cast<size_t>(c.index)].get());
      continue;
    }
    try {
      list.GetDevice(c.index);
      ADD_FAILURE() << "no error";
    } catch (const ListIndexError& e) {
      EXPECT_EQ(e.index(), c.index);
      EXPECT_EQ(std::string(e.what()),
                "List index out of bounds (" + std::to_string(c.index) + ")");
    }
    // The disk layer's own reader of the list checks first and answers none.
    EXPECT_EQ(list.GetDeviceText(c.index, true), "");
  }
  TDeviceList empty(sys);
  EXPECT_THROW(empty.GetDevice(0), ListIndexError);
  // The error is a standard one, so the control's guards take it.
  EXPECT_THROW(empty.GetDevice(0), std::exception);
}

// Physical disks come first and only removable ones count: PhysicalDrive0 is fixed and skipped,
// and PhysicalDrive2 becomes drv 0x82. Of the lettered volumes, those with FAT32, exFAT or FAT
// stay, NTFS is skipped, and I: without geometry is skipped, so the list holds four devices.
TEST_F(DeviceTest, DetectionListsRemovablePhysicalDisksThenFatVolumes) {
  platform.AddDevice("\\\\.\\PhysicalDrive0", 100000, 512, 12);               // fixed: skipped
  platform.AddDevice("\\\\.\\PhysicalDrive2", 4096, 512, 11).readCostMs = 1;  // removable
  struct Vol {
    const char* letter;
    uint32_t sectors, mediaType, driveType;
    const char* fs;
  };
  const Vol vols[] = {
      {"E", 20480, 11, winval::kDriveRemovable, "FAT32"},
      {"F", 3000, 12, winval::kDriveFixed, "NTFS"},  // not FAT: skipped
      {"G", 8192, 11, winval::kDriveRemovable, "exFAT"},
      {"H", 1000, 12, winval::kDriveFixed, "FAT"},
  };
  for (const Vol& v : vols) {
    std::string path = std::string("\\\\.\\") + v.letter + ":";
    std::string root = std::string(v.letter) + ":\\";
    platform.AddDevice(path, v.sectors, 512, v.mediaType).readCostMs = 1;
    platform.driveTypes[root] = v.driveType;
    platform.volumes[root] = VolumeInfo{"LABEL", v.fs, 1};
  }
  // I: answers its volume information but not its geometry: skipped.
  platform.volumes["I:\\"] = VolumeInfo{"X", "FAT16", 2};

  TDeviceList list(sys);
  list.DetectDevices2();
  ASSERT_EQ(list.count(), 4);
  // The removable physical disk has driver 0, drv 0x80 plus its number 2, and 4096 sectors shown
  // as 2.00 MB.
  const TDevice* p = list.GetDevice(0);
  EXPECT_EQ(p->driver, 0);
  EXPECT_EQ(p->drv, 0x82);
  EXPECT_EQ(p->InfoFlags, 1);
  EXPECT_EQ(p->Attr, 0);
  EXPECT_EQ(p->DevType, 2);
  EXPECT_EQ(p->TotalSec, 4096u);
  EXPECT_EQ(p->name, "removable disk #1   (2.00 MB)");

  const char* letters = "EGH";
  const uint16_t attrs[] = {1, 1, 0};
  const uint8_t types[] = {2, 2, 3};
  // Volumes E, G and H follow in letter order. The removable ones get Attr 1 and DevType 2; the
  // fixed H gets Attr 0 and DevType 3.
  for (int i = 0; i < 3; ++i) {
    const TDevice* d = list.GetDevice(i + 1);
    EXPECT_EQ(d->driver, 1);
    EXPECT_EQ(d->drv, letters[i] - 0x40);
    EXPECT_EQ(d->InfoFlags, 0);
    EXPECT_EQ(d->Attr, attrs[i]) << letters[i];
    EXPECT_EQ(d->DevType, types[i]) << letters[i];
  }
  EXPECT_EQ(list.GetDevice(1)->name, "Windows drive E:   (10.00 MB)");
  EXPECT_EQ(list.GetDevice(3)->cachesec, 0u);  // under 2048 sectors
  EXPECT_EQ(list.IndexOf(list.GetDevice(2)), 2);
  EXPECT_EQ(list.IndexOf(nullptr), -1);

  // The BIOS walk asks each of 0x80..0xFF once, and stops.
  size_t physicalOpens = std::count_if(platform.log.begin(), platform.log.end(), [](auto& l) {
    return l.rfind("open \\\\.\\PhysicalDrive", 0) == 0 && l.find(" 0 ") != std::string::npos;
  });
  // 0x80..0xFF are 128 drive numbers, so at least 128 matching opens are logged.
  EXPECT_GE(physicalOpens, 128u);
  // The units keep one handle each for the next transfer, until renewed.
  EXPECT_LE(platform.OpenHandles(), 2u);
  // Renewing both I/O units closes the handles they kept, leaving none open.
  sys.pdisk.InitPDiskIO();
  sys.ldisk.InitLDiskIO();
  EXPECT_EQ(platform.OpenHandles(), 0u);

  // clear drops every device from the list.
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

// The base classes' own parts, under kinds that bring nothing else.
class TestDir : public TCustomDirectory {
 public:
  // Each override does the least its base demands, so only the base classes' own DeleteChildren
  // and duplicate are under test.
  std::string GetPath(const TCustomDirectory*) const override { return name; }
  bool Rename(const std::string&) override { return false; }
  void AddDirToTree(TTreeView*, TTreeNode*, bool) override {}
  void ChangeListViewItem(TListItem*) override {}
  void AddChildrenToListView(TListView*, bool) override {}
  int CompareChildren(TListItem*, TListItem*, int) override { return 0; }
  bool ChildIsSubDir() override { return false; }
};
class TestFile : public TCustomFile {
 public:
  bool Rename(const std::string&) override { return false; }
  std::string GetPath(const TCustomDirectory*) const override { return name; }
  void ChangeListViewItem(TListItem*) override {}
};

// DeleteChildren leaves a never-loaded list null and empties a loaded one without freeing the
// vector. duplicate copies name and flags but leaves the copy's Children null, dropping what the
// copy held, while the source keeps its own. A file's duplicate copies name, flags and parent but
// not size.
TEST(CustomDirectory, DeleteChildrenKeepsTheListAndDuplicateNeverShares) {
  TestDir never;
  never.DeleteChildren();
  EXPECT_EQ(never.Children, nullptr);

  TestDir dir;
  dir.name = "DOCS";
  dir.expanded = true;
  dir.flags = 1;
  dir.Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
  dir.Children->push_back(std::make_unique<TestFile>());
  dir.Children->push_back(std::make_unique<TestDir>());
  dir.DeleteChildren();
  ASSERT_NE(dir.Children, nullptr);
  EXPECT_TRUE(dir.Children->empty());

  dir.Children->push_back(std::make_unique<TestFile>());
  TestDir copy;
  copy.Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
  copy.Children->push_back(std::make_unique<TestFile>());
  dir.duplicate(copy);
  EXPECT_EQ(copy.name, "DOCS");
  EXPECT_EQ(copy.flags, 1);
  EXPECT_EQ(copy.Children, nullptr);  // not shared; read again when opened
  EXPECT_EQ(dir.Children->size(), 1u);

  TestFile f, g;
  f.name = "A.TXT";
  f.flags = 2;
  f.size = 77;
  f.parent = &dir;
  f.duplicate(g);
  EXPECT_EQ(g.name, "A.TXT");
  EXPECT_EQ(g.flags, 2);
  EXPECT_EQ(g.parent, &dir);
  EXPECT_EQ(g.size, 0u);  // left to the file kind
}

}  // namespace
}  // namespace qz
