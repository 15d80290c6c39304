// The two recovery scans over a page-cached 1 GiB image beside dd bs=2M
// reading the same image: the lost-drive scan of every sector, and the
// lost-data search of every cluster. Prints the times and the ratio of dd's
// time to each scan's (1 would be as fast as dd); nothing is asserted.
//
// The image is made at start-up with mkfs.fat and mcopy in a temporary
// folder: FAT32 with 4 KiB clusters, 512 MiB of files in eight folders, four
// of them deleted again with mdeltree so that their clusters hold data
// nothing names. Build it optimised, with the release preset:
//   cmake --preset release && cmake --build --preset release --target lost_search_bench
//   build/release/bench/lost_search_bench
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_disk.h"
#include "disk/clusdlg.h"
#include "disk/fat.h"
#include "disk/recovery.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

using bench::Latin1;
using bench::Seconds;

// The cluster dialog answered OK on the whole volume.
class WholeVolume : public ClusterFormFactory, public ClusterForm {
 public:
  std::unique_ptr<ClusterForm> CreateForm(TClusterDialog&) override {
    return std::make_unique<WholeVolume>();
  }
  void SetControls(const ClusterDialogControls& c) override { controls_ = c; }
  ClusterDialogControls Controls() override { return controls_; }
  bool ShowModal() override { return true; }

 private:
  ClusterDialogControls controls_;
};

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / bench::Numbered("qz-lost-bench-", ::getpid());
  std::filesystem::create_directories(dir / "tree");
  const std::string img = (dir / "vol.img").string();
  constexpr uint32_t kSectors = 2u << 20;  // 1 GiB
  std::printf("making the image (mkfs.fat, 512 MiB of files, mdeltree)...\n");
  if (!bench::MakeFat32(img, kSectors)) return 1;
  std::mt19937_64 rng(1);
  std::vector<uint8_t> bytes(8u << 20);
  for (int d = 0; d < 8; ++d) {
    const auto folder = dir / "tree" / bench::Numbered("D", d);
    std::filesystem::create_directories(folder);
    for (int f = 0; f < 8; ++f) {
      bench::FillRandom(bytes, rng);
      if (!bench::WriteHostFile((folder / bench::Numbered("F", f, ".BIN")).string(), bytes,
                                bytes.size()))
        return 1;
    }
  }
  for (int d = 0; d < 8; ++d)
    if (bench::Run({"mcopy", "-s", "-i", img, (dir / "tree" / bench::Numbered("D", d)).string(),
                    "::/"}) != 0)
      return 1;
  for (int d = 4; d < 8; ++d) bench::Run({"mdeltree", "-i", img, bench::Numbered("::/D", d)});
  std::filesystem::remove_all(dir / "tree");

  // dd, warm: the best of three.
  bench::Run({"dd", "if=" + img, "of=/dev/null", "bs=2M"});
  double dd = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto t0 = Clock::now();
    if (bench::Run({"dd", "if=" + img, "of=/dev/null", "bs=2M"}) != 0) return 1;
    dd = std::min(dd, Seconds(t0, Clock::now()));
  }
  std::printf("dd bs=2M:               %7.3f s  %7.0f MB/s\n", dd, 1024 / dd);

  bench::FileDiskPlatform platform;
  platform.files["\\\\.\\E:"] = img;
  bench::NoPrompt prompt;
  bench::SteadyClock clock;
  Latin1 codepage;
  DiskSystem sys(platform, prompt, clock, &codepage);
  sys.ldisk.InitLDiskIO();
  sys.cache.DeviceCacheEnabled = true;
  RecoveryContext ctx(sys, codepage);
  WholeVolume forms;
  ctx.ClusterDialog.forms = &forms;
  TDevice dev(sys);
  dev.driver = 1;
  dev.drv = 5;
  dev.Attr = 1;
  dev.BytesPerSec = 512;
  dev.TotalSec = kSectors;
  dev.cachesec = TCacheLine::kDataSize / 512;

  TDeviceList list(sys);
  auto t0 = Clock::now();
  dev.FindLostDrives(list, 0, kSectors - 1);
  const double drives = Seconds(t0, Clock::now());
  std::printf("lost-drive scan:        %7.3f s  %7.0f MB/s  ratio %.2f  (%d drives found)\n",
              drives, 1024 / drives, dd / drives, ctx.DriveList.count());

  ctx.DriveList.clear();
  ctx.DriveList.DetectDrives(&dev, true);
  auto* d = dynamic_cast<TFATdrive*>(ctx.DriveList.GetDrive(0));
  if (d == nullptr || !d->LayoutValid()) return 1;
  t0 = Clock::now();
  d->FindLostData(&ctx.StatusDialog);
  const double data = Seconds(t0, Clock::now());
  std::printf("lost-data search:       %7.3f s  %7.0f MB/s  ratio %.2f  (%zu lost items)\n", data,
              1024 / data, dd / data, d->RootDirLost->Children->size());
  std::filesystem::remove_all(dir);
  return 0;
}
