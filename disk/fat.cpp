#include "disk/fat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "disk/bytes.h"

#include "disk/options.h"

namespace qz {

namespace {

constexpr uint32_t kDeadCluster = 0xFFFFFFFFu;  // a walk that can go no further
constexpr size_t kMaxLongNameParts = 20;        // 260 units: room for 255 characters
constexpr size_t kMaxLongNameUnits = 255;

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// ---- records ----

namespace {

// Each record names its fields once, by offset, and that one list serves
// both directions: little-endian numbers and byte arrays.
template <typename T>
struct FieldAt {
  size_t off;
  T& field;
};
template <typename T>
FieldAt<T> At(size_t off, T& field) {
  return {off, field};
}
template <typename F, typename... T>
void Each(F& f, FieldAt<T>... fields) {
  (f(fields.off, fields.field), ...);
}

// Reads a field; bytes past the end of a short record read as zeros.
struct FieldReader {
  std::span<const uint8_t> raw;
  template <typename T>
  void operator()(size_t off, T& field) const {
    uint8_t bytes[sizeof(T)] = {};
    if (off < raw.size())
      std::memcpy(bytes, raw.data() + off, std::min(sizeof(T), raw.size() - off));
    if constexpr (std::is_integral_v<T>) {
      field = 0;
      for (size_t i = sizeof(T); i-- > 0;) field = static_cast<T>((field << 8) | bytes[i]);
    } else {
      std::memcpy(field.data(), bytes, sizeof(T));
    }
  }
};

struct FieldWriter {
  uint8_t* out;
  template <typename T>
  void operator()(size_t off, const T& field) const {
    if constexpr (std::is_integral_v<T>) {
      for (size_t i = 0; i < sizeof(T); ++i) out[off + i] = static_cast<uint8_t>(field >> (8 * i));
    } else {
      std::memcpy(out + off, field.data(), field.size());
    }
  }
};

template <typename R, typename Want>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Want>;

// The fields of TBootSecCommon, in either boot-sector form.
template <typename B, typename F>
void CommonFields(B& b, F& f) {
  Each(f, At(0, b.BS_jmpBoot), At(3, b.BS_OEMName), At(11, b.BPB_BytesPSec),
       At(13, b.BPB_SecPerClus), At(14, b.BPB_RsvdSecCnt), At(16, b.BPB_NumFATs),
       At(17, b.BPB_RootEntCnt), At(19, b.BPB_TotSec16), At(21, b.BPB_Media), At(22, b.BPB_FATsz16),
       At(24, b.BPB_SecPerTrk), At(26, b.BPB_NumHeads), At(28, b.BPB_HiddSec),
       At(32, b.BPB_TotSec32));
}

template <RecordOf<TBootSec> B, typename F>
void Fields(B& b, F& f) {
  CommonFields(b, f);
  Each(f, At(36, b.BS_DrvNum), At(37, b.BS_Reserved1), At(38, b.BS_BootSig), At(39, b.BS_VolID),
       At(43, b.BS_VolLab), At(54, b.BS_FilSysType));
}

template <RecordOf<TBootSec32> B, typename F>
void Fields(B& b, F& f) {
  CommonFields(b, f);
  Each(f, At(36, b.BPB_FATSz32), At(40, b.BPB_ExtFlags), At(42, b.BPB_FSVer),
       At(44, b.BPB_RootClus), At(48, b.BPB_FSInfo), At(50, b.BPB_BkBootSec),
       At(52, b.BPB_Reserved), At(64, b.BS32_DrvNum), At(65, b.BS32_Reserved1_),
       At(66, b.BS32_BootSig), At(67, b.BS32_VolID), At(71, b.BS32_VolLab),
       At(82, b.BS32_FilSysType));
}

template <RecordOf<TDirEntry> E, typename F>
void Fields(E& e, F& f) {
  Each(f, At(0, e.DIR_Name), At(11, e.DIR_Attr), At(12, e.DIR_NTRes), At(13, e.DIR_CrtTimeTenth),
       At(14, e.DIR_CrtTime), At(16, e.DIR_CrtDate), At(18, e.DIR_LstAccDate),
       At(20, e.DIR_FstClusHI), At(22, e.DIR_WrtTime), At(24, e.DIR_WrtDate),
       At(26, e.DIR_FstClusLO), At(28, e.DIR_FileSize));
}

template <typename R>
R DecodeRecord(std::span<const uint8_t> raw) {
  R r;
  FieldReader reader{raw};
  Fields(r, reader);
  return r;
}

template <typename R>
void EncodeRecord(const R& r, std::span<uint8_t, R::kSize> out) {
  std::fill(out.begin(), out.end(), uint8_t{0});
  FieldWriter writer{out.data()};
  Fields(r, writer);
}

}  // namespace

TBootSec TBootSec::Decode(std::span<const uint8_t> raw) { return DecodeRecord<TBootSec>(raw); }

void TBootSec::Encode(std::span<uint8_t, kSize> out) const { EncodeRecord(*this, out); }

TBootSec32 TBootSec32::Decode(std::span<const uint8_t> raw) {
  return DecodeRecord<TBootSec32>(raw);
}

void TBootSec32::Encode(std::span<uint8_t, kSize> out) const { EncodeRecord(*this, out); }

TBootSec TBootSec32::AsBootSec() const {
  std::array<uint8_t, kSize> raw;
  Encode(raw);
  return TBootSec::Decode(raw);
}

TDirEntry TDirEntry::Decode(std::span<const uint8_t> raw) { return DecodeRecord<TDirEntry>(raw); }

void TDirEntry::Encode(std::span<uint8_t, kSize> out) const { EncodeRecord(*this, out); }

// ---- names ----

std::string LongNameToString(std::span<const char16_t> units, CodePage* codepage) {
  std::u16string text;
  size_t n = 0;
  while (n < units.size() && n < kMaxLongNameUnits && units[n] != 0) ++n;
  text.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char16_t u = units[i];
    bool high = u >= 0xD800 && u <= 0xDBFF;
    bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      text.push_back(u);
      text.push_back(units[++i]);
    } else if (high || low) {
      text.push_back(0xFFFD);  // a lone surrogate is no character
    } else {
      text.push_back(u);
    }
  }
  if (codepage != nullptr) return codepage->FromUnicode(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) ++i;  // the pair is one character
    out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
  }
  return out;
}

namespace {

// UTF-8 to UTF-16; a malformed sequence gives U+FFFD.
std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 1) {
      cp = c;
    } else if (len > 1 && i + len <= s.size()) {
      uint32_t v = c & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len && ok; ++k) {
        uint8_t t = static_cast<uint8_t>(s[i + k]);
        ok = (t & 0xC0) == 0x80;
        v = (v << 6) | (t & 0x3F);
      }
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
        cp = v;
      else
        len = 1;
    } else {
      len = 1;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string DeletedCharReplacement(const TOptions* options, CodePage* codepage) {
  if (options == nullptr) return "_";
  // The options hold UTF-8; names are text in the system's code page.
  const std::string& text =
      options->DeletedUseMultiByte ? options->DeletedCharMultibyte : options->DeletedCharAnsi;
  if (codepage != nullptr) return codepage->FromUnicode(FromUtf8(text));
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return "_";
  return text;
}

std::string ReplaceDeletedChar(std::string_view name, bool deleted, const TOptions* options,
                               CodePage* codepage) {
  std::string out(name);
  if (deleted && !out.empty() && static_cast<uint8_t>(out[0]) == kDeletedMarker)
    out.replace(0, 1, DeletedCharReplacement(options, codepage));
  return out;
}

// ---- drive ----

// The constructor and destructor stand with the lost-data search, whose
// state the drive holds while it runs (disk/lostdata.cpp).

bool TFATdrive::ReadSec(uint32_t LBA, uint16_t blocks, std::span<uint8_t> buf, bool ErrorDlg) {
  if (dev == nullptr) return false;
  uint64_t at = static_cast<uint64_t>(LBA) + PartOfs;
  if (at > std::numeric_limits<uint32_t>::max()) return false;
  return dev->ReadSec(static_cast<uint32_t>(at), blocks, buf, ErrorDlg);
}

void TFATdrive::Box(bool quiet, BoxIcon icon, const char* caption, const std::string& text) {
  if (quiet || dev == nullptr) return;
  dev->system().prompt.Show(icon, BoxButtons::Ok, caption, text);
}

void TFATdrive::CreateRootDirs() {
  auto make = [this](uint32_t cluster, uint32_t sector, const char* name, bool withList) {
    auto d = std::make_unique<TFATDirectory>();
    d->drive = this;
    d->cluster = cluster;
    d->sector = sector;
    d->name = name;
    if (withList) d->Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
    return d;
  };
  RootDir = make(RootClus, FirstRootDirSecNum, "Root", false);
  RootDirDeleted = make(RootClus, FirstRootDirSecNum, "Deleted", false);
  RootDirLost = make(0, 0, "Lost", true);
  RootDirSearched = make(0, 0, "Searched", true);
}

bool TFATdrive::MountDrive(bool quiet) {
  if (dev == nullptr || !PowerOfTwo(dev->BytesPerSec)) return false;
  // The boot sector lies at device sector PosBootSec.
  std::vector<uint8_t> sector(dev->BytesPerSec);
  if (!dev->ReadSec(PosBootSec, 1, sector, true)) return false;
  BootSec = TBootSec32::Decode(
      std::span<const uint8_t>(sector).first(std::min<size_t>(TBootSec32::kSize, sector.size())));
  bool ok = CalcDriveInfo(BootSec, quiet);
  CreateRootDirs();
  return ok;
}

void TFATdrive::ResetCaches() {
  FFATSec.valid = FWorkSec.valid = FDataSec.valid = false;
  FFATSec.sec = FWorkSec.sec = FDataSec.sec = 0;
}

bool TFATdrive::CalcDriveInfo(const TBootSec32& pbs, bool quiet, uint8_t knownFATtype) {
  layoutValid_ = false;
  ResetCaches();
  if (&pbs != &BootSec) BootSec = pbs;
  const TBootSec32& b = BootSec;

  auto fail = [&]() {
    Box(quiet, BoxIcon::Information, "Error",
        "Bad parameters for calculating logical drive information from Boot Sector");
    return false;
  };

  // Sectors are read in the device's size, so the volume must use that size.
  // (An exFAT boot sector keeps these fields zero: it fails here, as any
  // other volume whose layout cannot be computed.)
  const uint32_t bps = b.BPB_BytesPSec;
  if (!PowerOfTwo(bps) || bps < 128 || bps > 32768) return fail();
  if (dev != nullptr && dev->BytesPerSec != bps) return fail();
  if (b.BPB_SecPerClus == 0) return fail();

  RootDirSectors =
      static_cast<uint16_t>((static_cast<uint32_t>(b.BPB_RootEntCnt) * 32 + bps - 1) / bps);
  FATsz = b.BPB_FATsz16 != 0 ? b.BPB_FATsz16 : b.BPB_FATSz32;
  uint64_t fatSectors = static_cast<uint64_t>(FATsz) * b.BPB_NumFATs;
  if (fatSectors > std::numeric_limits<uint32_t>::max()) return fail();
  FATSectors = static_cast<uint32_t>(fatSectors);
  uint64_t firstData = b.BPB_RsvdSecCnt + fatSectors + RootDirSectors;
  if (firstData > std::numeric_limits<uint32_t>::max()) return fail();
  FirstDataSector = static_cast<uint32_t>(firstData);
  TotSec = b.BPB_TotSec16 != 0 ? b.BPB_TotSec16 : b.BPB_TotSec32;
  // A data area that would begin past the end of the volume has no size.
  if (FirstDataSector > TotSec) return fail();
  TotDataSec = TotSec - FirstDataSector;
  CountOfClusters = TotDataSec / b.BPB_SecPerClus;
  FATtype = knownFATtype >= 1 && knownFATtype <= 3 ? knownFATtype
            : CountOfClusters < 4085               ? 1
            : CountOfClusters < 65525              ? 2
                                                   : 3;
  bytesPerCluster_ = bps * b.BPB_SecPerClus;
  BytePerClus = static_cast<uint16_t>(bytesPerCluster_);

  if (BytePerClus > 32768)
    Box(quiet, BoxIcon::Information, "Information",
        "bad parameter in boot sector: bytes per sector (" + std::to_string(BytePerClus) +
            ") > 32768 !");
  if (FATtype == 3) {
    if (b.BPB_RootClus > CountOfClusters)
      Box(quiet, BoxIcon::Information, "Information",
          "bad parameter in boot sector: root directory cluster (" +
              std::to_string(b.BPB_RootClus) + ") > count of clusters !");
    else if (b.BPB_RootClus < 2)
      Box(quiet, BoxIcon::Information, "Information",
          "bad parameter in boot sector: root directory cluster (" +
              std::to_string(b.BPB_RootClus) + ") < 2 !");
    FirstRootDirSecNum = Cluster2Sec(b.BPB_RootClus);
  } else {
    FirstRootDirSecNum = static_cast<uint32_t>(b.BPB_RsvdSecCnt + fatSectors);
  }
  RootClus = FATtype == 3 ? b.BPB_RootClus : 0;

  FFATSec.buf.assign(2 * static_cast<size_t>(bps), 0);
  FWorkSec.buf.assign(bps, 0);
  FDataSec.buf.assign(bps, 0);
  useFAT = 1;
  layoutValid_ = true;

  // The label as the boot sector holds it, up to a zero byte, blanks kept.
  const auto& lab = FATtype == 3 ? b.BS32_VolLab : b.AsBootSec().BS_VolLab;
  size_t len = 0;
  while (len < lab.size() && lab[len] != 0) ++len;
  name.assign(reinterpret_cast<const char*>(lab.data()), len);

  // A FAT whose first entries hold no link at all is taken as unusable:
  // clusters are then read as consecutive numbers.
  uint32_t last = static_cast<uint32_t>(std::min<uint64_t>(16, uint64_t{CountOfClusters} + 1));
  bool link = false;
  for (uint32_t n = 2; n <= last && !link; ++n) {
    uint32_t v = GetFAT(n, 0);
    link = TFATAnalyser::ClusterType(FATtype, v) == kClusInUse && v != RootClus;
  }
  if (!link) {
    condition |= 4;
    useFAT = 0;
  }
  return true;
}

bool TFATdrive::ValidCluster(uint32_t cluster) const {
  return layoutValid_ && cluster >= 2 && cluster <= uint64_t{CountOfClusters} + 1 &&
         cluster < 0x0FFFFFF7u;
}

bool TFATdrive::ReadInto(SectorCache& cache, uint32_t sec) {
  if (cache.valid && cache.sec == sec) return true;
  cache.valid = false;
  if (!ReadSec(sec, 1, cache.buf, true)) return false;
  cache.sec = sec;
  cache.valid = true;
  return true;
}

uint32_t TFATdrive::GetFAT(uint32_t N, uint8_t FATno) {
  if (!layoutValid_ || N < 2 || N > uint64_t{CountOfClusters} + 1) return 0;
  if (FATno >= BootSec.BPB_NumFATs) return 0;
  const uint32_t bps = BootSec.BPB_BytesPSec;
  uint64_t offset = TFATAnalyser::FATEntryOffset(FATtype, N);
  uint64_t sec = BootSec.BPB_RsvdSecCnt + uint64_t{FATno} * FATsz + offset / bps;
  if (sec > std::numeric_limits<uint32_t>::max()) return 0;
  if (!ReadInto(FFATSec, static_cast<uint32_t>(sec))) return 0;
  size_t in = static_cast<size_t>(offset % bps);
  if (FATtype != 2 && FATtype != 3 && in == bps - 1) {
    // A FAT12 entry straddles two sectors: the next one goes into the
    // second half, read afresh each time.
    if (sec + 1 > std::numeric_limits<uint32_t>::max()) return 0;
    std::span<uint8_t> second(FFATSec.buf.data() + bps, bps);
    if (!ReadSec(static_cast<uint32_t>(sec + 1), 1, second, true)) return 0;
  }
  return TFATAnalyser::FATEntryValue(FFATSec.buf.data() + in, FATtype, (N & 1) != 0);
}

bool TFATdrive::IsEOF(uint32_t value) const {
  switch (FATtype) {
    case 1:
      return value >= 0xFF8;
    case 2:
      return value >= 0xFFF8;
    case 3:
      return value >= 0x0FFFFFF8;
    default:
      return false;
  }
}

uint32_t TFATdrive::GetClusterMask(uint8_t clustype) const {
  static constexpr uint32_t kEnd[] = {0xFFF, 0xFFFF, 0x0FFFFFFF};
  static constexpr uint32_t kBad[] = {0xFF7, 0xFFF7, 0x0FFFFFF7};
  if (clustype == kClusFree) return 0;
  if (FATtype < 1 || FATtype > 3) return 0;
  if (clustype == kClusEnd) return kEnd[FATtype - 1];
  if (clustype == kClusBad) return kBad[FATtype - 1];
  return 0;
}

uint32_t TFATdrive::Cluster2Sec(uint32_t cluster) const {
  return (cluster - 2) * BootSec.BPB_SecPerClus + FirstDataSector;
}

uint32_t TFATdrive::Sec2Cluster(uint32_t sec) const {
  if (BootSec.BPB_SecPerClus == 0) return 0;
  return (sec - FirstDataSector) / BootSec.BPB_SecPerClus + 2;
}

uint64_t TFATdrive::ChainLimit() const {
  uint64_t limit = CountOfClusters;
  // No chain has more clusters than the device holds, whatever the boot
  // sector claims. A device's size comes from its geometry, which may leave
  // out the last partial cylinder (at most 255 x 63 sectors): that much more
  // is allowed.
  if (dev != nullptr && dev->TotalSec > 0 && BootSec.BPB_SecPerClus > 0) {
    uint64_t end = uint64_t{dev->TotalSec} + 255 * 63;
    uint64_t start = uint64_t{PartOfs} + FirstDataSector;
    uint64_t onDevice = end > start ? (end - start) / BootSec.BPB_SecPerClus : 0;
    limit = std::min(limit, onDevice + 1);
  }
  return limit;
}

uint32_t TFATdrive::FixedRunEnd(uint32_t sector) const {
  return sector == std::numeric_limits<uint32_t>::max() ? sector
                                                        : std::max(FirstDataSector, sector + 1);
}

uint32_t TFATdrive::NextCluster(uint32_t cluster, uint8_t FATno) {
  if (FATno == 0) return cluster + 1;
  return GetFAT(cluster, static_cast<uint8_t>(FATno - 1));
}

bool TFATdrive::StepChain(uint32_t& cluster, uint32_t& steps) {
  uint32_t next = NextCluster(cluster, useFAT);
  if (!ValidCluster(next)) {
    // An end of chain stays in cluster, so that further calls fail too.
    cluster = IsEOF(next) ? next : kDeadCluster;
    return false;
  }
  if (uint64_t{steps} + 1 > ChainLimit()) {
    cluster = kDeadCluster;  // the chain loops
    return false;
  }
  ++steps;
  cluster = next;
  return true;
}

bool TFATdrive::GetNextRecord(uint32_t& cluster, uint32_t& sector, uint32_t& recno,
                              std::span<uint8_t> xferbuf) {
  if (!layoutValid_ || xferbuf.size() < TDirEntry::kSize) return false;
  const uint32_t bps = BootSec.BPB_BytesPSec;
  const uint32_t perSector = bps / 32;
  uint32_t readSec;
  if (cluster == 0) {
    // A fixed sector run, ending with the volume.
    if (recno >= perSector) {
      uint64_t s = uint64_t{sector} + recno / perSector;
      if (s >= TotSec) return false;
      sector = static_cast<uint32_t>(s);
      recno %= perSector;
    }
    if (sector >= TotSec) return false;
    readSec = sector;
  } else {
    if (!ValidCluster(cluster)) return false;
    // On a chain, sector counts the walk's cluster steps. A walk left by an
    // earlier call stands past its cluster's first record, so recno 0 is a
    // walk's start.
    if (recno == 0) sector = 0;
    if (recno >= bytesPerCluster_ / 32) {
      if (!StepChain(cluster, sector)) return false;
      recno = 0;
    }
    readSec = Cluster2Sec(cluster) + recno / perSector;
  }
  if (!ReadInto(FWorkSec, readSec)) return false;
  std::memcpy(xferbuf.data(), FWorkSec.buf.data() + (recno % perSector) * 32, 32);
  ++recno;
  return true;
}

bool TFATdrive::ReadDataSec(uint32_t& cluster, uint32_t& sector, uint32_t& clussec,
                            std::span<uint8_t> xferbuf) {
  if (!layoutValid_) return false;
  const uint32_t bps = BootSec.BPB_BytesPSec;
  if (xferbuf.size() < bps) return false;
  uint32_t readSec;
  if (cluster == 0) {
    if (clussec != 0) {
      if (uint64_t{sector} + 1 >= TotSec) return false;
      ++sector;
    }
    if (sector >= TotSec) return false;
    readSec = sector;
  } else {
    if (!ValidCluster(cluster)) return false;
    // As in GetNextRecord: sector counts the cluster steps, from clussec 0.
    if (clussec == 0) sector = 0;
    if (clussec >= BootSec.BPB_SecPerClus) {
      if (!StepChain(cluster, sector)) return false;
      clussec = 0;
    }
    readSec = Cluster2Sec(cluster) + clussec;
  }
  if (!ReadSec(readSec, 1, xferbuf.first(bps), true)) return false;
  if (clussec < std::numeric_limits<uint32_t>::max()) ++clussec;
  return true;
}

bool TFATdrive::GetLongName(uint32_t& cluster, uint32_t& recsec, uint32_t& recno, TDirEntry& entry,
                            std::string& longname) {
  std::array<uint8_t, 32> rec;
  entry.Encode(rec);
  auto isPart = [](const std::array<uint8_t, 32>& r, uint8_t chk) {
    return r[11] == kAttrLongName && GetLE16(r.data() + 26) == 0 && r[13] == chk;
  };
  if (rec[11] != kAttrLongName || GetLE16(rec.data() + 26) != 0 || !(rec[0] & 0x40)) return false;
  const uint8_t chk = rec[13];
  // Parts lie on disk from the name's end to its start.
  std::array<char16_t, 13 * kMaxLongNameParts> units{};
  size_t parts = 0;
  bool ok = true;
  while (parts < kMaxLongNameParts && isPart(rec, chk)) {
    char16_t* dst = units.data() + (kMaxLongNameParts - 1 - parts) * 13;
    static constexpr uint8_t kCharAt[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (size_t i = 0; i < 13; ++i)
      dst[i] = static_cast<char16_t>(GetLE16(rec.data() + kCharAt[i]));
    ++parts;
    if (!GetNextRecord(cluster, recsec, recno, rec)) {
      ok = false;
      break;
    }
  }
  entry = TDirEntry::Decode(rec);
  if (!ok) return false;
  std::span<const char16_t> gathered(units.data() + (kMaxLongNameParts - parts) * 13, parts * 13);
  longname = LongNameToString(gathered, dev != nullptr ? dev->system().codepage : nullptr);
  return true;
}

bool TFATdrive::FindNextEntry(uint32_t& cluster, uint32_t& recsec, uint32_t& recno,
                              TDirEntry& entry, std::string& name, bool findDeleted) {
  std::array<uint8_t, 32> rec;
  for (;;) {
    if (!GetNextRecord(cluster, recsec, recno, rec)) return false;
    if (rec[0] == 0) {
      entry = TDirEntry::Decode(rec);
      return false;
    }
    if (findDeleted || rec[0] != kDeletedMarker) break;
  }
  entry = TDirEntry::Decode(rec);
  if (rec[11] == kAttrLongName) {
    std::string longname;
    if (GetLongName(cluster, recsec, recno, entry, longname)) {
      name = std::move(longname);
      return true;
    }
    entry.Encode(rec);
  }
  name = TFATAnalyser::CnvName(rec);
  return true;
}

bool TFATdrive::ResetByCluster(uint32_t cluster, uint32_t size, TFATFileInfo& handle) {
  handle = TFATFileInfo{};
  handle.FI_FirstClus = cluster;
  handle.FI_Cluster = cluster;
  if (!layoutValid_) return false;
  if (size == 0) return true;
  if (!ValidCluster(cluster)) return false;
  // No file reaches past the end of the data area.
  uint64_t room = (uint64_t{CountOfClusters} + 2 - cluster) * bytesPerCluster_;
  handle.FI_size = static_cast<uint32_t>(std::min<uint64_t>(size, room));
  return true;
}

bool TFATdrive::ReadRunDirect(uint32_t sec, uint32_t count, uint8_t* out) {
  const uint32_t bps = BootSec.BPB_BytesPSec;
  // Quiet: a failing run is read again sector by sector, where a failing
  // sector may ask.
  return ReadSec(sec, static_cast<uint16_t>(count),
                 std::span<uint8_t>(out, static_cast<size_t>(count) * bps), false);
}

bool TFATdrive::BlockRead(TFATFileInfo& handle, uint32_t count, std::span<uint8_t> buf,
                          uint8_t FATno, uint32_t& bytesread) {
  bytesread = 0;
  if (!layoutValid_) return false;
  if (handle.FI_recpos >= handle.FI_size) return handle.FI_recpos == handle.FI_size;
  const uint32_t bps = BootSec.BPB_BytesPSec;
  const uint32_t spc = BootSec.BPB_SecPerClus;
  uint32_t rest = std::min<uint64_t>({count, buf.size(), handle.FI_size - handle.FI_recpos});
  uint32_t offset = handle.FI_recpos % bps;
  uint32_t secInClus = (handle.FI_recpos / bps) % spc;
  uint8_t* out = buf.data();
  bool direct = true;  // whole sectors go straight to the caller until a run fails
  const uint32_t maxRun = std::max<uint32_t>(1, std::min<uint32_t>(0xFFFF, 0x100000 / bps));

  // Moves the handle to the next cluster at a cluster's end; false at the
  // end of the chain (the handle then holds no cluster).
  auto advance = [&]() {
    uint32_t next = NextCluster(handle.FI_Cluster, FATno);
    if (!ValidCluster(next)) {
      handle.FI_Cluster = kDeadCluster;
      return false;
    }
    handle.FI_Cluster = next;
    return true;
  };

  while (rest > 0) {
    if (!ValidCluster(handle.FI_Cluster)) return true;  // end of the chain: short count
    uint32_t sec = Cluster2Sec(handle.FI_Cluster) + secInClus;
    uint32_t chunk;
    if (direct && offset == 0 && rest >= bps) {
      // Whole sectors: read the rest of this cluster (and of consecutive
      // clusters after it) in one request straight into the caller's buffer.
      uint32_t want = std::min(rest / bps, maxRun);
      uint32_t run = std::min(want, spc - secInClus);
      uint32_t c = handle.FI_Cluster;
      while (run < want) {
        uint32_t next = NextCluster(c, FATno);
        if (next != c + 1 || !ValidCluster(next)) break;
        c = next;
        run = std::min(want, run + spc);
      }
      if (!ReadRunDirect(sec, run, out)) {
        direct = false;  // find the failing sector one sector at a time
        continue;
      }
      chunk = run * bps;
      // Move the handle over the whole clusters the run covered.
      uint32_t secs = secInClus + run;
      handle.FI_recpos += chunk;
      bytesread += chunk;
      out += chunk;
      rest -= chunk;
      while (secs >= spc) {
        secs -= spc;
        if (!advance()) return true;
      }
      secInClus = secs;
      continue;
    }
    chunk = std::min(bps - offset, rest);
    if (!ReadInto(FDataSec, sec)) return false;
    std::memcpy(out, FDataSec.buf.data() + offset, chunk);
    handle.FI_recpos += chunk;
    bytesread += chunk;
    out += chunk;
    rest -= chunk;
    if (offset + chunk == bps) {
      if (++secInClus == spc) {
        secInClus = 0;
        if (!advance()) return true;
      }
    }
    offset = 0;
  }
  return true;
}

bool TFATdrive::GetRecPosCluster(uint32_t& N, uint32_t recpos, uint8_t FATno) {
  if (!layoutValid_ || bytesPerCluster_ == 0) return false;
  uint32_t cur = N;
  if (!ValidCluster(cur)) return false;
  uint32_t steps = recpos / bytesPerCluster_;
  if (FATno == 0) {
    // Consecutive clusters: no walk needed, only the end of the data area.
    uint64_t target = uint64_t{cur} + steps;
    if (target > 0xFFFFFFFFu || !ValidCluster(static_cast<uint32_t>(target))) return false;
    N = static_cast<uint32_t>(target);
    return true;
  }
  // A chain holds no more clusters than the device: a longer walk loops.
  if (steps > ChainLimit()) return false;
  for (; steps > 0; --steps) {
    uint32_t next = NextCluster(cur, FATno);
    if (!ValidCluster(next)) return false;
    cur = next;
  }
  N = cur;
  return true;
}

bool TFATdrive::Seek(TFATFileInfo& handle, uint32_t N, uint8_t FATno) {
  if (handle.FI_FirstClus == 0 || N >= handle.FI_size) return false;
  uint32_t c = handle.FI_FirstClus;
  if (!GetRecPosCluster(c, N, FATno)) return false;
  handle.FI_Cluster = c;
  handle.FI_recpos = N;
  return true;
}

// ---- stream ----

TFATStream::TFATStream(TFATdrive* drv, uint32_t clus, uint32_t size, uint8_t FATno)
    : Fcluster(clus), Fdrv(drv), FFATno(FATno) {
  // The stream is as long as the drive can deliver.
  if (Fdrv != nullptr && Fdrv->ResetByCluster(clus, size, Fhandle))
    FSize = Fhandle.FI_size;
  else
    FSize = 0;
}

TFATStream::~TFATStream() {
  if (Fdrv != nullptr) Fdrv->Close(Fhandle);
}

int32_t TFATStream::Read(void* buffer, int32_t count) {
  if (Fdrv == nullptr || count <= 0 || buffer == nullptr) return 0;
  // A position the handle refused (at or past the end) reads nothing.
  if (FPosition < 0 || FPosition >= FSize || FPosition != Fhandle.FI_recpos) return 0;
  uint32_t n = 0;
  Fdrv->BlockRead(Fhandle, static_cast<uint32_t>(count),
                  std::span<uint8_t>(static_cast<uint8_t*>(buffer), static_cast<size_t>(count)),
                  FFATno, n);
  FPosition += n;
  return static_cast<int32_t>(n);
}

int64_t TFATStream::Seek(int64_t offset, uint16_t origin) {
  switch (origin) {
    case soFromBeginning:
      FPosition = offset;
      break;
    case soFromCurrent:
      FPosition += offset;
      break;
    case soFromEnd:
      FPosition = FSize + offset;
      break;
    default:
      break;
  }
  if (Fdrv != nullptr && FPosition >= 0 && FPosition < FSize && FPosition != Fhandle.FI_recpos)
    Fdrv->Seek(Fhandle, static_cast<uint32_t>(FPosition), FFATno);
  return FPosition;
}

}  // namespace qz
