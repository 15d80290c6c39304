// A small hand-made FAT12 volume for the recovery functions' tests: live,
// deleted and nested entries, a long name and deleted directories, and the
// helpers that lay such entries out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tests/sim/fat_image.h"

namespace qz::sim {

// 512-byte clusters, this many of them.
constexpr uint32_t kRecoveryClusters = 200;

FatLayout RecoveryLayout();

// The entry with its first byte the deleted marker.
std::array<uint8_t, 32> DeletedEntry(std::array<uint8_t, 32> e);
// The "." and ".." entries of a directory's first cluster.
void PutDirStart(FatImage& img, uint32_t cluster, uint32_t parent);
// A long name's parts and then its short entry, as records from `index`
// on counting from sector `sec`; answers the index after them.
uint32_t PutNamed(FatImage& img, uint32_t sec, uint32_t index, const std::u16string& longName,
                  const std::array<uint8_t, 32>& shortEntry);
// Bytes that differ from place to place, the same for the same seed.
std::string PatternBytes(size_t n, uint32_t seed);

// The volume (label TESTVOL), its root:
//   README.TXT (3, 100 x 'R'), "Long name.txt" (10-11, PatternBytes(700, 10)),
//   SUB (5: INNER.TXT (6, "0123456789"), DEEP (13: DEEP.TXT (14, "abc"))),
//   deleted: ELETED.TXT (7, free: condition 1), SED.TXT (3, in use: 2),
//   LDDIR (8, still a directory: listed, holding the deleted NEINOLD.TXT at
//   9), ONE (15, no directory start: not listed), ERO.TXT (cluster 0: 2).
// Root records 10 on are free.
FatImage RecoveryVolume();

}  // namespace qz::sim
