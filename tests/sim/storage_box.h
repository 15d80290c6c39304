// A simulated storage bridge box: a small removable FAT volume with the box's
// label behind the fake disk platform (a lettered volume, "E:"), and its
// request file behind the fake host files.
//
// The volume's root holds the label entry, the box's own information file
// and, at the place the control reads (sector 3, entry 2), the reply entry
// "QZTALLIX.TXT" whose data starts at cluster 3. Each file frame appended to
// the request file is decoded with the box's own code as it arrives; the box
// answers by writing reply records into the volume image and the reply
// entry's size. StorageBoxFaults breaks things on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seams/clock.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct StorageBoxFaults {
  bool no_valid_record = false;    // every reply record fails its check
  bool answer_failed = false;      // every answer is "QZFAILED"
  bool outdated = false;           // the reply entry is named "QZREPORT.TXT"
  bool huge_size = false;          // the reply entry claims 0xFFFFFFFF bytes
  bool unchanged_reply = false;    // requests are read but the reply is left as it is
  bool vanish_on_request = false;  // the volume goes away as soon as a request comes
  bool bogus_chain = false;        // the FAT chain of the reply leads elsewhere
};

// A file frame as the box read it.
struct StorageRequest {
  uint8_t slave = 0;
  uint8_t seed = 0;
  uint8_t function = 0;
  std::string payload;
  bool check_ok = false;
};

// One reply record the box writes.
struct StorageReplyRecord {
  uint8_t function = 0;
  std::string data;
  bool valid = true;  // false: written with a wrong check byte
};

class SimStorageBox {
 public:
  // `clock`: the box's, by which the terminal behind it sends its replies.
  SimStorageBox(FakeDiskPlatform& platform, FakeHostFiles& files, TickClock& clock, char letter,
                std::string label = "QZRT_x_USB ", uint32_t clusters = 300);

  // The volume and its request file appear or go away.
  void Plug();
  void Unplug();
  bool Plugged() const { return plugged_; }

  // Answers of the box.
  std::string information = "QZ STORAGE 1.0";
  std::string serial_number = "00A1B2C3D4E5";
  std::string command_word = "QZVSET";
  std::string volume_text = "OK VOLUME 1";
  // The terminal behind the box: its replies to a port message (the data of
  // function 1, header included). A poll hands out the oldest reply the
  // terminal has sent by then that no poll took yet; none: the poll gets
  // "QZFAILED".
  std::function<TerminalReplies(const std::string& port_message)> terminal;
  // Puts `t` behind the box: it gets the data of every port message that
  // reads as one.
  void Connect(SimTerminal& t);
  // How long the terminal takes over each answer, beyond its replies' own times.
  uint32_t answer_delay_ms = 0;
  uint8_t reply_seed = 0x5B;
  // Records the box adds before its answer in every reply.
  std::vector<StorageReplyRecord> extra_records;

  StorageBoxFaults faults;

  // Writes a reply of its own choosing (as if answering).
  void WriteReply(uint8_t slave, const std::vector<StorageReplyRecord>& records);
  // Writes the volume again (after a fault switch changed).
  void Refresh() { Flush(); }
  // Writes raw bytes as the reply file.
  void WriteReplyBytes(const std::string& bytes);

  std::vector<StorageRequest> requests;
  int bad_frames = 0;
  std::vector<std::string> port_messages;

  char letter() const { return letter_; }
  std::string DevicePath() const { return std::string("\\\\.\\") + letter_ + ":"; }
  std::string Root() const { return std::string(1, letter_) + ":\\"; }
  std::string RequestPath() const { return Root() + "QZTALLIX.TXT"; }
  FatImage& image() { return image_; }
  // The bytes of the reply file as the volume holds them.
  std::string ReplyBytes() const { return reply_; }

  // The box's codings (its own, apart from the control's codec).
  static std::optional<StorageRequest> DecodeRequest(std::string_view bytes);
  static std::string EncodeRecord(uint8_t slave, uint8_t seed, const StorageReplyRecord& r);

 private:
  void OnRequest(const std::string& content);
  void Answer(const StorageRequest& request);
  void Flush();

  FakeDiskPlatform& platform_;
  FakeHostFiles& files_;
  char letter_;
  std::string label_;
  FatImage image_;
  TickClock& clock_;
  bool plugged_ = false;
  // The terminal's replies not yet handed out.
  RepliesInFlight pending_;
  std::string reply_;
};

}  // namespace qz::sim
