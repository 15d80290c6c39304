// Reading a 64 MiB file through TFATStream, beside dd and mcopy copying the
// same bytes out of the same page-cached image, and SHA-1 bulk throughput
// beside openssl sha1 (and sha1sum). Figures only; nothing is asserted.
//
// The volumes are made at start-up with mkfs.fat and mcopy in a temporary
// folder. Meaningful figures need an optimised build, the release preset:
//   cmake --preset release && cmake --build --preset release --target fat_stream_bench
//   build/release/bench/fat_stream_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "disk/fat.h"
#include "disk/sha1.h"
#include "bench/bench_disk.h"

extern char** environ;

namespace {

using namespace qz;
// The size must stay a multiple of 8, because the Fixture's fill loop copies whole 8-byte words up
// to the vector's size.
constexpr uint32_t kFileSize = 64u << 20;

using bench::FileDiskPlatform;
using bench::NoPrompt;
using bench::Run;
using bench::SteadyClock;

// One volume image holding BIG.BIN (64 MiB of random bytes).
struct Volume {
  std::string image;
  uint32_t firstCluster = 0;
  // Used as dd's skip= value, so dd starts reading at the file's first byte.
  uint64_t dataOffset = 0;  // byte offset of the file's first cluster in the image
  // Twice the KiB count given to mkfs.fat; for example, 320 * 1024 KiB gives 655360 sectors.
  uint32_t sectors = 0;
  // True only when each cluster in the file's chain is the one right after the cluster before it.
  bool contiguous = false;
  // Set only once BIG.BIN is found and its chain covers all 64 MiB; each benchmark skips when it
  // is false.
  bool ok = false;
};

// Built once through F(). It writes 64 MiB of seeded random bytes to a host file, builds two
// volume images holding a copy of it, and keeps the bytes in memory so reads can be checked.
struct Fixture {
  std::filesystem::path dir;
  std::string hostFile;
  std::vector<uint8_t> bytes;
  std::map<std::string, Volume> volumes;  // by name

  Fixture() {
    // The process id in the folder name keeps two concurrent runs out of each other's folders.
    dir = std::filesystem::temp_directory_path() / bench::Numbered("qz-bench-", ::getpid());
    std::filesystem::create_directories(dir);
    hostFile = (dir / "BIG.BIN").string();
    bytes.resize(kFileSize);
    // A fixed seed gives the same bytes, and so the same images, on every run.
    std::mt19937_64 rng(1);
    for (size_t i = 0; i < bytes.size(); i += 8) {
      uint64_t v = rng();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    FILE* f = std::fopen(hostFile.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    // 320 MiB, with -s 8 sectors of 512 bytes giving 4 KiB clusters; the FAT16 volume below is 160
    // MiB, with -s 64 giving 32 KiB clusters.
    Make("FAT32, 4 KiB clusters", {"-F", "32", "-s", "8"}, 320 * 1024);
    Make("FAT16, 32 KiB clusters", {"-F", "16", "-s", "64"}, 160 * 1024);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Every failure path still stores the Volume with ok false, so the benchmarks skip instead of
  // reading a half-set entry.
  void Make(const std::string& name, std::vector<std::string> opts, int kib) {
    Volume v;
    v.sectors = static_cast<uint32_t>(kib * 2);
    // The name is taken before the insert, so the first volume is vol0.img and the second
    // vol1.img.
    v.image = (dir / bench::Numbered("vol", volumes.size(), ".img")).string();
    std::vector<std::string> mk = {"mkfs.fat", "-C"};
    mk.insert(mk.end(), opts.begin(), opts.end());
    mk.push_back(v.image);
    mk.push_back(std::to_string(kib));
    if (Run(mk) != 0 || Run({"mcopy", "-i", v.image, hostFile, "::/BIG.BIN"}) != 0) {
      volumes[name] = v;
      return;
    }
    // Find the file with the reader itself.
    FileDiskPlatform platform;
    // Only paths listed in files open; this one maps the device path onto this volume's image.
    platform.files["\\\\.\\E:"] = v.image;
    NoPrompt prompt;
    SteadyClock clock;
    DiskSystem sys(platform, prompt, clock);
    sys.ldisk.InitLDiskIO();
    TDevice dev(sys);
    dev.driver = 1;
    dev.drv = 5;
    dev.BytesPerSec = 512;
    dev.TotalSec = v.sectors;
    TFATdrive d;
    d.dev = &dev;
    if (!d.MountDrive(true)) {
      volumes[name] = v;
      return;
    }
    auto& root = static_cast<TFATDirectory&>(*d.RootDir);
    // The root directory's cluster and sector, plus a record index, form the cursor that
    // FindNextEntry advances on each call.
    uint32_t cl = root.cluster, sec = root.sector, rec = 0;
    TDirEntry e;
    std::string n;
    while (d.FindNextEntry(cl, sec, rec, e, n, false)) {
      // Matching the size as well as the name keeps any other entry from being taken.
      if (n == "BIG.BIN" && e.DIR_FileSize == kFileSize) {
        v.firstCluster = e.FirstCluster();
        // Cluster2Sec gives the first sector of the cluster, and times 512 gives the byte offset
        // in the image.
        v.dataOffset = uint64_t{d.Cluster2Sec(v.firstCluster)} * 512;
        uint32_t c = v.firstCluster, count = 1;
        v.contiguous = true;
        // Walks the FAT chain until GetFAT answers 0 or a value that is not a valid cluster. For
        // example, the chain 3, 4, 5 then an end mark gives count 3 and contiguous true.
        for (uint32_t next; (next = d.GetFAT(c, 0)) && d.ValidCluster(next); c = next, ++count)
          v.contiguous = v.contiguous && next == c + 1;
        // At 4 KiB the file needs 16384 clusters; at 32 KiB it needs 2048.
        v.ok = uint64_t{count} * d.BytesPerCluster() >= kFileSize;
      }
    }
    // Into the page cache.
    Run({"dd", "if=" + v.image, "of=/dev/null", "bs=1M"});
    volumes[name] = v;
  }
};

// A function-local static, so the images are made on the first benchmark's call and removed at
// program exit.
Fixture& F() {
  static Fixture f;
  return f;
}

// Any index other than 0 names the FAT16 volume.
const char* VolumeName(int i) {
  return i == 0 ? "FAT32, 4 KiB clusters" : "FAT16, 32 KiB clusters";
}

void BM_TFATStreamRead(benchmark::State& state) {
  // When an entry is missing, operator[] inserts a default Volume, whose ok is false.
  const Volume& v = F().volumes[VolumeName(static_cast<int>(state.range(0)))];
  if (!v.ok) {
    state.SkipWithError("volume not made (mkfs.fat or mcopy missing)");
    return;
  }
  const int32_t chunk = static_cast<int32_t>(state.range(1));
  FileDiskPlatform platform;
  platform.files["\\\\.\\E:"] = v.image;
  NoPrompt prompt;
  SteadyClock clock;
  DiskSystem sys(platform, prompt, clock);
  sys.ldisk.InitLDiskIO();
  TDevice dev(sys);
  dev.driver = 1;
  dev.drv = 5;
  dev.BytesPerSec = 512;
  dev.TotalSec = v.sectors;
  TFATdrive d;
  d.dev = &dev;
  d.MountDrive(true);
  std::vector<uint8_t> buf(static_cast<size_t>(chunk));
  bool same = true;
  for (auto _ : state) {
    // A new stream on each iteration, so every pass reads from the file's start.
    TFATStream s(&d, v.firstCluster, kFileSize, 1);
    int64_t got = 0;
    while (got < kFileSize) {
      int32_t n = s.Read(buf.data(), chunk);
      // A zero or negative read ends the pass early, which leaves got short and reports "short
      // read".
      if (n <= 0) break;
      // Only the first and last chunks are compared, which keeps the compare cost out of most of
      // the timed loop. With 1 MiB reads, these are the chunks at offsets 0 and 63 MiB.
      if (got == 0 || got + n == kFileSize)
        same = same && std::memcmp(buf.data(), F().bytes.data() + got, static_cast<size_t>(n)) == 0;
      got += n;
    }
    if (got != kFileSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buf.data());
  }
  // The check flag is gathered across all iterations and tested once.
  if (!same) state.SkipWithError("bytes differ from the file");
  state.SetBytesProcessed(state.iterations() * int64_t{kFileSize});
  state.SetLabel(std::string(VolumeName(static_cast<int>(state.range(0)))) + ", reads of " +
                 std::to_string(chunk) + " bytes");
}
// Two volumes times three read sizes give six runs.
BENCHMARK(BM_TFATStreamRead)
    ->ArgsProduct({{0, 1}, {512, 65536, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

// A tool's wall time per run, as the benchmark's manual time.
void RunTimed(benchmark::State& state, const std::vector<std::string>& argv) {
  // The time covers spawning the tool and waiting for it; the first failed run ends the benchmark.
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = Run(argv);
    auto t1 = std::chrono::steady_clock::now();
    if (rc != 0) {
      state.SkipWithError((argv[0] + " failed or is missing").c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kFileSize});
}

void BM_dd(benchmark::State& state) {
  const Volume& v = F().volumes[VolumeName(static_cast<int>(state.range(0)))];
  // A dd byte range equals the file only when its clusters run on without gaps.
  if (!v.ok || !v.contiguous) {
    state.SkipWithError("file not contiguous in the image");
    return;
  }
  state.SetLabel(std::string(VolumeName(static_cast<int>(state.range(0)))) + ", bs=1M");
  // With skip_bytes and count_bytes, skip= and count= are read as bytes instead of blocks.
  RunTimed(state, {"dd", "if=" + v.image, "of=/dev/null", "bs=1M", "iflag=skip_bytes,count_bytes",
                   bench::Numbered("skip=", v.dataOffset), bench::Numbered("count=", kFileSize)});
}
BENCHMARK(BM_dd)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_mcopy(benchmark::State& state) {
  const Volume& v = F().volumes[VolumeName(static_cast<int>(state.range(0)))];
  if (!v.ok) {
    state.SkipWithError("volume not made");
    return;
  }
  state.SetLabel(VolumeName(static_cast<int>(state.range(0))));
  RunTimed(state, {"mcopy", "-n", "-i", v.image, "::/BIG.BIN", "/dev/null"});
}
BENCHMARK(BM_mcopy)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SHA1(benchmark::State& state) {
  const auto& bytes = F().bytes;
  for (auto _ : state) {
    // A fresh context each iteration, fed the whole 64 MiB in one Add.
    TSHA1 ctx;
    ctx.Add(bytes);
    benchmark::DoNotOptimize(ctx.Finish());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kFileSize});
  state.SetLabel("64 MiB in one call");
}
BENCHMARK(BM_SHA1)->Unit(benchmark::kMillisecond);

void BM_SHA1Hex_Short(benchmark::State& state) {
  // A text of 64 or 512 bytes, hashed and turned into hex on each call.
  std::string text(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(SHA1Hex(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SHA1Hex_Short)->Arg(64)->Arg(512);

void BM_openssl_sha1(benchmark::State& state) {
  state.SetLabel("64 MiB file, page-cached");
  // The host file the Fixture wrote, for comparison with BM_SHA1.
  RunTimed(state, {"openssl", "sha1", F().hostFile});
}
BENCHMARK(BM_openssl_sha1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_sha1sum(benchmark::State& state) {
  state.SetLabel("64 MiB file, page-cached");
  RunTimed(state, {"sha1sum", F().hostFile});
}
BENCHMARK(BM_sha1sum)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
