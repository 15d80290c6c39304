// Saving a directory tree (SaveTo, through SaveDirectory) out of a
// page-cached 1 GiB image to a folder, beside mcopy -s copying the same
// tree out of the same image. Prints both times and the ratio of mcopy's
// time to the save's (1 would be as fast as mcopy); nothing is asserted.
//
// The image is made at start-up with mkfs.fat and mcopy in a temporary
// folder: FAT32 with 4 KiB clusters, 512 MiB in 64 files of 8 MiB and 2048
// small files, in 8 folders with a folder each below them. Build it
// optimised, with the release preset:
//   cmake --preset release && cmake --build --preset release --target save_bench
//   build/release/bench/save_bench
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_disk.h"
#include "disk/fat.h"
#include "disk/recovery.h"
#include "tests/sim/fake_save_files.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

using bench::Latin1;
using bench::Seconds;

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / bench::Numbered("qz-save-bench-", ::getpid());
  std::filesystem::create_directories(dir / "tree");
  const std::string img = (dir / "vol.img").string();
  constexpr uint32_t kSectors = 2u << 20;  // 1 GiB
  std::printf("making the image (mkfs.fat, 512 MiB of files)...\n");
  if (!bench::MakeFat32(img, kSectors)) return 1;
  std::mt19937_64 rng(1);
  std::vector<uint8_t> bytes(8u << 20);
  bench::FillRandom(bytes, rng);
  for (int d = 0; d < 8; ++d) {
    const auto folder = dir / "tree" / bench::Numbered("D", d);
    std::filesystem::create_directories(folder / "SMALL");
    for (int f = 0; f < 8; ++f) {
      bytes[0] = static_cast<uint8_t>(d * 8 + f);
      if (!bench::WriteHostFile((folder / bench::Numbered("F", f, ".BIN")).string(), bytes,
                                bytes.size()))
        return 1;
    }
    for (int f = 0; f < 256; ++f)
      if (!bench::WriteHostFile((folder / "SMALL" / bench::Numbered("S", f, ".TXT")).string(),
                                bytes, 100 + 37 * f))
        return 1;
  }
  for (int d = 0; d < 8; ++d)
    if (bench::Run({"mcopy", "-s", "-i", img, (dir / "tree" / bench::Numbered("D", d)).string(),
                    "::/"}) != 0)
      return 1;
  std::filesystem::remove_all(dir / "tree");
  bench::Run({"dd", "if=" + img, "of=/dev/null", "bs=2M"});  // into the page cache

  // mcopy -s, the best of three, each into an empty folder.
  const auto theirs = dir / "mcopy";
  double mcopy = 1e9;
  for (int i = 0; i < 3; ++i) {
    std::filesystem::remove_all(theirs);
    std::filesystem::create_directory(theirs);
    auto t0 = Clock::now();
    if (bench::Run({"mcopy", "-s", "-n", "-i", img, "::/*", theirs.string() + "/"}) != 0) return 1;
    mcopy = std::min(mcopy, Seconds(t0, Clock::now()));
  }
  uint64_t total = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(theirs))
    if (e.is_regular_file()) total += e.file_size();
  std::filesystem::remove_all(theirs);
  const double mb = total / 1048576.0;
  std::printf("mcopy -s:               %7.3f s  %7.0f MB/s  (%.0f MB)\n", mcopy, mb / mcopy, mb);

  bench::FileDiskPlatform platform;
  platform.files["\\\\.\\E:"] = img;
  bench::NoPrompt prompt;
  bench::SteadyClock clock;
  Latin1 codepage;
  DiskSystem sys(platform, prompt, clock, &codepage);
  sys.ldisk.InitLDiskIO();
  RecoveryContext ctx(sys, codepage);
  TDevice dev(sys);
  dev.driver = 1;
  dev.drv = 5;
  dev.Attr = 1;
  dev.BytesPerSec = 512;
  dev.TotalSec = kSectors;
  ctx.DriveList.DetectDrives(&dev, true);
  auto* d = dynamic_cast<TFATdrive*>(ctx.DriveList.GetDrive(0));
  if (d == nullptr || !d->LayoutValid()) return 1;

  // The save, the best of three, each into an empty folder.
  const auto ours = dir / "ours";
  double save = 1e9;
  for (int i = 0; i < 3; ++i) {
    std::filesystem::remove_all(ours);
    std::filesystem::create_directory(ours);
    sim::FakeSaveFiles files(ours, &codepage);
    ctx.Files = &files;
    files.freeBytes.reset();
    files.Exists("E:\\");
    bool overwrite = false, fileoverwrite = false;
    TStatusDialog& dlg = ctx.StatusDialog;
    dlg.SetStatus("", "", "", "", "", true, true);
    dlg.ProgressMax = static_cast<uint32_t>(total);
    dlg.ProgressUpdateInterval = 500;
    auto t0 = Clock::now();
    d->SaveDirectory(static_cast<TFATDirectory&>(*d->RootDir), "E:\\", false, false, true,
                     d->useFAT, &dlg, overwrite, fileoverwrite);
    save = std::min(save, Seconds(t0, Clock::now()));
    ctx.Files = nullptr;
  }
  size_t saved = 0;
  uint64_t savedBytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ours))
    if (e.is_regular_file()) {
      ++saved;
      savedBytes += e.file_size();
    }
  std::printf("SaveDirectory:          %7.3f s  %7.0f MB/s  ratio %.2f  (%zu files, %s)\n", save,
              mb / save, mcopy / save, saved,
              savedBytes == total ? "as many bytes" : "BYTES DIFFER");
  std::filesystem::remove_all(dir);
  return 0;
}
