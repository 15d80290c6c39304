// The lost-drive scan and the lost-data search over image files through the
// disk platform: volumes made by mkfs.fat and filled by mtools, placed in a
// larger image and damaged (boot sector wiped, partition entry deleted,
// entries wiped, a tree deleted), then found again and read back equal to
// what mcopy reads; failing sectors, bad ranges, loops and cancels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "disk/bytes.h"
#include "disk/clusdlg.h"
#include "disk/fat.h"
#include "disk/inttext.h"
#include "disk/recovery.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/cancel_view.h"
#include "tests/sim/host_tools.h"

namespace qz {
namespace {

using Files = std::map<std::string, std::string>;  // path ("SUB1/A.TXT") -> bytes

std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// ---- the cluster dialog's form, played by the test ----

class ScriptedClusterForm : public ClusterForm {
 public:
  ScriptedClusterForm(TClusterDialog& d,
                      std::function<bool(ScriptedClusterForm&, TClusterDialog&)> user)
      : dialog(d), user(std::move(user)) {}
  void SetControls(const ClusterDialogControls& c) override { controls = c; }
  ClusterDialogControls Controls() override { return controls; }
  bool ShowModal() override { return user ? user(*this, dialog) : true; }

  TClusterDialog& dialog;
  std::function<bool(ScriptedClusterForm&, TClusterDialog&)> user;
  ClusterDialogControls controls;
};

class ScriptedClusterForms : public ClusterFormFactory {
 public:
  std::unique_ptr<ClusterForm> CreateForm(TClusterDialog& d) override {
    ++made;
    return std::make_unique<ScriptedClusterForm>(d, user);
  }
  std::function<bool(ScriptedClusterForm&, TClusterDialog&)> user;  // none: OK as filled
  int made = 0;
};

using sim::CancelView;

class RecoveryBed : public test::DiskBed {
 public:
  RecoveryBed() { ctx.ClusterDialog.forms = &forms; }
  RecoveryContext ctx{sys, codepage};
  ScriptedClusterForms forms;

  std::string Label(int i) {
    std::u16string l = ctx.StatusDialog.Label(i);
    return std::string(l.begin(), l.end());
  }
};

// ---- volumes made by the tools ----

struct ToolVolume {
  std::vector<uint8_t> image;
  Files files;
};

sim::ToolResult Tool(const std::vector<std::string>& argv) {
  sim::ToolResult r = sim::RunTool(argv);
  EXPECT_TRUE(r.ok()) << argv[0] << ": " << r.err;
  return r;
}

// Files as mcopy reads them back out of an image.
Files McopyFiles(sim::TempDir& dir, const std::string& img) {
  const auto out = dir.path() / "out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  Tool({"mcopy", "-s", "-n", "-i", img, "::/*", out.string() + "/"});
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(out))
    if (e.is_regular_file()) {
      auto bytes = sim::ReadFileBytes(e.path().string());
      files[std::filesystem::relative(e.path(), out).generic_string()] =
          std::string(bytes.begin(), bytes.end());
    }
  return files;
}

// Copies host files into a folder of the image, one tool call.
void Put(sim::TempDir& dir, const std::string& img, const std::string& dosDir,
         const std::vector<std::pair<std::string, std::string>>& items) {
  static int n = 0;
  const auto stage = dir.path() / ("stage" + std::to_string(n++));
  std::filesystem::create_directory(stage);
  std::vector<std::string> argv = {"mcopy", "-i", img};
  for (const auto& [name, bytes] : items) {
    sim::WriteFileBytes((stage / name).string(), bytes);
    argv.push_back((stage / name).string());
  }
  argv.push_back("::" + dosDir);
  Tool(argv);
}

// Sixteen root entries (the label, a long file, twelve files, two
// subdirectories with files of their own).
ToolVolume MakeFilledVolume(sim::TempDir& dir, const std::vector<std::string>& mkfs, int kib,
                            uint32_t clusterBytes) {
  const std::string img = dir.file("vol.img");
  std::filesystem::remove(img);
  std::vector<std::string> argv = {"mkfs.fat", "-C"};
  argv.insert(argv.end(), mkfs.begin(), mkfs.end());
  argv.push_back(img);
  argv.push_back(std::to_string(kib));
  Tool(argv);
  Put(dir, img, "/", {{"BIG.BIN", RandomBytes(40 * clusterBytes, 1)}});
  std::vector<std::pair<std::string, std::string>> root;
  for (int i = 1; i <= 12; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    root.push_back({name, RandomBytes(100 + 397 * i, 10 + i)});
  }
  Put(dir, img, "/", root);
  Tool({"mmd", "-i", img, "::/SUB1", "::/SUB2"});
  Put(dir, img, "/SUB1", {{"IN1.TXT", RandomBytes(3000, 31)}, {"IN2.BIN", RandomBytes(9000, 32)}});
  Put(dir, img, "/SUB2", {{"IN3.TXT", RandomBytes(700, 33)}});
  ToolVolume v;
  v.files = McopyFiles(dir, img);
  auto bytes = sim::ReadFileBytes(img);
  v.image.assign(bytes.begin(), bytes.end());
  return v;
}

constexpr uint32_t kVolumeAt = 2048;

// An image with an empty partition table, the volume at kVolumeAt and
// random sectors after it.
std::vector<uint8_t> Embed(const std::vector<uint8_t>& volume) {
  std::vector<uint8_t> image(kVolumeAt * 512, 0);
  std::vector<uint8_t> mbr = sim::MakePartitionTable({});
  std::copy(mbr.begin(), mbr.end(), image.begin());
  image.insert(image.end(), volume.begin(), volume.end());
  std::string tail = RandomBytes(512 * 512, 99);
  image.insert(image.end(), tail.begin(), tail.end());
  return image;
}

// Every file of the drive's tree, read through the stream.
void Collect(TFATdrive& d, uint32_t cluster, uint32_t sector, const std::string& prefix, Files& out,
             int depth = 0) {
  uint32_t rec = 0;
  TDirEntry e;
  std::string name;
  std::vector<std::pair<std::string, uint32_t>> subdirs;
  while (d.FindNextEntry(cluster, sector, rec, e, name, false)) {
    if (e.DIR_Attr & kAttrVolumeId) continue;
    if (e.DIR_Attr & kAttrDirectory) {
      if (name != "." && name != "..") subdirs.push_back({name, e.FirstCluster()});
      continue;
    }
    TFATStream s(&d, e.FirstCluster(), e.DIR_FileSize, d.useFAT);
    std::string bytes;
    s.ReadToString(bytes, s.size());
    out[prefix + name] = bytes;
  }
  if (depth < 4)
    for (const auto& [n, c] : subdirs) Collect(d, c, 0, prefix + n + "/", out, depth + 1);
}

// Compares file by file, naming only the paths that differ.
void ExpectSameFiles(const Files& got, const Files& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [path, bytes] : want) {
    auto it = got.find(path);
    if (it == got.end()) {
      ADD_FAILURE() << path << " not read";
      continue;
    }
    EXPECT_TRUE(it->second == bytes)
        << path << ": " << it->second.size() << " bytes read of " << bytes.size();
  }
}

Files FilesOf(TFATdrive& d) {
  Files out;
  auto& root = static_cast<TFATDirectory&>(*d.RootDir);
  Collect(d, root.cluster, root.sector, "", out);
  return out;
}

TFATdrive* DriveNamed(RecoveryBed& bed, const std::string& suffix) {
  for (auto& d : bed.ctx.DriveList.drives)
    if (d->name.size() >= suffix.size() &&
        d->name.compare(d->name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return dynamic_cast<TFATdrive*>(d.get());
  return nullptr;
}

struct Kind {
  const char* name;
  std::vector<std::string> mkfs;
  int kib;
  uint32_t clusterBytes;
  uint8_t fatType;
};
const Kind kKinds[] = {
    {"FAT12, 12 FAT sectors", {"-F", "12", "-s", "1", "-n", "LOSTTWELVE"}, 2000, 512, 1},
    {"FAT16", {"-F", "16", "-s", "4", "-n", "LOSTSIXTEEN"}, 16384, 2048, 2},
    {"FAT32", {"-F", "32", "-s", "1", "-n", "LOST32"}, 40960, 512, 3},
};

TEST(LostDrives, VolumesWithoutBootSectorAreRebuiltAndReadAsMcopyReadsThem) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    sim::TempDir dir;
    ToolVolume v = MakeFilledVolume(dir, k.mkfs, k.kib, k.clusterBytes);
    ASSERT_EQ(v.files.size(), 16u);
    std::vector<uint8_t> image = Embed(v.image);
    const TBootSec32 original = TBootSec32::Decode(std::span(v.image).first(90));
    std::fill_n(image.begin() + kVolumeAt * 512, 512, 0);  // the boot sector
    if (k.fatType == 3) std::fill_n(image.begin() + (kVolumeAt + 6) * 512, 512, 0);  // its backup

    RecoveryBed bed;
    TDevice& dev = bed.Physical(1, image);
    TDeviceList list(bed.sys);
    EXPECT_TRUE(dev.FindLostDrives(list, 0, 0xFFFFFFFF));
    EXPECT_EQ(list.count(), 0);  // the context's drive list takes them
    ASSERT_EQ(bed.ctx.DriveList.count(), 1);
    auto* d = DriveNamed(bed, "DRIVE (without BootSec)");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "DRIVE (without BootSec)");
    EXPECT_EQ(d->condition & 3, 3);
    EXPECT_EQ(d->FATtype, k.fatType);  // a FAT12 of 12 sectors stays FAT12
    EXPECT_EQ(d->PartOfs, kVolumeAt + original.BPB_RsvdSecCnt - 1u);
    EXPECT_EQ(d->BootSec.BPB_SecPerClus, original.BPB_SecPerClus);
    EXPECT_EQ(d->BootSec.BPB_NumFATs, 2);
    EXPECT_EQ(d->useFAT, 1);
    if (k.fatType != 3) {
      EXPECT_EQ(d->BootSec.BPB_RootEntCnt, original.BPB_RootEntCnt);
    }
    ExpectSameFiles(FilesOf(*d), v.files);
    EXPECT_EQ(bed.Label(3), "Lost drives found: 0");  // the last refresh came before the find
    EXPECT_FALSE(bed.ctx.StatusDialog.Visible());
    EXPECT_FALSE(dev.CacheInUse());
  }
}

TEST(LostDrives, Fat32FromItsBackupBootSectorAndNotTwiceWhenBothAreThere) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd");
  const Kind& k = kKinds[2];
  sim::TempDir dir;
  ToolVolume v = MakeFilledVolume(dir, k.mkfs, k.kib, k.clusterBytes);
  for (bool wipe : {true, false}) {
    SCOPED_TRACE(wipe ? "primary wiped" : "both there");
    std::vector<uint8_t> image = Embed(v.image);
    if (wipe) std::fill_n(image.begin() + kVolumeAt * 512, 512, 0);
    RecoveryBed bed;
    TDevice& dev = bed.Physical(1, image);
    TDeviceList list(bed.sys);
    EXPECT_TRUE(dev.FindLostDrives(list, 0, dev.TotalSec - 1));
    ASSERT_EQ(bed.ctx.DriveList.count(), 2);  // the boot sector's, and the analysis's
    auto* lost = DriveNamed(bed, " (lost)");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->name, "LOST32      (lost)");
    EXPECT_EQ(lost->condition & 3, 1);
    EXPECT_EQ(lost->PartOfs, kVolumeAt);
    EXPECT_EQ(lost->PosBootSec, wipe ? kVolumeAt + 6 : kVolumeAt);
    ExpectSameFiles(FilesOf(*lost), v.files);
    auto* rebuilt = DriveNamed(bed, "DRIVE (without BootSec)");
    ASSERT_NE(rebuilt, nullptr);
    ExpectSameFiles(FilesOf(*rebuilt), v.files);
  }
}

TEST(LostDrives, ADeletedPartitionEntryLeavesALostDrive) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd");
  const Kind& k = kKinds[1];
  sim::TempDir dir;
  ToolVolume v = MakeFilledVolume(dir, k.mkfs, k.kib, k.clusterBytes);
  RecoveryBed bed;
  TDevice& dev = bed.Physical(1, Embed(v.image));  // its table's entry is gone
  ASSERT_TRUE(bed.ctx.DriveList.DetectDrives(&dev));
  EXPECT_EQ(bed.ctx.DriveList.count(), 0);
  TDeviceList list(bed.sys);
  EXPECT_TRUE(dev.FindLostDrives(list, 0, dev.TotalSec - 1));
  auto* lost = DriveNamed(bed, " (lost)");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->name, "LOSTSIXTEEN (lost)");
  EXPECT_EQ(lost->PartOfs, kVolumeAt);
  ExpectSameFiles(FilesOf(*lost), v.files);
  // A second scan adds no drive where one starts already; the analysis's
  // rebuilt drives do not count as such.
  const int before = bed.ctx.DriveList.count();
  dev.FindLostDrives(list, kVolumeAt, kVolumeAt + 10);
  EXPECT_EQ(bed.ctx.DriveList.count(), before);
}

TEST(LostDrives, UnreadableSectorsAreSkippedAndCountedAbortEndsTheScan) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd");
  const Kind& k = kKinds[1];
  sim::TempDir dir;
  ToolVolume v = MakeFilledVolume(dir, k.mkfs, k.kib, k.clusterBytes);
  std::vector<uint8_t> image = Embed(v.image);
  {
    // A lettered volume has no error box: the sector is passed over.
    RecoveryBed bed;
    TDevice& dev = bed.Volume('E', image);
    bed.Fake('E').failingSectors = {100, 101, 102};
    TDeviceList list(bed.sys);
    EXPECT_TRUE(dev.FindLostDrives(list, 0, dev.TotalSec - 1));
    EXPECT_NE(DriveNamed(bed, " (lost)"), nullptr);
    EXPECT_EQ(bed.Label(2), "Unreadable sectors: 3");
    EXPECT_TRUE(bed.prompt.shown.empty());
  }
  for (BoxAnswer answer : {BoxAnswer::Abort, BoxAnswer::Ignore}) {
    SCOPED_TRACE(answer == BoxAnswer::Abort ? "Abort" : "Ignore");
    RecoveryBed bed;
    TDevice& dev = bed.Physical(1, image);
    bed.FakePhysical(1).failingSectors = {100};
    bed.prompt.Script({answer});
    TDeviceList list(bed.sys);
    const bool found = dev.FindLostDrives(list, 0, dev.TotalSec - 1);
    ASSERT_EQ(bed.prompt.shown.size(), 1u);
    EXPECT_EQ(bed.prompt.shown[0].buttons, BoxButtons::AbortRetryIgnore);
    EXPECT_EQ(found, answer == BoxAnswer::Ignore);
    EXPECT_EQ(bed.ctx.DriveList.count(), answer == BoxAnswer::Ignore ? 2 : 0);
    EXPECT_FALSE(bed.ctx.StatusDialog.Visible());
  }
}

TEST(LostDrives, RangesKeepToTheDeviceAndCancelEndsTheScan) {
  test::DiskBed plain;
  RecoveryBed bed;
  std::vector<uint8_t> image(4096 * 512, 0);
  TDevice& dev = bed.Volume('E', image);
  TDeviceList list(bed.sys);
  // Start after end: nothing read, nothing shown.
  const size_t reads = bed.Reads();
  EXPECT_FALSE(dev.FindLostDrives(list, 10, 9));
  EXPECT_FALSE(dev.FindLostDrives(list, 5000, 0xFFFFFFFF));
  EXPECT_EQ(bed.Reads(), reads);
  // An end past the device ends with the device: no read fails.
  EXPECT_FALSE(dev.FindLostDrives(list, 4000, 0xFFFFFFFF));
  EXPECT_EQ(bed.ctx.StatusDialog.Caption(), u"Find logical drives - Please wait...");
  // The clock stood still: refreshes at the start and after the bar's first
  // move only.
  EXPECT_EQ(bed.Label(1), "Physical sector 4001 of 4095");
  EXPECT_EQ(bed.Label(2), "");
  EXPECT_EQ(bed.Label(3), "Lost drives found: 0");
  EXPECT_EQ(bed.ctx.StatusDialog.ProgressMax, 96u);
  EXPECT_EQ(bed.ctx.StatusDialog.ProgressPos, 96u);

  // Cancel: the scan ends at its next sector.
  CancelView view;
  view.dialog = &bed.ctx.StatusDialog;
  view.cancelAt = 3;
  bed.ctx.StatusDialog.SetView(&view);
  bed.Fake('E').readCostMs = 20;  // the clock moves, so the window's messages run
  EXPECT_FALSE(dev.FindLostDrives(list, 0, 4095));
  EXPECT_TRUE(bed.ctx.StatusDialog.UserCancel);
  EXPECT_LT(bed.ctx.StatusDialog.ProgressPos, 100u);
  EXPECT_FALSE(bed.ctx.StatusDialog.Visible());
  EXPECT_FALSE(dev.CacheInUse());
  bed.ctx.StatusDialog.SetView(nullptr);

  // Without a recovery context there is nothing to report to.
  TDevice bare(plain.sys);
  bare.BytesPerSec = 512;
  bare.TotalSec = 10;
  EXPECT_FALSE(bare.FindLostDrives(list, 0, 9));
}

// ---- the older device detection ----

struct TextsView : CancelView {
  void SetLabel(int i, const std::u16string& t) override {
    if (i == 1) lines.push_back(std::string(t.begin(), t.end()));
  }
  void SetCaption(const std::u16string& t) override { caption = std::string(t.begin(), t.end()); }
  std::vector<std::string> lines;
  std::string caption;
};

TEST(LostDrives, OlderDetectionTakesEveryDiskAndVolumeAndTellsItsSteps) {
  RecoveryBed bed;
  bed.platform.AddDevice("\\\\.\\PhysicalDrive0", 100000, 512, 12);  // fixed: taken here
  bed.platform.AddDevice("\\\\.\\A:", 2880, 512, 1);
  bed.platform.driveTypes["A:\\"] = winval::kDriveRemovable;
  bed.platform.volumes["A:\\"] = VolumeInfo{"FLOPPY", "FAT12", 1};
  TextsView view;
  bed.ctx.StatusDialog.SetView(&view);
  view.lines.clear();  // what the view was given on attaching
  TDeviceList list(bed.sys);
  list.DetectDevices(&bed.ctx.StatusDialog);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.GetDevice(0)->drv, 0x80);
  EXPECT_EQ(list.GetDevice(0)->DevType, 3);
  EXPECT_EQ(list.GetDevice(0)->InfoFlags, 1);
  EXPECT_EQ(list.GetDevice(1)->drv, 1);
  EXPECT_EQ(list.GetDevice(1)->name.rfind("Windows drive A:", 0), 0u);
  EXPECT_EQ(view.caption, "Scanning drives");
  ASSERT_GE(view.lines.size(), 129u);
  EXPECT_EQ(view.lines[0], "Checking BIOS drive 128");
  EXPECT_EQ(view.lines[127], "Checking BIOS drive 255");
  EXPECT_EQ(view.lines[128], "Checking Windows drive A:\\");
  EXPECT_EQ(bed.Label(2), "Please wait...");
  bed.ctx.StatusDialog.SetView(nullptr);
  // The control's detection keeps to removable disks and B: onwards.
  TDeviceList newer(bed.sys);
  newer.DetectDevices2();
  EXPECT_EQ(newer.count(), 0);
}

// ---- the lost-data search ----

std::string Jpeg(size_t n) {
  return std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + RandomBytes(n - 11, 5);
}
std::string Png(size_t n) { return std::string("\x89PNG\r\n\x1A\n", 8) + RandomBytes(n - 8, 6); }

std::string Mp3(sim::TempDir& dir) {
  // A WAV of noise and a tone, encoded at 128 kbit/s.
  std::mt19937 rng(4);
  std::string pcm;
  for (int i = 0; i < 44100 * 2; ++i) {
    int16_t s = static_cast<int16_t>((i % 100) * 300 - 15000 + static_cast<int>(rng() % 2000));
    pcm.push_back(static_cast<char>(s));
    pcm.push_back(static_cast<char>(s >> 8));
  }
  auto le32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  std::string wav = "RIFF" + le32(36 + static_cast<uint32_t>(pcm.size())) + "WAVEfmt " + le32(16) +
                    std::string("\x01\0\x01\0", 4) + le32(44100) + le32(88200) +
                    std::string("\x02\0\x10\0", 4) + "data" +
                    le32(static_cast<uint32_t>(pcm.size())) + pcm;
  sim::WriteFileBytes(dir.file("s.wav"), wav);
  Tool({"lame", "--quiet", "--cbr", "-b", "128", dir.file("s.wav"), dir.file("s.mp3")});
  auto b = sim::ReadFileBytes(dir.file("s.mp3"));
  return std::string(b.begin(), b.end());
}

struct LostItem {
  bool dir;
  std::string name;
  uint32_t cluster;
  bool operator==(const LostItem&) const = default;
};
std::vector<LostItem> LostOf(TFATdrive& d) {
  std::vector<LostItem> out;
  for (const auto& item : *d.RootDirLost->Children) {
    if (auto* dir = dynamic_cast<TFATDirectory*>(item.get())) {
      EXPECT_EQ(dir->flags, 2);
      EXPECT_EQ(dir->parent, d.RootDirLost.get());
      EXPECT_EQ(dir->Children, nullptr);
      out.push_back({true, dir->name, dir->cluster});
    } else if (auto* f = dynamic_cast<TFATFile*>(item.get())) {
      EXPECT_EQ(f->flags, 2);
      EXPECT_EQ(f->attr, kAttrArchive);
      EXPECT_EQ(f->parent, d.RootDirLost.get());
      out.push_back({false, f->name, f->cluster});
    }
  }
  return out;
}

uint32_t FirstClusterOf(TFATdrive& d, uint32_t cluster, uint32_t sector, const std::string& want) {
  uint32_t rec = 0;
  TDirEntry e;
  std::string name;
  while (d.FindNextEntry(cluster, sector, rec, e, name, false))
    if (name == want) return e.FirstCluster();
  ADD_FAILURE() << want << " not found";
  return 0;
}

class LostDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sim::MissingTool({"mkfs.fat", "mcopy", "mmd", "mdeltree", "lame"}).empty()) return;
    img = dir.file("vol.img");
    Tool({"mkfs.fat", "-C", "-F", "16", "-s", "4", "-n", "LOSTDATA", img, "16384"});
    Put(dir, img, "/", {{"R1.TXT", RandomBytes(1000, 1)}});
    Tool({"mmd", "-i", img, "::/KEEP"});
    Put(dir, img, "/KEEP", {{"K1.TXT", RandomBytes(5000, 2)}, {"K2.TXT", RandomBytes(300, 3)}});
    Tool({"mmd", "-i", img, "::/LOST"});
    Put(dir, img, "/LOST",
        {{"PIC.JPG", Jpeg(2000)}, {"IMG.PNG", Png(1500)}, {"SONG.MP3", Mp3(dir)}});
    auto bytes = sim::ReadFileBytes(img);
    // Where things lie, read before the damage.
    test::DiskBed look;
    TDevice& dev = look.Volume('E', bytes);
    TDriveList list;
    list.DetectDrives(&dev, true);
    auto& d = *static_cast<TFATdrive*>(list.GetDrive(0));
    auto& root = static_cast<TFATDirectory&>(*d.RootDir);
    keep = FirstClusterOf(d, 0, root.sector, "KEEP");
    const uint32_t lost = FirstClusterOf(d, 0, root.sector, "LOST");
    jpg = FirstClusterOf(d, lost, 0, "PIC.JPG");
    png = FirstClusterOf(d, lost, 0, "IMG.PNG");
    mp3 = FirstClusterOf(d, lost, 0, "SONG.MP3");
    // The tree under LOST deleted; KEEP's entry wiped.
    Tool({"mdeltree", "-i", img, "::/LOST"});
    image = sim::ReadFileBytes(img);
    const size_t rootAt = size_t{root.sector} * 512;
    for (size_t at = rootAt; at < rootAt + 512; at += 32)
      if (std::memcmp(image.data() + at, "KEEP       ", 11) == 0)
        std::fill_n(image.begin() + static_cast<long>(at), 32, 0);
  }

  TFATdrive& Mount(RecoveryBed& bed) {
    TDevice& dev = bed.Volume('E', image);
    bed.ctx.DriveList.DetectDrives(&dev, true);
    return *static_cast<TFATdrive*>(bed.ctx.DriveList.GetDrive(0));
  }

  sim::TempDir dir;
  std::string img;
  std::vector<uint8_t> image;
  uint32_t keep = 0, jpg = 0, png = 0, mp3 = 0;
};

TEST_F(LostDataTest, DirectoriesAndFilesByTheirContentAreFound) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd", "mdeltree", "lame");
  RecoveryBed bed;
  bed.ctx.DiskOptions.LostDefaultSize = 12345;
  TFATdrive& d = Mount(bed);
  d.FindLostData(&bed.ctx.StatusDialog);
  EXPECT_EQ(bed.forms.made, 1);
  const std::vector<LostItem> want = {
      {true, "cluster " + std::to_string(keep), keep},
      {false, "cluster " + std::to_string(jpg) + ".JPG", jpg},
      {false, "cluster " + std::to_string(png) + ".PNG", png},
      {false, "cluster " + std::to_string(mp3) + ".MP3", mp3},  // its clusters make one file
  };
  EXPECT_EQ(LostOf(d), want);
  for (const auto& item : *d.RootDirLost->Children)
    if (auto* f = dynamic_cast<TFATFile*>(item.get())) {
      EXPECT_EQ(f->size, 12345u);
    }
  TStatusDialog& dlg = bed.ctx.StatusDialog;
  EXPECT_FALSE(dlg.Visible());
  EXPECT_FALSE(d.dev->CacheInUse());
  EXPECT_EQ(dlg.ProgressMax, d.CountOfClusters);
  EXPECT_EQ(dlg.Caption(), u"Find lost data - Please wait...");
  // The clock stood still: refreshes at the start (the root's walk) and after
  // the bar's first move (the root area's first sector).
  EXPECT_EQ(bed.Label(1), "Scanning sector " + std::to_string(d.FirstRootDirSecNum));
  EXPECT_EQ(bed.Label(2), "Lost directories found: 0");
  // The cluster dialog was given the volume.
  EXPECT_EQ(bed.ctx.ClusterDialog.ClusCount, d.CountOfClusters);
  EXPECT_EQ(bed.ctx.ClusterDialog.EndClus, d.CountOfClusters + 1);
  EXPECT_EQ(bed.ctx.ClusterDialog.BytePerClus, 2048);

  // Again without lost files: the directory only, the earlier finds freed.
  bed.ctx.DiskOptions.FindLostFiles = false;
  d.FindLostData(&dlg);
  EXPECT_EQ(LostOf(d), std::vector<LostItem>{want[0]});
}

TEST_F(LostDataTest, TheRangeComesFromTheDialogWithinTheVolume) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd", "mdeltree", "lame");
  RecoveryBed bed;
  TFATdrive& d = Mount(bed);
  // The range from the JPG to the PNG, typed in and applied.
  bed.forms.user = [&](ScriptedClusterForm& f, TClusterDialog& dlg) {
    f.controls.EditStartClus = " " + std::to_string(jpg);
    f.controls.EditEndClus = "+" + std::to_string(png);
    dlg.Button1Click();
    return true;
  };
  d.FindLostData(&bed.ctx.StatusDialog);
  EXPECT_EQ(LostOf(d),
            (std::vector<LostItem>{{false, "cluster " + std::to_string(jpg) + ".JPG", jpg},
                                   {false, "cluster " + std::to_string(png) + ".PNG", png}}));
  EXPECT_EQ(bed.ctx.StatusDialog.ProgressMax, png - jpg + 1);

  // Numbers past the volume are brought into it; texts that are no number
  // leave the range as it was filled.
  const struct {
    const char* start;
    const char* end;
    uint32_t max;
  } cases[] = {
      {"0", "4000000000", d.CountOfClusters}, {"x", "9 9", d.CountOfClusters}, {"-7", "3", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    bed.forms.user = [&](ScriptedClusterForm& f, TClusterDialog&) {
      f.controls.EditStartClus = c.start;
      f.controls.EditEndClus = c.end;
      return true;
    };
    bed.ctx.StatusDialog.ProgressMax = 0;
    d.FindLostData(&bed.ctx.StatusDialog);
    EXPECT_EQ(bed.ctx.StatusDialog.ProgressMax, c.max == 2 ? 0u : c.max);
  }
  // Cancel in the dialog: nothing is searched, the finds stay.
  bed.forms.user = nullptr;
  d.FindLostData(&bed.ctx.StatusDialog);
  const size_t found = d.RootDirLost->Children->size();
  bed.forms.user = [](ScriptedClusterForm&, TClusterDialog&) { return false; };
  d.FindLostData(&bed.ctx.StatusDialog);
  EXPECT_EQ(d.RootDirLost->Children->size(), found);
}

TEST_F(LostDataTest, CancelEndsTheSearchAtItsNextCluster) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mmd", "mdeltree", "lame");
  RecoveryBed bed;
  TFATdrive& d = Mount(bed);
  CancelView view;
  view.dialog = &bed.ctx.StatusDialog;
  view.cancelAt = 2;
  bed.ctx.StatusDialog.SetView(&view);
  bed.Fake('E').readCostMs = 30;
  d.FindLostData(&bed.ctx.StatusDialog);
  EXPECT_TRUE(bed.ctx.StatusDialog.UserCancel);
  EXPECT_LT(bed.ctx.StatusDialog.ProgressPos, 20u);
  EXPECT_FALSE(bed.ctx.StatusDialog.Visible());
  EXPECT_FALSE(d.dev->CacheInUse());
  bed.ctx.StatusDialog.SetView(nullptr);
}

// A hand-made FAT16 volume whose directory and file chains loop.
TEST(LostDataLoops, LoopingChainsAndDirectoriesEnd) {
  sim::FatLayout l;
  l.secPerClus = 1;
  l.fatSz = 20;
  l.rootEntCnt = 16;
  l.totSec = sim::TotSecFor(l, 5000);
  sim::FatImage img(l, l.totSec);
  // DIRA at 3, its chain 3 -> 4 -> 3; inside it a subdirectory entry naming
  // DIRA itself and one naming the root's first data cluster 3 again.
  img.PutRecord(img.RootDirSec(), 0, sim::ShortEntry("DIRA       ", kAttrDirectory, 3, 0));
  img.PutRecord(img.RootDirSec(), 1, sim::ShortEntry("F       BIN", kAttrArchive, 10, 3 * 512));
  img.SetFAT(3, 4);
  img.SetFAT(4, 3);
  img.PutClusterRecord(3, 0, sim::ShortEntry(".          ", kAttrDirectory, 3, 0));
  img.PutClusterRecord(3, 1, sim::ShortEntry("..         ", kAttrDirectory, 0, 0));
  img.PutClusterRecord(3, 2, sim::ShortEntry("SELF       ", kAttrDirectory, 3, 0));
  img.PutClusterRecord(3, 3, sim::ShortEntry("G       BIN", kAttrArchive, 10, 512));
  // F's chain 10 -> 11 -> 12 -> 10, with a picture's header at 11.
  img.SetFAT(10, 11);
  img.SetFAT(11, 12);
  img.SetFAT(12, 10);
  img.PutData(11, std::string("\xFF\xD8\xFF\xE0", 4));
  // A lost picture that nothing names.
  img.PutData(40, std::string("\x89PNG\r\n\x1A\n", 8));

  RecoveryBed bed;
  TDevice& dev = bed.Volume('E', img.bytes);
  bed.ctx.DriveList.DetectDrives(&dev, true);
  auto& d = *static_cast<TFATdrive*>(bed.ctx.DriveList.GetDrive(0));
  ASSERT_EQ(d.useFAT, 1);
  d.FindLostData(&bed.ctx.StatusDialog);
  // Clusters 3, 4, 10, 11 and 12 belong to the tree; only 40 is lost.
  EXPECT_EQ(LostOf(d), (std::vector<LostItem>{{false, "cluster 40.PNG", 40}}));
  EXPECT_FALSE(bed.ctx.StatusDialog.Visible());
}

// ---- the cluster dialog's handlers ----

TEST(ClusterDialog, TrackBarsEditBoxesAndApplyFollowEachOther) {
  TClusterDialog dlg;
  dlg.ClusCount = 1001;  // clusters 2 to 1002
  dlg.StartClus = 2;
  dlg.EndClus = 1002;
  dlg.BytePerClus = 0;  // 64 KiB clusters
  ScriptedClusterForm form(dlg, nullptr);
  dlg.SetForm(&form);
  dlg.FormActivate();
  EXPECT_EQ(form.controls, (ClusterDialogControls{0, 50, "2", "1002", "65601536 bytes"}));
  // The start bar to the middle: cluster 502; the end bar below it pulls
  // the start bar along.
  form.controls.TrackBarStartClus = 25;
  dlg.TrackBarStartClusChange();
  EXPECT_EQ(form.controls.EditStartClus, "502");
  EXPECT_EQ(form.controls.LabelSize, std::to_string(501ull * 65536) + " bytes");
  form.controls.TrackBarEndClus = 10;
  dlg.TrackBarEndClusChange();
  EXPECT_EQ(form.controls.EditEndClus, "202");
  EXPECT_EQ(form.controls.TrackBarStartClus, 10);
  EXPECT_EQ(form.controls.EditStartClus, "202");
  EXPECT_EQ(form.controls.LabelSize, "65536 bytes");
  // Apply: typed numbers into the volume's range, in order.
  form.controls.EditStartClus = "5000";
  form.controls.EditEndClus = "1";
  dlg.Button1Click();
  EXPECT_EQ(form.controls, (ClusterDialogControls{0, 50, "2", "1002", "65601536 bytes"}));
  form.controls.EditStartClus = "752";
  form.controls.EditEndClus = "300";
  dlg.Button1Click();
  EXPECT_EQ(form.controls, (ClusterDialogControls{15, 38, "300", "752",
                                                  std::to_string(453ull * 65536) + " bytes"}));
  dlg.SetForm(nullptr);

  // Without a form maker the dialog cannot be shown.
  TClusterDialog none;
  EXPECT_FALSE(ExecuteClusterDialog(none));
  EXPECT_EQ(ParseDecimalText("  -12"), -12);
  EXPECT_EQ(ParseDecimalText("4294967295"), 4294967295ll);
  EXPECT_FALSE(ParseDecimalText("4294967296"));
  EXPECT_FALSE(ParseDecimalText("12 "));
  EXPECT_FALSE(ParseDecimalText(""));
  EXPECT_FALSE(ParseDecimalText("-"));
}

TEST(ClusterDialog, OkTakesEachEditThatConvertsAsAnInteger) {
  // stored: what StartClus and EndClus hold afterwards; none: the text does
  // not convert and the field keeps what the caller put in.
  const struct {
    const char* text;
    std::optional<uint32_t> stored;
  } cases[] = {
      {"1234", 1234},
      {"007", 7},
      {"  42", 42},  // leading blanks
      {"+42", 42},
      {"$1F", 0x1F},  // hexadecimal after "$", either case
      {"$fff", 0xFFF},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X1a", 26},
      {"2147483647", 2147483647u},
      {"-1", 0xFFFFFFFFu},  // a negative number, modulo 2^32
      {"-2147483648", 0x80000000u},
      {"-$10", 0xFFFFFFF0u},
      {"$FFFFFFFF", 0xFFFFFFFFu},  // hexadecimal digits fill all 32 bits
      {"$000000010", 16},
      {"2147483648", std::nullopt},  // past the 32-bit integers
      {"4294967295", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"42 ", std::nullopt},  // nothing may follow the digits
      {"4 2", std::nullopt},
      {"- 1", std::nullopt},
      {"\t5", std::nullopt},  // only blanks lead
      {"12ab", std::nullopt},
      {"$g1", std::nullopt},
      {"1e3", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    ScriptedClusterForms forms;
    forms.user = [&](ScriptedClusterForm& f, TClusterDialog&) {
      f.controls.EditStartClus = c.text;
      f.controls.EditEndClus = c.text;
      return true;
    };
    TClusterDialog dlg;
    dlg.forms = &forms;
    dlg.ClusCount = 1000;
    dlg.StartClus = 77;
    dlg.EndClus = 88;
    EXPECT_TRUE(ExecuteClusterDialog(dlg));
    EXPECT_EQ(dlg.StartClus, c.stored.value_or(77));
    EXPECT_EQ(dlg.EndClus, c.stored.value_or(88));
    EXPECT_EQ(TextToInteger(c.text).has_value(), c.stored.has_value());
  }
  // Cancel takes nothing, whatever the edits hold.
  ScriptedClusterForms forms;
  forms.user = [](ScriptedClusterForm& f, TClusterDialog&) {
    f.controls.EditStartClus = "5";
    return false;
  };
  TClusterDialog dlg;
  dlg.forms = &forms;
  dlg.StartClus = 77;
  EXPECT_FALSE(ExecuteClusterDialog(dlg));
  EXPECT_EQ(dlg.StartClus, 77u);
}

}  // namespace
}  // namespace qz
