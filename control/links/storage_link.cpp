#include "control/links/storage_link.h"

#include <algorithm>
#include <array>
#include <optional>

#include "disk/devices.h"
#include "disk/drivelist.h"
#include "disk/fat.h"

namespace qz {

bool IsStorageBoxLabel(std::string_view label) {
  return label == kStorageBoxLabel1 || label == kStorageBoxLabel2;
}

void RedetectDevices(DiskSystem& disk, TDeviceList& devices, TDriveList& drives) {
  disk.pdisk.InitPDiskIO();
  disk.ldisk.InitLDiskIO();
  // Drives point into the devices: they go first.
  drives.clear();
  devices.clear();
  devices.DetectDevices2();
}

void ForEachStorageBox(TDeviceList& devices, TDriveList& drives, bool quiet, int which,
                       const std::function<void(TDevice&, TFATdrive&)>& visit) {
  // The index is checked against the list right before each GetDevice, so
  // it never lies outside the list, whatever a mount's box let in before.
  for (int i = 0; i < devices.count(); ++i) {
    TDevice* device = devices.GetDevice(i);
    if (device == nullptr || device->Attr != 1) continue;
    const int before = drives.count();
    if (!drives.DetectDrives(device, quiet)) continue;
    const int index = before + which;
    if (which < 0 || index >= drives.count()) continue;
    auto* drive = dynamic_cast<TFATdrive*>(drives.GetDrive(index));
    if (drive == nullptr || !IsStorageBoxLabel(drive->name)) continue;
    visit(*device, *drive);
  }
}

int32_t* StorageLink::SelectedCounter() {
  const int32_t index = d_.selection.SelectedIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= d_.state.BytesWritten.size()) return nullptr;
  return &d_.state.BytesWritten[static_cast<std::size_t>(index)];
}

void StorageLink::ResetRequestFile() {
  const std::string& path = d_.selection.RequestFilePath;
  if (!path.empty() && d_.files.FileExists(path) && !d_.files.Truncate(path)) return;
  if (int32_t* counter = SelectedCounter()) *counter = 0;
}

int16_t StorageLink::SendFeatureCommand(std::string_view data) {
  std::array<uint8_t, kHidReportSize> report{};
  const std::size_t n = std::min(data.size(), kFeatureCommandMax);
  for (std::size_t i = 0; i < n; ++i) report[i + 1] = static_cast<uint8_t>(data[i]);
  HidHandle* handle = d_.hid.FeatureHandle();
  const bool sent = handle != nullptr && handle->SetFeature(report);
  d_.loop.Sleep(kFeatureReadPauseMs);
  if (!sent) return 0;
  d_.hid.ReadFeatureReport();
  return 1;
}

int16_t StorageLink::SendCommand(uint8_t function, std::u16string_view data) {
  if (d_.selection.FeatureMode) {
    // Only the low byte of each character travels.
    std::string low;
    low.reserve(std::min(data.size(), kFeatureCommandMax));
    for (std::size_t i = 0; i < data.size() && i < kFeatureCommandMax; ++i)
      low += static_cast<char>(data[i] & 0xFF);
    return SendFeatureCommand(low);
  }
  return SendCommandBytes(function, d_.codepage.FromUnicode(data));
}

int16_t StorageLink::SendCommandBytes(uint8_t function, std::string_view data) {
  if (d_.selection.FeatureMode) return SendFeatureCommand(data);

  ResetRequestFile();
  if (d_.selection.SelectedDeviceName.empty()) return 0;
  int32_t* counter = SelectedCounter();
  if (counter == nullptr || *counter >= kRequestFileLimit) return 0;

  const uint8_t slave = static_cast<uint8_t>(d_.selection.SelectedIndex & 0xFF);
  std::optional<std::string> frame = BuildFileFrame(slave, function, data, d_.random);
  if (!frame) return 0;
  *counter += static_cast<int32_t>(frame->size());

  // A box without its request file gets nothing: the reply on its volume is
  // an old one, so the command counts as not sent.
  const std::string& path = d_.selection.RequestFilePath;
  if (path.empty() || !d_.files.FileExists(path)) return 0;
  if (!d_.files.Append(path, *frame)) return 0;
  return 1;
}

bool StorageLink::ReadVolumeFile(TFATdrive& drive, uint32_t size, uint32_t cluster,
                                 uint8_t fat_no) {
  uint32_t wanted = std::min(size, kMaxReplyBytes);
  // The FAT reader keeps the file inside the data area the boot sector
  // claims; the device itself may end sooner.
  if (drive.LayoutValid() && drive.dev != nullptr && drive.ValidCluster(cluster)) {
    const uint64_t first = uint64_t{drive.Cluster2Sec(cluster)} + drive.PartOfs;
    const uint64_t total = drive.dev->TotalSec;
    const uint64_t room = first < total ? (total - first) * drive.BytesPerSector() : 0;
    wanted = static_cast<uint32_t>(std::min<uint64_t>(wanted, room));
  }
  TFATStream stream(&drive, cluster, wanted, fat_no);
  std::string text;
  const int64_t length = stream.size() - stream.position();
  if (length > 0) stream.ReadToString(text, length);
  d_.state.ReplyFileText = std::move(text);
  return true;
}

bool StorageLink::ReadReplyFile(int first_drive) {
  // While a device search runs (a poll from inside its message pump), the
  // lists are the search's: clearing them would pull them from under it.
  if (!d_.selection.SearchIdle || !d_.devices || !d_.drives) return false;
  const std::string& selected = d_.selection.SelectedDrive;
  bool result = false;
  RedetectDevices(d_.disk, *d_.devices, *d_.drives);
  // The mounts are quiet, so a poll never shows boot-sector boxes.
  ForEachStorageBox(
      *d_.devices, *d_.drives, true, first_drive, [&](TDevice& device, TFATdrive& drive) {
        if (selected.empty() || device.name.find(selected) == std::string::npos) return;
        uint32_t cluster = 0;
        uint32_t sector = kReplyEntrySector;
        uint32_t recno = kReplyEntryIndex;
        TDirEntry entry;
        std::string name;
        if (!drive.FindNextEntry(cluster, sector, recno, entry, name, false)) return;
        if (name == kOutdatedBoxFileName) d_.arian_last_text = kOutdatedBoxText;
        if (name == d_.state.RequestFileName) {
          ReadVolumeFile(drive, entry.DIR_FileSize, kReplyDataCluster, kReplyFatNumber);
          result = true;
        }
      });
  return result;
}

bool StorageLink::ReceiveReply() {
  VolumeLinkState& s = d_.state;
  s.LastReplyText.clear();
  s.ReplyFileText.clear();
  int count = 0;
  for (int attempt = 0; attempt < s.ReplyAttempts; ++attempt) {
    ReadReplyFile(s.ReadDriveNumber - 1);
    count = s.Records.ParseReplyRecords(s.ReplyFileText);
    if (count > 0) break;
    WaitPollDelay();
  }
  for (int n = 1; n <= count; ++n) {
    uint16_t slave = 0;
    uint16_t function = 0;
    std::string data;
    if (s.Records.GetReplyRecord(n, slave, function, data))
      s.LastReplyText = d_.codepage.ToUnicode(data);
  }
  return count > 0;
}

void StorageLink::WaitPollDelay() {
  const uint32_t delay = d_.state.PollDelay > 0 ? static_cast<uint32_t>(d_.state.PollDelay) : 0;
  // One wait that wakes for each message and goes on for what is left.
  d_.loop.WaitUntil([] { return false; }, delay, delay > 0 ? delay : 1);
}

std::string StorageLink::PollVolumeReply(uint8_t poll_byte) {
  SendCommandBytes(kFunPoll, std::string(1, static_cast<char>(poll_byte)));
  WaitPollDelay();
  const bool ok = ReceiveReply();
  WaitPollDelay();
  if (!ok) return {};
  return d_.codepage.FromUnicode(d_.state.LastReplyText);
}

}  // namespace qz
