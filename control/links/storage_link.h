// The storage-volume bridge link. A storage box shows itself as a small
// removable FAT volume labelled "QZRT_x_USB " or "QZ_TAL_LIX1". The control
// talks to it through one file in the volume's root, "QZTALLIX.TXT": it
// empties the file and appends one file frame through the ordinary file
// system (the host-files seam), and reads the box's reply back by raw sector
// reads through the FAT reader, never through the file system. Every reply
// read detects the devices and mounts the volume afresh.
//
// The link state is process-wide (one VolumeLinkState in the process's state
// object); a StorageLink is one control instance's view of it, holding
// references to everything it works with. Everything here runs on the UI
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/event_loop.h"
#include "control/links/frame_codec.h"
#include "control/links/hid_link.h"
#include "control/host_files.h"
#include "control/random_source.h"
#include "control/links/selection_state.h"
#include "seams/codepage.h"
#include "disk/disksystem.h"

namespace qz {

class TDevice;
class TDeviceList;
class TDriveList;
class TFATdrive;

// The request and reply file's name in the box's root.
inline constexpr char kRequestFileName[] = "QZTALLIX.TXT";
// The name an outdated box gives its reply entry instead.
inline constexpr char kOutdatedBoxFileName[] = "QZREPORT.TXT";
// What an outdated box leaves as the last result text of the Arian terminal.
inline constexpr char16_t kOutdatedBoxText[] =
    u"TAL_LIX device is very old please replace the device with new device.";

// The two volume labels of a storage box (11 characters, blanks kept).
inline constexpr std::string_view kStorageBoxLabel1 = "QZRT_x_USB ";
inline constexpr std::string_view kStorageBoxLabel2 = "QZ_TAL_LIX1";
// Exactly one of the two labels, case and trailing blanks included.
bool IsStorageBoxLabel(std::string_view label);

// The start of the device search and of every reply read: both sector units
// are renewed, the drive and device lists cleared and the devices detected
// again.
void RedetectDevices(DiskSystem& disk, TDeviceList& devices, TDriveList& drives);
// Then the storage boxes among them: each removable lettered device (Attr 1)
// has its drives detected (their boot-sector boxes suppressed when quiet),
// and visit gets the device with its own drive number `which` (from 0, in the
// order its detection appends them) when that drive is a storage box's FAT
// volume.
void ForEachStorageBox(TDeviceList& devices, TDriveList& drives, bool quiet, int which,
                       const std::function<void(TDevice&, TFATdrive&)>& visit);

// Fixed places on a box's volume: the reply entry is the first live entry of
// the root area's walk from sector 3, entry 2; the reply's data starts at
// cluster 3 and its clusters are taken as consecutive.
inline constexpr uint32_t kReplyEntrySector = 3;
inline constexpr uint32_t kReplyEntryIndex = 2;
inline constexpr uint32_t kReplyDataCluster = 3;
inline constexpr uint8_t kReplyFatNumber = 0;
// A reply is never read beyond this many bytes, whatever its entry claims.
inline constexpr uint32_t kMaxReplyBytes = 1024 * 1024;

// Request-file counters, one per storage entry index 0 to 128.
inline constexpr std::size_t kBytesWrittenCounters = 129;
// No frame is appended once this many bytes went in since the last emptying.
inline constexpr int32_t kRequestFileLimit = 505;
// At most this many characters of data go into one feature report.
inline constexpr std::size_t kFeatureCommandMax = 64;

struct VolumeLinkState {
  // The request and reply file's name (never changed).
  std::string RequestFileName = kRequestFileName;
  // The raw bytes last read from the reply file.
  std::string ReplyFileText;
  // The data of the last valid reply record of the last receive.
  std::u16string LastReplyText;
  // Bytes appended to the request file since it was last emptied, indexed
  // by the selected storage entry (0 to 128).
  std::vector<int32_t> BytesWritten = std::vector<int32_t>(kBytesWrittenCounters, 0);
  // Milliseconds of one poll delay.
  int32_t PollDelay = 300;
  // Reply-file reads per receive.
  int16_t ReplyAttempts = 1;
  // 1-based drive position where the reply read starts pairing devices with
  // their drives.
  int16_t ReadDriveNumber = 1;
  // The reply records of the last parse, 1 to 88.
  ReplyRecordTable Records;

  // Makes sure the 129 counters exist, keeping the values held.
  void EnsureCounters() {
    if (BytesWritten.size() < kBytesWrittenCounters) BytesWritten.resize(kBytesWrittenCounters, 0);
  }
};

// What a StorageLink works with.
struct StorageLinkDeps {
  VolumeLinkState& state;
  SelectionState& selection;
  HidLink& hid;  // the feature-report form of SendCommand
  DiskSystem& disk;
  // The process-wide lists, which each control initialisation makes anew;
  // while one is missing, nothing is detected.
  std::shared_ptr<TDeviceList>& devices;
  std::shared_ptr<TDriveList>& drives;
  HostFiles& files;
  CodePage& codepage;    // the system's ANSI code page
  RandomSource& random;  // file-frame seeds
  EventLoop& loop;
  std::u16string& arian_last_text;  // the Arian terminal's last result text
};

class StorageLink {
 public:
  explicit StorageLink(const StorageLinkDeps& deps) : d_(deps) {}

  VolumeLinkState& State() { return d_.state; }

  // Empties the request file when it exists and resets the selected entry's
  // byte count. A file that cannot be emptied keeps its count.
  void ResetRequestFile();

  // Sends one command: as a raw feature report while the feature link is
  // armed (the function number is not used then; at most 64 characters, the
  // low byte of each), otherwise as a file frame appended to the selected
  // box's emptied request file. 1 when the command went out, 0 otherwise;
  // also 0 when the box has no request file (nothing was delivered).
  int16_t SendCommand(uint8_t function, std::u16string_view data);
  // The same with the data already 8-bit (taken as it stands).
  int16_t SendCommandBytes(uint8_t function, std::string_view data);

  // Detects the devices afresh, mounts the selected box's volume quietly and
  // reads its reply file into ReplyFileText. first_drive is ReadDriveNumber
  // - 1: which of a device's own drives to take. True when a reply was read.
  bool ReadReplyFile(int first_drive);

  // Reads `size` bytes (at most kMaxReplyBytes, and no further than the end
  // of the volume) from `cluster` of a mounted drive into ReplyFileText.
  // Always true; a read that fails midway keeps the bytes read before.
  bool ReadVolumeFile(TFATdrive& drive, uint32_t size, uint32_t cluster, uint8_t fat_no);

  // Reads and parses the reply, ReplyAttempts times at most (a poll delay
  // after each read without a valid record), and sets LastReplyText to the
  // data of the last valid record. True when one was kept.
  bool ReceiveReply();

  // Waits one poll delay on the event loop, dispatching what arrives.
  void WaitPollDelay();

  // One poll cycle: poll command, delay, receive, delay. The reply text
  // (ANSI code page) when a valid record came, else empty.
  std::string PollVolumeReply(uint8_t poll_byte);

 private:
  int32_t* SelectedCounter();
  int16_t SendFeatureCommand(std::string_view data);

  StorageLinkDeps d_;
};

}  // namespace qz
