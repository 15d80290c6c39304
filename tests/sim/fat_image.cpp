/*
 * Builds FAT volume images byte by byte for tests. Layout arithmetic feeds both TotSecFor and
 * FatImage. FatImage writes a boot sector from MakeBootSector and takes the FAT width from the
 * cluster count. Tests then set FAT entries, chain clusters, and place directory records and data.
 * Free functions build short and long-name directory entries and a partition-table sector. Writes
 * past the image are dropped or cut short.
 */
#include "tests/sim/fat_image.h"

#include <algorithm>
#include <cstring>

#include "disk/bytes.h"

namespace qz::sim {

namespace {
uint32_t RootDirSectors(const FatLayout& l) {
  // Rounds up: 512 entries of 32 bytes fill 32 sectors of 512 bytes, and a FAT32 layout with no
  // root entries gives 0.
  return (static_cast<uint32_t>(l.rootEntCnt) * 32 + l.bytesPerSec - 1) / l.bytesPerSec;
}
uint32_t DataStart(const FatLayout& l) {
  return l.rsvdSecCnt + l.numFATs * l.fatSz + RootDirSectors(l);
}
}  // namespace

uint32_t TotSecFor(const FatLayout& l, uint32_t clusters) {
  // With the default layout, data starts at 1 + 2*1 + 32 = 35. So 4085 clusters need 4120 sectors,
  // the first count FatBits calls FAT16.
  return DataStart(l) + clusters * l.secPerClus;
}

std::vector<uint8_t> MakeBootSector(const FatLayout& l) {
  std::vector<uint8_t> s(l.bytesPerSec, 0);
  uint8_t* o = s.data();
  o[0] = 0xEB;
  o[1] = l.fat32Form ? 0x58 : 0x3C;
  o[2] = 0x90;
  std::string oem = (l.oemName + "        ").substr(0, 8);
  std::memcpy(o + 3, oem.data(), 8);
  PutLE16(o + 11, l.bytesPerSec);
  o[13] = l.secPerClus;
  PutLE16(o + 14, l.rsvdSecCnt);
  o[16] = l.numFATs;
  PutLE16(o + 17, l.rootEntCnt);
  // The 16-bit total is used only when it fits and the layout is not FAT32. Otherwise it is 0 and
  // the 32-bit field holds the count.
  bool small = !l.fat32Form && l.totSec <= 0xFFFF;
  PutLE16(o + 19, small ? static_cast<uint16_t>(l.totSec) : 0);
  o[21] = l.media;
  PutLE16(o + 22, l.fat32Form ? 0 : static_cast<uint16_t>(l.fatSz));
  PutLE16(o + 24, 63);
  PutLE16(o + 26, 255);
  PutLE32(o + 32, small ? 0 : l.totSec);
  std::string label = (l.label + "           ").substr(0, 11);
  if (l.fat32Form) {
    PutLE32(o + 36, l.fatSz);
    PutLE32(o + 44, l.rootClus);
    PutLE16(o + 48, 1);
    PutLE16(o + 50, 6);
    o[64] = 0x80;
    o[66] = 0x29;
    PutLE32(o + 67, 0x12345678);
    std::memcpy(o + 71, label.data(), 11);
    std::memcpy(o + 82, "FAT32   ", 8);
  } else {
    o[36] = 0x80;
    o[38] = 0x29;
    PutLE32(o + 39, 0x12345678);
    std::memcpy(o + 43, label.data(), 11);
    std::memcpy(o + 54, "FAT     ", 8);
  }
  // Sectors smaller than 512 bytes have no offset 510, so they get no signature.
  if (l.bytesPerSec >= 512) {
    o[510] = 0x55;
    o[511] = 0xAA;
  }
  return s;
}

FatImage::FatImage(const FatLayout& l, uint32_t sectors)
    : layout(l), bytes(static_cast<size_t>(sectors) * l.bytesPerSec, 0) {
  std::vector<uint8_t> boot = MakeBootSector(l);
  std::memcpy(bytes.data(), boot.data(), std::min(boot.size(), bytes.size()));
  // Entries 0 and 1: the media byte and an end marker.
  int bits = FatBits();
  uint32_t mask = bits == 12 ? 0xFFF : bits == 16 ? 0xFFFF : 0x0FFFFFFF;
  // The FAT width must be known first. Entry 0 becomes FF8h on FAT12, FFF8h on FAT16 and 0FFFFFF8h
  // on FAT32 for media F8h.
  SetFAT(0, (mask & ~0xFFu) | l.media);
  SetFAT(1, mask);
}

uint32_t FatImage::RootDirSec() const { return layout.rsvdSecCnt + layout.numFATs * layout.fatSz; }
uint32_t FatImage::FirstDataSec() const { return DataStart(layout); }
uint32_t FatImage::ClusterSec(uint32_t cluster) const {
  return FirstDataSec() + (cluster - 2) * layout.secPerClus;
}

uint8_t* FatImage::Sector(uint32_t sec) {
  size_t at = static_cast<size_t>(sec) * layout.bytesPerSec;
  return at + layout.bytesPerSec <= bytes.size() ? bytes.data() + at : nullptr;
}

int FatImage::FatBits() const {
  // Counts from layout.totSec, not the image size, so a short image can still carry a large-volume
  // FAT type.
  uint32_t count =
      layout.totSec > FirstDataSec() ? (layout.totSec - FirstDataSec()) / layout.secPerClus : 0;
  return count < 4085 ? 12 : count < 65525 ? 16 : 32;
}

void FatImage::SetFAT(uint32_t n, uint32_t value, int copy) {
  int bits = FatBits();
  for (int c = 0; c < layout.numFATs; ++c) {
    if (copy >= 0 && c != copy) continue;
    size_t base = (static_cast<size_t>(layout.rsvdSecCnt) + c * layout.fatSz) * layout.bytesPerSec;
    size_t end = base + static_cast<size_t>(layout.fatSz) * layout.bytesPerSec;
    if (bits == 12) {
      // FAT12 entries take a byte and a half: entry 3 sits at byte 4, in the upper twelve bits of
      // the word there. Even entries take the lower twelve bits, keeping the neighbour's nibble.
      size_t at = base + n + n / 2;
      if (at + 2 > end || at + 2 > bytes.size()) continue;
      uint16_t w = GetLE16(bytes.data() + at);
      if (n & 1)
        w = static_cast<uint16_t>((w & 0x000F) | ((value & 0xFFF) << 4));
      else
        w = static_cast<uint16_t>((w & 0xF000) | (value & 0xFFF));
      PutLE16(bytes.data() + at, w);
    } else if (bits == 16) {
      size_t at = base + 2 * static_cast<size_t>(n);
      if (at + 2 > end || at + 2 > bytes.size()) continue;
      PutLE16(bytes.data() + at, static_cast<uint16_t>(value));
    } else {
      size_t at = base + 4 * static_cast<size_t>(n);
      if (at + 4 > end || at + 4 > bytes.size()) continue;
      PutLE32(bytes.data() + at, value);
    }
  }
}

void FatImage::Chain(uint32_t first, uint32_t count) {
  int bits = FatBits();
  uint32_t eoc = bits == 12 ? 0xFFF : bits == 16 ? 0xFFFF : 0x0FFFFFFF;
  // With first 5 and count 3, this gives 5→6, 6→7 and 7→end marker; count 0 writes nothing.
  for (uint32_t i = 0; i < count; ++i) SetFAT(first + i, i + 1 == count ? eoc : first + i + 1);
}

void FatImage::PutRecord(uint32_t sec, uint32_t index, const std::array<uint8_t, 32>& rec) {
  // The index may run past sec into the following sectors; a record past the image is dropped.
  size_t at = static_cast<size_t>(sec) * layout.bytesPerSec + static_cast<size_t>(index) * 32;
  if (at + 32 <= bytes.size()) std::memcpy(bytes.data() + at, rec.data(), 32);
}

void FatImage::PutClusterRecord(uint32_t cluster, uint32_t index,
                                const std::array<uint8_t, 32>& rec) {
  PutRecord(ClusterSec(cluster), index, rec);
}

void FatImage::PutData(uint32_t cluster, const std::string& data) {
  size_t at = static_cast<size_t>(ClusterSec(cluster)) * layout.bytesPerSec;
  if (at >= bytes.size()) return;
  std::memcpy(bytes.data() + at, data.data(), std::min(data.size(), bytes.size() - at));
}

std::array<uint8_t, 32> ShortEntry(const std::string& name11, uint8_t attr, uint32_t cluster,
                                   uint32_t size) {
  std::array<uint8_t, 32> e{};
  std::string n = (name11 + "           ").substr(0, 11);
  std::memcpy(e.data(), n.data(), 11);
  e[11] = attr;
  PutLE16(e.data() + 20, static_cast<uint16_t>(cluster >> 16));
  PutLE16(e.data() + 22, 0x6000);  // 12:00
  PutLE16(e.data() + 24, 0x5821);  // 2024-01-01
  PutLE16(e.data() + 26, static_cast<uint16_t>(cluster));
  PutLE32(e.data() + 28, size);
  return e;
}

uint8_t ShortNameChecksum(const std::array<uint8_t, 32>& shortEntry) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortEntry[static_cast<size_t>(i)]);
  return sum;
}

std::vector<std::array<uint8_t, 32>> LongEntries(const std::u16string& name, uint8_t checksum) {
  // Thirteen UTF-16 units go in each part, with at least one part even for an empty name.
  size_t parts = (name.size() + 12) / 13;
  if (parts == 0) parts = 1;
  std::vector<std::array<uint8_t, 32>> out;
  static constexpr uint8_t kCharAt[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (size_t p = parts; p-- > 0;) {
    std::array<uint8_t, 32> e{};
    // Parts are made from the last one down, and the highest ordinal carries the 40h last-part
    // flag.
    e[0] = static_cast<uint8_t>((p + 1) | (p + 1 == parts ? 0x40 : 0));
    e[11] = 0x0F;
    e[13] = checksum;
    for (size_t i = 0; i < 13; ++i) {
      size_t k = p * 13 + i;
      // After the name comes one 0 and then FFFFh padding, and a name of exactly 13 units gets no
      // 0. A 14-unit name's second part holds unit 13, a 0 and eleven FFFFh.
      uint16_t u = k < name.size() ? name[k] : k == name.size() ? 0 : 0xFFFF;
      PutLE16(e.data() + kCharAt[i], u);
    }
    out.push_back(e);
  }
  return out;
}

std::vector<uint8_t> MakePartitionTable(const std::vector<MbrEntry>& entries) {
  std::vector<uint8_t> s(512, 0);
  for (size_t i = 0; i < entries.size() && i < 4; ++i) {
    // Only type, start sector and count are set; the status and CHS bytes stay 0, and entries past
    // the fourth are ignored.
    uint8_t* e = s.data() + 446 + 16 * i;
    e[4] = entries[i].type;
    PutLE32(e + 8, entries[i].start);
    PutLE32(e + 12, entries[i].count);
  }
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

}  // namespace qz::sim
