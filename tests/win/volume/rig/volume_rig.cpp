// The box-volume suite's rig: runs the suite's Windows program under wine64
// with a storage box on a real FAT volume as drive E:, one phase per kind of
// box. For each phase it lays the box's volume out in an image file, serves
// it through a loop device, mounts that read-write with fusefat, points the
// prefix's E: at the mount (files) and the loop device (raw sectors), starts
// the box (volume_box.h), runs the program's cases of that phase, and takes
// everything down again, also when the cases fail.
//
//   qz_volume_rig --prefix DIR --work DIR --wine-run SCRIPT PROGRAM [PHASE...]
//
// Exit status: 0 when every phase passed, 1 when one failed, 77 when this
// machine cannot give the suite a loop device or FUSE (then nothing ran).
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/host_tools.h"
#include "tests/win/volume/rig/rig_system.h"
#include "tests/win/volume/rig/volume_box.h"

namespace fs = std::filesystem;
using namespace qz::rig;

namespace {

constexpr int kSkipped = 77;

struct Phase {
  const char* name;    // the cases' suite name in the program
  const char* filter;  // gtest filter of the phase's cases
  VolumeBoxSetup box;
};

VolumeBoxSetup Faults(bool no_valid_record, bool answer_failed, bool outdated, bool remove) {
  VolumeBoxSetup s;
  s.faults.no_valid_record = no_valid_record;
  s.faults.answer_failed = answer_failed;
  s.faults.outdated = outdated;
  s.remove_at_poll = remove;
  return s;
}

const std::vector<Phase>& Phases() {
  static const std::vector<Phase> phases = {
      {"BoxVolume", "WineDriveE.*:StickGeometry.*:BoxVolume.*", Faults(false, false, false, false)},
      {"NoValidRecord", "NoValidRecord.*", Faults(true, false, false, false)},
      {"FailedAnswer", "FailedAnswer.*", Faults(false, true, false, false)},
      {"OutdatedBox", "OutdatedBox.*", Faults(false, false, true, false)},
      {"RemovedVolume", "RemovedVolume.*", Faults(false, false, false, true)},
  };
  return phases;
}

struct Options {
  std::string prefix, work, wine_run, program;
  std::vector<std::string> phases;  // empty: all
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--prefix") {
      if (!value(o.prefix)) return false;
    } else if (a == "--work") {
      if (!value(o.work)) return false;
    } else if (a == "--wine-run") {
      if (!value(o.wine_run)) return false;
    } else if (o.program.empty()) {
      o.program = a;
    } else {
      o.phases.push_back(a);
    }
  }
  if (o.prefix.empty() || o.work.empty() || o.wine_run.empty() || o.program.empty()) return false;
  // Wine wants its prefix as an absolute path; the links in it name the rest.
  for (std::string* path : {&o.prefix, &o.work, &o.wine_run, &o.program})
    *path = fs::absolute(*path).lexically_normal().string();
  return true;
}

int Skip(const std::string& why) {
  std::fprintf(stderr,
               "\n*** SKIPPED: the storage box on a real volume did not run: %s.\n"
               "*** No case of this suite was tried on this machine.\n\n",
               why.c_str());
  return kSkipped;
}

// What the kernel and the machine must give; 0 when all is there.
int CheckMachine() {
  if (::geteuid() != 0) return Skip("it needs root, for its loop device and its mount");
  if (::access("/dev/fuse", R_OK | W_OK) != 0)
    return Skip("this machine has no usable /dev/fuse (the kernel gives no FUSE here)");
  if (::access("/dev/loop-control", R_OK | W_OK) != 0)
    return Skip(
        "this machine has no usable /dev/loop-control (the kernel gives no loop devices "
        "here)");
  const std::string missing = qz::sim::MissingTool({"losetup", "fusefat", "fusermount"});
  if (!missing.empty()) {
    if (qz::sim::ToolsRequired()) {
      std::fprintf(stderr,
                   "FAILED: host tool '%s' is not installed, and QZ_REQUIRE_TOOLS asks for every "
                   "tool (run scripts/setup)\n",
                   missing.c_str());
      return 1;
    }
    return Skip("host tool '" + missing + "' is not installed (scripts/setup installs it)");
  }
  const qz::sim::ToolResult free_loop = qz::sim::RunTool({"losetup", "--find"});
  if (!free_loop.ok())
    return Skip("the kernel gives no free loop device here (losetup --find: " + free_loop.err +
                ")");
  return 0;
}

bool WriteImage(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// One phase: its volume, box and cases. True when the cases passed.
bool RunPhase(const Options& o, const Phase& phase) {
  std::printf("== phase %s\n", phase.name);
  std::fflush(stdout);
  const fs::path dir = fs::path(o.work) / phase.name;
  const std::string image = (dir / "volume.img").string();
  const std::string mount_dir = (dir / "mnt").string();
  const std::string log = (dir / "box.log").string();
  std::error_code ec;
  fs::create_directories(mount_dir, ec);

  VolumeBox box(phase.box);
  if (!WriteImage(image, box.Image())) {
    std::fprintf(stderr, "phase %s: cannot write %s\n", phase.name, image.c_str());
    return false;
  }
  std::string error;
  LoopDevice loop;
  FatMount mount;
  const std::string fusefat_log = (dir / "fusefat.log").string();
  if (!loop.Attach(image, error) || !mount.Mount(loop.path(), mount_dir, fusefat_log, error) ||
      !PointDriveE(o.prefix, mount_dir, loop.path(), error)) {
    std::fprintf(stderr, "phase %s: %s\n", phase.name, error.c_str());
    return false;
  }
  // Taken down in this order: the box, Wine, drive E: of the prefix, the
  // mount, the loop device. Once the loop device lets go of the image, its
  // number may serve another one (a later phase's, or another rig's on this
  // machine): no link of the prefix is left to reach it.
  struct WineEnd {
    const std::string& prefix;
    ~WineEnd() {
      EndWine(prefix);
      TakeDriveE(prefix);
    }
  } wine_end{o.prefix};
  struct BoxStop {
    VolumeBox& box;
    ~BoxStop() { box.Stop(); }
  } box_stop{box};
  // A box pulled out: its drive goes from Wine's view first, then the mount
  // and the loop device.
  if (!box.Start(mount_dir, loop.path(), log, [&] {
        TakeDriveE(o.prefix);
        mount.Detach();
        loop.Detach();
      })) {
    std::fprintf(stderr, "phase %s: the box cannot watch %s\n", phase.name, mount_dir.c_str());
    return false;
  }
  // Wine's mount manager reads the drives when its server starts.
  EndWine(o.prefix);
  const int status = Run({o.wine_run, o.program, std::string("--gtest_filter=") + phase.filter},
                         {"WINEPREFIX=" + o.prefix, "QZ_BOX_LOG=" + log});
  if (status != 0)
    std::fprintf(stderr, "phase %s: the cases ended with status %d\n", phase.name, status);
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s --prefix DIR --work DIR --wine-run SCRIPT PROGRAM [PHASE...]\n",
                 argv[0]);
    return 2;
  }
  if (const int machine = CheckMachine(); machine != 0) return machine;
  InstallStopHandlers();

  // What a run that was killed may have left.
  TakeDriveE(o.prefix);
  for (const Phase& p : Phases()) {
    const fs::path dir = fs::path(o.work) / p.name;
    if (IsMountPoint((dir / "mnt").string())) DetachMount((dir / "mnt").string());
    LoopDevice::DetachAllOf((dir / "volume.img").string());
  }

  // Drive E: is a floppy drive to Wine: a removable volume whose label and
  // file system Wine reads from the device.
  if (Run({o.wine_run, "reg", "add", "HKLM\\Software\\Wine\\Drives", "/v", "e:", "/d", "floppy",
           "/f"},
          {"WINEPREFIX=" + o.prefix}) != 0) {
    std::fprintf(stderr, "FAILED: cannot make drive E: a floppy drive in %s\n", o.prefix.c_str());
    return 1;
  }

  bool passed = true;
  for (const Phase& p : Phases()) {
    if (StopAsked()) break;
    if (!o.phases.empty() && std::find(o.phases.begin(), o.phases.end(), p.name) == o.phases.end())
      continue;
    if (!RunPhase(o, p)) passed = false;
  }
  EndWine(o.prefix);
  if (StopAsked()) return 1;
  return passed ? 0 : 1;
}
