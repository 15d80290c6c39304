// Boot-sector records, the mount and its layout, FAT entries and the FAT
// check, over hand-made volumes.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "disk/bytes.h"
#include "disk/fat.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/fat_image.h"

namespace qz {
namespace {

using sim::FatImage;
using sim::FatLayout;

// Places the image on lettered volume E and mounts a new TFATdrive on it. The sector size defaults
// to the image's own. The drive is returned whatever the mount's outcome, and the result is passed
// back through ok. The device belongs to bed, so the drive must not outlive it.
std::unique_ptr<TFATdrive> Mount(test::DiskBed& bed, const FatImage& img, bool quiet = false,
                                 bool* ok = nullptr, uint32_t sectorSize = 0) {
  TDevice& dev = bed.Volume('E', img.bytes, sectorSize ? sectorSize : img.layout.bytesPerSec);
  auto d = std::make_unique<TFATdrive>();
  d->dev = &dev;
  bool r = d->MountDrive(quiet);
  if (ok) *ok = r;
  return d;
}

// Joins each shown box as "caption: text", so a test can compare every box and their order at
// once.
std::vector<std::string> BoxTexts(const sim::ScriptedPrompt& p) {
  std::vector<std::string> out;
  for (const auto& b : p.shown) out.push_back(b.caption + ": " + b.text);
  return out;
}

TEST(FatRecords, BootSectorFieldsSitAtTheirOffsets) {
  FatLayout l;
  l.fat32Form = true;
  l.bytesPerSec = 4096;
  l.secPerClus = 8;
  l.rsvdSecCnt = 32;
  l.rootEntCnt = 0;
  l.totSec = 0x00ABCDEF;
  l.fatSz = 0x1234;
  l.rootClus = 0x0BADF00D;
  l.label = "LABEL32";
  std::vector<uint8_t> raw = sim::MakeBootSector(l);
  TBootSec32 b = TBootSec32::Decode(raw);
  EXPECT_EQ(b.BPB_BytesPSec, 4096);
  EXPECT_EQ(b.BPB_SecPerClus, 8);
  EXPECT_EQ(b.BPB_RsvdSecCnt, 32);
  EXPECT_EQ(b.BPB_NumFATs, 2);
  EXPECT_EQ(b.BPB_TotSec16, 0);
  EXPECT_EQ(b.BPB_TotSec32, 0x00ABCDEFu);
  EXPECT_EQ(b.BPB_FATsz16, 0);
  EXPECT_EQ(b.BPB_FATSz32, 0x1234u);
  EXPECT_EQ(b.BPB_RootClus, 0x0BADF00Du);
  // NumFATs, FSInfo and the backup boot sector are not set in l, so these values come from
  // MakeBootSector itself.
  EXPECT_EQ(b.BPB_FSInfo, 1);
  EXPECT_EQ(b.BPB_BkBootSec, 6);
  EXPECT_EQ(b.BS32_BootSig, 0x29);
  // The 7-character label comes back padded with blanks to 11.
  EXPECT_EQ(std::string(b.BS32_VolLab.begin(), b.BS32_VolLab.end()), "LABEL32    ");
  EXPECT_EQ(std::string(b.BS32_FilSysType.begin(), b.BS32_FilSysType.end()), "FAT32   ");

  // Encoding gives the 90 bytes back unchanged.
  std::array<uint8_t, TBootSec32::kSize> back;
  b.Encode(back);
  EXPECT_EQ(0, std::memcmp(back.data(), raw.data(), back.size()));

  // The FAT12/16 form reads the same bytes: its label sits at byte 43.
  TBootSec s = b.AsBootSec();
  EXPECT_EQ(0, std::memcmp(s.BS_VolLab.data(), raw.data() + 43, 11));
  EXPECT_EQ(s.BPB_TotSec32, 0x00ABCDEFu);
  std::array<uint8_t, TBootSec::kSize> back16;
  s.Encode(back16);
  // Encoding the 16-bit form reproduces its own kSize leading bytes of the original sector.
  EXPECT_EQ(0, std::memcmp(back16.data(), raw.data(), back16.size()));
}

TEST(FatRecords, DirectoryEntryRoundTrips) {
  auto raw = sim::ShortEntry("README  TXT", kAttrArchive, 0x00120034, 0xCAFEBABE);
  // NTRes and CrtTimeTenth are set by hand because ShortEntry does not set them.
  raw[12] = 0x18;
  raw[13] = 7;
  TDirEntry e = TDirEntry::Decode(raw);
  EXPECT_EQ(std::string(e.DIR_Name.begin(), e.DIR_Name.end()), "README  TXT");
  EXPECT_EQ(e.DIR_Attr, kAttrArchive);
  EXPECT_EQ(e.DIR_NTRes, 0x18);
  EXPECT_EQ(e.DIR_CrtTimeTenth, 7);
  EXPECT_EQ(e.DIR_FstClusHI, 0x12);
  EXPECT_EQ(e.DIR_FstClusLO, 0x34);
  // FirstCluster joins the high word 0x12 and the low word 0x34 into 0x00120034.
  EXPECT_EQ(e.FirstCluster(), 0x00120034u);
  EXPECT_EQ(e.DIR_WrtTime, 0x6000);
  EXPECT_EQ(e.DIR_WrtDate, 0x5821);
  EXPECT_EQ(e.DIR_FileSize, 0xCAFEBABEu);
  std::array<uint8_t, 32> back;
  e.Encode(back);
  EXPECT_EQ(back, raw);
  // A short record reads as zeros past its end.
  TDirEntry shortRec = TDirEntry::Decode(std::span<const uint8_t>(raw).first(12));
  EXPECT_EQ(shortRec.DIR_Attr, kAttrArchive);
  EXPECT_EQ(shortRec.DIR_FileSize, 0u);
}

// Every blank is removed, not only trailing ones. A dot is added only when the extension part is
// non-empty, and first bytes 0xE5 and 0x05 are passed through as they are.
TEST(FatNames, CnvNameDropsEveryBlank) {
  struct Case {
    const char* raw;
    const char* name;
  } cases[] = {
      {"README  TXT", "README.TXT"},
      {"MAKEFILE   ", "MAKEFILE"},
      {"A B C   D E", "ABC.DE"},
      {"           ", ""},
      {"X       Y  ", "X.Y"},
      {"\xE5"
       "EMOVED TXT",
       "\xE5"
       "EMOVED.TXT"},  // the marker passes unchanged
      {"\x05"
       "ABC    DAT",
       "\x05"
       "ABC.DAT"},  // no 0x05 convention
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> raw(c.raw, c.raw + 11);
    EXPECT_EQ(TFATAnalyser::CnvName(raw), c.name) << c.raw;
  }
  // Input shorter than 11 bytes gives an empty name.
  EXPECT_EQ(TFATAnalyser::CnvName(std::vector<uint8_t>(10, 'A')), "");
}

// The thresholds depend on the type. For FAT12, 0xFF1 to 0xFF7 are bad and 0xFF8 and above mark
// the end. FAT16 and FAT32 shift the same pattern to 0xFFF7/0xFFF8 and 0x0FFFFFF7/0x0FFFFFF8, so
// 0xFFF counts as in use under FAT16. For type 0 and type 7, every non-zero value counts as in
// use.
TEST(FatValues, ClusterTypeAndEndOfChainByFatType) {
  struct Case {
    uint8_t type;
    uint32_t value;
    uint8_t kind;
  } cases[] = {
      {1, 0, kClusFree},           {1, 2, kClusInUse},          {1, 0xFF0, kClusInUse},
      {1, 0xFF1, kClusBad},        {1, 0xFF7, kClusBad},        {1, 0xFF8, kClusEnd},
      {1, 0xFFF, kClusEnd},        {2, 0xFFF, kClusInUse},      {2, 0xFFF0, kClusInUse},
      {2, 0xFFF7, kClusBad},       {2, 0xFFF8, kClusEnd},       {3, 0xFFFF, kClusInUse},
      {3, 0x0FFFFFF0, kClusInUse}, {3, 0x0FFFFFF7, kClusBad},   {3, 0x0FFFFFF8, kClusEnd},
      {0, 0, kClusFree},           {0, 0xFFFFFFFF, kClusInUse}, {7, 5, kClusInUse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TFATAnalyser::ClusterType(c.type, c.value), c.kind)
        << int(c.type) << " " << std::hex << c.value;

  TFATdrive d;
  // FATtype is still zero before any mount, so no value ends a chain.
  EXPECT_FALSE(d.IsEOF(0xFFFFFFFF));  // no FAT type before a mount
  struct Eof {
    uint8_t type;
    uint32_t below, at, end, bad;
  } eofs[] = {{1, 0xFF7, 0xFF8, 0xFFF, 0xFF7},
              {2, 0xFFF7, 0xFFF8, 0xFFFF, 0xFFF7},
              {3, 0x0FFFFFF7, 0x0FFFFFF8, 0x0FFFFFFF, 0x0FFFFFF7}};
  // Each FAT type's end threshold is checked one value below and exactly at the threshold.
  // GetClusterMask returns that type's largest end value and its bad mark, and 0 for free.
  for (const auto& e : eofs) {
    d.FATtype = e.type;
    EXPECT_FALSE(d.IsEOF(e.below));
    EXPECT_TRUE(d.IsEOF(e.at));
    EXPECT_EQ(d.GetClusterMask(kClusEnd), e.end);
    EXPECT_EQ(d.GetClusterMask(kClusBad), e.bad);
    EXPECT_EQ(d.GetClusterMask(kClusFree), 0u);
  }
}

// ---- layout ----

FatLayout Fat16Layout(uint32_t clusters) {
  // One sector per cluster and one FAT sector. Despite the helper's name, the FAT type still
  // follows the cluster count, so small counts give FAT12.
  FatLayout l;
  l.secPerClus = 1;
  l.fatSz = 1;
  l.totSec = sim::TotSecFor(l, clusters);
  return l;
}

FatLayout Fat32Layout(uint32_t clusters, uint32_t rootClus = 2) {
  // A FAT32-form boot sector, with no fixed root entries, 32 reserved sectors and a chosen root
  // cluster.
  FatLayout l;
  l.fat32Form = true;
  l.rootEntCnt = 0;
  l.rsvdSecCnt = 32;
  l.fatSz = 2;
  l.rootClus = rootClus;
  l.totSec = sim::TotSecFor(l, clusters);
  return l;
}

// The cases sit on both sides of 4085 and 65525 clusters. The FAT32-form boot sector gives FAT12
// or FAT16 when its count is small.
TEST(FatLayoutCalc, FatTypeComesFromTheClusterCountAlone) {
  struct Case {
    uint32_t clusters;
    bool fat32Form;
    uint8_t type;
  } cases[] = {
      {4084, false, 1}, {4085, false, 2}, {65524, false, 2}, {65525, false, 3},
      {4084, true, 1},  {65524, true, 2}, {65525, true, 3},  {1, false, 1},
  };
  for (const auto& c : cases) {
    test::DiskBed bed;
    FatLayout l = c.fat32Form ? Fat32Layout(c.clusters) : Fat16Layout(c.clusters);
    l.label = "BOUNDARY";
    FatImage img(l, 80);
    bool ok = false;
    auto d = Mount(bed, img, true, &ok);
    ASSERT_TRUE(ok) << c.clusters;
    EXPECT_EQ(d->CountOfClusters, c.clusters);
    EXPECT_EQ(d->FATtype, c.type) << c.clusters << (c.fat32Form ? " fat32 form" : "");
    // The label is read where the FAT type says, whatever the boot sector's form.
    const uint8_t* lab = img.bytes.data() + (c.type == 3 ? 71 : 43);
    size_t len = 0;
    while (len < 11 && lab[len] != 0) ++len;
    EXPECT_EQ(d->name, std::string(reinterpret_cast<const char*>(lab), len));
  }
}

TEST(FatLayoutCalc, Fat16LayoutFields) {
  test::DiskBed bed;
  FatLayout l;
  l.secPerClus = 4;
  l.rsvdSecCnt = 4;
  l.fatSz = 32;
  l.rootEntCnt = 512;
  l.totSec = 32768;
  FatImage img(l, 200);
  bool ok = false;
  auto d = Mount(bed, img, false, &ok);
  ASSERT_TRUE(ok);
  // Worked layout: the root needs 512 × 32 / 512 = 32 sectors and the two FATs take 64, so the
  // root starts at 4 + 64 = 68 and data at 68 + 32 = 100. That leaves 32768 − 100 = 32668 data
  // sectors, and 32668 / 4 = 8167 clusters (FAT16).
  EXPECT_EQ(d->RootDirSectors, 32);
  EXPECT_EQ(d->FATsz, 32u);
  EXPECT_EQ(d->FATSectors, 64u);
  EXPECT_EQ(d->FirstRootDirSecNum, 68u);
  EXPECT_EQ(d->FirstDataSector, 100u);
  EXPECT_EQ(d->TotSec, 32768u);
  EXPECT_EQ(d->TotDataSec, 32668u);
  EXPECT_EQ(d->CountOfClusters, 8167u);
  EXPECT_EQ(d->FATtype, 2);
  EXPECT_EQ(d->BytePerClus, 2048);
  EXPECT_EQ(d->RootClus, 0u);
  // Cluster 5 is at 100 + (5 − 2) × 4 = 112, and sector 113 maps back to 2 + (113 − 100) / 4 = 5.
  EXPECT_EQ(d->Cluster2Sec(2), 100u);
  EXPECT_EQ(d->Cluster2Sec(5), 112u);
  EXPECT_EQ(d->Sec2Cluster(113), 5u);
  EXPECT_EQ(d->useFAT, 0);  // nothing is linked on a fresh volume
  EXPECT_TRUE(bed.prompt.shown.empty());
}

// BytePerClus keeps only the low 16 bits of the product. For example, 512 × 128 = 65536 wraps to 0
// and 512 × 255 = 130560 becomes 65024. A box appears only when the kept value is above 32768, so
// the values that wrap to 0 raise none. BytesPerCluster returns the full product.
TEST(FatLayoutCalc, BytesPerClusterKeepsSixteenBitsAndWarnsAbove32K) {
  struct Case {
    uint16_t bps;
    uint8_t spc;
    uint16_t kept;
    bool box;
  } cases[] = {
      {512, 64, 32768, false}, {512, 128, 0, false}, {512, 96, 49152, true},
      {4096, 8, 32768, false}, {4096, 16, 0, false}, {2048, 24, 49152, true},
      {512, 255, 65024, true},  // 130560 in 16 bits
  };
  for (const auto& c : cases) {
    for (bool quiet : {false, true}) {
      test::DiskBed bed;
      FatLayout l;
      l.bytesPerSec = c.bps;
      l.secPerClus = c.spc;
      l.fatSz = 1;
      l.totSec = sim::TotSecFor(l, 100);
      FatImage img(l, 64);
      bool ok = false;
      auto d = Mount(bed, img, quiet, &ok);
      ASSERT_TRUE(ok);
      EXPECT_EQ(d->BytePerClus, c.kept);
      EXPECT_EQ(d->BytesPerCluster(), uint32_t{c.bps} * c.spc);
      if (c.box && !quiet) {
        ASSERT_EQ(bed.prompt.shown.size(), 1u) << c.bps << "x" << int(c.spc);
        EXPECT_EQ(bed.prompt.shown[0].caption, "Information");
        EXPECT_EQ(bed.prompt.shown[0].icon, BoxIcon::Information);
        // The box quotes the kept 16-bit value.
        EXPECT_EQ(bed.prompt.shown[0].text, "bad parameter in boot sector: bytes per sector (" +
                                                std::to_string(c.kept) + ") > 32768 !");
      } else {
        EXPECT_TRUE(bed.prompt.shown.empty()) << c.bps << "x" << int(c.spc);
      }
    }
  }
}

// With 70000 clusters, a root of 70001 or more, or below 2, raises one box unless quiet. The mount
// still succeeds and uses that root cluster for RootClus, the root sector and the root directory
// object.
TEST(FatLayoutCalc, Fat32RootClusterOutsideTheVolumeWarnsAndMountsWithIt) {
  const uint32_t count = 70000;
  struct Case {
    uint32_t root;
    const char* box;
  } cases[] = {
      {count + 1,
       "bad parameter in boot sector: root directory cluster (70001) > count of clusters !"},
      {count + 5,
       "bad parameter in boot sector: root directory cluster (70005) > count of clusters !"},
      {1, "bad parameter in boot sector: root directory cluster (1) < 2 !"},
      {0, "bad parameter in boot sector: root directory cluster (0) < 2 !"},
      {count, nullptr},
      {2, nullptr},
  };
  for (const auto& c : cases) {
    for (bool quiet : {false, true}) {
      test::DiskBed bed;
      FatImage img(Fat32Layout(count, c.root), 80);
      bool ok = false;
      auto d = Mount(bed, img, quiet, &ok);
      ASSERT_TRUE(ok);
      EXPECT_EQ(d->FATtype, 3);
      EXPECT_EQ(d->RootClus, c.root);
      EXPECT_EQ(d->FirstRootDirSecNum, d->Cluster2Sec(c.root));
      ASSERT_NE(d->RootDir, nullptr);
      EXPECT_EQ(static_cast<TFATDirectory&>(*d->RootDir).cluster, c.root);
      if (c.box && !quiet)
        EXPECT_EQ(BoxTexts(bed.prompt),
                  std::vector<std::string>{std::string("Information: ") + c.box});
      else
        EXPECT_TRUE(bed.prompt.shown.empty()) << c.root;
    }
  }
}

// Each case edits the boot sector at the usual BPB offsets: 11 is bytes per sector, 13 sectors per
// cluster, 16 FAT count, 19 and 32 the total sectors, and 22 and 36 the FAT size. For example,
// with the 16-bit FAT size zeroed, two FATs of 0xFFFFFFF0 sectors overflow 32 bits.
TEST(FatLayoutCalc, UncomputableLayoutsFailWithTheErrorBox) {
  struct Case {
    const char* what;
    void (*change)(FatLayout&, std::vector<uint8_t>& boot);
  } cases[] = {
      {"zero bytes per sector",
       [](FatLayout&, std::vector<uint8_t>& b) { PutLE16(b.data() + 11, 0); }},
      {"zero sectors per cluster", [](FatLayout&, std::vector<uint8_t>& b) { b[13] = 0; }},
      {"sector size other than the device's",
       [](FatLayout&, std::vector<uint8_t>& b) { PutLE16(b.data() + 11, 1024); }},
      {"sector size not a power of two",
       [](FatLayout&, std::vector<uint8_t>& b) { PutLE16(b.data() + 11, 520); }},
      {"data area past the end",
       [](FatLayout&, std::vector<uint8_t>& b) { PutLE16(b.data() + 19, 20); }},
      {"no sectors at all",
       [](FatLayout&, std::vector<uint8_t>& b) {
         PutLE16(b.data() + 19, 0);
         PutLE32(b.data() + 32, 0);
       }},
      {"FAT copies beyond 32 bits",
       [](FatLayout&, std::vector<uint8_t>& b) {
         PutLE16(b.data() + 22, 0);
         PutLE32(b.data() + 36, 0xFFFFFFF0u);
         b[16] = 2;
       }},
  };
  for (const auto& c : cases) {
    for (bool quiet : {false, true}) {
      test::DiskBed bed;
      FatLayout l = Fat16Layout(100);
      FatImage img(l, 64);
      // Edits are made on a copy of sector 0 and then written back into the image.
      std::vector<uint8_t> boot(img.bytes.begin(), img.bytes.begin() + 512);
      c.change(img.layout, boot);
      std::copy(boot.begin(), boot.end(), img.bytes.begin());
      bool ok = true;
      auto d = Mount(bed, img, quiet, &ok);
      EXPECT_FALSE(ok) << c.what;
      EXPECT_FALSE(d->LayoutValid());
      if (quiet)
        EXPECT_TRUE(bed.prompt.shown.empty()) << c.what;
      else
        EXPECT_EQ(
            BoxTexts(bed.prompt),
            std::vector<std::string>{
                "Error: Bad parameters for calculating logical drive information from Boot Sector"})
            << c.what;
      if (!quiet) {
        EXPECT_EQ(bed.prompt.shown[0].icon, BoxIcon::Information);
      }
      // The root objects exist all the same; nothing reads without a layout.
      EXPECT_NE(d->RootDir, nullptr);
      EXPECT_NE(d->RootDirSearched, nullptr);
      uint32_t cl = 0, sec = 0, rec = 0;
      TDirEntry e;
      std::string name;
      EXPECT_FALSE(d->FindNextEntry(cl, sec, rec, e, name, true));
      EXPECT_EQ(d->GetFAT(2, 0), 0u);
      TFATFileInfo h;
      EXPECT_FALSE(d->ResetByCluster(2, 100, h));
      TFATStream s(d.get(), 2, 100, 0);
      EXPECT_EQ(s.size(), 0);
    }
  }
}

TEST(FatLayoutCalc, ExFatFailsWithTheBoxUnlessQuiet) {
  // An exFAT boot sector: its own fields from byte 64 on, zeros where a FAT
  // boot sector keeps its parameters (bytes 11 to 63).
  std::vector<uint8_t> img(64 * 512, 0);
  const char oem[] =
      "\xEB\x76\x90"
      "EXFAT   ";
  std::memcpy(img.data(), oem, 11);
  PutLE32(img.data() + 72, 64);  // VolumeLength (low half)
  PutLE32(img.data() + 80, 24);  // FatOffset
  PutLE32(img.data() + 84, 8);   // FatLength
  PutLE32(img.data() + 88, 32);  // ClusterHeapOffset
  PutLE32(img.data() + 92, 4);   // ClusterCount
  PutLE32(img.data() + 96, 5);   // FirstClusterOfRootDirectory
  img[108] = 9;                  // BytesPerSectorShift: 512
  img[109] = 3;                  // SectorsPerClusterShift
  img[110] = 1;                  // NumberOfFats
  img[510] = 0x55;
  img[511] = 0xAA;
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    test::DiskBed bed;
    // The shell only provides a layout for Mount's sector size (512). Its bytes are replaced by
    // the exFAT sector.
    FatImage shell(Fat16Layout(10), 1);
    shell.bytes = img;
    bool ok = true;
    auto d = Mount(bed, shell, quiet, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(d->LayoutValid());
    EXPECT_NE(d->RootDir, nullptr);
    if (quiet) {
      EXPECT_TRUE(bed.prompt.shown.empty());
    } else {
      EXPECT_EQ(
          BoxTexts(bed.prompt),
          std::vector<std::string>{
              "Error: Bad parameters for calculating logical drive information from Boot Sector"});
      ASSERT_EQ(bed.prompt.shown.size(), 1u);
      EXPECT_EQ(bed.prompt.shown[0].icon, BoxIcon::Information);
      EXPECT_EQ(bed.prompt.shown[0].buttons, BoxButtons::Ok);
    }
  }
}

TEST(FatLayoutCalc, SectorSizesOfTheDevice) {
  for (uint16_t bps : {512, 1024, 2048, 4096}) {
    test::DiskBed bed;
    FatLayout l = Fat16Layout(0);
    l.bytesPerSec = bps;
    l.totSec = sim::TotSecFor(l, 50);
    FatImage img(l, 60);
    bool ok = false;
    auto d = Mount(bed, img, false, &ok);
    EXPECT_TRUE(ok) << bps;
    EXPECT_EQ(d->BytesPerSector(), bps);
    // With the default 512 root entries the root takes ⌈16384 / bps⌉ sectors: 32 at 512 bytes and
    // 4 at 4096.
    EXPECT_EQ(d->RootDirSectors, (512 * 32 + bps - 1) / bps);
    EXPECT_EQ(d->CountOfClusters, 50u);
  }
}

TEST(FatLayoutCalc, FailedBootSectorReadMakesNoRootObjects) {
  test::DiskBed bed;
  FatImage img(Fat16Layout(100), 64);
  TDevice& dev = bed.Volume('E', img.bytes);
  bed.Fake('E').failingSectors.insert(0);
  TFATdrive d;
  d.dev = &dev;
  EXPECT_FALSE(d.MountDrive(false));
  // Unlike a failed layout, a boot sector that cannot be read leaves the root objects unmade.
  EXPECT_EQ(d.RootDir, nullptr);
  EXPECT_EQ(d.RootDirLost, nullptr);

  TFATdrive none;
  EXPECT_FALSE(none.MountDrive(false));  // no device
}

TEST(FatLayoutCalc, RootObjectsOfAMount) {
  test::DiskBed bed;
  FatImage img(Fat32Layout(70000, 9), 80);
  auto d = Mount(bed, img, true);
  struct Want {
    TCustomDirectory* dir;
    const char* name;
    uint32_t cluster, sector;
    bool list;
  } want[] = {
      {d->RootDir.get(), "Root", 9, d->Cluster2Sec(9), false},
      {d->RootDirDeleted.get(), "Deleted", 9, d->Cluster2Sec(9), false},
      {d->RootDirLost.get(), "Lost", 0, 0, true},
      {d->RootDirSearched.get(), "Searched", 0, 0, true},
  };
  for (const auto& w : want) {
    auto* f = dynamic_cast<TFATDirectory*>(w.dir);
    ASSERT_NE(f, nullptr) << w.name;
    EXPECT_EQ(f->name, w.name);
    EXPECT_EQ(f->drive, d.get());
    EXPECT_EQ(f->cluster, w.cluster) << w.name;
    EXPECT_EQ(f->sector, w.sector) << w.name;
    EXPECT_FALSE(f->expanded);
    EXPECT_EQ(f->flags, 0);
    EXPECT_EQ(f->Children != nullptr, w.list) << w.name;
    if (f->Children) {
      EXPECT_TRUE(f->Children->empty());
    }
  }
}

// The recovery functions' operations are the drive, file and directory
// kinds' own: the base classes have none to fall back on.
static_assert(std::is_abstract_v<TCustomDrive>);
static_assert(std::is_abstract_v<TCustomFile>);
static_assert(std::is_abstract_v<TCustomDirectory>);
static_assert(!std::is_abstract_v<TFATFile>);  // the lost-data search makes FAT files

TEST(FatLayoutCalc, LabelKeepsBlanksAndEndsAtAZeroByte) {
  struct Case {
    std::string label;
    std::string name;
    bool fat32;
  } cases[] = {
      {"QZRT_x_USB ", "QZRT_x_USB ", false},
      {"SEVENAB    ", "SEVENAB    ", false},
      {std::string("ABCDE\0FGHIJ", 11), "ABCDE", false},
      {"QZ_TAL_LIX1", "QZ_TAL_LIX1", true},
      {std::string("\0BCDEFGHIJK", 11), "", true},
  };
  for (const auto& c : cases) {
    test::DiskBed bed;
    FatLayout l = c.fat32 ? Fat32Layout(70000) : Fat16Layout(100);
    // Blanks in the label are kept, and it ends at the first zero byte; a leading zero gives an
    // empty name.
    l.label = c.label;
    FatImage img(l, 80);
    auto d = Mount(bed, img, true);
    EXPECT_EQ(d->name, c.name);
  }
}

// ---- FAT entries and the FAT check ----

TEST(FatEntries, OutOfRangeEntriesAreZeroWithoutAnyRead) {
  test::DiskBed bed;
  FatImage img(Fat16Layout(100), 64);
  img.SetFAT(101, 0xABC);
  auto d = Mount(bed, img, true);
  size_t reads = bed.Reads();
  // Only entries 2 through CountOfClusters + 1 (101 here) and copies 0 and 1 are read. Any other
  // request returns 0, and the read count shows that no read was made for it.
  EXPECT_EQ(d->GetFAT(1, 0), 0u);
  EXPECT_EQ(d->GetFAT(0, 0), 0u);
  EXPECT_EQ(d->GetFAT(d->CountOfClusters + 2, 0), 0u);
  EXPECT_EQ(d->GetFAT(0xFFFFFFFF, 0), 0u);
  EXPECT_EQ(d->GetFAT(5, 2), 0u);  // there are two FAT copies, 0 and 1
  EXPECT_EQ(bed.Reads(), reads);
  EXPECT_EQ(d->GetFAT(d->CountOfClusters + 1, 0), 0xABCu);
}

TEST(FatEntries, EntriesOfEachFatTypeAndCopy) {
  struct Case {
    uint32_t clusters;
    bool fat32;
    uint32_t n, value, want;
  } cases[] = {
      {300, false, 5, 0x00A, 0x00A},             // FAT12, even entry
      {300, false, 7, 0xBCD, 0xBCD},             // FAT12, odd entry
      {5000, false, 77, 0xFFF7, 0xFFF7},         // FAT16
      {70000, true, 9, 0xF0000123, 0x00000123},  // FAT32: the top four bits are no part of it
  };
  for (const auto& c : cases) {
    test::DiskBed bed;
    FatLayout l = c.fat32 ? Fat32Layout(0) : Fat16Layout(0);
    l.fatSz = 300;
    l.totSec = sim::TotSecFor(l, c.clusters);
    FatImage img(l, 700);
    // Copy 1 holds a different value at n, and the entry at n + 1 is set with the default copy, so
    // each lookup must pick both the right copy and the right slot.
    img.SetFAT(c.n, c.value, 0);
    img.SetFAT(c.n, 0x3, 1);
    img.SetFAT(c.n + 1, 0x2);
    auto d = Mount(bed, img, true);
    EXPECT_EQ(d->GetFAT(c.n, 0), c.want) << c.n;
    EXPECT_EQ(d->GetFAT(c.n, 1), 0x3u) << c.n;
    EXPECT_EQ(d->GetFAT(c.n + 1, 0), 0x2u) << c.n;
  }
}

// Entry N of a FAT12 table starts at byte N + N/2. For example, 341 + 170 = 511 and 682 + 341 =
// 1023, which is byte 511 of the second sector.
TEST(FatEntries, Fat12EntryStraddlingTwoSectorsIsAssembledFromBoth) {
  test::DiskBed bed;
  FatLayout l = Fat16Layout(0);
  l.fatSz = 3;
  l.totSec = sim::TotSecFor(l, 1500);
  FatImage img(l, 64);
  // Entry 341 begins at byte 511 of the first FAT sector, 682 at byte 511 of
  // the second (offset N + N / 2).
  img.SetFAT(341, 0xABC);
  img.SetFAT(340, 0x123);
  img.SetFAT(682, 0xDEF);
  img.SetFAT(683, 0x456);
  // Byte 511: the low nibble of 0xABC over the high nibble of 0x123.
  ASSERT_EQ(img.bytes[512 + 511], 0xC1);
  auto d = Mount(bed, img, true);
  ASSERT_EQ(d->FATtype, 1);
  EXPECT_EQ(d->GetFAT(341, 0), 0xABCu);
  EXPECT_EQ(d->GetFAT(340, 0), 0x123u);
  EXPECT_EQ(d->GetFAT(682, 0), 0xDEFu);
  EXPECT_EQ(d->GetFAT(683, 0), 0x456u);
  // Reading 341 again after the second sector's entries still gives 0xABC.
  EXPECT_EQ(d->GetFAT(341, 0), 0xABCu);
}

TEST(FatEntries, AFailedFatReadGivesZeroAndIsNotCached) {
  test::DiskBed bed;
  FatImage img(Fat16Layout(100), 64);
  img.Chain(5, 3);
  auto d = Mount(bed, img, true);
  // Sector 1 holds copy 0 of the one-sector FAT, and copy 1 is read from another sector.
  bed.Fake('E').failingSectors.insert(1);
  d->GetFAT(2, 1);  // the other copy's sector is in the cache now
  EXPECT_EQ(d->GetFAT(5, 0), 0u);
  bed.Fake('E').failingSectors.clear();
  // Chain(5, 3) links 5 to 6 to 7 and ends there with 0xFFF, the FAT12 end value.
  EXPECT_EQ(d->GetFAT(5, 0), 6u);
  EXPECT_EQ(d->GetFAT(7, 0), 0xFFFu);
}

// The FAT is used only when an entry from 2 up to 16, or up to the last cluster on a smaller
// volume, holds a link. A link is any value that is not free, end or bad, and 1 counts. A FAT32
// link to the root cluster does not count.
TEST(FatCheck, FirstEntriesDecideWhetherChainsAreFollowed) {
  struct Case {
    const char* what;
    FatLayout layout;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    bool usable;
  } cases[] = {
      {"fresh volume", Fat16Layout(100), {}, false},
      {"one link", Fat16Layout(100), {{5, 6}}, true},
      {"ends, bad marks and free only",
       Fat16Layout(100),
       {{2, 0xFFF}, {3, 0xFF7}, {4, 0xFF8}, {16, 0xFFF}},
       false},
      {"link at entry 16", Fat16Layout(100), {{16, 40}}, true},
      {"link beyond entry 16 does not count", Fat16Layout(100), {{17, 18}}, false},
      {"a link to cluster 1 counts", Fat16Layout(100), {{4, 1}}, true},
      {"small volume checks up to its last cluster", Fat16Layout(10), {{11, 3}}, true},
      {"no clusters", Fat16Layout(0), {{2, 3}}, false},
      {"FAT32 link to the root does not count",
       Fat32Layout(70000, 2),
       {{2, 0x0FFFFFFF}, {3, 2}},
       false},
      {"FAT32 link elsewhere", Fat32Layout(70000, 2), {{2, 0x0FFFFFFF}, {3, 4}}, true},
  };
  for (const auto& c : cases) {
    test::DiskBed bed;
    FatImage img(c.layout, 80);
    for (auto [n, v] : c.entries) img.SetFAT(n, v);
    auto d = Mount(bed, img, true);
    ASSERT_TRUE(d->LayoutValid()) << c.what;
    EXPECT_EQ(d->useFAT, c.usable ? 1 : 0) << c.what;
    EXPECT_EQ((d->condition & 4) != 0, !c.usable) << c.what;
  }
}

TEST(FatCheck, UnusableFatMarksTheConditionOnTopOfItsValue) {
  test::DiskBed bed;
  FatImage img(Fat16Layout(100), 64);
  TDevice& dev = bed.Volume('E', img.bytes);
  TFATdrive d;
  d.dev = &dev;
  d.condition = 1;
  ASSERT_TRUE(d.MountDrive(true));
  // The starting condition 1 gains bit 4 from the unusable FAT, which gives 5.
  EXPECT_EQ(d.condition, 5);
}

}  // namespace
}  // namespace qz
