#include "tests/win/volume/rig/volume_box.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "control/links/bridge_protocol.h"
#include "disk/bytes.h"
#include "tests/sim/fat_image.h"

namespace qz::rig {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kReplyCluster = 3;
constexpr uint32_t kReplyEntry = 2;
// The outdated box keeps its request file after the marker entry.
constexpr uint32_t kOutdatedRequestEntry = 3;
constexpr uint8_t kAttrArchive = 0x20;
// A request file larger than this is nothing the control writes.
constexpr uint32_t kMostRequestBytes = 64 * 1024;
// Quiet time after the last write before a frame that cannot be read counts
// as unreadable rather than half written.
constexpr int kSettleMs = 50;

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    out += digits[static_cast<uint8_t>(c) >> 4];
    out += digits[static_cast<uint8_t>(c) & 0xF];
  }
  return out;
}

}  // namespace

uint32_t VolumeBox::SteadyTickClock::TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

VolumeBox::VolumeBox(const VolumeBoxSetup& setup)
    : setup_(setup),
      box_(platform_, files_, clock_, 'E'),
      terminal_(setup.terminal_model),
      request_index_(setup.faults.outdated ? kOutdatedRequestEntry : kReplyEntry) {
  box_.faults = setup_.faults;
  if (setup_.faults.outdated) {
    // The marker entry stands where the control looks for its reply; the
    // request file comes after it, empty.
    box_.image().PutRecord(box_.image().RootDirSec(), kOutdatedRequestEntry,
                           sim::ShortEntry("QZTALLIXTXT", kAttrArchive, 0, 0));
  }
  box_.Refresh();
  box_.Connect(terminal_);
}

VolumeBox::~VolumeBox() {
  Stop();
  for (int fd : {device_fd_, watch_fd_, stop_fd_, log_fd_})
    if (fd >= 0) ::close(fd);
}

bool VolumeBox::Start(const std::string& mount_dir, const std::string& device,
                      const std::string& log_path, std::function<void()> remove) {
  remove_ = std::move(remove);
  device_fd_ = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  watch_fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
  log_fd_ = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (device_fd_ < 0 || watch_fd_ < 0 || stop_fd_ < 0 || log_fd_ < 0) return false;
  // Each write the control makes to the request file, and its closing.
  if (::inotify_add_watch(watch_fd_, mount_dir.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0)
    return false;
  thread_ = std::thread([this] { Watch(); });
  return true;
}

void VolumeBox::Stop() {
  if (!thread_.joinable()) return;
  const uint64_t one = 1;
  if (::write(stop_fd_, &one, sizeof one) != sizeof one) {
    // The thread cannot be told; it ends with the process.
    thread_.detach();
    return;
  }
  thread_.join();
  // The loop device may go once the box lets go of it.
  if (device_fd_ >= 0) ::close(device_fd_);
  device_fd_ = -1;
}

void VolumeBox::Watch() {
  bool unsettled = false;
  while (!removed_) {
    pollfd fds[2] = {{watch_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    const int n = ::poll(fds, 2, unsettled ? kSettleMs : -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (n == 0) {
      Examine(true, unsettled);
      continue;
    }
    // The events only say that something was written; the volume says what.
    char events[4096];
    while (::read(watch_fd_, events, sizeof events) > 0) {
    }
    Examine(false, unsettled);
  }
}

void VolumeBox::Examine(bool settled, bool& unsettled) {
  unsettled = false;
  std::string bytes;
  if (!ReadRequestFile(bytes)) {
    unsettled = !settled;
    if (settled) Log("unreadable");
    return;
  }
  // An emptied file, or the box's own reply standing in it.
  if (bytes.empty() || bytes == box_.ReplyBytes()) return;
  const std::optional<sim::StorageRequest> frame = sim::SimStorageBox::DecodeRequest(bytes);
  if ((!frame || !frame->check_ok) && !settled) {
    unsettled = true;  // perhaps half written: look again once writes stop
    return;
  }
  if (frame && frame->check_ok && frame->function == kFunPoll && setup_.remove_at_poll &&
      !box_.port_messages.empty()) {
    LogNew();
    Log("removed");
    removed_ = true;
    ::close(device_fd_);
    device_fd_ = -1;
    if (remove_) remove_();
    return;
  }
  // The box reads the file as the control left it.
  files_.Truncate(box_.RequestPath());
  files_.Append(box_.RequestPath(), bytes);
  LogNew();
  if (!WriteBack()) Log("write-failed");
}

bool VolumeBox::ReadSectors(uint32_t first, uint32_t count, uint8_t* out) {
  const std::size_t size = std::size_t{count} * kSector;
  return ::pread(device_fd_, out, size, static_cast<off_t>(first) * kSector) ==
         static_cast<ssize_t>(size);
}

bool VolumeBox::WriteSectors(uint32_t first, uint32_t count) {
  const sim::FatImage& image = box_.image();
  const std::size_t offset = std::size_t{first} * kSector;
  const std::size_t size = std::size_t{count} * kSector;
  if (offset + size > image.bytes.size()) return false;
  return ::pwrite(device_fd_, image.bytes.data() + offset, size, static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(size);
}

bool VolumeBox::ReadRequestFile(std::string& bytes) {
  const sim::FatImage& image = box_.image();
  const sim::FatLayout& l = image.layout;
  std::vector<uint8_t> root(kSector);
  if (!ReadSectors(image.RootDirSec(), 1, root.data())) return false;
  const uint8_t* entry = root.data() + request_index_ * 32;
  const uint32_t first = GetLE16(entry + 26);
  const uint32_t size = GetLE32(entry + 28);
  bytes.clear();
  if (size == 0) return true;
  if (size > kMostRequestBytes) return false;
  // The file's clusters as the FAT chains them (FAT12, read as the volume
  // holds it now).
  std::vector<uint8_t> fat(std::size_t{l.fatSz} * kSector);
  if (!ReadSectors(image.FirstFATSec(), l.fatSz, fat.data())) return false;
  const uint32_t cluster_bytes = uint32_t{l.secPerClus} * kSector;
  const uint32_t clusters = (l.totSec - image.FirstDataSec()) / l.secPerClus;
  std::vector<uint8_t> data(cluster_bytes);
  uint32_t cluster = first;
  while (bytes.size() < size) {
    if (cluster < 2 || cluster >= clusters + 2) return false;
    if (!ReadSectors(image.ClusterSec(cluster), l.secPerClus, data.data())) return false;
    const std::size_t take = std::min<std::size_t>(cluster_bytes, size - bytes.size());
    bytes.append(reinterpret_cast<const char*>(data.data()), take);
    const std::size_t at = cluster + cluster / 2;
    if (at + 1 >= fat.size()) return false;
    const uint16_t pair = GetLE16(fat.data() + at);
    cluster = (cluster & 1) ? pair >> 4 : pair & 0xFFF;
  }
  return true;
}

bool VolumeBox::WriteBack() {
  const sim::FatImage& image = box_.image();
  const sim::FatLayout& l = image.layout;
  const uint32_t cluster_bytes = uint32_t{l.secPerClus} * kSector;
  const std::size_t reply = box_.ReplyBytes().size();
  const uint32_t used =
      std::max<uint32_t>(1, static_cast<uint32_t>((reply + cluster_bytes - 1) / cluster_bytes));
  // The reply's data, then the FATs, then the entry that gives its size: a
  // read in between finds the old entry or the whole new reply.
  return WriteSectors(image.ClusterSec(kReplyCluster), used * l.secPerClus) &&
         WriteSectors(image.FirstFATSec(), l.numFATs * l.fatSz) &&
         WriteSectors(image.RootDirSec(), 1);
}

void VolumeBox::LogNew() {
  for (; logged_requests_ < box_.requests.size(); ++logged_requests_) {
    const sim::StorageRequest& r = box_.requests[logged_requests_];
    Log("request " + std::to_string(r.function) + " " + std::to_string(r.slave) + " " +
        Hex(r.payload));
  }
  for (; logged_unreadable_ < box_.bad_frames; ++logged_unreadable_) Log("unreadable");
  const auto& seen = terminal_.seen();
  for (; logged_terminal_ < seen.size(); ++logged_terminal_) {
    const sim::SadadSeenRequest& s = seen[logged_terminal_];
    switch (s.kind) {
      case sim::SadadSeenRequest::Kind::Status:
        Log("terminal status");
        break;
      case sim::SadadSeenRequest::Kind::Type1Purchase:
      case sim::SadadSeenRequest::Kind::Type2Purchase:
        Log("terminal purchase " + s.amount);
        break;
      case sim::SadadSeenRequest::Kind::Rejected:
        Log("terminal rejected");
        break;
    }
  }
}

void VolumeBox::Log(const std::string& line) {
  const std::string text = line + "\n";
  // One write a line: the suite never reads half a line.
  if (::write(log_fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
}

}  // namespace qz::rig
