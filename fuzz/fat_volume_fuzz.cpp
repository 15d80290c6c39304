// An arbitrary volume image: mount, walk every directory (live and deleted
// entries, long names), read every file through the stream and the handle,
// and read the storage box's reply file at its fixed place.
//
// Every walk runs to its end, which must come within its bound (a walk that
// returns more aborts); only the work done on the entries has a budget.
//
// Input: one flag byte, then the image. Flags: bit 0 mounts quietly, bits 1
// to 3 give the device zero sectors past the image (n x 1 MiB).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "fuzz/fuzz_disk.h"

namespace {

using namespace qz;

struct Budget {
  int entries = 1024;
  int walks = 16;  // subdirectory walks started
  size_t bytes = 512u << 10;
  std::vector<uint8_t> buf = std::vector<uint8_t>(4096);
};

void ReadFile(TFATdrive& d, const TDirEntry& e, uint8_t fatno, Budget& budget) {
  TFATStream s(&d, e.FirstCluster(), e.DIR_FileSize, fatno);
  int64_t size = s.size();
  if (size < 0 || size > e.DIR_FileSize) std::abort();
  std::vector<uint8_t>& buf = budget.buf;
  int64_t got = 0;
  while (got < size && budget.bytes > 0) {
    int32_t n = s.Read(buf.data(), static_cast<int32_t>(buf.size()));
    if (n < 0 || n > static_cast<int32_t>(buf.size())) std::abort();
    if (n == 0) break;
    got += n;
    budget.bytes -= std::min<size_t>(budget.bytes, static_cast<size_t>(n));
  }
  if (got > size || s.position() != got) std::abort();
  // Seeks inside and outside the file, then small reads.
  for (int64_t pos : {int64_t{0}, size / 2, size - 1, size, size + 100, int64_t{-5}}) {
    s.Seek(pos, soFromBeginning);
    uint8_t b[3];
    int32_t n = s.Read(b, 3);
    if (n < 0 || n > 3) std::abort();
  }
  // The handle directly, in reads of an odd size.
  TFATFileInfo h;
  d.ResetByCluster(e.FirstCluster(), e.DIR_FileSize, h);
  uint32_t n = 0, total = 0;
  for (int i = 0; i < 64 && budget.bytes > 0; ++i) {
    bool ok = d.BlockRead(h, 1000, buf, fatno, n);
    if (n > 1000) std::abort();
    total += n;
    budget.bytes -= std::min<size_t>(budget.bytes, n);
    if (!ok || n == 0) break;
  }
  if (total > h.FI_size) std::abort();
}

void Walk(TFATdrive& d, uint32_t cluster, uint32_t sector, bool deleted, int depth,
          Budget& budget) {
  const uint64_t bound = fuzz::WalkRecordBound(d, cluster, sector);
  uint64_t seen = 0;
  uint32_t rec = 0;
  TDirEntry e;
  std::string name;
  while (d.FindNextEntry(cluster, sector, rec, e, name, deleted)) {
    if (++seen > bound) std::abort();
    if (name.size() > 255) std::abort();
    if (budget.entries <= 0) continue;
    --budget.entries;
    std::string shown = ReplaceDeletedChar(name, e.DIR_Name[0] == kDeletedMarker, nullptr);
    (void)shown;
    if (e.DIR_Attr == kAttrLongName || (e.DIR_Attr & kAttrVolumeId)) continue;
    if (e.DIR_Attr & kAttrDirectory) {
      if (name == "." || name == ".." || depth >= 6 || budget.walks <= 0) continue;
      --budget.walks;
      Walk(d, e.FirstCluster(), 0, deleted, depth + 1, budget);
    } else {
      ReadFile(d, e, d.useFAT, budget);
      if (d.useFAT != 0) ReadFile(d, e, 0, budget);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const uint8_t* image = data + 1;
  const size_t imageSize = size - 1;

  fuzz::VolumeBed bed(image, imageSize, ((flags >> 1) & 7) * (uint64_t{1} << 20));
  TDevice& device = bed.device;
  const uint32_t sectorSize = device.BytesPerSec;

  TDriveList list;
  if (!list.DetectDrives(&device, flags & 1)) return 0;
  if (list.count() != 1) std::abort();
  auto* d = dynamic_cast<TFATdrive*>(list.GetDrive(0));
  if (d == nullptr || d->RootDir == nullptr) std::abort();

  Budget budget;
  auto& root = static_cast<TFATDirectory&>(*d->RootDir);
  Walk(*d, root.cluster, root.sector, false, 0, budget);
  Walk(*d, root.cluster, root.sector, true, 0, budget);

  // The reply file: the entry at the fixed place, its data from cluster 3.
  uint32_t cl = 0, sec = 3, rec = 2;
  TDirEntry e;
  std::string name;
  if (d->FindNextEntry(cl, sec, rec, e, name, false)) {
    TFATStream s(d, 3, e.DIR_FileSize, 0);
    std::string text;
    int64_t want = std::min<int64_t>(s.size() - s.position(), 1 << 18);
    s.ReadToString(text, want);
    if (static_cast<int64_t>(text.size()) > want) std::abort();
  }

  // A whole-sector walk to its end, and FAT entries.
  uint32_t c2 = root.cluster, s2 = root.sector, cs = 0;
  const uint64_t sectorBound = fuzz::SectorWalkBound(*d, c2, s2);
  std::vector<uint8_t> buf(sectorSize);
  for (uint64_t i = 0; d->ReadDataSec(c2, s2, cs, buf); ++i)
    if (i >= sectorBound) std::abort();
  for (uint32_t n :
       {0u, 1u, 2u, 3u, d->CountOfClusters, d->CountOfClusters + 1, d->CountOfClusters + 2})
    for (uint8_t copy = 0; copy < 3; ++copy) {
      uint32_t v = d->GetFAT(n, copy);
      if (d->FATtype == 3 && v > 0x0FFFFFFF) std::abort();
      if (d->FATtype == 1 && v > 0xFFF) std::abort();
    }
  return 0;
}
