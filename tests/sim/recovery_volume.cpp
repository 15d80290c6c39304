#include "tests/sim/recovery_volume.h"

namespace qz::sim {

namespace {
constexpr uint8_t kDir = 0x10, kFile = 0x20, kLabel = 0x08;
}

FatLayout RecoveryLayout() {
  FatLayout l;
  l.totSec = TotSecFor(l, kRecoveryClusters);
  l.label = "TESTVOL    ";
  return l;
}

std::array<uint8_t, 32> DeletedEntry(std::array<uint8_t, 32> e) {
  e[0] = 0xE5;
  return e;
}

void PutDirStart(FatImage& img, uint32_t cluster, uint32_t parent) {
  img.PutClusterRecord(cluster, 0, ShortEntry(".", kDir, cluster, 0));
  img.PutClusterRecord(cluster, 1, ShortEntry("..", kDir, parent, 0));
}

uint32_t PutNamed(FatImage& img, uint32_t sec, uint32_t index, const std::u16string& longName,
                  const std::array<uint8_t, 32>& shortEntry) {
  for (const auto& part : LongEntries(longName, ShortNameChecksum(shortEntry)))
    img.PutRecord(sec, index++, part);
  img.PutRecord(sec, index++, shortEntry);
  return index;
}

std::string PatternBytes(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

FatImage RecoveryVolume() {
  FatImage img(RecoveryLayout(), RecoveryLayout().totSec);
  const uint32_t root = img.RootDirSec();
  uint32_t i = 0;
  img.PutRecord(root, i++, ShortEntry("TESTVOL", kLabel, 0, 0));
  img.PutRecord(root, i++, ShortEntry("README  TXT", kFile, 3, 100));
  i = PutNamed(img, root, i, u"Long name.txt", ShortEntry("LONGNA~1TXT", kFile, 10, 700));
  img.PutRecord(root, i++, ShortEntry("SUB", kDir, 5, 0));
  img.PutRecord(root, i++, DeletedEntry(ShortEntry("xELETED TXT", kFile, 7, 50)));
  img.PutRecord(root, i++, DeletedEntry(ShortEntry("xSED    TXT", kFile, 3, 20)));
  img.PutRecord(root, i++, DeletedEntry(ShortEntry("xLDDIR", kDir, 8, 0)));
  img.PutRecord(root, i++, DeletedEntry(ShortEntry("xONE", kDir, 15, 0)));
  img.PutRecord(root, i++, DeletedEntry(ShortEntry("xERO    TXT", kFile, 0, 5)));
  img.Chain(3, 1);
  img.PutData(3, std::string(100, 'R'));
  img.Chain(10, 2);
  img.PutData(10, PatternBytes(700, 10));
  img.Chain(5, 1);
  PutDirStart(img, 5, 0);
  img.PutClusterRecord(5, 2, ShortEntry("INNER   TXT", kFile, 6, 10));
  img.PutClusterRecord(5, 3, ShortEntry("DEEP", kDir, 13, 0));
  img.Chain(6, 1);
  img.PutData(6, "0123456789");
  img.Chain(13, 1);
  PutDirStart(img, 13, 5);
  img.PutClusterRecord(13, 2, ShortEntry("DEEP    TXT", kFile, 14, 3));
  img.Chain(14, 1);
  img.PutData(14, "abc");
  // Deleted, their clusters free in the FAT.
  img.PutData(7, std::string(50, 'E'));
  PutDirStart(img, 8, 0);
  img.PutClusterRecord(8, 2, DeletedEntry(ShortEntry("xNEINOLDTXT", kFile, 9, 4)));
  img.PutData(9, "gone");
  img.PutData(15, std::string(64, 'n'));
  return img;
}

}  // namespace qz::sim
