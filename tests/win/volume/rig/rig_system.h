// The machine side of the box-volume rig: child programs, the loop device
// and the FUSE mount of the box's volume, and the Wine prefix's drive E:.
// Each resource goes away with its owner, also when a phase fails.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace qz::rig {

// Runs a program with the rig's own output and the extra environment
// entries ("NAME=value"); answers its exit status (128 + signal when a
// signal ended it, -1 when it could not run). A SIGTERM or SIGINT to the rig
// is passed on to it.
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// Installs the handlers that pass SIGTERM and SIGINT on to the running
// child; StopAsked() tells afterwards that one came.
void InstallStopHandlers();
bool StopAsked();

// Is `dir` a mount point now?
bool IsMountPoint(const std::string& dir);
// Takes the mount at `dir` away at once (a lazy unmount).
void DetachMount(const std::string& dir);

// A loop device serving an image file (losetup).
class LoopDevice {
 public:
  LoopDevice() = default;
  ~LoopDevice() { Detach(); }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // False with the reason in `error`.
  bool Attach(const std::string& image, std::string& error);
  // Idempotent; safe from another thread.
  void Detach();
  const std::string& path() const { return path_; }

  // Detaches every loop device that still serves `image` (from a run that
  // was killed).
  static void DetachAllOf(const std::string& image);

 private:
  std::mutex mutex_;
  std::string path_;
  bool attached_ = false;
};

// A FAT volume mounted read-write with fusefat, which runs in the
// foreground as a child of the rig and ends with it.
class FatMount {
 public:
  FatMount() = default;
  ~FatMount() { Unmount(); }
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  // fusefat's own output goes to `log`.
  bool Mount(const std::string& device, const std::string& dir, const std::string& log,
             std::string& error);
  // Takes the mount away at once, even while files are open on it (they
  // keep working until closed); idempotent; safe from another thread.
  void Detach();
  // Detach, then wait for fusefat to end.
  void Unmount();

 private:
  std::mutex mutex_;
  std::string dir_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

// Points drive E: of the prefix at the mount (its files) and at the loop
// device (its raw sectors).
bool PointDriveE(const std::string& prefix, const std::string& mount_dir, const std::string& device,
                 std::string& error);
// Takes drive E: out of the prefix, as Windows does when a stick is pulled
// out: from then on nothing in the prefix reaches the mount or the loop
// device, also once the loop device's number serves another image (of a
// later phase, or of another rig on the machine). Idempotent.
void TakeDriveE(const std::string& prefix);

// Ends the prefix's wineserver and every Wine process of the prefix, and
// waits for them.
void EndWine(const std::string& prefix);

}  // namespace qz::rig
