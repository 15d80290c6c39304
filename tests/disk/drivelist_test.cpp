// Drive detection: whole devices, partition tables with their extended
// chains (hand-made, and made by sfdisk and mkfs.fat), lost drives.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "disk/bytes.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/host_tools.h"

namespace qz {
namespace {

using sim::FatImage;
using sim::FatLayout;
using sim::MbrEntry;

// A small FAT12 volume image with a label.
std::vector<uint8_t> Volume(const std::string& label, uint32_t clusters = 50) {
  // One FAT sector and 16 root entries keep the image small; TotSecFor sizes the volume so that a
  // mount counts exactly the requested clusters, 50 by default, which is below 4085 and so gives
  // FAT12.
  FatLayout l;
  l.fatSz = 1;
  l.rootEntCnt = 16;
  l.totSec = sim::TotSecFor(l, clusters);
  l.label = label;
  return FatImage(l, l.totSec).bytes;
}

// A zero-filled whole-disk image in 512-byte sectors, on which tests place partition tables and
// volume images by sector number before handing the bytes to DiskBed::Physical.
class Disk {
 public:
  explicit Disk(uint32_t sectors) : bytes(static_cast<size_t>(sectors) * 512, 0) {}
  std::vector<uint8_t> bytes;
  void Put(uint32_t sector, const std::vector<uint8_t>& data) {
    size_t at = static_cast<size_t>(sector) * 512;
    // The copy is clipped at the image's end, so a volume placed near the last sectors is cut
    // short instead of writing past the vector.
    std::copy(data.begin(), data.begin() + std::min(data.size(), bytes.size() - at),
              bytes.begin() + at);
  }
  // MakePartitionTable builds the table sector; placed at sector 0 it is the main table, and
  // elsewhere it serves as one link of an extended chain.
  void Table(uint32_t sector, const std::vector<MbrEntry>& entries) {
    Put(sector, sim::MakePartitionTable(entries));
  }
};

// Collects each detected drive's PartOfs in list order, so a single comparison checks both which
// partitions were found and the order they were found in.
std::vector<uint32_t> Offsets(const TDriveList& list) {
  std::vector<uint32_t> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.GetDrive(i)->PartOfs);
  return out;
}

// A lettered volume with a bare FAT image and no partition table becomes one drive that starts at
// sector 0 and spans the whole device; GetDrive returns null for any index outside 0..count-1.
TEST(DriveList, WholeDeviceGivesExactlyOneDrive) {
  test::DiskBed bed;
  TDevice& dev = bed.Volume('E', Volume("QZRT_x_USB "));
  TDriveList list;
  ASSERT_TRUE(list.DetectDrives(&dev));
  ASSERT_EQ(list.count(), 1);
  auto* d = dynamic_cast<TFATdrive*>(list.GetDrive(0));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "QZRT_x_USB ");
  EXPECT_EQ(d->condition, 4);  // a fresh volume's FAT links nothing
  EXPECT_EQ(d->dev, &dev);
  EXPECT_EQ(d->PosBootSec, 0u);
  EXPECT_EQ(d->PartOfs, 0u);
  // TotalSec is the image size rounded up to whole sectors by DiskBed::Volume, so the drive covers
  // every sector of the device.
  EXPECT_EQ(d->PartSectors, dev.TotalSec);
  EXPECT_TRUE(d->LayoutValid());
  EXPECT_EQ(list.GetDrive(1), nullptr);
  EXPECT_EQ(list.GetDrive(-1), nullptr);
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

TEST(DriveList, DamagedBootSectorStillAddsTheDrive) {
  // Quiet mode only suppresses the box; in both modes the drive is still listed, with a layout
  // that cannot be computed.
  for (bool quiet : {false, true}) {
    test::DiskBed bed;
    std::vector<uint8_t> img = Volume("DAMAGED");
    img[13] = 0;  // no sectors per cluster
    TDevice& dev = bed.Volume('E', img);
    TDriveList list;
    EXPECT_TRUE(list.DetectDrives(&dev, quiet));
    ASSERT_EQ(list.count(), 1);  // the caller's count stays in step with the list
    EXPECT_FALSE(static_cast<TFATdrive*>(list.GetDrive(0))->LayoutValid());
    EXPECT_EQ(bed.prompt.shown.size(), quiet ? 0u : 1u);
  }
  // A boot sector in another sector size than the device's, and exFAT.
  for (int kind = 0; kind < 2; ++kind) {
    test::DiskBed bed;
    std::vector<uint8_t> img = Volume("OTHER");
    // Kind 0 claims 4096-byte sectors on a 512-byte device, and kind 1 writes an exFAT name into
    // the OEM field at bytes 3 to 10. Both still add a drive, and in quiet mode no box is shown.
    if (kind == 0)
      PutLE16(img.data() + 11, 4096);
    else
      std::memcpy(img.data() + 3, "EXFAT   ", 8);
    TDevice& dev = bed.Volume('E', img);
    TDriveList list;
    EXPECT_TRUE(list.DetectDrives(&dev, true));
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(bed.prompt.shown.empty());
  }
}

TEST(DriveList, UnreadableSectorZeroAddsNothing) {
  {
    test::DiskBed bed;
    TDevice& dev = bed.Volume('E', Volume("X"));
    // Every read of sector 0 now fails at the platform, so the boot sector or partition table
    // cannot be read.
    bed.Fake('E').failingSectors.insert(0);
    TDriveList list;
    EXPECT_FALSE(list.DetectDrives(&dev));
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(bed.prompt.shown.empty());
    // A null device is rejected outright with false.
    EXPECT_FALSE(list.DetectDrives(nullptr));
  }
  {
    // A device that is not a lettered removable volume reads with the box.
    test::DiskBed bed;
    Disk disk(100);
    TDevice& dev = bed.Physical(1, disk.bytes);
    bed.FakePhysical(1).failingSectors.insert(0);
    TDriveList list;
    EXPECT_FALSE(list.DetectDrives(&dev));
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(bed.prompt.shown.size(), 1u);
    // The failed read on the physical disk raises one Abort/Retry/Ignore box. The lettered volume
    // above gave none.
    EXPECT_EQ(bed.prompt.shown[0].buttons, BoxButtons::AbortRetryIgnore);
  }
}

TEST(DriveList, MainTableAndExtendedChain) {
  // Main table: FAT32 (0x0B) at 63, extended (0x05) at 1000. Its table: FAT16
  // (0x06) at 63 relative to it, and the next extended at 2000 relative to
  // the first extended partition, that is at 3000.
  test::DiskBed bed;
  Disk disk(6000);
  disk.Table(0, {{0x0B, 63, 900}, {0x05, 1000, 4000}});
  disk.Table(1000, {{0x06, 63, 500}, {0x05, 2000, 1000}});
  // The table at 3000 holds only a logical entry at relative 10, so the chain ends there.
  disk.Table(3000, {{0x0E, 10, 200}});
  disk.Put(63, Volume("FIRST"));
  disk.Put(1063, Volume("SECOND"));
  disk.Put(3010, Volume("THIRD"));
  TDevice& dev = bed.Physical(1, disk.bytes);
  TDriveList list;
  ASSERT_TRUE(list.DetectDrives(&dev));
  // Worked offsets: 63 comes from the main table, 1000 + 63 = 1063, and 3000 + 10 = 3010. The
  // extended entries themselves never become drives.
  EXPECT_EQ(Offsets(list), (std::vector<uint32_t>{63, 1063, 3010}));
  std::vector<std::string> names;
  for (int i = 0; i < list.count(); ++i) {
    names.push_back(list.GetDrive(i)->name);
    // Each drive's boot sector is the first sector of its partition.
    EXPECT_EQ(list.GetDrive(i)->PosBootSec, list.GetDrive(i)->PartOfs);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST      ", "SECOND     ", "THIRD      "}));
  // PartSectors is taken from the size field of the partition entry, here 900 and 500.
  EXPECT_EQ(list.GetDrive(0)->PartSectors, 900u);
  EXPECT_EQ(list.GetDrive(1)->PartSectors, 500u);
  auto seeks = bed.Seeks();
  // A seek to byte 3000 × 512 shows that the second extended table was read at its absolute
  // sector.
  EXPECT_NE(std::find(seeks.begin(), seeks.end(), 3000u * 512), seeks.end());
  EXPECT_TRUE(bed.prompt.shown.empty());
}

// The same valid FAT volume sits at sector 100 in every case. Whether it is listed depends only on
// the entry's type byte: 0x01, 0x04, 0x06, 0x0B, 0x0C and 0x0E give a drive, and the other types
// give none.
TEST(DriveList, PartitionTypes) {
  struct Case {
    uint8_t type;
    bool fat;
  } cases[] = {{0x01, true},  {0x04, true},  {0x06, true},  {0x0B, true},
               {0x0C, true},  {0x0E, true},  {0x00, false}, {0x07, false},
               {0x83, false}, {0x1B, false}, {0xEE, false}, {0x0D, false}};
  for (const auto& c : cases) {
    test::DiskBed bed;
    Disk disk(400);
    disk.Table(0, {{c.type, 100, 200}});
    disk.Put(100, Volume("TYPED"));
    TDevice& dev = bed.Physical(1, disk.bytes);
    TDriveList list;
    ASSERT_TRUE(list.DetectDrives(&dev));
    ASSERT_EQ(list.count(), c.fat ? 1 : 0) << std::hex << int(c.type);
    if (c.fat) {
      EXPECT_EQ(list.GetDrive(0)->name, "TYPED      ");
    }
  }
}

// Each case is a main table on a 400-sector disk. An entry is dropped if it starts at 0, has size
// 0, or starts at or beyond sector 400; an entry that starts inside the disk but runs past its end
// is kept. An extended entry beyond the disk is not followed.
TEST(DriveList, TablesAndEntriesThatCannotBeRight) {
  struct Case {
    const char* what;
    std::vector<MbrEntry> entries;
    std::vector<uint32_t> want;
  } cases[] = {
      {"start 0", {{0x06, 0, 100}, {0x06, 100, 50}}, {100}},
      {"size 0", {{0x06, 200, 0}, {0x06, 100, 50}}, {100}},
      {"beyond the device", {{0x06, 400, 10}, {0x06, 0xFFFFFFF0u, 10}, {0x06, 100, 50}}, {100}},
      {"runs past the end of the device (kept)", {{0x06, 300, 5000}}, {300}},
      {"extended beyond the device", {{0x05, 5000, 10}, {0x06, 100, 50}}, {100}},
  };
  for (const auto& c : cases) {
    test::DiskBed bed;
    Disk disk(400);
    disk.Table(0, c.entries);
    TDevice& dev = bed.Physical(1, disk.bytes);
    TDriveList list;
    // No volume is written behind these entries, so quiet mode keeps the failing mounts silent.
    // The drives are still listed, as with a damaged boot sector.
    ASSERT_TRUE(list.DetectDrives(&dev, true));
    EXPECT_EQ(Offsets(list), c.want) << c.what;
  }
  // Without 55 AA there is no table.
  test::DiskBed bed;
  Disk disk(400);
  disk.Table(0, {{0x06, 100, 50}});
  // Clearing byte 511 breaks the 55 AA signature at bytes 510 and 511.
  disk.bytes[511] = 0;
  TDevice& dev = bed.Physical(1, disk.bytes);
  TDriveList list;
  EXPECT_TRUE(list.DetectDrives(&dev, true));
  EXPECT_EQ(list.count(), 0);
}

TEST(DriveList, StartPlusOffsetMayNotOverflow) {
  test::DiskBed bed;
  Disk disk(3000);
  disk.Table(0, {{0x05, 1000, 1000}});
  // Adding 1000 to start 0xFFFFFF00 overflows 32 bits, so both the FAT entry and the extended link
  // that use it are dropped. Only 1000 + 5 = 1005 remains.
  disk.Table(1000, {{0x06, 0xFFFFFF00u, 10}, {0x05, 0xFFFFFF00u, 10}, {0x06, 5, 10}});
  TDevice& dev = bed.Physical(1, disk.bytes);
  dev.TotalSec = 0;  // size unknown: only the overflow check stands
  TDriveList list;
  ASSERT_TRUE(list.DetectDrives(&dev, true));
  EXPECT_EQ(Offsets(list), (std::vector<uint32_t>{1005}));
}

TEST(DriveList, ExtendedChainsThatLoopOrRunLongEnd) {
  {
    // 1000 -> 1500 -> 3000 -> 1500 again.
    test::DiskBed bed;
    Disk disk(4000);
    disk.Table(0, {{0x0F, 1000, 3000}});
    disk.Table(1000, {{0x06, 10, 5}, {0x05, 500, 100}});
    disk.Table(1500, {{0x06, 10, 5}, {0x05, 2000, 100}});
    disk.Table(3000, {{0x06, 10, 5}, {0x05, 500, 100}, {0x05, 0, 100}});
    TDevice& dev = bed.Physical(1, disk.bytes);
    TDriveList list;
    ASSERT_TRUE(list.DetectDrives(&dev, true));
    // The link at 3000 points back to 1500 (1000 + 500), and the entry with start 0 points at 1000
    // itself. Both tables were already visited, so each table's logical partition is listed once
    // and the walk ends.
    EXPECT_EQ(Offsets(list), (std::vector<uint32_t>{1010, 1510, 3010}));
  }
  {
    // A chain of 300 tables, each pointing at the next.
    test::DiskBed bed;
    // The disk has room for the first extended partition at 100 plus 300 tables spaced 10 sectors
    // apart, each with one logical partition.
    Disk disk(100 + 300 * 10 + 10);
    disk.Table(0, {{0x05, 100, 3000}});
    for (uint32_t i = 0; i < 300; ++i)
      disk.Table(100 + i * 10, {{0x06, 1, 1}, {0x05, (i + 1) * 10, 10}});
    TDevice& dev = bed.Physical(1, disk.bytes);
    TDriveList list;
    ASSERT_TRUE(list.DetectDrives(&dev, true));
    // One drive comes from each table followed, so a count strictly between 100 and 300 shows that
    // the chain walk is bounded.
    EXPECT_GT(list.count(), 100);
    EXPECT_LT(list.count(), 300);
  }
}

TEST(DriveList, AddVirtualDriveNamesItLost) {
  test::DiskBed bed;
  Disk disk(400);
  disk.Put(100, Volume("FOUND"));
  TDevice& dev = bed.Physical(1, disk.bytes);
  TDriveList list;
  // Sector 100 holds a volume and sector 200 holds only zeros. The final argument decides whether
  // a failed mount stays quiet.
  list.AddVirtualDrive(&dev, 100, 100, 0, true);
  list.AddVirtualDrive(&dev, 200, 200, 7, false);  // nothing there
  ASSERT_EQ(list.count(), 2);
  // The label keeps its blanks up to 11 characters, and " (lost)" is appended to it.
  EXPECT_EQ(list.GetDrive(0)->name, "FOUND       (lost)");
  EXPECT_EQ(list.GetDrive(0)->condition & 3, 1);
  EXPECT_EQ(list.GetDrive(1)->name, " (lost)");
  // The drive with nothing behind it still keeps the 7 passed for it as PartSectors.
  EXPECT_EQ(list.GetDrive(1)->PartSectors, 7u);
  EXPECT_EQ(bed.prompt.shown.size(), 1u);  // the second mount was not quiet
}

TEST(DriveList, PartitionsMadeBySfdiskAndMkfs) {
  // The test is skipped when either host tool is missing.
  QZ_REQUIRE_TOOLS("sfdisk", "mkfs.fat");
  sim::TempDir dir;
  std::string img = dir.file("disk.img");
  // A 24 MiB zeroed image, which is 49152 sectors of 512 bytes.
  sim::WriteFileBytes(img, std::vector<uint8_t>(24u << 20, 0));
  sim::ToolResult part = sim::RunTool({"sfdisk", "-q", img},
                                      "label: dos\n"
                                      "start=2048, size=4096, type=6\n"
                                      "start=6144, size=4096, type=c\n"
                                      "start=10240, type=5\n"
                                      "start=12288, size=4096, type=e\n"
                                      "start=18432, size=2048, type=83\n"
                                      "start=22528, size=8192, type=b\n"
                                      "start=32768, size=4096, type=1\n");
  ASSERT_TRUE(part.ok()) << part.err;
  sim::ToolResult json = sim::RunTool({"sfdisk", "--json", img});
  ASSERT_TRUE(json.ok()) << json.err;
  // The FAT partitions sfdisk made, in table order, each formatted with its
  // own label.
  std::regex entry(R"re("start":\s*(\d+),\s*"size":\s*(\d+),\s*"type":\s*"([0-9a-f]+)")re");
  std::vector<std::pair<uint32_t, uint32_t>> fat;
  for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), entry);
       it != std::sregex_iterator(); ++it) {
    int type = std::stoi((*it)[3], nullptr, 16);
    if (type == 1 || type == 4 || type == 6 || type == 0xb || type == 0xc || type == 0xe)
      fat.push_back({static_cast<uint32_t>(std::stoul((*it)[1])),
                     static_cast<uint32_t>(std::stoul((*it)[2]))});
  }
  // The Linux type 0x83 is the only partition left out, leaving the two primaries and three
  // logicals.
  ASSERT_EQ(fat.size(), 5u) << json.out;
  for (size_t i = 0; i < fat.size(); ++i) {
    // --offset is given in sectors, and the block count is in 1 KiB blocks, so it is half the
    // sector count. Each partition is labelled PART0, PART1 and so on in table order.
    sim::ToolResult mk =
        sim::RunTool({"mkfs.fat", "--offset=" + std::to_string(fat[i].first), "-n",
                      "PART" + std::to_string(i), img, std::to_string(fat[i].second / 2)});
    ASSERT_TRUE(mk.ok()) << mk.err;
  }
  test::DiskBed bed;
  TDevice& dev = bed.Physical(1, sim::ReadFileBytes(img));
  TDriveList list;
  ASSERT_TRUE(list.DetectDrives(&dev));
  // Detection must list the same five partitions, in the same order, with the positions sfdisk
  // reported.
  ASSERT_EQ(list.count(), static_cast<int>(fat.size()));
  for (size_t i = 0; i < fat.size(); ++i) {
    TCustomDrive* d = list.GetDrive(static_cast<int>(i));
    EXPECT_EQ(d->PartOfs, fat[i].first);
    EXPECT_EQ(d->PartSectors, fat[i].second);
    // The label read from the boot sector is padded with blanks to 11 characters.
    EXPECT_EQ(d->name, "PART" + std::to_string(i) + "      ");
    EXPECT_TRUE(static_cast<TFATdrive*>(d)->LayoutValid());
  }
  EXPECT_TRUE(bed.prompt.shown.empty());
}

}  // namespace
}  // namespace qz
