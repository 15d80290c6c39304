// Volumes made by mkfs.fat and filled by mtools, read back through the FAT
// reader and compared with what the tools say of them: layouts with
// fsck.fat -n -v and minfo, directory walks with mdir -a, chains with
// mshowfat, file contents with mtype.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "disk/fat.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/host_tools.h"
#include "tests/sim/utf8.h"

namespace qz {
namespace {

using sim::Utf8Of;

// Each byte is the low 8 bits of one mt19937 output, so a given seed always yields the same
// contents and a failing comparison repeats from run to run.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// A volume image made by the tools in a temporary folder.
class ToolVolume {
 public:
  // The mkfs options go before the image path and the size in KiB goes last; -C makes mkfs.fat
  // create the image file. A failed format is recorded without stopping the test, so later tool
  // calls then fail on the missing image.
  explicit ToolVolume(std::vector<std::string> mkfsArgs, int sizeKiB)
      : path_(dir_.file("vol.img")) {
    std::vector<std::string> argv = {"mkfs.fat", "-C"};
    argv.insert(argv.end(), mkfsArgs.begin(), mkfsArgs.end());
    argv.push_back(path_);
    argv.push_back(std::to_string(sizeKiB));
    sim::ToolResult r = sim::RunTool(argv);
    EXPECT_TRUE(r.ok()) << r.err;
  }
  const std::string& path() const { return path_; }

  void Put(const std::string& dosPath, const std::string& bytes) { PutAll({{dosPath, bytes}}); }

  // Copies files into the volume with one tool call per target folder.
  void PutAll(const std::vector<std::pair<std::string, std::string>>& items) {
    std::map<std::string, std::vector<std::string>> byDir;
    for (const auto& [dosPath, bytes] : items) {
      // The folder keeps its trailing slash: "/SUBDIR/F0.BIN" gives dir "/SUBDIR/" and leaf
      // "F0.BIN", and "/README.TXT" gives "/".
      size_t slash = dosPath.rfind('/');
      std::string dir = dosPath.substr(0, slash + 1);
      // n_ keeps growing across calls, so staging folders from earlier calls are never reused.
      auto stage = dir_.path() / ("stage" + std::to_string(n_++));
      std::filesystem::create_directory(stage);
      std::string host = (stage / dosPath.substr(slash + 1)).string();
      sim::WriteFileBytes(host, bytes);
      byDir[dir].push_back(host);
      files_[dosPath] = bytes;
    }
    for (const auto& [dir, hosts] : byDir) {
      std::vector<std::string> argv = {"mcopy", "-i", path_};
      argv.insert(argv.end(), hosts.begin(), hosts.end());
      argv.push_back("::" + dir);
      sim::ToolResult r = sim::RunTool(argv);
      // A fatal assertion here leaves only PutAll, so the folders that come later are not copied.
      ASSERT_TRUE(r.ok()) << dir << ": " << r.err;
    }
  }
  void Mkdir(const std::string& dosPath) {
    sim::ToolResult r = sim::RunTool({"mmd", "-i", path_, "::" + dosPath});
    ASSERT_TRUE(r.ok()) << r.err;
  }
  void Del(const std::string& dosPath) {
    sim::ToolResult r = sim::RunTool({"mdel", "-i", path_, "::" + dosPath});
    ASSERT_TRUE(r.ok()) << r.err;
    // The file is dropped from files_ so that the content checks skip it.
    files_.erase(dosPath);
  }
  void Attrib(const std::string& flag, const std::string& dosPath) {
    sim::ToolResult r = sim::RunTool({"mattrib", "-i", path_, flag, "::" + dosPath});
    ASSERT_TRUE(r.ok()) << r.err;
  }
  std::string Tool(const std::vector<std::string>& argv) {
    sim::ToolResult r = sim::RunTool(argv);
    // The failure is recorded but stdout is still returned, so the caller goes on and compares
    // with whatever the tool printed.
    EXPECT_TRUE(r.ok()) << argv[0] << ": " << r.err;
    return r.out;
  }
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  sim::TempDir dir_;
  std::string path_;
  std::map<std::string, std::string> files_;
  int n_ = 0;
};

// Returns the first capture group of the first match as an integer, or -1 with a recorded failure
// when nothing matches. Every pattern used here captures only digits.
long long Field(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) {
    ADD_FAILURE() << "no match for " << pattern << " in\n" << text;
    return -1;
  }
  return std::stoll(m[1]);
}

// One shape for both sides of the comparison: an mdir row and an entry seen by the reader, with
// size forced to 0 for directories on both sides.
struct Listed {
  bool dir = false;
  uint32_t size = 0;
  std::string name;  // the long name, else NAME.EXT
};

// mdir -a -/ parsed: directory path -> its entries in order.
std::map<std::string, std::vector<Listed>> ParseMdir(const std::string& out) {
  std::map<std::string, std::vector<Listed>> dirs;
  std::istringstream in(out);
  std::string line, current;
  // The groups are the 8-character base, the 3-character extension, and the size or <DIR>. After
  // the time comes either two spaces and the long name, or at most one trailing space when there
  // is no long name.
  std::regex entry(R"(^(.{8}) (.{3}) +(<DIR>|\d+) +\d{4}-\d\d-\d\d +\d+:\d\d(?:  (.*)| ?)$)");
  auto trim = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
  };
  while (std::getline(in, line)) {
    if (line.rfind("Directory for ::", 0) == 0) {
      current = line.substr(16);
      if (current.empty()) current = "/";
      dirs[current];
      continue;
    }
    std::smatch m;
    if (current.empty() || !std::regex_match(line, m, entry)) continue;
    Listed l;
    l.dir = m[3] == "<DIR>";
    l.size = l.dir ? 0 : static_cast<uint32_t>(std::stoul(m[3]));
    std::string base = trim(m[1]), ext = trim(m[2]), longName = m[4];
    // A long name wins. Otherwise the name is base.ext, or just the base when the extension is
    // blank, as in "SUBDIR".
    l.name = !longName.empty() ? longName : ext.empty() ? base : base + "." + ext;
    dirs[current].push_back(l);
  }
  return dirs;
}

// The raw entry is kept next to the listed form for its first cluster and its case bits.
struct Walked {
  Listed listed;
  TDirEntry entry;
};

class OracleBed {
 public:
  // image_ is filled in the initializer list, so it holds the whole image before the constructor
  // body hands it to bed.Volume with the format's sector size. Whether the mount worked is stored,
  // not asserted, so each test checks it itself.
  explicit OracleBed(const ToolVolume& vol, uint32_t sectorSize)
      : image_(sim::ReadFileBytes(vol.path())) {
    dev_ = &bed.Volume('E', image_, sectorSize);
    drive.dev = dev_;
    mounted = drive.MountDrive(false);
  }
  test::DiskBed bed;
  TFATdrive drive;
  bool mounted = false;

  // Converts the reader's code-page bytes to UTF-8 so they compare directly with mdir's text and
  // with the UTF-8 literals in Fill.
  std::string Name(const std::string& ansi) { return Utf8Of(bed.codepage.ToUnicode(ansi)); }

  // The walk of one directory as mdir lists it: no volume label, nothing deleted.
  std::vector<Walked> List(uint32_t cluster, uint32_t sector, bool deleted = false) {
    std::vector<Walked> out;
    uint32_t rec = 0;
    TDirEntry e;
    std::string name;
    while (drive.FindNextEntry(cluster, sector, rec, e, name, deleted)) {
      if ((e.DIR_Attr & kAttrVolumeId) && e.DIR_Attr != kAttrLongName) continue;
      Walked w;
      w.listed.dir = (e.DIR_Attr & kAttrDirectory) != 0;
      w.listed.size = w.listed.dir ? 0 : e.DIR_FileSize;
      w.listed.name = Name(name);
      w.entry = e;
      out.push_back(w);
    }
    return out;
  }

  // Every directory from the root, keyed as mdir names them.
  void WalkTree(const std::string& path, uint32_t cluster, uint32_t sector,
                std::map<std::string, std::vector<Walked>>& out, int depth = 0) {
    // This bounds the recursion if a directory cluster leads back into the tree. The fatal
    // assertion ends only this call.
    ASSERT_LT(depth, 16);
    auto entries = List(cluster, sector);
    out[path] = entries;
    for (const auto& w : entries) {
      // "." and ".." point at the folder itself and at its parent, so following them would loop.
      if (!w.listed.dir || w.listed.name == "." || w.listed.name == "..") continue;
      std::string sub = path == "/" ? "/" + w.listed.name : path + "/" + w.listed.name;
      // Sector 0 is passed because subdirectories live in clusters; only the root has a sector of
      // its own.
      WalkTree(sub, w.entry.FirstCluster(), 0, out, depth + 1);
    }
  }

  // Reads DIR_FileSize bytes by following the cluster chain through the FAT numbered fatno.
  std::string ReadFile(const TDirEntry& e, uint8_t fatno) {
    TFATStream s(&drive, e.FirstCluster(), e.DIR_FileSize, fatno);
    std::string out;
    EXPECT_TRUE(s.ReadToString(out, s.size()));
    return out;
  }

  // The chain of a file as mshowfat writes it: "<5-7> <11-13>".
  std::string Chain(uint32_t first) {
    std::string out;
    uint32_t c = first, runStart = first, prev = first;
    for (uint32_t n = 0; drive.ValidCluster(c) && n <= drive.CountOfClusters; ++n) {
      uint32_t next = drive.GetFAT(c, 0);
      if (c != first && c != prev + 1) {
        out += Run(runStart, prev) + " ";
        runStart = c;
      }
      prev = c;
      c = next;
    }
    return out + Run(runStart, prev);
  }

 private:
  static std::string Run(uint32_t a, uint32_t b) {
    return a == b ? "<" + std::to_string(a) + ">"
                  : "<" + std::to_string(a) + "-" + std::to_string(b) + ">";
  }
  std::vector<uint8_t> image_;
  TDevice* dev_ = nullptr;
};

// A test case. Its name becomes the test-name suffix. fatType is the reader's FATtype code, where
// 1, 2 and 3 stand for 12-, 16- and 32-bit entries. sectorSize must equal the logical sector size
// chosen by -S.
struct Format {
  const char* name;
  std::vector<std::string> mkfs;
  int sizeKiB;
  uint32_t sectorSize;
  uint8_t fatType;
};

class FatOracle : public ::testing::TestWithParam<Format> {};

// Sizes scale with the cluster size, so each file spans the same number of clusters on every
// format. 3*cb+17 takes 4 clusters, EXACT.BIN exactly 1, and F<i> takes 2 clusters for i=0 and 3
// otherwise. The tree also covers an empty file, a hidden file, a non-ASCII name and a
// 205-character name.
void Fill(ToolVolume& vol, uint32_t clusterBytes) {
  vol.Mkdir("/SUBDIR");
  vol.Mkdir("/SUBDIR/Deeper directory");
  std::vector<std::pair<std::string, std::string>> first = {
      {"/README.TXT", "a short text file\r\n"},
      {"/Long file name here.txt", RandomBytes(3 * clusterBytes + 17, 1)},
      {"/\u06af\u0632\u0627\u0631\u0634 \u0641\u0631\u0648\u0634.txt", RandomBytes(100, 2)},
      {"/EMPTY.DAT", ""},
      {"/EXACT.BIN", RandomBytes(clusterBytes, 3)},
      {"/HIDDEN.SYS", "hidden"},
      {"/" + std::string(200, 'n') + ".long", "a name of 205 characters"},
      {"/SUBDIR/Deeper directory/seed.txt", "first"},
  };
  for (int i = 0; i < 6; ++i)
    first.push_back(
        {"/SUBDIR/F" + std::to_string(i) + ".BIN", RandomBytes(2 * clusterBytes + i, 10 + i)});
  vol.PutAll(first);
  vol.Attrib("+h", "/HIDDEN.SYS");
  // Holes left by deleted files make the next large file fragmented (where
  // the tools reuse them), and the directory that grows last is fragmented
  // in any case.
  vol.Del("/SUBDIR/F1.BIN");
  // Each hole left here is 3 clusters, while the next file needs 10 (9*cb+5 bytes), so if a hole
  // is reused the file must be split.
  vol.Del("/SUBDIR/F3.BIN");
  vol.Put("/SUBDIR/Deeper directory/fragmented file.bin", RandomBytes(9 * clusterBytes + 5, 30));
  std::vector<std::pair<std::string, std::string>> many;
  // "entry number 0.txt" has 18 characters and needs 2 long-name slots plus the short one. Forty
  // such entries take at least 120 slots of 32 bytes, 3840 bytes in all, which makes the folder
  // grow after its neighbours are allocated.
  for (int i = 0; i < 40; ++i)
    many.push_back(
        {"/SUBDIR/Deeper directory/entry number " + std::to_string(i) + ".txt", std::to_string(i)});
  vol.PutAll(many);
}

TEST_P(FatOracle, LayoutWalkChainsAndContentsAgreeWithTheTools) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd", "mdel", "mattrib", "mdir", "mtype", "minfo",
                   "mshowfat", "fsck.fat");
  const Format& f = GetParam();
  ToolVolume vol(f.mkfs, f.sizeKiB);
  std::vector<uint8_t> boot = sim::ReadFileBytes(vol.path());
  ASSERT_GE(boot.size(), 512u);
  // Bytes per sector (little-endian bytes 11-12) times sectors per cluster (byte 13). For example,
  // 512 * 4 = 2048 for the Fat16 row with -s 4. It is read before Fill because Fill's sizes depend
  // on it, and then checked against fsck.
  uint32_t clusterBytes = (boot[11] | boot[12] << 8) * boot[13];
  Fill(vol, clusterBytes);
  std::string fsck = vol.Tool({"fsck.fat", "-n", "-v", vol.path()});
  EXPECT_EQ(clusterBytes, Field(fsck, R"((\d+) bytes per cluster)"));
  std::string minfo = vol.Tool({"minfo", "-i", vol.path(), "::"});

  OracleBed o(vol, f.sectorSize);
  ASSERT_TRUE(o.mounted);
  TFATdrive& d = o.drive;
  // Mounting must not have shown any prompt.
  EXPECT_TRUE(o.bed.prompt.shown.empty());

  // Layout.
  EXPECT_EQ(d.FATtype, f.fatType);
  // Maps the FATtype code to the entry width that fsck prints.
  EXPECT_EQ(d.FATtype == 1   ? 12
            : d.FATtype == 2 ? 16
                             : 32,
            Field(fsck, R"(FATs, (\d+) bit entries)"));
  EXPECT_EQ(d.BytesPerSector(), Field(fsck, R"((\d+) bytes per logical sector)"));
  EXPECT_EQ(d.BytesPerCluster(), clusterBytes);
  EXPECT_EQ(d.BootSec.BPB_RsvdSecCnt, Field(fsck, R"((\d+) reserved sector)"));
  EXPECT_EQ(d.BootSec.BPB_NumFATs, Field(fsck, R"((\d+) FATs,)"));
  EXPECT_EQ(d.FATsz, Field(fsck, R"(bytes per FAT \(= (\d+) sectors\))"));
  EXPECT_EQ(d.FirstDataSector, Field(fsck, R"(Data area starts at byte \d+ \(sector (\d+)\))"));
  EXPECT_EQ(d.CountOfClusters, Field(fsck, R"((\d+) data clusters)"));
  EXPECT_EQ(d.TotSec, Field(fsck, R"((\d+) sectors total)"));
  // A FAT32 root is a cluster chain, while a FAT12/16 root sits at a fixed sector.
  if (d.FATtype == 3)
    EXPECT_EQ(d.RootClus, Field(fsck, R"(Root directory start at cluster (\d+))"));
  else
    EXPECT_EQ(d.FirstRootDirSecNum,
              Field(fsck, R"(Root directory starts at byte \d+ \(sector (\d+)\))"));
  EXPECT_EQ(d.BytesPerSector(), Field(minfo, R"(sector size: (\d+) bytes)"));
  EXPECT_EQ(d.BootSec.BPB_SecPerClus, Field(minfo, R"(cluster size: (\d+) sectors)"));
  std::smatch m;
  // The label is captured as exactly 11 characters, padding included. Rows without -n get
  // mkfs.fat's default label, and the comparison holds for that too.
  ASSERT_TRUE(std::regex_search(minfo, m, std::regex("disk label=\"(.{11})\"")));
  EXPECT_EQ(d.name, m[1].str());
  EXPECT_EQ(d.useFAT, 1);  // the volume has multi-cluster files

  // Directory walk, every directory, in order.
  std::string mdir = vol.Tool({"mdir", "-a", "-/", "-i", vol.path(), "::/"});
  auto listed = ParseMdir(mdir);
  std::map<std::string, std::vector<Walked>> walked;
  // The walk starts at the root directory's own cluster and sector.
  auto& root = static_cast<TFATDirectory&>(*d.RootDir);
  o.WalkTree("/", root.cluster, root.sector, walked);
  // The two sides must have the same set of folders, and then the same entries in the same order
  // within each folder.
  ASSERT_EQ(walked.size(), listed.size());
  size_t entries = 0;
  for (const auto& [path, want] : listed) {
    ASSERT_TRUE(walked.count(path)) << path;
    const auto& got = walked[path];
    ASSERT_EQ(got.size(), want.size()) << path;
    for (size_t i = 0; i < want.size(); ++i) {
      std::string wantName = want[i].name;
      if (got[i].entry.DIR_NTRes & 0x18) {
        // A lower-case 8.3 name is kept by case bits, which the reader does
        // not apply: it shows the stored upper-case name.
        for (char& c : wantName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      EXPECT_EQ(got[i].listed.name, wantName) << path << " #" << i;
      EXPECT_EQ(got[i].listed.dir, want[i].dir) << want[i].name;
      EXPECT_EQ(got[i].listed.size, want[i].size) << want[i].name;
      ++entries;
    }
  }
  // Fill leaves 8 named entries in the root, 5 in SUBDIR and 42 in the deeper folder, 55 in all. A
  // larger count therefore also takes entries beyond those, such as "." and "..", and a walk that
  // stops early fails here.
  EXPECT_GT(entries, 55u);

  // Contents of every file (read along its chain), and the chains.
  auto findEntry = [&](const std::string& path) -> const Walked* {
    size_t slash = path.rfind('/');
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    std::string leaf = path.substr(slash + 1);
    for (const auto& x : walked[dir]) {
      std::string upper = leaf;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (x.listed.name == leaf || ((x.entry.DIR_NTRes & 0x18) && x.listed.name == upper))
        return &x;
    }
    return nullptr;
  };
  std::vector<std::string> showfatArgs = {"mshowfat", "-i", vol.path()};
  std::vector<std::pair<std::string, uint32_t>> chained;
  // Only files still in files_ are checked, since Del removed the deleted ones. Comparing with ==
  // keeps random bytes out of the failure message. Empty files have no clusters, so they are left
  // out of the chain check.
  for (const auto& [path, bytes] : vol.files()) {
    const Walked* w = findEntry(path);
    ASSERT_NE(w, nullptr) << path;
    std::string viaChain = o.ReadFile(w->entry, 1);
    EXPECT_EQ(viaChain.size(), bytes.size()) << path;
    EXPECT_TRUE(viaChain == bytes) << path;
    if (!bytes.empty()) {
      showfatArgs.push_back("::" + path);
      chained.push_back({path, w->entry.FirstCluster()});
    }
  }
  // Three files are also checked against mtype: the multi-cluster file, the one expected to be
  // fragmented, and the non-ASCII name.
  for (const char* path :
       {"/Long file name here.txt", "/SUBDIR/Deeper directory/fragmented file.bin",
        "/\u06af\u0632\u0627\u0631\u0634 \u0641\u0631\u0648\u0634.txt"}) {
    const Walked* w = findEntry(path);
    ASSERT_NE(w, nullptr) << path;
    EXPECT_TRUE(o.ReadFile(w->entry, 1) ==
                vol.Tool({"mtype", "-i", vol.path(), std::string("::") + path}))
        << path;
  }
  // The folder that grew last is added to the chain check, since it is expected to be fragmented.
  const Walked* grown = findEntry("/SUBDIR/Deeper directory");
  ASSERT_NE(grown, nullptr);
  showfatArgs.push_back("::/SUBDIR/Deeper directory");
  chained.push_back({"/SUBDIR/Deeper directory", grown->entry.FirstCluster()});
  // One mshowfat call covers every path. Each expected line, "::path" followed by the runs, must
  // appear verbatim.
  std::string showfat = vol.Tool(showfatArgs);
  bool fragmented = false;
  for (const auto& [path, first] : chained) {
    std::string line = "::" + path + " " + o.Chain(first) + "\n";
    EXPECT_NE(showfat.find(line), std::string::npos) << line << "in\n" << showfat;
    // "> <" means a chain has more than one run. At least one must exist, so a contiguous-cluster
    // shortcut in the reader cannot pass.
    fragmented = fragmented || line.find("> <") != std::string::npos;
  }
  EXPECT_TRUE(fragmented);  // the chains were really followed
}

// One kept file and two deleted ones, with a short and a long name. A normal walk must see only
// KEEP.TXT. With deleted entries included, the short name whose first byte was overwritten by the
// marker must show as "_ONE.TXT", and the deleted long name must come back whole.
void RunDeleted(const Format& f) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mdel", "mdir");
  ToolVolume vol(f.mkfs, f.sizeKiB);
  vol.Put("/KEEP.TXT", "kept");
  vol.Put("/GONE.TXT", "gone");
  vol.Put("/A removed long name.txt", "gone too");
  vol.Del("/GONE.TXT");
  vol.Del("/A removed long name.txt");
  OracleBed o(vol, f.sectorSize);
  ASSERT_TRUE(o.mounted);
  auto& root = static_cast<TFATDirectory&>(*o.drive.RootDir);
  auto live = o.List(root.cluster, root.sector);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].listed.name, "KEEP.TXT");

  std::vector<std::string> shown;
  uint32_t cl = root.cluster, sec = root.sector, rec = 0;
  TDirEntry e;
  std::string name;
  while (o.drive.FindNextEntry(cl, sec, rec, e, name, true)) {
    if ((e.DIR_Attr & kAttrVolumeId) && e.DIR_Attr != kAttrLongName) continue;
    shown.push_back(ReplaceDeletedChar(name, e.DIR_Name[0] == kDeletedMarker, nullptr));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"KEEP.TXT", "_ONE.TXT", "A removed long name.txt"}));
}

// The rows cover FAT12 floppy geometry, 2-sector clusters, 2048- and 4096-byte logical sectors,
// and FAT32 with two FATs and with one FAT plus 8 reserved sectors.
const Format kFormats[] = {
    {"Fat12Floppy", {"-F", "12", "-n", "FLOPPY"}, 1440, 512, 1},
    {"Fat12TwoSectorClusters", {"-F", "12", "-s", "2", "-n", "QZ_TAL_LIX1"}, 4000, 512, 1},
    {"Fat16", {"-F", "16", "-s", "4", "-n", "QZRT_x_USB"}, 16384, 512, 2},
    {"Fat16Sector2048", {"-F", "16", "-S", "2048", "-s", "1", "-n", "BIGSECTORS"}, 12288, 2048, 2},
    {"Fat16Sector4096", {"-F", "16", "-S", "4096", "-s", "1"}, 20480, 4096, 2},
    {"Fat32", {"-F", "32", "-s", "1", "-n", "FAT32VOL"}, 34000, 512, 3},
    {"Fat32OneFat", {"-F", "32", "-s", "1", "-f", "1", "-R", "8"}, 34000, 512, 3},
};

// gtest takes this as the test-name suffix, so names must be unique and made only of letters,
// digits and underscores.
std::string FormatName(const ::testing::TestParamInfo<Format>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Formats, FatOracle, ::testing::ValuesIn(kFormats), FormatName);

// A separate fixture, so that the deleted-entry test runs only on the FAT12 floppy, the
// 4096-byte-sector FAT16 and the FAT32 formats.
class FatOracleDeleted : public FatOracle {};
TEST_P(FatOracleDeleted, DeletedEntriesShowWithTheReplacementCharacter) { RunDeleted(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Formats, FatOracleDeleted,
                         ::testing::Values(kFormats[0], kFormats[4], kFormats[5]), FormatName);

}  // namespace
}  // namespace qz
