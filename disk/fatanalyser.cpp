/*
 * Decodes FAT entries and 32-byte directory records, and tests sectors for the marks of a FAT
 * copy, a directory start, a root directory and a run of valid entries, both on raw buffers and
 * through a mounted drive's walks. The lost-drive analysis builds on these tests. AnalyseSecStart
 * sets it up, then AnalyseSec is fed the device's sectors with their numbers: it finds FAT copies,
 * two directory starts and a root, and derives the cluster size and the data start. CompleteDrive
 * then adds a drive with a rebuilt boot sector to the drive list. The analysis fields are shared
 * by these steps and cleared by AnalyseRestart after every finished or abandoned volume;
 * AnalyseSecStop frees the stored first FAT sector.
 */
#include "disk/fatanalyser.h"

#include <algorithm>
#include <cstring>

#include "disk/bytes.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "disk/filedet.h"

namespace qz {

// Joins the 8-byte base and the 3-byte extension with every space dropped, not only trailing ones:
// "README  TXT" gives "README.TXT", and an all-space extension gives the base alone. Fewer than 11
// bytes give "".
std::string TFATAnalyser::CnvName(std::span<const uint8_t> buf) {
  if (buf.size() < 11) return "";
  std::string base, ext;
  for (size_t i = 0; i < 8; ++i)
    if (buf[i] != 0x20) base.push_back(static_cast<char>(buf[i]));
  for (size_t i = 8; i < 11; ++i)
    if (buf[i] != 0x20) ext.push_back(static_cast<char>(buf[i]));
  return ext.empty() ? base : base + "." + ext;
}

// Above endAbove is an end of chain, and above badAbove (up to endAbove) is bad; otherwise 0 is
// free and anything else is in use. For example, on FAT16 0xFFF8 is an end and 0xFFF7 is bad.
uint8_t TFATAnalyser::ClusterType(uint8_t FATtype, uint32_t value) {
  uint32_t endAbove = 0, badAbove = 0;
  switch (FATtype) {
    case 1:
      endAbove = 0xFF7;
      badAbove = 0xFF0;
      break;
    case 2:
      endAbove = 0xFFF7;
      badAbove = 0xFFF0;
      break;
    case 3:
      endAbove = 0x0FFFFFF7;
      badAbove = 0x0FFFFFF0;
      break;
    default:
      return value == 0 ? kClusFree : kClusInUse;
  }
  if (value > endAbove) return kClusEnd;
  if (value > badAbove) return kClusBad;
  return value == 0 ? kClusFree : kClusInUse;
}

// Byte offset of entry N. A FAT12 entry takes 1.5 bytes, so entry 5 starts at byte 5 + 2 = 7.
uint64_t TFATAnalyser::FATEntryOffset(uint8_t FATtype, uint64_t N) {
  switch (FATtype) {
    case 3:
      return N * 4;
    case 2:
      return N * 2;
    default:
      return N + N / 2;
  }
}

// FAT12 reads the 16 bits at the offset and keeps the upper 12 for an odd entry and the lower 12
// for an even one. FAT32 drops the top 4 bits.
uint32_t TFATAnalyser::FATEntryValue(const uint8_t* p, uint8_t FATtype, bool odd) {
  switch (FATtype) {
    case 3:
      return GetLE32(p) & 0x0FFFFFFF;
    case 2:
      return GetLE16(p);
    default: {
      const uint16_t w = GetLE16(p);
      return odd ? (w >> 4) : (w & 0xFFF);
    }
  }
}

// ---- raw buffers ----

bool TFATAnalyser::IsBootSecB(std::span<const uint8_t> p) {
  // Needs 512 bytes, 0x55 0xAA at offset 510, a first byte of 0xEB, and a bytes-per-sector field
  // (offset 11) that is a power of two from 512 to 8192.
  if (p.size() < 512) return false;
  const uint16_t bps = GetLE16(p.data() + 11);
  return p[510] == 0x55 && p[511] == 0xAA && p[0] == 0xEB &&
         (bps == 512 || bps == 1024 || bps == 2048 || bps == 4096 || bps == 8192);
}

bool TFATAnalyser::AreBootSecEqualB(std::span<const uint8_t> p1, std::span<const uint8_t> p2) {
  // Bytes 0 to 10 and everything past 35 are not compared, so two sectors that differ only in
  // jump, OEM name, media byte or later fields still match.
  if (p1.size() < 36 || p2.size() < 36) return false;
  // Offsets 11 to 35 less the media byte at 21.
  return std::memcmp(p1.data() + 11, p2.data() + 11, 10) == 0 &&
         std::memcmp(p1.data() + 22, p2.data() + 22, 14) == 0;
}

bool TFATAnalyser::IsBlankEntry(std::span<const uint8_t> entry) {
  if (entry.size() < 32) return false;
  return std::all_of(entry.begin(), entry.begin() + 32, [](uint8_t b) { return b == 0; });
}

bool TFATAnalyser::GetNextRecordB(std::span<const uint8_t> buf, uint32_t& recno,
                                  std::span<uint8_t> xferbuf) {
  // The offset is 64-bit so a large recno cannot wrap past the size check. recno advances only
  // when a record was copied.
  const uint64_t at = uint64_t{recno} * 32;
  if (at + 32 > buf.size() || xferbuf.size() < 32) return false;
  std::memcpy(xferbuf.data(), buf.data() + at, 32);
  ++recno;
  return true;
}

namespace {

// Entries of a type that lie wholly in size bytes.
uint64_t EntriesIn(uint64_t size, uint8_t FATtype) {
  // 512 bytes hold 341 FAT12 entries; the last one, at offset 510, still reads its 16 bits inside
  // the buffer.
  switch (FATtype) {
    case 3:
      return size / 4;
    case 2:
      return size / 2;
    default:
      return size * 2 / 3;
  }
}

uint32_t EntryAt(const uint8_t* p, uint8_t FATtype, size_t N) {
  return TFATAnalyser::FATEntryValue(
      p + static_cast<size_t>(TFATAnalyser::FATEntryOffset(FATtype, N)), FATtype, (N & 1) != 0);
}

bool IsMedia(uint32_t b) { return b == 0xF0 || (b >= 0xF8 && b <= 0xFE); }

// The FAT test for one type. A counted step needs a link value that is 1
// above the last link before it; where the entry before is a link, that
// link is the last one. So the entries that are links and either follow a
// non-link or follow their value less 1 bound the steps from above: only a
// buffer where that bound passes 16 is walked as written (sectors of other
// data rarely get that far, so the test costs one pass over them).
bool IsFATOfType(std::span<const uint8_t> buf, uint8_t type, bool& begin, uint32_t& maxclus) {
  const size_t n = static_cast<size_t>(EntriesIn(buf.size(), type));
  if (n == 0) return false;
  const uint8_t* p = buf.data();
  const uint32_t end = type == 3 ? 0x0FFFFFF7 : type == 2 ? 0xFFF7 : 0xFF7;
  const uint32_t bad = type == 3 ? 0x0FFFFFF0 : type == 2 ? 0xFFF0 : 0xFF0;
  // Unsigned wrap makes 0 fail (0 - 1 is the largest value), so only values from 1 to bad count as
  // links.
  auto link = [bad](uint32_t x) { return x - 1 < bad; };  // 1 to bad
  begin = TFATAnalyser::IsFATbeginB(buf, type);
  // At a FAT start, entries 0 and 1 are reserved and are left out of both counts; the duplicate
  // count still sees them.
  const size_t first = begin ? 2 : 0;
  if (first >= n) return false;

  // Example: the entries 3, 4, 5 after a non-link add 3 to the bound. In 3 followed by 7, only the
  // 3 counts.
  size_t bound = 0;
  uint32_t prev = EntryAt(p, type, first);
  bound += link(prev);
  for (size_t i = first + 1; i < n; ++i) {
    const uint32_t x = EntryAt(p, type, i);
    bound += link(x) && (!link(prev) || x == prev + 1);
    prev = x;
  }
  if (bound <= 16) return false;

  // A link value held by more than 4 other entries rejects the type.
  thread_local std::vector<uint32_t> v, sorted;
  // The thread_local buffers keep their allocation between calls. The sorted copy lets equal_range
  // count how often a value occurs in the whole buffer.
  v.resize(n);
  for (size_t i = 0; i < n; ++i) v[i] = EntryAt(p, type, i);
  sorted.assign(v.begin(), v.end());
  std::sort(sorted.begin(), sorted.end());
  uint32_t last = 0, seq = 0, max = 0;
  for (size_t i = first; i < n; ++i) {
    const uint32_t x = v[i];
    // A value above end marks an end of chain, so the next link starts a new run. Bad-cluster
    // values leave the run as it is.
    if (x > end) {
      last = 0;
    } else if (link(x)) {
      auto [lo, hi] = std::equal_range(sorted.begin(), sorted.end(), x);
      if (hi - lo > 5) return false;
      max = std::max(max, x);
      // seq counts links that are one above the previous link. Right after an end marker, last is
      // 0, so only a link of 1 counts.
      if (x == last + 1) ++seq;
      last = x;
    }
  }
  if (seq <= 16) return false;
  maxclus = max;
  return true;
}

}  // namespace

// An entry past the buffer reads 0, the free value.
uint32_t TFATAnalyser::GetFATB(std::span<const uint8_t> buf, uint8_t FATtype, uint32_t N) {
  if (N >= EntriesIn(buf.size(), FATtype)) return 0;
  return EntryAt(buf.data(), FATtype, N);
}

// Entry 0 must hold a media byte in its low 8 bits with every other bit of the entry set, for
// example 0xFFF8 on FAT16 or 0x0FFFFFF8 on FAT32.
bool TFATAnalyser::IsFATbeginB(std::span<const uint8_t> buf, uint8_t FATtype) {
  if (EntriesIn(buf.size(), FATtype) == 0) return false;
  const uint32_t e = EntryAt(buf.data(), FATtype, 0);
  switch (FATtype) {
    case 3:
      return (e & 0x0FFFFF00) == 0x0FFFFF00 && IsMedia(e & 0xFF);
    case 2:
      return (e & 0xFF00) == 0xFF00 && IsMedia(e & 0xFF);
    case 1:
      return (e & 0xF00) == 0xF00 && IsMedia(e & 0xFF);
    default:
      return false;
  }
}

bool TFATAnalyser::IsFATB(std::span<const uint8_t> buf, bool& IsFATbegin, uint8_t& FATtype,
                          uint32_t& maxclus) {
  // The types are tried in the order FAT32, FAT16, FAT12, and the first that passes wins. The
  // outputs are written only on success.
  for (uint8_t type : {uint8_t{3}, uint8_t{2}, uint8_t{1}}) {
    bool begin = false;
    uint32_t max = 0;
    if (IsFATOfType(buf, type, begin, max)) {
      IsFATbegin = begin;
      FATtype = type;
      maxclus = max;
      return true;
    }
  }
  return false;
}

namespace {

constexpr uint8_t kDotName[11] = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr uint8_t kDotDotName[11] = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

bool IsRootLabel(const uint8_t* r) {
  const uint8_t attr = r[11];
  // A volume label has the volume-ID bit set but is not a long-name part, has bit 6 set in its
  // first name byte, and has both first-cluster halves (offsets 20 and 26) zero.
  return (attr & kAttrVolumeId) && attr != kAttrLongName && (r[0] & 0x40) && GetLE16(r + 20) == 0 &&
         GetLE16(r + 26) == 0;
}

bool ForbiddenInShortName(uint8_t c) {
  switch (c) {
    case 0x22:
    case 0x2A:
    case 0x2B:
    case 0x2C:
    case 0x2E:
    case 0x2F:
    case 0x5B:
    case 0x5C:
    case 0x5D:
    case 0x7C:
      return true;
    default:
      return c >= 0x3A && c <= 0x3F;
  }
}

// Bits 0-4 are seconds/2 (up to 29), bits 5-10 minutes and bits 11-15 hours. A 0 means unset and
// passes.
bool TimeValid(uint16_t t) {
  return t == 0 || ((t & 0x1F) <= 29 && ((t >> 5) & 0x3F) <= 59 && (t >> 11) <= 23);
}
bool DateValid(uint16_t d) {
  // Any year passes, and so does day 31 in every month.
  if (d == 0) return true;
  const unsigned day = d & 0x1F, month = (d >> 5) & 0xF;
  return day >= 1 && month >= 1 && month <= 12;
}

}  // namespace

bool TFATAnalyser::IsDirB(std::span<const uint8_t> buf, uint32_t& cluster) {
  if (buf.size() < 64) return false;
  const uint8_t* r0 = buf.data();
  const uint8_t* r1 = r0 + 32;
  if (!(r0[11] & kAttrDirectory) || std::memcmp(r0, kDotName, 11) != 0) return false;
  if (!(r1[11] & kAttrDirectory) || std::memcmp(r1, kDotDotName, 11) != 0) return false;
  // The cluster is taken from the "." entry, which is the directory's own first cluster.
  cluster = (uint32_t{GetLE16(r0 + 20)} << 16) | GetLE16(r0 + 26);
  return true;
}

bool TFATAnalyser::IsRootB(std::span<const uint8_t> buf) {
  int labels = 0;
  for (size_t at = 0; at + 32 <= buf.size(); at += 32)
    if (IsRootLabel(buf.data() + at) && ++labels > 1) return false;
  return labels == 1;
}

bool TFATAnalyser::DirEntriesValidB(std::span<const uint8_t> buf, uint32_t ValidClusterCount,
                                    uint32_t ValidTotalDataSec) {
  // Only the first 16 records (512 bytes) are judged, whatever the buffer size.
  if (buf.size() < 16 * 32) return false;
  bool inLongName = false;
  for (size_t i = 0; i < 16; ++i) {
    const uint8_t* r = buf.data() + 32 * i;
    // All 16 records must be in use. A zero first byte fails here for record 0, and for the others
    // through the control-character test below.
    if (i == 0 && r[0] == 0) return false;
    const uint8_t attr = r[11];
    // A long-name part passes unchecked when its cluster field is 0 and it either carries the
    // last-part flag 0x40 or follows another part.
    if (attr == kAttrLongName && GetLE16(r + 26) == 0 && ((r[0] & 0x40) || inLongName)) {
      inLongName = true;
      continue;
    }
    inLongName = false;
    for (size_t k = 0; k < 11; ++k) {
      const uint8_t c = r[k];
      // Bytes of 0x80 and above pass, including the 0xE5 deleted marker. Byte 0x05 is allowed only
      // as the first byte.
      if (c >= 0x80) continue;
      if ((c < 0x20 && !(k == 0 && c == 0x05)) || ForbiddenInShortName(c)) return false;
    }
    const uint32_t clus = (uint32_t{GetLE16(r + 20)} << 16) | GetLE16(r + 26);
    // A label must point to no cluster. Every other entry, "." and ".." included, needs a cluster
    // from 2 to ValidClusterCount + 1, so a ".." that names the root (cluster 0) fails.
    if (attr & kAttrVolumeId) {
      if (clus != 0) return false;
    } else if (clus < 2 || clus > uint64_t{ValidClusterCount} + 1) {
      return false;
    }
    if (attr & 0xC0) return false;
    // A file needing more than ValidTotalDataSec 512-byte sectors fails; for example, 1 MiB needs
    // 2048.
    if (GetLE32(r + 28) / 512 > ValidTotalDataSec) return false;
    // Write and creation times are at offsets 22 and 14; write, creation and access dates are at
    // 24, 16 and 18.
    if (!TimeValid(GetLE16(r + 22)) || !TimeValid(GetLE16(r + 14))) return false;
    if (!DateValid(GetLE16(r + 24)) || !DateValid(GetLE16(r + 16)) || !DateValid(GetLE16(r + 18)))
      return false;
  }
  return true;
}

// ---- a mounted drive ----

bool TFATAnalyser::IsDirC(TFATdrive& drv, uint32_t clus, uint32_t sec) {
  std::array<uint8_t, 64> recs;
  uint32_t c = clus, s = sec, rec = 0;
  // The records come through the drive's walk, so a chain or a fixed run at (clus, sec) is
  // followed as in any directory read.
  if (!drv.GetNextRecord(c, s, rec, std::span<uint8_t>(recs).first(32))) return false;
  if (!drv.GetNextRecord(c, s, rec, std::span<uint8_t>(recs).subspan(32))) return false;
  uint32_t cluster = 0;
  return IsDirB(recs, cluster);
}

bool TFATAnalyser::IsRootC(TFATdrive& drv, uint32_t clus, uint32_t sec) {
  // At most one cluster of records is scanned. Without a layout, BytesPerCluster is 0 and the
  // answer is false.
  const uint64_t records = drv.BytesPerCluster() / 32;
  uint32_t c = clus, s = sec, rec = 0;
  std::array<uint8_t, 32> r;
  int labels = 0;
  for (uint64_t i = 0; i < records && drv.GetNextRecord(c, s, rec, r); ++i)
    if (IsRootLabel(r.data()) && ++labels > 1) return false;
  return labels == 1;
}

bool TFATAnalyser::DirEntriesValidC(TFATdrive& drv, uint32_t clus, uint32_t sec) {
  const uint32_t bps = drv.BytesPerSector();
  if (bps == 0) return false;
  thread_local std::vector<uint8_t> buf;
  buf.resize(bps);
  uint32_t c = clus, s = sec, clussec = 0;
  // Only the first sector of the area is judged, against the drive's cluster count and data sector
  // count.
  if (!drv.ReadDataSec(c, s, clussec, buf)) return false;
  return DirEntriesValidB(buf, drv.CountOfClusters, drv.TotDataSec);
}

bool TFATAnalyser::IsDirEmptyC(TFATdrive& drv, uint32_t clus, uint32_t sec) {
  // Starting at record 2 skips "." and "..". The directory is empty when no further live entry
  // comes before the end marker or the walk's end.
  uint32_t c = clus, s = sec, rec = 2;
  TDirEntry e;
  std::string name;
  return !drv.FindNextEntry(c, s, rec, e, name, false);
}

bool TFATAnalyser::IsFileC(TFATdrive& drv, uint32_t scanclus, std::string& fileext,
                           uint8_t& datatype) {
  const uint32_t spc = drv.BootSec.BPB_SecPerClus;
  if (!drv.ValidCluster(scanclus) || spc == 0) return false;
  thread_local std::vector<uint8_t> block;
  block.resize(drv.BytesPerCluster());
  if (!drv.ReadSec(drv.Cluster2Sec(scanclus), static_cast<uint16_t>(spc), block, true))
    return false;
  return DetectFileType(block, fileext, datatype);
}

// ---- the lost-drive analysis ----

void TFATAnalyser::AnalyseSecStart(TDevice* dev, TDriveList& drives) {
  AnalyseDev = dev;
  drives_ = &drives;
  // The stored copy holds at least 512 bytes, the length AnalyseSec compares.
  FirstFATsecbuf.assign(std::max<size_t>(512, dev != nullptr ? dev->BytesPerSec : 0), 0);
  AnalyseRestart();
}

// Clears every analysis field except the device, the drive list and the stored first FAT sector; a
// new FAT start overwrites that sector.
void TFATAnalyser::AnalyseRestart() {
  LastFATsec = MaxFATclus = FATstartsec = FATendsec = OneFATsecsize = 0;
  NumberOfFATsFound = fattype = 0;
  FATAreafound = DataAreaFound = RootAreaFound = false;
  SecPerClus = 0;
  ClusterCount = FirstDirClus = FirstDirSec = FirstDataSec = 0;
  succSecValidEntries = succSecValidEntriesRoot = 0;
  RootSec = RootClus = 0;
  RootEntCnt = 0;
  firstDirSeen_ = false;
}

void TFATAnalyser::AnalyseSecStop() {
  FirstFATsecbuf.clear();
  FirstFATsecbuf.shrink_to_fit();
}

void TFATAnalyser::DeriveClusterCount() {
  // Runs only while the count is unknown. Example: FAT16 copies of 256 sectors of 512 bytes hold
  // 65536 entries, giving 65534 clusters.
  if (ClusterCount != 0 || OneFATsecsize == 0 || AnalyseDev == nullptr) return;
  // The entries one FAT copy holds, less the two reserved ones.
  const uint64_t bytes = uint64_t{OneFATsecsize} * AnalyseDev->BytesPerSec;
  const uint64_t entries = EntriesIn(bytes, fattype);
  if (entries > 2)
    ClusterCount = static_cast<uint32_t>(std::min<uint64_t>(entries - 2, 0x0FFFFFF5));
}

bool TFATAnalyser::DeriveLayout(uint32_t physsec, uint32_t cluster) {
  // Two directory starts give the cluster size; a pair that cannot (the same
  // or a lower cluster, a size that is no power of two up to 128, a data
  // area that would begin before the FATs) gives nothing.
  if (cluster < 2 || cluster <= FirstDirClus || physsec <= FirstDirSec) return false;
  // Example: directory starts at cluster 5, sector 1000 and cluster 9, sector 1032 give 32 / 4 = 8
  // sectors per cluster, so cluster 2 begins at 1032 - 7 * 8 = 976.
  const uint32_t spc = (physsec - FirstDirSec) / (cluster - FirstDirClus);
  if (spc == 0 || spc > 128 || (spc & (spc - 1)) != 0) return false;
  const uint64_t before = uint64_t{cluster - 2} * spc;
  if (before > physsec || physsec - before <= FATstartsec) return false;
  SecPerClus = static_cast<uint16_t>(spc);
  FirstDataSec = static_cast<uint32_t>(physsec - before);
  // With only one FAT copy found, that copy is taken to fill every sector from the FAT start up to
  // the data start.
  if (FATendsec == 0) {
    FATendsec = FirstDataSec - 1;
    OneFATsecsize = FirstDataSec - FATstartsec;
    DeriveClusterCount();
  }
  return true;
}

void TFATAnalyser::RebuildBootSec(const TDevice& dev, TBootSec32& pbs, uint8_t FATtype,
                                  uint16_t SecPerclus, uint16_t RootEntCnt, uint32_t RootClus,
                                  uint32_t OneFATsecSize, uint8_t NumFATs, uint32_t ClusterCount) {
  // Starts from an all-zero record, so the jump, OEM name, hidden sectors and the FAT32 extras
  // stay 0.
  pbs = TBootSec32{};
  const uint32_t bps = dev.BytesPerSec;
  pbs.BPB_BytesPSec = static_cast<uint16_t>(bps);
  pbs.BPB_SecPerClus = static_cast<uint8_t>(SecPerclus);
  // The single reserved sector is the boot sector that CompleteDrive places right before the first
  // FAT.
  pbs.BPB_RsvdSecCnt = 1;
  pbs.BPB_RootEntCnt = RootEntCnt;
  pbs.BPB_NumFATs = NumFATs;
  // FAT32, or a FAT too large for the 16-bit field, uses BPB_FATSz32.
  if (FATtype == 3 || OneFATsecSize > 0xFFFF) {
    pbs.BPB_FATSz32 = OneFATsecSize;
    pbs.BPB_FATsz16 = 0;
  } else {
    pbs.BPB_FATsz16 = static_cast<uint16_t>(OneFATsecSize);
  }
  // The root area rounds up: 512 entries on 512-byte sectors take 32 sectors.
  const uint64_t rootSectors = bps == 0 ? 0 : (uint64_t{RootEntCnt} * 32 + bps - 1) / bps;
  // The total is data clusters, root area, the reserved sector and all FAT copies, capped at 32
  // bits. It goes into the 16-bit field when it fits.
  const uint64_t total =
      uint64_t{ClusterCount} * SecPerclus + rootSectors + 1 + uint64_t{NumFATs} * OneFATsecSize;
  const uint32_t tot = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  if (tot <= 0xFFFF) {
    pbs.BPB_TotSec16 = static_cast<uint16_t>(tot);
  } else {
    pbs.BPB_TotSec16 = 0;
    pbs.BPB_TotSec32 = tot;
  }
  // The media byte is 0xF0 when bit 0 of the device's Attr is set, and 0xF8 otherwise.
  pbs.BPB_Media = (dev.Attr & 1) ? 0xF0 : 0xF8;
  if (FATtype == 3) pbs.BPB_RootClus = RootClus;
}

bool TFATAnalyser::CompleteDrive(TDevice* dev) {
  if (dev == nullptr || drives_ == nullptr) return false;
  if (FATstartsec == 0) {
    // No FAT copy began anywhere: no volume can be placed; look afresh.
    AnalyseRestart();
    return false;
  }
  const uint8_t numFATs = std::max<uint8_t>(NumberOfFATsFound, 1);
  // FAT12/16: the root area fills the gap between the last FAT copy and the
  // data area.
  if (fattype != 3) {
    const uint64_t fatsEnd = uint64_t{FATstartsec} + uint64_t{numFATs} * OneFATsecsize;
    if (FirstDataSec > fatsEnd) {
      // Example with 512-byte sectors: 16 entries fit a sector, so a 32-sector gap gives 512
      // entries. The cap, 65520, is the largest multiple of 16 that fits in 16 bits.
      const uint64_t perSector = dev->BytesPerSec / 32;
      const uint64_t most = 0xFFFF / std::max<uint64_t>(perSector, 1) * perSector;
      RootEntCnt = static_cast<uint16_t>(std::min(most, (FirstDataSec - fatsEnd) * perSector));
    }
  }
  auto d = std::make_unique<TFATdrive>();
  d->dev = dev;
  d->condition = 3;
  // The missing boot sector is taken to lie one sector before the first FAT copy.
  d->PosBootSec = d->PartOfs = FATstartsec - 1;
  RebuildBootSec(*dev, d->BootSec, fattype, SecPerClus, RootEntCnt, RootClus, OneFATsecsize,
                 numFATs, ClusterCount);
  // The analysis's FAT type is passed as known, because the rebuilt cluster count need not tell
  // it.
  d->CalcDriveInfo(d->BootSec, true, fattype);
  d->PartSectors = d->TotSec;
  d->name += "DRIVE (without BootSec)";
  d->CreateRootDirs();
  drives_->drives.push_back(std::move(d));
  // Cleared so that the following sectors can reveal another volume.
  AnalyseRestart();
  return true;
}

// The differences physsec - FATstartsec and physsec - FirstDirSec are lengths only when sectors
// arrive in rising order. Returns true only when a drive was added.
bool TFATAnalyser::AnalyseSec(TDevice* dev, uint32_t physsec, std::span<const uint8_t> buf) {
  // 1. The FAT area, until the data area is found.
  if (!DataAreaFound) {
    bool begin = false;
    uint8_t type = 0;
    uint32_t maxclus = 0;
    if (IsFATB(buf, begin, type, maxclus)) {
      FATAreafound = true;
      MaxFATclus = std::max(MaxFATclus, maxclus);
      fattype = type;
      const size_t cmp = std::min<size_t>(512, buf.size());
      if (begin && FATstartsec == 0) {
        // The boot sector would lie before it: a FAT cannot begin at sector 0.
        if (physsec >= 1 && FirstFATsecbuf.size() >= cmp) {
          FATstartsec = physsec;
          NumberOfFATsFound = 1;
          std::memcpy(FirstFATsecbuf.data(), buf.data(), cmp);
        }
      } else if (begin && FirstFATsecbuf.size() >= cmp) {
        size_t differ = 0;
        for (size_t i = 0; i < cmp; ++i) differ += buf[i] != FirstFATsecbuf[i];
        // A later FAT start counts as another copy when fewer than 16 of its first 512 bytes
        // differ from the first copy. The second copy's distance from the first gives one copy's
        // size.
        if (differ < 16) {
          if (NumberOfFATsFound < 255) ++NumberOfFATsFound;
          // The size comes from the first two copies only.
          if (NumberOfFATsFound == 2) {
            FATendsec = physsec - 1;
            OneFATsecsize = physsec - FATstartsec;
          }
        }
      }
      LastFATsec = physsec;
    }
  }
  // 2.
  if (!FATAreafound) return false;
  // 3.
  DeriveClusterCount();
  // 4.
  uint32_t c = 0;
  const bool isDir = IsDirB(buf, c);
  // Entries are judged against the cluster count known so far; while it is 0, every cluster test
  // fails. Data sectors are bounded at ClusterCount * 128, the most that 128 sectors per cluster
  // allow.
  const bool valid = DirEntriesValidB(
      buf, ClusterCount,
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{ClusterCount} * 128, UINT32_MAX)));
  // Counts consecutive sectors whose entries passed, held at 255; any failing sector resets the
  // count to 0.
  succSecValidEntries = valid ? static_cast<uint8_t>(std::min(succSecValidEntries + 1, 255)) : 0;
  // 5.
  if (valid && !isDir && IsRootB(buf)) {
    RootAreaFound = true;
    RootSec = physsec;
    // The run length is kept so that a later test can drop the candidate when its offset inside
    // its cluster exceeds that run.
    succSecValidEntriesRoot = succSecValidEntries;
  }
  // 6.
  if (isDir) {
    // The first directory start ends FAT detection and becomes the base of the cluster-size pair.
    // Once a size is derived, later starts change nothing.
    DataAreaFound = true;
    if (!firstDirSeen_) {
      firstDirSeen_ = true;
      FirstDirClus = c;
      FirstDirSec = physsec;
    } else if (SecPerClus == 0 && !DeriveLayout(physsec, c)) {
      // This pair gives nothing: the next directory start pairs with this one.
      FirstDirClus = c;
      FirstDirSec = physsec;
    }
  }
  // 7.
  if (RootAreaFound && SecPerClus != 0 &&
      (RootSec - FirstDataSec) % SecPerClus > succSecValidEntriesRoot)
    RootAreaFound = false;
  // 8.
  if (!RootAreaFound || SecPerClus == 0) return false;
  // 9.
  RootClus = (RootSec - FirstDataSec) / SecPerClus + 2;
  // Example: with data start 976, root sector 1000 and 8 sectors per cluster, the root cluster is
  // 24 / 8 + 2 = 5.
  return CompleteDrive(dev);
}

}  // namespace qz
