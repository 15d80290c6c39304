// The directory walk with long names, the file handle reads and the stream,
// over hand-made volumes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <optional>

#include "disk/fat.h"
#include "disk/options.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/fat_image.h"

namespace qz {
namespace {

using sim::FatImage;
using sim::FatLayout;

// FAT12, one sector per cluster: root area at sectors 3 to 34, cluster c at
// sector 33 + c.
FatLayout SmallLayout(uint32_t clusters = 100, uint8_t spc = 1, uint16_t bps = 512) {
  FatLayout l;
  l.bytesPerSec = bps;
  l.secPerClus = spc;
  l.fatSz = 1;
  l.totSec = sim::TotSecFor(l, clusters);
  return l;
}

struct Vol {
  explicit Vol(FatImage image, const std::string& page = "CP1256")
      : bed(page), img(std::move(image)) {}
  test::DiskBed bed;
  FatImage img;
  std::unique_ptr<TFATdrive> drive;

  TFATdrive& Mount(bool expectOk = true) {
    TDevice& dev = bed.Volume('E', img.bytes, img.layout.bytesPerSec);
    drive = std::make_unique<TFATdrive>();
    drive->dev = &dev;
    bool ok = drive->MountDrive(true);
    EXPECT_EQ(ok, expectOk);
    return *drive;
  }
};

std::string Pattern(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

struct Found {
  std::string name;
  TDirEntry entry;
};

std::vector<Found> WalkAll(TFATdrive& d, uint32_t cluster, uint32_t sector, uint32_t recno,
                           bool deleted, size_t cap = 100000) {
  std::vector<Found> out;
  TDirEntry e;
  std::string name;
  while (out.size() < cap && d.FindNextEntry(cluster, sector, recno, e, name, deleted))
    out.push_back({name, e});
  return out;
}

std::string NameOf(const TDirEntry& e) { return std::string(e.DIR_Name.begin(), e.DIR_Name.end()); }

// ---- directory walk ----

TEST(FatWalk, FixedPlaceWalkSkipsDeletedEntriesUnlessAsked) {
  Vol v(FatImage(SmallLayout(), 64));
  v.img.PutRecord(3, 0, sim::ShortEntry("FIRST   TXT", kAttrArchive, 0, 0));
  v.img.PutRecord(3, 1, sim::ShortEntry("SECOND  TXT", kAttrArchive, 0, 0));
  v.img.PutRecord(3, 2,
                  sim::ShortEntry("\xE5"
                                  "ELETEDATXT",
                                  kAttrArchive, 0, 0));
  v.img.PutRecord(3, 3,
                  sim::ShortEntry("\xE5"
                                  "ELETEDBTXT",
                                  kAttrArchive, 0, 0));
  v.img.PutRecord(3, 4, sim::ShortEntry("QZTALLIXTXT", kAttrArchive, 3, 77));
  TFATdrive& d = v.Mount();

  uint32_t cl = 0, sec = 3, rec = 2;
  TDirEntry e;
  std::string name;
  ASSERT_TRUE(d.FindNextEntry(cl, sec, rec, e, name, false));
  EXPECT_EQ(name, "QZTALLIX.TXT");
  EXPECT_EQ(e.DIR_FileSize, 77u);
  EXPECT_EQ(rec, 5u);
  EXPECT_FALSE(d.FindNextEntry(cl, sec, rec, e, name, false));  // the end marker
  EXPECT_EQ(name, "QZTALLIX.TXT");                              // left as it was

  cl = 0, sec = 3, rec = 2;
  ASSERT_TRUE(d.FindNextEntry(cl, sec, rec, e, name, true));
  EXPECT_EQ(name,
            "\xE5"
            "ELETEDA.TXT");
  EXPECT_EQ(ReplaceDeletedChar(name, true, nullptr), "_ELETEDA.TXT");
}

TEST(FatWalk, LongNamesAreGatheredWhole) {
  struct Case {
    std::u16string name;
  } cases[] = {
      {u"Twenty characters!!!"},  // two parts
      {u"x"},
      {u"exactly thirteen"},        // 16: two parts
      {std::u16string(255, u'L')},  // twenty parts
      {u"Name with \u00e9 in it.txt"},
  };
  for (const auto& c : cases) {
    Vol v(FatImage(SmallLayout(), 64));
    auto shortEntry = sim::ShortEntry("LONGNA~1TXT", kAttrArchive, 0, 9);
    auto parts = sim::LongEntries(c.name, sim::ShortNameChecksum(shortEntry));
    uint32_t i = 0;
    for (const auto& p : parts) v.img.PutRecord(3, i++, p);
    v.img.PutRecord(3, i++, shortEntry);
    v.img.PutRecord(3, i++, sim::ShortEntry("NEXT    TXT", kAttrArchive, 0, 1));
    TFATdrive& d = v.Mount();
    auto found = WalkAll(d, 0, 3, 0, false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, v.bed.codepage.FromUnicode(c.name));
    EXPECT_EQ(NameOf(found[0].entry), "LONGNA~1TXT");  // the entry after the parts
    EXPECT_EQ(found[0].entry.DIR_FileSize, 9u);
    EXPECT_EQ(found[1].name, "NEXT.TXT");
  }
}

TEST(FatWalk, LongNamesGoThroughTheCodePage) {
  const std::u16string persian = u"\u06af\u0632\u0627\u0631\u0634 \u0641\u0631\u0648\u0634.txt";
  for (const char* page : {"CP1256", "CP1252"}) {
    Vol v(FatImage(SmallLayout(), 64), page);
    auto shortEntry = sim::ShortEntry("______~1TXT", kAttrArchive, 0, 1);
    uint32_t i = 0;
    for (const auto& p : sim::LongEntries(persian, sim::ShortNameChecksum(shortEntry)))
      v.img.PutRecord(3, i++, p);
    v.img.PutRecord(3, i, shortEntry);
    TFATdrive& d = v.Mount();
    auto found = WalkAll(d, 0, 3, 0, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, v.bed.codepage.FromUnicode(persian)) << page;
    if (std::string(page) == "CP1256") {
      // Each letter is one byte of the page, and it comes back as itself.
      EXPECT_EQ(found[0].name.size(), persian.size());
      EXPECT_EQ(v.bed.codepage.ToUnicode(found[0].name), persian);
    } else {
      EXPECT_EQ(found[0].name, std::string(5, '?') + " " + std::string(4, '?') + ".txt");
    }
  }
}

TEST(FatWalk, BrokenLongNamesFallBackToTheRecordName) {
  Vol v(FatImage(SmallLayout(), 64));
  auto shortEntry = sim::ShortEntry("REAL    TXT", kAttrArchive, 0, 1);
  auto parts =
      sim::LongEntries(u"A long name of three parts....", sim::ShortNameChecksum(shortEntry));
  ASSERT_EQ(parts.size(), 3u);
  // A name whose first part lacks the last-part flag: no long name.
  auto orphan = parts[1];
  v.img.PutRecord(3, 0, orphan);
  v.img.PutRecord(3, 1, shortEntry);
  // A part with another checksum ends the gathering there.
  auto other = parts[1];
  other[13] ^= 0x55;
  v.img.PutRecord(3, 2, parts[0]);
  v.img.PutRecord(3, 3, other);
  v.img.PutRecord(3, 4, parts[2]);
  v.img.PutRecord(3, 5, shortEntry);
  TFATdrive& d = v.Mount();
  auto found = WalkAll(d, 0, 3, 0, false);
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(found[0].name, TFATAnalyser::CnvName(orphan));
  EXPECT_EQ(found[1].name, "REAL.TXT");
  // Only the first part read, which holds the name's end.
  EXPECT_EQ(found[2].name, "....");
  EXPECT_EQ(found[2].entry.DIR_Attr, kAttrLongName);  // entry holds the foreign part
}

TEST(FatWalk, DeletedLongNamesAreFoundOnlyWhenAsked) {
  Vol v(FatImage(SmallLayout(), 64));
  auto shortEntry = sim::ShortEntry(
      "\xE5"
      "ONGNA~1TXT",
      kAttrArchive, 7, 5);
  auto parts = sim::LongEntries(u"Removed long file name.txt", sim::ShortNameChecksum(shortEntry));
  uint32_t i = 0;
  for (auto p : parts) {
    p[0] = kDeletedMarker;
    v.img.PutRecord(3, i++, p);
  }
  v.img.PutRecord(3, i++, shortEntry);
  v.img.PutRecord(3, i, sim::ShortEntry("KEPT    TXT", kAttrArchive, 0, 1));
  TFATdrive& d = v.Mount();
  auto live = WalkAll(d, 0, 3, 0, false);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].name, "KEPT.TXT");
  auto all = WalkAll(d, 0, 3, 0, true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Removed long file name.txt");
  EXPECT_EQ(all[0].entry.DIR_Name[0], kDeletedMarker);
}

TEST(FatWalk, FixedAreaWalkEndsWithTheVolume) {
  // 40 sectors of volume on a 64-sector device, every record in use.
  FatLayout l = SmallLayout();
  l.totSec = sim::TotSecFor(l, 5);  // 40 sectors, 5 clusters
  Vol w(FatImage(l, 64));
  for (uint32_t s = 3; s < 64; ++s)
    for (uint32_t r = 0; r < 16; ++r)
      w.img.PutRecord(s, r, sim::ShortEntry("FILE    BIN", 0, 0, s));
  TFATdrive& e = w.Mount();
  ASSERT_EQ(e.TotSec, 40u);
  auto found = WalkAll(e, 0, 3, 0, false);
  EXPECT_EQ(found.size(), (40u - 3u) * 16u);
  EXPECT_EQ(found.back().entry.DIR_FileSize, 39u);
  // A start beyond the root area is walked too, as the control's fixed place is.
  EXPECT_EQ(WalkAll(e, 0, 38, 0, false).size(), 32u);
  EXPECT_TRUE(WalkAll(e, 0, 40, 0, false).empty());
}

TEST(FatWalk, WalkEndsAtAFailedRead) {
  Vol v(FatImage(SmallLayout(), 64));
  for (uint32_t s = 3; s < 35; ++s)
    for (uint32_t r = 0; r < 16; ++r)
      v.img.PutRecord(s, r, sim::ShortEntry("FILE    BIN", 0, 0, s));
  TFATdrive& d = v.Mount();
  v.bed.Fake('E').failingSectors.insert(5);
  EXPECT_EQ(WalkAll(d, 0, 3, 0, false).size(), 32u);
  // The failed sector's number is not kept: once readable it reads.
  v.bed.Fake('E').failingSectors.clear();
  EXPECT_EQ(WalkAll(d, 0, 5, 0, false).size(), 30u * 16u);
}

TEST(FatWalk, RecordNumberBeyondTheSectorMovesOn) {
  Vol v(FatImage(SmallLayout(), 64));
  v.img.PutRecord(4, 2, sim::ShortEntry("SECTOR4 R2 ", 0, 0, 1));
  TFATdrive& d = v.Mount();
  uint32_t cl = 0, sec = 3, rec = 18;
  std::array<uint8_t, 32> buf;
  ASSERT_TRUE(d.GetNextRecord(cl, sec, rec, buf));
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 11), "SECTOR4 R2 ");
  EXPECT_EQ(sec, 4u);
  EXPECT_EQ(rec, 3u);
  std::array<uint8_t, 16> small;
  EXPECT_FALSE(d.GetNextRecord(cl, sec, rec, small));
}

TEST(FatWalk, SubdirectoryChainsAreFollowed) {
  for (bool usableFat : {true, false}) {
    Vol v(FatImage(SmallLayout(), 64));
    if (usableFat) {
      v.img.Chain(5, 1);
      v.img.SetFAT(5, 9);  // 5 -> 9 -> end
      v.img.SetFAT(9, 0xFFF);
    }
    for (uint32_t r = 0; r < 16; ++r) v.img.PutClusterRecord(5, r, sim::ShortEntry("IN5", 0, 0, r));
    for (uint32_t r = 0; r < 4; ++r) v.img.PutClusterRecord(9, r, sim::ShortEntry("IN9", 0, 0, r));
    for (uint32_t r = 0; r < 16; ++r) v.img.PutClusterRecord(6, r, sim::ShortEntry("IN6", 0, 0, r));
    TFATdrive& d = v.Mount();
    ASSERT_EQ(d.useFAT, usableFat ? 1 : 0);
    auto found = WalkAll(d, 5, 0, 0, false);
    // With the FAT: 5 then 9. Without: clusters taken as consecutive, 5, 6, 7.
    ASSERT_EQ(found.size(), usableFat ? 20u : 32u);
    EXPECT_EQ(found.back().name, usableFat ? "IN9" : "IN6");
  }
}

TEST(FatWalk, ChainThatEndsOrBreaksEndsTheWalk) {
  struct Case {
    uint32_t link;
  } cases[] = {{0xFFF}, {0}, {1}, {0xFF7}, {200}};
  for (const auto& c : cases) {
    Vol v(FatImage(SmallLayout(), 64));
    v.img.SetFAT(5, c.link);
    v.img.SetFAT(10, 11);  // some link, so that the FAT counts as usable
    for (uint32_t r = 0; r < 16; ++r) v.img.PutClusterRecord(5, r, sim::ShortEntry("IN5", 0, 0, r));
    TFATdrive& d = v.Mount();
    ASSERT_EQ(d.useFAT, 1);
    uint32_t cl = 5, sec = 0, rec = 0;
    TDirEntry e;
    std::string name;
    int n = 0;
    while (d.FindNextEntry(cl, sec, rec, e, name, false)) ++n;
    EXPECT_EQ(n, 16) << c.link;
    EXPECT_FALSE(d.FindNextEntry(cl, sec, rec, e, name, false)) << c.link;
    EXPECT_FALSE(d.ValidCluster(cl));
  }
}

TEST(FatWalk, LoopingChainsEnd) {
  Vol v(FatImage(SmallLayout(), 64));
  v.img.SetFAT(5, 6);
  v.img.SetFAT(6, 5);  // 5 -> 6 -> 5 -> ...
  v.img.SetFAT(7, 7);  // 7 -> 7
  for (uint32_t c : {5u, 6u, 7u})
    for (uint32_t r = 0; r < 16; ++r)
      v.img.PutClusterRecord(c, r, sim::ShortEntry("LOOP", 0, 0, c));
  TFATdrive& d = v.Mount();
  for (uint32_t start : {5u, 7u}) {
    auto found = WalkAll(d, start, 0, 0, true);
    EXPECT_GT(found.size(), 16u);
    EXPECT_LE(found.size(), 16u * (d.CountOfClusters + 1)) << start;
  }
  // Walks run between the steps of another (as a tree load checks each
  // subdirectory it meets) do not keep the looping walk alive.
  uint32_t cl = 5, sec = 0, rec = 0;
  TDirEntry e;
  std::string name;
  size_t n = 0;
  while (n < 1000000 && d.FindNextEntry(cl, sec, rec, e, name, true)) {
    ++n;
    for (int k = 0; k < 20; ++k) {
      uint32_t c2 = 7, s2 = 0, r2 = 15;  // steps once, over the loop 7 -> 7
      std::array<uint8_t, 32> b;
      d.GetNextRecord(c2, s2, r2, b);
      d.GetNextRecord(c2, s2, r2, b);
    }
  }
  EXPECT_LE(n, 16u * (d.CountOfClusters + 1));

  // The sector walk over a looping chain ends too.
  uint32_t c3 = 5, s3 = 0, cs = 0;
  std::vector<uint8_t> sector(512);
  size_t sectors = 0;
  while (sectors < 1000000 && d.ReadDataSec(c3, s3, cs, sector)) ++sectors;
  EXPECT_LE(sectors, d.CountOfClusters + 1u);
}

// Forty directories, each one cluster whose FAT entry names itself and every
// record of which is used: "." and "..", the next directory, then files.
// Only the bound ends a walk over any of them.
struct LoopingDirs {
  static constexpr uint32_t kDirs = 40;
  static constexpr uint32_t kFirst = 10;  // the first directory's cluster
  LoopingDirs() : v(FatImage(SmallLayout(), SmallLayout().totSec)) {
    auto name11 = [](std::string s) { return (s + "           ").substr(0, 11); };
    v.img.PutRecord(3, 0, sim::ShortEntry(name11("D0"), kAttrDirectory, kFirst, 0));
    for (uint32_t i = 0; i < kDirs; ++i) {
      const uint32_t c = kFirst + i;
      v.img.SetFAT(c, c);
      v.img.PutClusterRecord(c, 0, sim::ShortEntry(name11("."), kAttrDirectory, c, 0));
      v.img.PutClusterRecord(c, 1, sim::ShortEntry(name11(".."), kAttrDirectory, c - 1, 0));
      const uint32_t next = i + 1 < kDirs ? c + 1 : 0;
      v.img.PutClusterRecord(c, 2,
                             sim::ShortEntry(name11("D" + std::to_string(i + 1)),
                                             next ? kAttrDirectory : kAttrArchive, next, 0));
      for (uint32_t r = 3; r < 16; ++r)
        v.img.PutClusterRecord(
            c, r, sim::ShortEntry(name11("F" + std::to_string(r)), kAttrArchive, 0, r));
    }
  }
  Vol v;
};

// Runs one walk per directory of LoopingDirs, all open at once, each taking
// one step in turn. step(i) moves walk i on and answers what it got (an
// entry, a sector, bytes), 0 when the walk ended. Gives each walk's total;
// a walk still running after `rounds` rounds gives none.
std::vector<std::optional<uint64_t>> InTurn(uint64_t rounds,
                                            const std::function<uint64_t(size_t)>& step) {
  std::vector<std::optional<uint64_t>> ended(LoopingDirs::kDirs);
  std::vector<uint64_t> got(LoopingDirs::kDirs, 0);
  size_t live = got.size();
  for (uint64_t round = 0; live > 0 && round <= rounds; ++round) {
    for (size_t i = 0; i < got.size(); ++i) {
      if (ended[i]) continue;
      if (uint64_t n = step(i)) {
        got[i] += n;
      } else {
        ended[i] = got[i];
        --live;
      }
    }
  }
  return ended;
}

TEST(FatWalk, InterleavedLoopingWalksEachEndWithinTheBound) {
  LoopingDirs dirs;
  TFATdrive& d = dirs.v.Mount();
  ASSERT_EQ(d.useFAT, 1);
  const uint64_t perCluster = d.BytesPerCluster() / 32;
  // At most as many cluster steps as the volume has clusters.
  ASSERT_LE(d.ChainLimit(), d.CountOfClusters);
  const uint64_t bound = (d.ChainLimit() + 1) * perCluster;
  auto first = [](size_t i) { return static_cast<uint32_t>(LoopingDirs::kFirst + i); };

  // Directory walks, an entry each in turn.
  struct Pos {
    uint32_t cluster, sector, rec;
  };
  std::vector<Pos> pos;
  for (size_t i = 0; i < LoopingDirs::kDirs; ++i) pos.push_back({first(i), 0, 0});
  auto entries = InTurn(4 * bound, [&](size_t i) -> uint64_t {
    TDirEntry e;
    std::string name;
    return d.FindNextEntry(pos[i].cluster, pos[i].sector, pos[i].rec, e, name, false) ? 1 : 0;
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_TRUE(entries[i]) << i;
    EXPECT_GT(*entries[i], perCluster) << i;  // the loop was followed
    EXPECT_LE(*entries[i], bound) << i;
  }

  // Whole-sector walks alike.
  pos.clear();
  for (size_t i = 0; i < LoopingDirs::kDirs; ++i) pos.push_back({first(i), 0, 0});
  const uint64_t sectorBound = (d.ChainLimit() + 1) * d.BootSec.BPB_SecPerClus;
  std::vector<uint8_t> buf(512);
  auto sectors = InTurn(4 * sectorBound, [&](size_t i) -> uint64_t {
    return d.ReadDataSec(pos[i].cluster, pos[i].sector, pos[i].rec, buf) ? 1 : 0;
  });
  for (size_t i = 0; i < sectors.size(); ++i) {
    ASSERT_TRUE(sectors[i]) << i;
    EXPECT_GT(*sectors[i], 1u) << i;
    EXPECT_LE(*sectors[i], sectorBound) << i;
  }

  // And file reads over the same chains, each claiming the largest size: a
  // read ends at the data area's end counted from its first cluster.
  std::vector<TFATFileInfo> handles(LoopingDirs::kDirs);
  for (size_t i = 0; i < handles.size(); ++i)
    ASSERT_TRUE(d.ResetByCluster(first(i), 0xFFFFFFFFu, handles[i]));
  auto bytes = InTurn(4 * sectorBound, [&](size_t i) -> uint64_t {
    uint32_t n = 0;
    return d.BlockRead(handles[i], 512, buf, 1, n) ? n : 0;
  });
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_TRUE(bytes[i]) << i;
    const uint64_t room = (uint64_t{d.CountOfClusters} + 2 - first(i)) * d.BytesPerCluster();
    EXPECT_EQ(*bytes[i], room) << i;  // the cluster again and again, up to that end
  }
}

TEST(FatWalk, ReadDataSecWalksSectorsAndClusters) {
  Vol v(FatImage(SmallLayout(100, 2), 80));
  v.img.SetFAT(5, 8);
  v.img.SetFAT(8, 0xFFF);
  for (uint32_t s = 0; s < 80; ++s)
    if (uint8_t* p = v.img.Sector(s); p && s > 2) std::memset(p, static_cast<int>(s), 512);
  TFATdrive& d = v.Mount();
  std::vector<uint8_t> buf(512);
  // Fixed run: the first call reads the start sector, each further call the next.
  uint32_t cl = 0, sec = 10, cs = 0;
  std::vector<int> got;
  for (int i = 0; i < 3 && d.ReadDataSec(cl, sec, cs, buf); ++i) got.push_back(buf[0]);
  EXPECT_EQ(got, (std::vector<int>{10, 11, 12}));
  // Chain 5 -> 8 with two sectors per cluster.
  got.clear();
  cl = 5, sec = 0, cs = 0;
  while (d.ReadDataSec(cl, sec, cs, buf)) got.push_back(buf[0]);
  uint32_t s5 = d.Cluster2Sec(5), s8 = d.Cluster2Sec(8);
  EXPECT_EQ(got, (std::vector<int>{int(s5), int(s5 + 1), int(s8), int(s8 + 1)}));
  std::vector<uint8_t> small(100);
  cl = 5, cs = 0;
  EXPECT_FALSE(d.ReadDataSec(cl, sec, cs, small));
}

// ---- file reads ----

struct FileVol {
  explicit FileVol(FatLayout l = SmallLayout(), uint32_t sectors = 160) : v(FatImage(l, sectors)) {}
  Vol v;
  std::string content;
  TFATdrive* d = nullptr;

  // A file of n bytes from cluster 5 on, consecutive and linked.
  void Make(size_t n) {
    content = Pattern(n, 3);
    uint32_t bpc = v.img.layout.bytesPerSec * v.img.layout.secPerClus;
    uint32_t clusters = static_cast<uint32_t>((n + bpc - 1) / bpc);
    if (clusters > 0) v.img.Chain(5, clusters);
    v.img.SetFAT(90, 91);
    v.img.PutData(5, content);
    d = &v.Mount();
  }
};

TEST(FatFile, BlockReadAtAndPastTheEnd) {
  FileVol f;
  f.Make(600);
  TFATdrive& d = *f.d;
  TFATFileInfo h;
  ASSERT_TRUE(d.ResetByCluster(5, 600, h));
  EXPECT_EQ(h.FI_FirstClus, 5u);
  EXPECT_EQ(h.FI_Cluster, 5u);
  EXPECT_EQ(h.FI_recpos, 0u);
  EXPECT_EQ(h.FI_size, 600u);
  std::vector<uint8_t> buf(2000, 0xEE);
  uint32_t n = 99;
  EXPECT_TRUE(d.BlockRead(h, 0, buf, 1, n));  // nothing asked inside the file
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(d.BlockRead(h, 2000, buf, 1, n));
  EXPECT_EQ(n, 600u);  // a 600-byte file in one call, contiguous
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 600), f.content);
  EXPECT_EQ(buf[600], 0xEE);
  EXPECT_TRUE(d.BlockRead(h, 100, buf, 1, n));  // at the end
  EXPECT_EQ(n, 0u);
  h.FI_recpos = 601;
  EXPECT_FALSE(d.BlockRead(h, 100, buf, 1, n));  // past the end
  EXPECT_EQ(n, 0u);
}

TEST(FatFile, SmallReadsCostOneDeviceReadPerSector) {
  FileVol f;
  f.Make(3 * 512);
  TFATdrive& d = *f.d;
  TFATFileInfo h;
  d.ResetByCluster(5, 3 * 512, h);
  size_t before = f.v.bed.Reads();
  std::string got;
  std::vector<uint8_t> bit(7);
  uint32_t n = 0;
  while (d.BlockRead(h, 7, bit, 1, n) && n > 0) got.append(bit.begin(), bit.begin() + n);
  EXPECT_EQ(got, f.content);
  EXPECT_EQ(f.v.bed.Reads() - before, 3u);
}

TEST(FatFile, ChainModeAndConsecutiveMode) {
  Vol v(FatImage(SmallLayout(), 64));
  v.img.SetFAT(5, 9);
  v.img.SetFAT(9, 7);
  v.img.SetFAT(7, 0xFFF);
  for (uint32_t c = 5; c <= 9; ++c) v.img.PutData(c, std::string(512, static_cast<char>('A' + c)));
  TFATdrive& d = v.Mount();
  auto read = [&](uint8_t fatno) {
    TFATFileInfo h;
    d.ResetByCluster(5, 1536, h);
    std::vector<uint8_t> buf(1536);
    uint32_t n = 0;
    EXPECT_TRUE(d.BlockRead(h, 1536, buf, fatno, n));
    std::string s;
    for (uint32_t i = 0; i < n; i += 512) s.push_back(static_cast<char>(buf[i]));
    return s;
  };
  EXPECT_EQ(read(1), "FJH");  // 5, 9, 7
  EXPECT_EQ(read(0), "FGH");  // 5, 6, 7
  EXPECT_EQ(read(2), "FJH");  // copy 1 holds the same chain
}

TEST(FatFile, ReadStopsShortAtTheEndOfTheChain) {
  for (uint32_t link : {0xFFFu, 0u, 1u, 0xFF7u, 250u}) {
    Vol v(FatImage(SmallLayout(), 64));
    v.img.SetFAT(5, 6);
    v.img.SetFAT(6, link);
    v.img.PutData(5, Pattern(1024, 1));
    v.img.PutData(7, std::string(512, 'X'));
    TFATdrive& d = v.Mount();
    TFATFileInfo h;
    ASSERT_TRUE(d.ResetByCluster(5, 2000, h));
    std::vector<uint8_t> buf(2000);
    uint32_t n = 0;
    EXPECT_TRUE(d.BlockRead(h, 2000, buf, 1, n));
    EXPECT_EQ(n, 1024u) << link;
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 1024), Pattern(1024, 1));
    // No cluster is read twice: the next read gives nothing.
    EXPECT_TRUE(d.BlockRead(h, 2000, buf, 1, n));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(h.FI_recpos, 1024u);
  }
}

TEST(FatFile, ConsecutiveReadStopsAtTheEndOfTheDataArea) {
  FatLayout l = SmallLayout(10);  // clusters 2 to 11, sectors 35 to 44
  Vol v(FatImage(l, 64));
  for (uint32_t c = 2; c <= 11; ++c) v.img.PutData(c, std::string(512, static_cast<char>('a' + c)));
  TFATdrive& d = v.Mount();
  TFATFileInfo h;
  ASSERT_TRUE(d.ResetByCluster(10, 100000, h));
  EXPECT_EQ(h.FI_size, 1024u);  // clipped to clusters 10 and 11
  std::vector<uint8_t> buf(100000);
  uint32_t n = 0;
  EXPECT_TRUE(d.BlockRead(h, 100000, buf, 0, n));
  EXPECT_EQ(n, 1024u);
  EXPECT_EQ(buf[0], 'a' + 10);
  EXPECT_EQ(buf[1023], 'a' + 11);
  uint32_t c = 10;
  EXPECT_FALSE(d.GetRecPosCluster(c, 1024, 0));  // would leave the data area
  EXPECT_EQ(c, 10u);
  EXPECT_TRUE(d.GetRecPosCluster(c, 1023, 0));
  EXPECT_EQ(c, 11u);
  // Handles on clusters outside the data area refuse to open.
  EXPECT_FALSE(d.ResetByCluster(12, 10, h));
  EXPECT_FALSE(d.ResetByCluster(1, 10, h));
  EXPECT_EQ(h.FI_size, 0u);
  EXPECT_TRUE(d.ResetByCluster(0, 0, h));  // an empty file needs no cluster
}

TEST(FatFile, FailedSectorDeliversOnlyTheBytesBeforeIt) {
  for (uint32_t count : {1536u, 100u}) {
    FileVol f;
    f.Make(1536);
    TFATdrive& d = *f.d;
    f.v.bed.Fake('E').failingSectors.insert(d.Cluster2Sec(6));
    TFATFileInfo h;
    d.ResetByCluster(5, 1536, h);
    std::vector<uint8_t> buf(1536);
    uint32_t n = 0, total = 0;
    bool ok = true;
    while (ok) {
      ok = d.BlockRead(h, count, std::span<uint8_t>(buf).subspan(total), 1, n);
      total += n;
      if (ok && n == 0) break;
    }
    EXPECT_EQ(total, 512u) << count;
    EXPECT_EQ(h.FI_recpos, 512u);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 512), f.content.substr(0, 512));
    // The failed sector's number is not kept: once readable, it reads.
    f.v.bed.Fake('E').failingSectors.clear();
    ASSERT_TRUE(d.BlockRead(h, 1536, buf, 1, n));
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), f.content.substr(512));
  }
}

TEST(FatFile, PartitionOffsetMayNotOverflow) {
  FileVol f;
  f.Make(512);
  TFATdrive& d = *f.d;
  std::vector<uint8_t> sector(512);
  size_t logged = f.v.bed.platform.log.size();
  d.PartOfs = 0xFFFFFFF0u;
  // 0x10 + 0xFFFFFFF0 would wrap round to sector 0.
  EXPECT_FALSE(d.ReadSec(0x10, 1, sector, true));
  EXPECT_EQ(f.v.bed.platform.log.size(), logged);  // the device was not asked
  d.PartOfs = 0;
  ASSERT_TRUE(d.ReadSec(35 + 3, 1, sector, true));  // cluster 5
  EXPECT_EQ(std::string(sector.begin(), sector.end()), f.content);
}

TEST(FatFile, WholeSectorRunsReadStraightIntoTheBuffer) {
  for (uint16_t bps : {512, 2048, 4096}) {
    FatLayout l = SmallLayout(100, 4, bps);
    FileVol f(l, 35 + 4 * 60);
    size_t size = 37 * bps + 123;
    f.Make(size);
    TFATdrive& d = *f.d;
    TFATFileInfo h;
    d.ResetByCluster(5, static_cast<uint32_t>(size), h);
    std::vector<uint8_t> buf(size);
    uint32_t n = 0;
    size_t before = f.v.bed.Reads();
    ASSERT_TRUE(d.BlockRead(h, static_cast<uint32_t>(size), buf, 1, n));
    EXPECT_EQ(n, size);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), f.content) << bps;
    EXPECT_LE(f.v.bed.Reads() - before, 4u + size / 65536) << bps;
    // Unaligned reads give the same bytes.
    d.Seek(h, 77, 1);
    std::string got;
    std::vector<uint8_t> bit(3 * bps + 5);
    while (d.BlockRead(h, static_cast<uint32_t>(bit.size()), bit, 1, n) && n > 0)
      got.append(bit.begin(), bit.begin() + n);
    EXPECT_EQ(got, f.content.substr(77)) << bps;
    // A failing sector in the middle of a run: exactly the bytes before it.
    f.v.bed.Fake('E').failingSectors.insert(d.Cluster2Sec(7) + 1);
    d.ResetByCluster(5, static_cast<uint32_t>(size), h);
    EXPECT_FALSE(d.BlockRead(h, static_cast<uint32_t>(size), buf, 1, n));
    EXPECT_EQ(n, 9u * bps);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), f.content.substr(0, n));
  }
}

TEST(FatFile, SeekMovesInsideTheFileOnly) {
  FileVol f;
  f.Make(2000);
  TFATdrive& d = *f.d;
  TFATFileInfo h;
  d.ResetByCluster(5, 2000, h);
  ASSERT_TRUE(d.Seek(h, 1500, 1));
  EXPECT_EQ(h.FI_Cluster, 7u);
  EXPECT_EQ(h.FI_recpos, 1500u);
  std::vector<uint8_t> buf(1000);
  uint32_t n = 0;
  ASSERT_TRUE(d.BlockRead(h, 1000, buf, 1, n));
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), f.content.substr(1500));
  TFATFileInfo before = h;
  EXPECT_FALSE(d.Seek(h, 2000, 1));
  EXPECT_FALSE(d.Seek(h, 5000, 1));
  EXPECT_EQ(h.FI_recpos, before.FI_recpos);
  EXPECT_EQ(h.FI_Cluster, before.FI_Cluster);
  TFATFileInfo none;
  d.ResetByCluster(0, 0, none);
  EXPECT_FALSE(d.Seek(none, 0, 1));
}

TEST(FatFile, ChainBreakStopsSeek) {
  Vol v(FatImage(SmallLayout(), 64));
  v.img.SetFAT(5, 6);
  v.img.SetFAT(6, 0);
  TFATdrive& d = v.Mount();
  TFATFileInfo h;
  d.ResetByCluster(5, 3000, h);
  EXPECT_TRUE(d.Seek(h, 1000, 1));
  EXPECT_FALSE(d.Seek(h, 1024, 1));
  EXPECT_EQ(h.FI_recpos, 1000u);
  EXPECT_TRUE(d.Seek(h, 1024, 0));  // consecutive clusters reach it
}

// ---- stream ----

TEST(FatStreamRead, SizePositionAndWholeReads) {
  FileVol f;
  f.Make(3000);
  TFATStream s(f.d, 5, 3000, 1);
  EXPECT_EQ(s.size(), 3000);
  EXPECT_EQ(s.position(), 0);
  std::string all;
  ASSERT_TRUE(s.ReadToString(all, s.size() - s.position()));
  EXPECT_EQ(all, f.content);
  EXPECT_EQ(s.position(), 3000);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
  s.set_position(2990);
  std::string tail;
  EXPECT_TRUE(s.ReadToString(tail, 10));
  EXPECT_EQ(tail, f.content.substr(2990));
  // Positions the handle refuses read nothing.
  s.Seek(0, soFromEnd);
  EXPECT_EQ(s.Read(&c, 1), 0);
  s.Seek(-1, soFromBeginning);
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Seek(5, soFromCurrent), 4);
  EXPECT_EQ(s.Read(&c, 1), 1);
  EXPECT_EQ(c, f.content[4]);
  s.Seek(-10, soFromEnd);
  EXPECT_EQ(s.Read(&c, 1), 1);
  EXPECT_EQ(c, f.content[2990]);
  EXPECT_EQ(s.Seek(0, 7), 2991);  // unknown origin: position unchanged
  std::string more;
  EXPECT_FALSE(s.ReadToString(more, 100));  // only 9 bytes remain
  EXPECT_EQ(more, f.content.substr(2991));
}

TEST(FatStreamRead, EmptyAndClippedFiles) {
  FileVol f;
  f.Make(512);
  TFATStream empty(f.d, 0, 0, 0);
  EXPECT_EQ(empty.size(), 0);
  std::string out;
  EXPECT_TRUE(empty.ReadToString(out, empty.size()));
  EXPECT_TRUE(out.empty());
  // A size beyond the data area is clipped: the stream is as long as that.
  TFATStream big(f.d, f.d->CountOfClusters, 0xFFFFFFFFu, 0);
  EXPECT_EQ(big.size(), 2 * 512);
  TFATStream bad(f.d, 1, 100, 0);
  EXPECT_EQ(bad.size(), 0);
  TFATStream nodrive(nullptr, 5, 100, 0);
  EXPECT_EQ(nodrive.size(), 0);
  char c;
  EXPECT_EQ(nodrive.Read(&c, 1), 0);
}

TEST(FatStreamRead, ReplyFileAtTheFixedPlace) {
  // The storage box's volume: the reply file's entry at sector 3, entry 2,
  // its data from cluster 3 on, read as consecutive clusters whatever the
  // entry and the FAT say.
  for (size_t size : {size_t{0}, size_t{47}, size_t{512}, size_t{0x100000}}) {
    FatLayout l = SmallLayout(2100);
    l.fatSz = 7;
    Vol v(FatImage(l, sim::TotSecFor(l, 2100)));
    v.img.PutRecord(3, 0, sim::ShortEntry("QZ_TAL_LIX1", kAttrVolumeId, 0, 0));
    v.img.PutRecord(3, 1,
                    sim::ShortEntry("\xE5"
                                    "LDREPLYTXT",
                                    kAttrArchive, 3, 5));
    v.img.PutRecord(3, 2,
                    sim::ShortEntry("\xE5"
                                    "LDREPLYTXT",
                                    kAttrArchive, 3, 5));
    v.img.PutRecord(3, 3,
                    sim::ShortEntry("QZTALLIXTXT", kAttrArchive, 77, static_cast<uint32_t>(size)));
    std::string content = Pattern(size, 9);
    v.img.PutData(3, content);
    v.img.SetFAT(3, 0xFFF);  // the FAT says the file ends after one cluster
    TFATdrive& d = v.Mount();
    uint32_t cl = 0, sec = 3, rec = 2;
    TDirEntry e;
    std::string name;
    ASSERT_TRUE(d.FindNextEntry(cl, sec, rec, e, name, false));
    EXPECT_EQ(name, "QZTALLIX.TXT");
    TFATStream s(&d, 3, e.DIR_FileSize, 0);
    EXPECT_EQ(s.size(), static_cast<int64_t>(size));
    std::string text;
    ASSERT_TRUE(s.ReadToString(text, s.size() - s.position()));
    EXPECT_EQ(text, content);
  }
}

// ---- names ----

TEST(FatNames, LongNameToStringStopsAtZeroAndAt255) {
  sim::IconvCodePage cp("CP1256");
  std::u16string units = u"abc";
  units.push_back(0);
  units += u"def";
  EXPECT_EQ(LongNameToString(units, &cp), "abc");
  std::u16string longOne(300, u'z');
  EXPECT_EQ(LongNameToString(longOne, &cp).size(), 255u);
  // A lone surrogate is no character.
  std::u16string lone = u"a";
  lone.push_back(0xD800);
  lone += u"b";
  EXPECT_EQ(LongNameToString(lone, &cp), "a?b");
  // Without a code page only ASCII survives.
  EXPECT_EQ(LongNameToString(u"x\u0647y", nullptr), "x?y");
  EXPECT_EQ(LongNameToString(std::u16string(u"\U0001F600!"), nullptr), "?!");
}

TEST(FatNames, ReplaceDeletedCharActsOnDeletedNamesFirstCharacterOnly) {
  sim::IconvCodePage cp("CP1256");
  TOptions ansi;
  TOptions multi;
  multi.DeletedUseMultiByte = true;
  TOptions persian;
  persian.DeletedCharAnsi = "\u0647";  // U+0647 as UTF-8, in the options
  const std::string del =
      "\xE5"
      "ILE\xE5.TXT";
  struct Case {
    std::string name;
    bool deleted;
    const TOptions* options;
    CodePage* codepage;
    std::string want;
  } cases[] = {
      {del, true, nullptr, nullptr, "_ILE\xE5.TXT"},
      {del, true, &ansi, nullptr, "_ILE\xE5.TXT"},
      {del, true, &multi, nullptr, "__ILE\xE5.TXT"},
      {del, false, &ansi, nullptr, del},  // a live name beginning with U+0647 stays
      {"FILE.TXT", true, &ansi, nullptr, "FILE.TXT"},
      {"", true, &ansi, nullptr, ""},
      {del, true, &persian, &cp,
       "\xE5"
       "ILE\xE5.TXT"},
      {del, true, &persian, nullptr, "_ILE\xE5.TXT"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceDeletedChar(c.name, c.deleted, c.options, c.codepage), c.want);
  EXPECT_EQ(DeletedCharReplacement(nullptr), "_");
}

}  // namespace
}  // namespace qz
