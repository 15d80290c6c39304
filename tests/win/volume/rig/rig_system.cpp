/*
 * Gives the rig its machine-side steps: it spawns child programs and returns their exit status,
 * passes stop signals on to the one child being waited for, checks and lazily removes mounts,
 * attaches loop devices through losetup, runs fusefat as a child until its mount appears, and sets
 * a Wine prefix's drive E: links. Run and the signal handler share g_child and g_stop, so a stop
 * that comes before or during a child still reaches it. LoopDevice and FatMount keep their state
 * under a mutex, so Detach can come from another thread before the owner's teardown runs.
 */
#include "tests/win/volume/rig/rig_system.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/sim/host_tools.h"

extern char** environ;

namespace qz::rig {

namespace {

// Pid of the child Run is waiting on, or -1 when there is none; atomic because the signal handler
// reads it.
std::atomic<pid_t> g_child{-1};
std::atomic<bool> g_stop{false};

// Only sets a flag and calls kill, both usable inside a signal handler.
void OnStop(int) {
  g_stop = true;
  const pid_t child = g_child.load();
  if (child > 0) ::kill(child, SIGTERM);
}

// The pointers point into `texts`, which must outlive the result and stay unresized; the trailing
// null ends the list as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGTERM (15) gives 128 + 15 = 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

const char kWineServer[] = "/usr/lib/wine/wineserver";

}  // namespace

int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return -1;
  std::vector<std::string> args = argv;
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) envs.emplace_back(*e);
  for (const std::string& e : env) {
    // The name keeps its '=': "WINEPREFIX=/p" gives "WINEPREFIX=", so "WINEPREFIXX=..." is left
    // alone. An entry without '=' gives npos + 1 = 0, an empty name that matches every inherited
    // entry.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(envs, [&](const std::string& have) { return have.rfind(name, 0) == 0; });
    envs.push_back(e);
  }
  std::vector<char*> a = Pointers(args), en = Pointers(envs);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, a.data(), en.data()) != 0) return -1;
  g_child = pid;
  // The flag is read after the pid is stored, so a signal that came between spawn and store still
  // stops the child.
  if (g_stop) ::kill(pid, SIGTERM);
  const int status = WaitFor(pid);
  g_child = -1;
  return status;
}

void InstallStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  ::sigemptyset(&sa.sa_mask);
  // With no SA_RESTART, a signal interrupts waitpid with EINTR, which WaitFor retries.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool StopAsked() { return g_stop; }

bool IsMountPoint(const std::string& dir) {
  std::error_code ec;
  // Canonical form, so a relative or symlinked `dir` compares equal to the absolute mount point
  // the kernel lists.
  const std::string want = std::filesystem::weakly_canonical(dir, ec).string();
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // Fields: id, parent, major:minor, root, mount point, ...
    std::istringstream fields(line);
    std::string id, parent, dev, root, point;
    fields >> id >> parent >> dev >> root >> point;
    if (point == want) return true;
  }
  return false;
}

void DetachMount(const std::string& dir) {
  // A plain unmount first; when it fails, for instance because the mount is busy, a lazy detach.
  if (::umount2(dir.c_str(), 0) != 0) ::umount2(dir.c_str(), MNT_DETACH);
}

bool LoopDevice::Attach(const std::string& image, std::string& error) {
  std::lock_guard lock(mutex_);
  const sim::ToolResult r = sim::RunTool({"losetup", "--find", "--show", image});
  if (!r.ok()) {
    error = "losetup --find --show " + image + ": " + Trim(r.err);
    return false;
  }
  // --show prints the chosen device path followed by a newline.
  path_ = Trim(r.out);
  attached_ = true;
  return true;
}

void LoopDevice::Detach() {
  std::lock_guard lock(mutex_);
  if (!attached_) return;
  // Cleared before losetup runs, so a second call returns at once.
  attached_ = false;
  // A device still open somewhere goes as soon as its last user lets go.
  sim::RunTool({"losetup", "--detach", path_});
}

void LoopDevice::DetachAllOf(const std::string& image) {
  if (!std::filesystem::exists(image)) return;
  const sim::ToolResult r = sim::RunTool({"losetup", "--associated", image});
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Each line of losetup --associated starts with the device and a colon; lines that do not name
    // a /dev/loop device are skipped.
    const std::string device = line.substr(0, line.find(':'));
    if (device.rfind("/dev/loop", 0) == 0) sim::RunTool({"losetup", "--detach", device});
  }
}

bool FatMount::Mount(const std::string& device, const std::string& dir, const std::string& log,
                     std::string& error) {
  std::lock_guard lock(mutex_);
  const std::string fusefat = sim::FindTool("fusefat");
  if (fusefat.empty()) {
    error = "fusefat is not installed";
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // fusefat unmounts and ends when the rig ends, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal would ever come, so the child
    // exits.
    if (::getppid() != parent) ::_exit(127);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::close(out);
    }
    ::execl(fusefat.c_str(), "fusefat", "-f", "-o", "rw+", device.c_str(), dir.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_ = pid;
  dir_ = dir;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every 10 ms for up to 10 s.
  while (!IsMountPoint(dir)) {
    int status = 0;
    // A fusefat that ends before mounting is reaped here.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid_ = -1;
      error = "fusefat ended before the volume was mounted";
      return false;
    }
    if (std::chrono::steady_clock::now() > until) {
      error = "fusefat did not mount the volume within 10 s";
      // pid_ stays set, so the destructor's Unmount later waits for fusefat and kills it if it
      // does not end.
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  mounted_ = true;
  return true;
}

void FatMount::Detach() {
  std::lock_guard lock(mutex_);
  if (!mounted_) return;
  mounted_ = false;
  DetachMount(dir_);
}

void FatMount::Unmount() {
  // Detach takes and releases the mutex itself; it is locked again only afterwards because
  // std::mutex is not recursive.
  Detach();
  std::lock_guard lock(mutex_);
  if (pid_ < 0) return;
  // fusefat ends once the mount is gone; a lazily detached one when its last
  // file is closed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

bool PointDriveE(const std::string& prefix, const std::string& mount_dir, const std::string& device,
                 std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dosdevices = fs::path(prefix) / "dosdevices";
  std::error_code ec;
  fs::create_directories(dosdevices, ec);
  // "e:" gives Wine the files, "e::" the raw device; each old link is removed first, since
  // create_symlink fails when the link already exists.
  for (const auto& [name, target] : {std::pair{"e:", mount_dir}, std::pair{"e::", device}}) {
    const fs::path link = dosdevices / name;
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    if (ec) {
      error = "cannot point " + link.string() + " at " + target + ": " + ec.message();
      return false;
    }
  }
  return true;
}

void TakeDriveE(const std::string& prefix) {
  const std::filesystem::path dosdevices = std::filesystem::path(prefix) / "dosdevices";
  std::error_code ec;
  for (const char* name : {"e:", "e::"}) std::filesystem::remove(dosdevices / name, ec);
}

void EndWine(const std::string& prefix) {
  const std::vector<std::string> env = {"WINEPREFIX=" + prefix};
  // -k kills the prefix's wineserver and its processes; -w then waits until they are gone.
  Run({kWineServer, "-k"}, env);
  Run({kWineServer, "-w"}, env);
}

}  // namespace qz::rig
