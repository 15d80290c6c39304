// A storage box behind a real FAT volume on a loop device. The simulated
// box of tests/sim/storage_box keeps the volume as the box holds it and
// answers each request with its own decoding; this side watches the request
// file on the mounted volume, reads what the control appended there from the
// volume through the loop device, hands it to the box, and writes the box's
// answer (its reply records at cluster 3, the reply entry with its size and
// the FAT) onto the loop device, where the control reads it by raw sectors.
//
// What the box read and did goes, one line each, to a log file that the
// suite reads back: "request F S HEX" (function, slave address, payload in
// hexadecimal), "unreadable N" (N bytes it could not read as a frame),
// "terminal status", "terminal purchase AMOUNT", "terminal rejected" and
// "removed".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "seams/clock.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/storage_box.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz::rig {

struct VolumeBoxSetup {
  sim::StorageBoxFaults faults;
  int terminal_model = 2;
  // At the first poll after a port message the box takes its volume away
  // instead of answering (a box pulled out while the control waits).
  bool remove_at_poll = false;
};

class VolumeBox {
 public:
  explicit VolumeBox(const VolumeBoxSetup& setup);
  ~VolumeBox();
  VolumeBox(const VolumeBox&) = delete;
  VolumeBox& operator=(const VolumeBox&) = delete;

  // The volume as the box holds it before any request: to be written to the
  // image file that the loop device serves.
  const std::vector<uint8_t>& Image() { return box_.image().bytes; }

  // Starts watching the request file in `mount_dir`, reading and writing
  // the volume through `device`. `remove` takes the volume away (called
  // once, on the box's thread). False when the watch cannot be set up.
  bool Start(const std::string& mount_dir, const std::string& device, const std::string& log_path,
             std::function<void()> remove);
  // Stops the watch (also done by the destructor).
  void Stop();

 private:
  void Watch();
  // Looks at the request file as the volume holds it; `settled` once no
  // write has come for a while (a frame it cannot read then is unreadable,
  // not one being written).
  void Examine(bool settled, bool& unsettled);
  bool ReadRequestFile(std::string& bytes);
  bool ReadSectors(uint32_t first, uint32_t count, uint8_t* out);
  bool WriteSectors(uint32_t first, uint32_t count);
  // The box's answer onto the volume: reply data, FAT, root area.
  bool WriteBack();
  void LogNew();
  void Log(const std::string& line);

  // The box's clock, by which the terminal behind it sends its replies.
  class SteadyTickClock : public TickClock {
   public:
    uint32_t TickCount() override;
  };

  VolumeBoxSetup setup_;
  SteadyTickClock clock_;
  sim::FakeDiskPlatform platform_;
  sim::FakeHostFiles files_;
  sim::SimStorageBox box_;
  sim::SimSadadTerminal terminal_;
  uint32_t request_index_;  // the request file's entry in the root area

  int device_fd_ = -1;
  int watch_fd_ = -1;
  int stop_fd_ = -1;
  int log_fd_ = -1;
  std::function<void()> remove_;
  bool removed_ = false;
  std::thread thread_;
  std::size_t logged_requests_ = 0;
  int logged_unreadable_ = 0;
  std::size_t logged_terminal_ = 0;
};

}  // namespace qz::rig
