// What the disk benchmarks share: the host's tools run with their output
// thrown away, image files as devices read with pread (so that every read
// comes out of the page cache as dd's does), a prompt that answers Abort,
// the steady clock, a Latin-1 code page and seconds between two times.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "seams/clock.h"
#include "seams/codepage.h"
#include "disk/platform.h"
#include "seams/prompt.h"

extern char** environ;

namespace bench {

using namespace qz;

std::string Which(const std::string& name) {
  for (const char* d : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    std::string p = std::string(d) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// Runs a tool with its output thrown away; answers its exit status (-1: not run).
int Run(const std::vector<std::string>& argv) {
  std::string exe = Which(argv[0]);
  if (exe.empty()) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = {"MTOOLS_SKIP_CHECK=1", "LC_ALL=C"};
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  copy[0] = exe;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Image file devices.
class FileDiskPlatform : public DiskPlatform {
 public:
  std::map<std::string, std::string> files;  // device path -> image file
  OsHandle Open(const std::string& path, uint32_t access, uint32_t, uint32_t, uint32_t) override {
    auto it = files.find(path);
    if (it == files.end() || (access & winval::kGenericWrite)) return kInvalidHandle;
    int fd = ::open(it->second.c_str(), O_RDONLY);
    if (fd < 0) return kInvalidHandle;
    pos_[fd] = 0;
    return fd;
  }
  void Close(OsHandle h) override {
    ::close(static_cast<int>(h));
    pos_.erase(h);
  }
  bool Seek(OsHandle h, uint64_t offset) override {
    pos_[h] = offset;
    return true;
  }
  bool Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) override {
    ssize_t n = ::pread(static_cast<int>(h), buf, size, static_cast<off_t>(pos_[h]));
    done = n > 0 ? static_cast<uint32_t>(n) : 0;
    pos_[h] += done;
    return n >= 0;
  }
  bool Write(OsHandle, const void*, uint32_t, uint32_t&) override { return false; }
  bool IoControl(OsHandle h, uint32_t code, const void*, uint32_t, void* out, uint32_t outSize,
                 uint32_t& returned) override {
    if (code != winval::kIoctlDiskGetDriveGeometry || outSize < kDiskGeometrySize) return false;
    off_t end = ::lseek(static_cast<int>(h), 0, SEEK_END);
    DiskGeometry g;
    g.Cylinders = end / 512;
    g.TracksPerCylinder = 1;
    g.SectorsPerTrack = 1;
    g.BytesPerSector = 512;
    g.MediaType = 11;
    EncodeDiskGeometry(g, static_cast<uint8_t*>(out));
    returned = kDiskGeometrySize;
    return true;
  }
  uint32_t LastError() override { return 0; }
  bool OsVersion(OsVersionInfo& out) override {
    out = {6, 1, 7601, winval::kPlatformWin32Nt, ""};
    return true;
  }
  uint32_t DriveTypeOf(const std::string&) override { return winval::kDriveRemovable; }
  bool VolumeInformation(const std::string&, VolumeInfo&) override { return false; }
  bool FreeSpace(const std::string&, FreeSpaceInfo&) override { return false; }
  uint32_t SetErrorMode(uint32_t) override { return 0; }
  uint32_t BufferAddress(void*) override { return 0; }

 private:
  std::map<OsHandle, uint64_t> pos_;
};

class NoPrompt : public Prompt {
 public:
  BoxAnswer Show(BoxIcon, BoxButtons, const std::string&, const std::string&) override {
    return BoxAnswer::Abort;
  }
};

// A millisecond tick as the system's tick count gives one: coarse (a few
// milliseconds) and cheap to read, so that the scans' progress checks cost
// what they cost on Windows.
class SteadyClock : public TickClock {
 public:
  uint32_t TickCount() override {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<uint32_t>(uint64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
  }
};

// A FAT32 volume of `sectors` 512-byte sectors with 4 KiB clusters, made
// by mkfs.fat; false (and why, on stderr) when it could not be made.
inline bool MakeFat32(const std::string& img, uint32_t sectors) {
  if (Run({"mkfs.fat", "-C", "-F", "32", "-s", "8", "-n", "BENCH", img,
           std::to_string(sectors / 2)}) == 0)
    return true;
  std::fprintf(stderr, "mkfs.fat failed or is missing\n");
  return false;
}

// The generator's next bytes.
inline void FillRandom(std::vector<uint8_t>& bytes, std::mt19937_64& rng) {
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const uint64_t v = rng();
    std::memcpy(bytes.data() + i, &v, 8);
  }
}

// The first n bytes into a new host file.
inline bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes, size_t n) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(bytes.data(), 1, n, out) == n;
  return std::fclose(out) == 0 && ok;
}

class Latin1 : public CodePage {
 public:
  std::u16string ToUnicode(std::string_view bytes) override {
    return std::u16string(bytes.begin(), bytes.end());
  }
  std::string FromUnicode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
  }
};

// A stem, a number and a suffix as one text ("F3.BIN"), built by appending:
// GCC 12 at -O3 reports a false overlap when a literal is put in front of a
// temporary string.
inline std::string Numbered(std::string_view stem, long long n, std::string_view suffix = {}) {
  std::string text(stem);
  text += std::to_string(n);
  text += suffix;
  return text;
}

inline double Seconds(std::chrono::steady_clock::time_point a,
                      std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace bench
