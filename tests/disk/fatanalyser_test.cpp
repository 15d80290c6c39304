// The analyser's raw-buffer tests, as tables of hand-made sectors; the FAT
// test against a plain transcription of its rule; the rebuilt boot sector;
// the lost-drive analysis on sector sequences that defeat its derivations.
#include <gtest/gtest.h>

#include <random>

#include "disk/bytes.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "disk/fatanalyser.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/fat_image.h"

namespace qz {
namespace {

using Sector = std::vector<uint8_t>;

// Builds a 512-byte sector holding only three fields: the first (jump) byte, the 16-bit
// little-endian bytes-per-sector value at offset 11, and the 0x55 0xAA signature at 510. Every
// other byte is zero, so IsBootSecB decides on these fields alone.
Sector BootSector(uint16_t bps, uint8_t first = 0xEB) {
  Sector s(512, 0);
  s[0] = first;
  PutLE16(s.data() + 11, bps);
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

// The table shows which values pass. 512, 4096 and 8192 bytes per sector are accepted; 16384 and
// 256 are not. A first byte of 0xE9 is refused even with the other fields right. A 511-byte buffer
// is refused before any field is read.
TEST(AnalyserRaw, BootSectors) {
  const struct {
    const char* what;
    Sector s;
    bool boot;
  } cases[] = {
      {"512", BootSector(512), true},   {"4096", BootSector(4096), true},
      {"8192", BootSector(8192), true}, {"16384", BootSector(16384), false},
      {"256", BootSector(256), false},  {"E9 jump", BootSector(512, 0xE9), false},
      {"short", Sector(511, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(TFATAnalyser::IsBootSecB(c.s), c.boot) << c.what;
  // Clearing byte 511 alone turns an accepted sector into a refused one, so both signature bytes
  // are checked.
  Sector nosig = BootSector(512);
  nosig[511] = 0;
  EXPECT_FALSE(TFATAnalyser::IsBootSecB(nosig));

  // Equal BPBs: only the media byte may differ.
  Sector a = sim::MakeBootSector(sim::FatLayout{});
  // b starts as an exact copy of a, so each later comparison differs from a in the bytes changed
  // here only.
  Sector b = a;
  // Offset 21 is the media byte; changing it must not make the two boot sectors unequal.
  b[21] = 0xF0;
  b[40] = 0x55;  // past the BPB
  EXPECT_TRUE(TFATAnalyser::AreBootSecEqualB(a, b));
  // Each offset lies inside a BPB field. Flipping its low bit must make the comparison fail, so
  // each of these fields takes part in it.
  for (size_t at : {11u, 13u, 16u, 19u, 22u, 24u, 28u, 35u}) {
    Sector c = a;
    c[at] ^= 1;
    EXPECT_FALSE(TFATAnalyser::AreBootSecEqualB(a, c)) << at;
  }
}

TEST(AnalyserRaw, RecordsAndEntries) {
  Sector buf(100);
  // Each byte equals its offset, so the first byte of a record handed out tells where in the
  // buffer it was taken from.
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i);
  // recno is both the input and the output: the index of the next 32-byte record, advanced on each
  // success.
  uint32_t recno = 0;
  std::array<uint8_t, 32> rec;
  EXPECT_TRUE(TFATAnalyser::GetNextRecordB(buf, recno, rec));
  // The second record covers bytes 32 to 63, so its first byte is 32.
  EXPECT_TRUE(TFATAnalyser::GetNextRecordB(buf, recno, rec));
  EXPECT_EQ(rec[0], 32);
  EXPECT_TRUE(TFATAnalyser::GetNextRecordB(buf, recno, rec));
  // After three records recno is 3. A fourth would span bytes 96 to 127 of a 100-byte buffer, so
  // the call fails and recno is left as it was.
  EXPECT_FALSE(TFATAnalyser::GetNextRecordB(buf, recno, rec));  // would end at 128
  EXPECT_EQ(recno, 3u);
  // A 32-byte entry of zeros is blank; a single nonzero byte, even the last, makes it not blank.
  EXPECT_TRUE(TFATAnalyser::IsBlankEntry(Sector(32, 0)));
  Sector one(32, 0);
  one[31] = 1;
  EXPECT_FALSE(TFATAnalyser::IsBlankEntry(one));

  // FAT entries as the reader reads them; none past the buffer.
  Sector fat(512, 0);
  // The bytes are F8 FF FF. FAT12 entry 0 is byte 0 plus the low nibble of byte 1 (0xFF8). Entry 1
  // is the high nibble of byte 1 plus byte 2 shifted up four (0xFFF).
  PutLE16(fat.data() + 0, 0xFFF8);  // FAT12: entry 0 F8 F, entry 1 FF...
  fat[2] = 0xFF;
  // Bytes 8 to 11 are 05 00 00 F0. Read as FAT32 entry 2 they give 5 once masked to 28 bits; read
  // as FAT16 entry 4 they give the low word, also 5.
  PutLE32(fat.data() + 8, 0xF0000005);
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 1, 0), 0xFF8u);
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 1, 1), 0xFFFu);
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 3, 2), 5u);  // the top four bits dropped
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 2, 4), 5u);
  fat[510] = 0x21;
  fat[511] = 0x43;
  // FAT12 entry 340 starts at byte 340 + 340/2 = 510. Being even, it takes the low 12 bits of
  // 0x4321. Entry 341 would start at 511 and need byte 512, so it reads as 0. So do FAT16 entry
  // 256 and FAT32 entry 128, which both start at byte 512.
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 1, 340), 0x321u);  // even: the low 12 bits at 510
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 1, 341), 0u);      // not wholly in 512 bytes
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 2, 256), 0u);
  EXPECT_EQ(TFATAnalyser::GetFATB(fat, 3, 128), 0u);

  // Beginnings of FAT copies.
  const struct {
    // Each row is a FAT type and the first bytes of a sector. The rows show that FAT12 takes F0 or
    // F8 as its first byte but not F7, and that the bytes after it must be FF. FAT32 ignores the
    // top nibble of its fourth byte but not the low one.
    uint8_t type;
    std::vector<uint8_t> start;
    bool begins;
  } begins[] = {
      {1, {0xF8, 0xFF, 0xFF}, true},
      {1, {0xF0, 0xFF, 0xFF}, true},
      {1, {0xF7, 0xFF, 0xFF}, false},
      {1, {0xF8, 0xFE, 0xFF}, false},
      {2, {0xF8, 0xFF, 0xFF, 0xFF}, true},
      {2, {0xFE, 0xFF}, true},
      {2, {0xF8, 0xFE}, false},
      {3, {0xF8, 0xFF, 0xFF, 0x0F}, true},
      {3, {0xF8, 0xFF, 0xFF, 0xFF}, true},  // the top four bits are not the entry's
      {3, {0xF8, 0xFF, 0xFF, 0x0E}, false},
  };
  for (const auto& c : begins) {
    Sector s(512, 0);
    // Only the listed bytes are set; the rest of the sector stays zero.
    std::copy(c.start.begin(), c.start.end(), s.begin());
    EXPECT_EQ(TFATAnalyser::IsFATbeginB(s, c.type), c.begins)
        << int(c.type) << " " << int(c.start[0]) << " " << int(c.start[1]);
  }
}

// ---- the FAT test ----

// Values into a sector of the given size, as entries of the type.
Sector FatSector(uint8_t type, const std::vector<uint32_t>& values, size_t size = 512) {
  // Writes each value as an entry of the given type (1, 2 or 3 for 12, 16 or 32 bits),
  // little-endian. Values whose entry would not fit wholly in size bytes are dropped without
  // notice. Later tests rely on this to pass lists longer than the sector.
  Sector s(size, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t v = values[i];
    if (type == 3) {
      if (4 * i + 4 <= size) PutLE32(s.data() + 4 * i, v);
    } else if (type == 2) {
      if (2 * i + 2 <= size) PutLE16(s.data() + 2 * i, static_cast<uint16_t>(v));
    } else {
      // FAT12 entry i begins at byte i + i/2 and shares a byte with its neighbour. For example,
      // entries 2 and 3 both touch byte 4, so the write keeps the neighbour's nibble.
      size_t at = i + i / 2;
      if (at + 2 > size) continue;
      uint16_t w = GetLE16(s.data() + at);
      // An odd entry takes the high 12 bits of the 16-bit word and keeps the low nibble; an even
      // entry takes the low 12 bits and keeps the high nibble.
      w = (i & 1) ? static_cast<uint16_t>((w & 0x000F) | (v << 4))
                  : static_cast<uint16_t>((w & 0xF000) | (v & 0xFFF));
      PutLE16(s.data() + at, w);
    }
  }
  return s;
}

// The FAT test as its rule is written: each link value counted against the
// other entries of the buffer one by one.
bool FatRuleAsWritten(const Sector& buf, bool& begin, uint8_t& type, uint32_t& maxclus) {
  // Tries FAT32, FAT16 and FAT12 in that order. The first type whose run count passes wins, so a
  // buffer that passes as two types reports the wider one.
  for (uint8_t t : {uint8_t{3}, uint8_t{2}, uint8_t{1}}) {
    const bool b = TFATAnalyser::IsFATbeginB(buf, t);
    // Number of whole-or-partial entries of the type. A 512-byte buffer gives 128, 256 or 341 (512
    // × 2 / 3). GetFATB returns 0 for the last FAT12 entry that is cut short.
    const size_t n = t == 3 ? buf.size() / 4 : t == 2 ? buf.size() / 2 : buf.size() * 2 / 3;
    uint32_t last = 0, seq = 0, max = 0;
    // When the buffer starts a FAT copy, entries 0 and 1 hold the media and end marks and are not
    // links, so the walk starts at 2.
    for (size_t i = b ? 2 : 0; i < n; ++i) {
      const uint32_t v = TFATAnalyser::GetFATB(buf, t, static_cast<uint32_t>(i));
      const uint8_t kind = TFATAnalyser::ClusterType(t, v);
      // An end of chain resets the value the next link must follow, so a new chain never extends
      // the old run. seq itself is kept, so runs on either side of an end add up.
      if (kind == kClusEnd) {
        last = 0;
      } else if (kind == kClusInUse) {
        // Counts the other entries holding the same link, over the whole buffer. More than four
        // others, that is one value held six times or more, rejects this type outright by zeroing
        // seq.
        int others = 0;
        for (size_t j = 0; j < n; ++j)
          if (j != i && TFATAnalyser::GetFATB(buf, t, static_cast<uint32_t>(j)) == v) ++others;
        if (others > 4) {
          seq = 0;
          break;
        }
        // max covers in-use links only, so end, free and bad marks never raise it.
        max = std::max(max, v);
        // Each in-use link one above the previous in-use link adds a step. Entries of other kinds
        // change neither last nor seq, so free and bad entries inside a run do not break it.
        if (v == last + 1) ++seq;
        last = v;
      }
    }
    // More than 16 steps are needed: a chain of 18 consecutive values passes and one of 17 does
    // not.
    if (seq > 16) {
      begin = b;
      type = t;
      maxclus = max;
      return true;
    }
  }
  return false;
}

// Returns steps + 1 values, from through from + steps, so Chain(3, 17) is 3 to 20 and has 17
// steps.
std::vector<uint32_t> Chain(uint32_t from, uint32_t steps) {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i <= steps; ++i) v.push_back(from + i);
  return v;
}

// In each row the first value cannot be a step, since last starts at 0 and the first value is 3 or
// 100. So Chain(3, 17) gives exactly 17 steps and Chain(3, 16) gives 16, one too few.
TEST(AnalyserFat, RuleCases) {
  const struct {
    const char* what;
    uint8_t type;
    std::vector<uint32_t> values;
    bool fat;
  } cases[] = {
      {"FAT16 3, 4, ... 20: 17 steps", 2, Chain(3, 17), true},
      {"FAT16 3 ... 19: 16 steps", 2, Chain(3, 16), false},
      {"FAT32 17 steps", 3, Chain(100, 17), true},
      {"FAT12 17 steps", 1, Chain(3, 17), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // begin is preset to true so that the check below shows IsFATB wrote false. These sectors
    // start with a link, not a media byte.
    bool begin = true;
    uint8_t type = 0;
    uint32_t max = 0;
    EXPECT_EQ(TFATAnalyser::IsFATB(FatSector(c.type, c.values), begin, type, max), c.fat);
    if (c.fat) {
      EXPECT_EQ(type, c.type);
      EXPECT_FALSE(begin);
      // The largest link reported is the last value of the chain.
      EXPECT_EQ(max, c.values.back());
    }
  }
  // Free and bad entries between links do not break a run; an end of chain
  // starts it again.
  std::vector<uint32_t> gaps;
  // Values 3 to 21, each followed by a free entry and a bad mark. The links still give 18 steps
  // because the gaps are not links.
  for (uint32_t v = 3; v <= 21; ++v) {
    gaps.push_back(v);
    gaps.push_back(0);
    gaps.push_back(0xFFF7);
  }
  bool begin;
  uint8_t type;
  uint32_t max;
  EXPECT_TRUE(TFATAnalyser::IsFATB(FatSector(2, gaps), begin, type, max));
  std::vector<uint32_t> ends;
  // An end mark follows each multiple of 8. The runs give 5 steps (3 to 8) and then 7 steps for
  // each later group of eight, whose first value follows the reset. That makes 5 + 4 × 7 = 33
  // steps across the ends.
  for (uint32_t v = 3; v <= 40; ++v) {
    ends.push_back(v);
    if (v % 8 == 0) ends.push_back(0xFFFF);
  }
  EXPECT_TRUE(TFATAnalyser::IsFATB(FatSector(2, ends), begin, type, max));
  // A value held six times rejects the sector, whatever its runs.
  std::vector<uint32_t> dup = Chain(3, 30);
  // Chain(3, 30) already holds 7 once, so five more make six 7s. Each 7 then has five others, past
  // the limit of four.
  for (int i = 0; i < 5; ++i) dup.push_back(7);
  EXPECT_FALSE(TFATAnalyser::IsFATB(FatSector(2, dup), begin, type, max));
  dup.pop_back();  // five times: still a FAT
  EXPECT_TRUE(TFATAnalyser::IsFATB(FatSector(2, dup), begin, type, max));
  // A FAT12 copy's first sector: its first two entries are not walked.
  std::vector<uint32_t> first = {0xFF8, 0xFFF};
  // The first two values are the FAT12 media and end marks, so IsFATbeginB accepts the sector and
  // the walk starts on the chain at entry 2.
  for (uint32_t v : Chain(3, 17)) first.push_back(v);
  EXPECT_TRUE(TFATAnalyser::IsFATB(FatSector(1, first), begin, type, max));
  EXPECT_TRUE(begin);
  EXPECT_EQ(type, 1);
}

TEST(AnalyserFat, SameAnswersAsTheRuleAsWritten) {
  // The fixed seed makes every run generate the same 1500 buffers, so a failing iteration number
  // can be replayed.
  std::mt19937 rng(11);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  int fats = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    Sector s;
    // Every tenth buffer is 1024 bytes, so the entry counts derived from the size are checked
    // beyond one sector.
    const size_t size = iter % 10 == 0 ? 1024 : 512;
    // Every fourth buffer is random bytes; the others are built entry by entry to land near the
    // thresholds.
    if (iter % 4 == 0) {
      s.resize(size);
      for (auto& b : s) b = static_cast<uint8_t>(rng());
    } else {
      // FAT-like: runs, gaps, ends, bad marks, repeats and strays.
      const uint8_t type = static_cast<uint8_t>(1 + iter % 3);
      const uint32_t mask = type == 3 ? 0x0FFFFFFF : type == 2 ? 0xFFFF : 0xFFF;
      std::vector<uint32_t> v;
      // Half the FAT-like buffers begin with the media and end pair; for FAT16 that is 0xFFF8 then
      // 0xFFFF. This drives the begin branch in both rules.
      if (pick(2)) v = {(mask & ~0xFFu) | 0xF8, mask};
      uint32_t next = 2 + pick(mask / 2);
      // Generates size values, more than any type can hold; FatSector drops the ones that do not
      // fit.
      while (v.size() < size) {
        switch (pick(10)) {
          case 0:
            v.push_back(0);
            break;
          case 1:
            v.push_back(mask);
            break;
          case 2:
            // mask - 8 is the bad-cluster mark of the type, for example 0xFFF7 for FAT16.
            v.push_back(mask - 8);
            break;
          case 3:
            // Repeats an earlier value at random, which raises the duplicate counts towards the
            // limit.
            v.push_back(v.empty() ? 5 : v[pick(static_cast<uint32_t>(v.size()))]);
            break;
          case 4:
            // A stray value, after which the run restarts from a fresh random point.
            v.push_back(pick(mask));
            next = 2 + pick(mask / 2);
            break;
          default:
            // Five cases in ten continue the current run; & mask wraps it within the type.
            v.push_back(next++ & mask);
            break;
        }
      }
      s = FatSector(type, v, size);
    }
    bool b1 = false, b2 = false;
    uint8_t t1 = 0, t2 = 0;
    uint32_t m1 = 0, m2 = 0;
    const bool fast = TFATAnalyser::IsFATB(s, b1, t1, m1);
    const bool written = FatRuleAsWritten(s, b2, t2, m2);
    // ASSERT stops at the first disagreement and names its iteration.
    ASSERT_EQ(fast, written) << iter;
    if (fast) {
      ++fats;
      ASSERT_EQ(b1, b2) << iter;
      ASSERT_EQ(t1, t2) << iter;
      ASSERT_EQ(m1, m2) << iter;
    }
  }
  EXPECT_GT(fats, 150);  // both answers occur often
}

// ---- directory sectors ----

std::array<uint8_t, 32> Entry(const char* name11, uint8_t attr, uint32_t cluster, uint32_t size,
                              uint16_t date = 0x5A21, uint16_t time = 0x6000) {
  // Overwrites the write time at offset 22 and the write date at 24 with defaults that
  // DirEntriesValidB accepts. The remaining fields come from sim::ShortEntry.
  std::array<uint8_t, 32> e = sim::ShortEntry(name11, attr, cluster, size);
  PutLE16(e.data() + 22, time);
  PutLE16(e.data() + 24, date);
  return e;
}

// Packs the records from offset 0; records that would pass the size are dropped. The zero bytes
// after the last record read as an end marker.
Sector DirSector(const std::vector<std::array<uint8_t, 32>>& records, size_t size = 512) {
  Sector s(size, 0);
  for (size_t i = 0; i < records.size() && 32 * i + 32 <= size; ++i)
    std::copy(records[i].begin(), records[i].end(), s.begin() + static_cast<long>(32 * i));
  return s;
}

// A volume label with no cluster and no size, then 15 archive files FILE11 to FILE25. Each file
// has its cluster equal to its number and 1000 bytes. The 16 records fill a 512-byte sector
// exactly.
std::vector<std::array<uint8_t, 32>> SixteenFiles() {
  std::vector<std::array<uint8_t, 32>> r;
  r.push_back(Entry("DISKLABEL  ", kAttrVolumeId, 0, 0));
  for (int i = 1; i < 16; ++i) {
    std::string name = "FILE" + std::to_string(10 + i) + "  TXT";
    r.push_back(Entry(name.c_str(), kAttrArchive, static_cast<uint32_t>(10 + i), 1000));
  }
  return r;
}

TEST(AnalyserDir, PlausibleEntries) {
  // The volume bounds the entries are judged against: 1000 clusters and 4000 data sectors.
  const uint32_t clusters = 1000, dataSec = 4000;
  auto valid = [&](const Sector& s) {
    return TFATAnalyser::DirEntriesValidB(s, clusters, dataSec);
  };
  // Builds a sector from the sixteen files after a single change, so each case differs from the
  // accepted sector in one field.
  auto with = [](std::function<void(std::vector<std::array<uint8_t, 32>>&)> change) {
    auto r = SixteenFiles();
    change(r);
    return DirSector(r);
  };
  using Recs = std::vector<std::array<uint8_t, 32>>;
  const struct {
    const char* what;
    Sector s;
    bool valid;
  } cases[] = {
      {"16 plausible entries", DirSector(SixteenFiles()), true},
      {"an empty file", with([](Recs& r) { r[9] = Entry("EMPTY   TXT", kAttrArchive, 0, 0); }),
       false},
      {"month 13", with([](Recs& r) { PutLE16(r[15].data() + 24, (1 << 9) | (13 << 5) | 1); }),
       false},
      {"day 0", with([](Recs& r) { PutLE16(r[3].data() + 16, (1 << 9) | (5 << 5)); }), false},
      {"hour 24", with([](Recs& r) { PutLE16(r[3].data() + 14, 24 << 11); }), false},
      {"60 minutes", with([](Recs& r) { PutLE16(r[3].data() + 22, 60 << 5); }), false},
      {"30 two-seconds", with([](Recs& r) { PutLE16(r[3].data() + 22, 30); }), false},
      {"cluster past the volume", with([](Recs& r) { r[2] = Entry("BIG     BIN", 0x20, 1002, 5); }),
       false},
      {"last cluster", with([](Recs& r) { r[2] = Entry("BIG     BIN", 0x20, 1001, 5); }), true},
      {"label with a cluster", with([](Recs& r) { r[0] = Entry("DISKLABEL  ", 8, 5, 0); }), false},
      {"attribute 0x40", with([](Recs& r) { r[4][11] = 0x60; }), false},
      {"size past the data", with([](Recs& r) { PutLE32(r[4].data() + 28, 4001 * 512); }), false},
      {"a point in the name", with([](Recs& r) { r[4][3] = '.'; }), false},
      {"a question mark", with([](Recs& r) { r[4][3] = '?'; }), false},
      {"a control byte", with([](Recs& r) { r[4][3] = 0x07; }), false},
      {"0x05 first", with([](Recs& r) { r[4][0] = 0x05; }), true},
      {"deleted (E5)", with([](Recs& r) { r[4][0] = 0xE5; }), true},
      {"a byte from 0x80", with([](Recs& r) { r[4][2] = 0xC8; }), true},
      {"long-name parts", with([](Recs& r) {
         auto parts = sim::LongEntries(u"a long file name.txt", 0x55);
         r[5] = parts[0];
         r[6] = parts[1];
       }),
       true},
      {"a long-name part alone", with([](Recs& r) {
         r[5] = sim::LongEntries(u"ab", 1)[0];
         r[5][0] = 0x01;
       }),
       false},
      {"the end marker", with([](Recs& r) { r[12][0] = 0; }), false},
      {"empty first record", Sector(512, 0), false},
      {"a subdirectory's first sector",
       DirSector({Entry(".          ", kAttrDirectory, 5, 0),
                  Entry("..         ", kAttrDirectory, 0, 0)}),
       false},
  };
  Sector cut = DirSector(SixteenFiles());
  cut.resize(511);
  EXPECT_FALSE(valid(cut));
  // The rows show what the check rejects: a file with neither cluster nor size, bad date and time
  // fields at offsets 14, 16, 22 and 24, and a cluster of 1002 (1001 passes, clusters being
  // numbered from 2). It also rejects a size beyond 4000 × 512 bytes, a label holding a cluster,
  // an attribute with bit 0x40, a point, question mark or control byte in a name, a long-name part
  // alone, and a zero first byte among or before the records.
  for (const auto& c : cases) EXPECT_EQ(valid(c.s), c.valid) << c.what;
}

TEST(AnalyserDir, DirectoriesAndRoots) {
  uint32_t cluster = 0;
  // The "." entry's cluster needs more than 16 bits, so IsDirB must join the high and low halves
  // of the entry's cluster field to return it.
  Sector sub = DirSector({Entry(".          ", kAttrDirectory, 0x12345, 0),
                          Entry("..         ", kAttrDirectory, 0, 0)});
  EXPECT_TRUE(TFATAnalyser::IsDirB(sub, cluster));
  EXPECT_EQ(cluster, 0x12345u);
  Sector notDir = DirSector(
      {Entry(".          ", kAttrArchive, 5, 0), Entry("..         ", kAttrDirectory, 0, 0)});
  // "." must itself carry the directory attribute.
  EXPECT_FALSE(TFATAnalyser::IsDirB(notDir, cluster));
  Sector dotdotFirst = DirSector(
      {Entry("..         ", kAttrDirectory, 5, 0), Entry(".          ", kAttrDirectory, 0, 0)});
  // The order matters: ".." first and "." second is not accepted.
  EXPECT_FALSE(TFATAnalyser::IsDirB(dotdotFirst, cluster));
  // 63 bytes cannot hold the two 32-bit entries, so the call fails without reading past the
  // buffer.
  EXPECT_FALSE(TFATAnalyser::IsDirB(Sector(63, 0), cluster));

  // The sixteen files with their single volume label pass as a root directory.
  EXPECT_TRUE(TFATAnalyser::IsRootB(DirSector(SixteenFiles())));
  auto two = SixteenFiles();
  // A second entry carrying the volume-id bit, here together with the archive bit, makes the
  // sector no root.
  two[7] = Entry("OTHERLABEL ", kAttrVolumeId | kAttrArchive, 0, 0);
  EXPECT_FALSE(TFATAnalyser::IsRootB(DirSector(two)));
  auto lower = SixteenFiles();
  lower[0][0] = '1';  // no 0x40 bit
  EXPECT_FALSE(TFATAnalyser::IsRootB(DirSector(lower)));
  auto lfn = SixteenFiles();
  // The label record given the long-name attribute no longer counts as a label, and the sector is
  // rejected.
  lfn[0][11] = kAttrLongName;
  EXPECT_FALSE(TFATAnalyser::IsRootB(DirSector(lfn)));
}

// ---- the rebuilt boot sector ----

TEST(AnalyserRebuild, BootSectorFields) {
  // The device's sector size and Attr feed the rebuilt fields; the drive bed supplies the system
  // the device is built on.
  test::DiskBed bed;
  TDevice dev(bed.sys);
  dev.BytesPerSec = 2048;
  dev.Attr = 1;
  TBootSec32 b;
  // Here the FAT type is 2, with 4 sectors per cluster, 512 root entries, FAT size 20, 2 FATs and
  // 5000 clusters. The value 99 is not checked.
  TFATAnalyser::RebuildBootSec(dev, b, 2, 4, 512, 99, 20, 2, 5000);
  EXPECT_EQ(b.BPB_BytesPSec, 2048);
  EXPECT_EQ(b.BPB_SecPerClus, 4);
  EXPECT_EQ(b.BPB_RsvdSecCnt, 1);
  EXPECT_EQ(b.BPB_RootEntCnt, 512);
  EXPECT_EQ(b.BPB_NumFATs, 2);
  EXPECT_EQ(b.BPB_FATsz16, 20);
  EXPECT_EQ(b.BPB_FATSz32, 0u);
  // Total sectors are data, root area, reserved sectors and FATs. That is 5000 × 4, plus 512 × 32
  // / 2048 = 8, plus 1, plus 2 × 20. The sum fits in 16 bits, so the 16-bit field holds it.
  EXPECT_EQ(b.BPB_TotSec16, 5000 * 4 + 8 + 1 + 40);  // root: 512 x 32 / 2048 sectors
  // With Attr 1 the media byte is 0xF0; with Attr 0 it is 0xF8, as checked further down.
  EXPECT_EQ(b.BPB_Media, 0xF0);
  EXPECT_EQ(b.BPB_RootClus, 0u);
  EXPECT_EQ(b.BS_jmpBoot, (std::array<uint8_t, 3>{}));

  dev.Attr = 0;
  // As FAT32 the root lives in clusters, so no root sectors are counted. The total, 70000 × 8 + 1
  // + 2 × 600, goes in the 32-bit field and the 16-bit fields stay zero.
  TFATAnalyser::RebuildBootSec(dev, b, 3, 8, 0, 2, 600, 2, 70000);
  EXPECT_EQ(b.BPB_FATsz16, 0);
  EXPECT_EQ(b.BPB_FATSz32, 600u);
  EXPECT_EQ(b.BPB_TotSec16, 0);
  EXPECT_EQ(b.BPB_TotSec32, 70000u * 8 + 1 + 1200);
  EXPECT_EQ(b.BPB_Media, 0xF8);
  EXPECT_EQ(b.BPB_RootClus, 2u);
}

// ---- the analysis on hand-made sequences ----

class AnalyseTest : public ::testing::Test {
 protected:
  // Each test starts from a reset analysis on a device of 100000 sectors of 512 bytes; drives
  // collects what the analysis finds.
  AnalyseTest() {
    dev.BytesPerSec = 512;
    dev.TotalSec = 100000;
    analyser.AnalyseSecStart(&dev, drives);
  }
  // Returns what AnalyseSec returns for this sector. Later tests show it is true when the sector
  // completes a drive.
  bool Feed(uint32_t sec, const Sector& s) { return analyser.AnalyseSec(&dev, sec, s); }
  // A FAT16 copy's first sector: media and end marks, one end entry, then the chain 4 to 44. It is
  // therefore both a FAT and the beginning of a copy.
  Sector FatStart() {
    std::vector<uint32_t> v = {0xFFF8, 0xFFFF, 0xFFFF};
    for (uint32_t c : Chain(4, 40)) v.push_back(c);
    return FatSector(2, v);
  }
  // The first sector of a subdirectory whose "." entry names the given cluster.
  Sector Sub(uint32_t cluster) {
    return DirSector({Entry(".          ", kAttrDirectory, cluster, 0),
                      Entry("..         ", kAttrDirectory, 0, 0)});
  }

  test::DiskBed bed;
  TDevice dev{bed.sys};
  TDriveList drives;
  TFATAnalyser analyser;
};

TEST_F(AnalyseTest, AThirdFatCopyKeepsTheSizeOfTheFirstTwo) {
  // Three copies 20 sectors apart. The first two fix the copy size at 30 - 10 = 20, so the first
  // copy ends at 29.
  EXPECT_FALSE(Feed(10, FatStart()));
  EXPECT_FALSE(Feed(30, FatStart()));
  EXPECT_FALSE(Feed(50, FatStart()));
  EXPECT_EQ(analyser.FATstartsec, 10u);
  EXPECT_EQ(analyser.NumberOfFATsFound, 3);
  EXPECT_EQ(analyser.OneFATsecsize, 20u);
  EXPECT_EQ(analyser.FATendsec, 29u);
  // A 512-byte sector holds 256 FAT16 entries. 20 sectors give 5120 entries, less the two reserved
  // ones.
  EXPECT_EQ(analyser.ClusterCount, 20u * 256 - 2);
  // A copy that differs in 16 of its bytes is no copy.
  Sector other = FatStart();
  // Sixteen bytes in the chain area are altered, so the sector at 70 is still a FAT but no longer
  // matches the copies.
  for (int i = 0; i < 16; ++i) other[100 + i] ^= 0x11;
  Feed(70, other);
  EXPECT_EQ(analyser.NumberOfFATsFound, 3);
}

TEST_F(AnalyseTest, DirectoryPairsThatGiveNoClusterSizeWaitForTheNext) {
  // Two copies at 10 and 30, so the FATs end at sector 49 and the fixed root area may begin at 50.
  Feed(10, FatStart());
  Feed(30, FatStart());
  Sector root = DirSector(SixteenFiles());
  EXPECT_FALSE(Feed(50, root));  // the fixed root area, after both copies
  EXPECT_TRUE(analyser.RootAreaFound);
  // The same cluster twice (a division by zero), a lower cluster, a size of
  // 3: none gives a layout.
  // Cluster c lies at 98 + 4 (c - 2); 10 at 100 is a stray.
  EXPECT_FALSE(Feed(100, Sub(10)));
  EXPECT_FALSE(Feed(104, Sub(10)));
  EXPECT_FALSE(Feed(110, Sub(5)));
  EXPECT_FALSE(Feed(113, Sub(6)));
  EXPECT_EQ(analyser.SecPerClus, 0);
  EXPECT_TRUE(drives.drives.empty());
  // The next pair gives 4 sectors per cluster, cluster 2 at 98.
  EXPECT_TRUE(Feed(122, Sub(8)));
  ASSERT_EQ(drives.count(), 1);
  auto* d = dynamic_cast<TFATdrive*>(drives.GetDrive(0));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "DRIVE (without BootSec)");
  EXPECT_EQ(d->condition & 3, 3);  // rebuilt (this device holds no FAT: bit 4 too)
  // The boot sector is placed just before the first FAT copy at 10, so the partition starts at 9.
  EXPECT_EQ(d->PartOfs, 9u);
  EXPECT_EQ(d->PosBootSec, 9u);
  EXPECT_EQ(d->BootSec.BPB_SecPerClus, 4);
  // The root area fills the gap after the FATs: 50 to 97.
  EXPECT_EQ(d->BootSec.BPB_RootEntCnt, 48 * 16);
  EXPECT_EQ(d->FATtype, 2);
  // FirstDataSector is counted from the partition start, so adding PartOfs gives the absolute
  // sector 98.
  EXPECT_EQ(d->FirstDataSector + d->PartOfs, 98u);
  EXPECT_EQ(d->FirstRootDirSecNum + d->PartOfs, 50u);
  EXPECT_EQ(d->PartSectors, d->TotSec);
  // The analysis starts again for the next drive.
  EXPECT_FALSE(analyser.FATAreafound);
  EXPECT_EQ(analyser.FATstartsec, 0u);
}

// A copy found at sector 0 is not recorded: its boot sector would have to lie at sector -1.
TEST_F(AnalyseTest, AFatAtSectorZeroHasNoPlaceForItsBootSector) {
  Feed(0, FatStart());
  EXPECT_EQ(analyser.FATstartsec, 0u);
  EXPECT_EQ(analyser.NumberOfFATsFound, 0);
}

}  // namespace
}  // namespace qz
