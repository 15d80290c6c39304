// The storage link over an arbitrary box volume at E:: the device search
// that lists it, the reply read at the fixed place with its clipping, the
// record parse and a poll cycle. Whatever the volume holds, nothing may
// crash, hang or read more than the reply limit.
//
// Input: one flag byte, then the image. Flags: bit 0 writes the box's label
// into the FAT32 label place instead of the FAT12/16 one, bits 1 to 3 give
// the device zero sectors past the image (n x 256 KiB).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/discovery/discovery.h"
#include "control/hid.h"
#include "control/links/hid_link.h"
#include "control/links/selection_state.h"
#include "control/links/storage_link.h"
#include "disk/devices.h"
#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "fuzz/fuzz_disk.h"

namespace {

using namespace qz;

class BoxPlatform : public fuzz::MemPlatform {
 public:
  bool VolumeInformation(const std::string& root, VolumeInfo& out) override {
    if (root != "E:\\") return false;
    out = VolumeInfo{"QZRT_x_USB", "FAT", 1};
    return true;
  }
};

class IdleTimer : public Timer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override { interval_ = ms; }
  uint32_t Interval() const override { return interval_; }

 private:
  bool enabled_ = false;
  uint32_t interval_ = 0;
};

// Nothing ever arrives: a wait takes its whole time at once.
class IdleLoop : public EventLoop {
 public:
  uint32_t TickCount() override { return now_; }
  bool WaitAndDispatch(uint32_t timeout_ms) override {
    now_ += timeout_ms;
    return false;
  }
  void Sleep(uint32_t ms) override { now_ += ms; }
  void Post(Task) override {}
  std::unique_ptr<Timer> CreateTimer(Task) override { return std::make_unique<IdleTimer>(); }

 private:
  uint32_t now_ = 1000;
};

class NoFiles : public HostFiles {
 public:
  bool FileExists(const std::string&) override { return false; }
  bool Truncate(const std::string&) override { return false; }
  bool Append(const std::string&, std::string_view) override { return false; }
};

class ZeroRandom : public RandomSource {
 public:
  uint32_t Below(uint32_t) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + 512 || size > (4u << 20)) return 0;
  const uint8_t flags = data[0];
  std::vector<uint8_t> image(data + 1, data + size);
  // The label a box carries, where this volume's kind keeps it.
  std::memcpy(image.data() + ((flags & 1) ? 71 : 43), "QZRT_x_USB ", 11);

  BoxPlatform platform;
  fuzz::MemDevice dev;
  dev.data = image.data();
  dev.size = image.size();
  dev.total =
      (image.size() + 511) / 512 * 512 + static_cast<uint64_t>((flags >> 1) & 7) * (256u << 10);
  platform.devices["\\\\.\\E:"] = dev;
  fuzz::SafePrompt prompt;
  IdleLoop loop;
  fuzz::Latin1 codepage;
  DiskSystem disk(platform, prompt, loop, &codepage);
  auto devices = std::make_shared<TDeviceList>(disk);
  auto drives = std::make_shared<TDriveList>();
  NoFiles files;
  ZeroRandom random;
  SelectionState selection;
  HidLinkState hid_state;
  HidLink hid(hid_state, selection, loop);
  VolumeLinkState link_state;
  std::u16string arian;
  StorageLink storage(StorageLinkDeps{link_state, selection, hid, disk, devices, drives, files,
                                      codepage, random, loop, arian});
  NullHidController controller;
  DiscoveryState shared;
  HidSlotTable slots;
  std::vector<DevInfo> dev_info;
  DeviceDiscovery discovery(DiscoveryDeps{shared, slots, dev_info, selection, storage, hid,
                                          controller, disk, devices, drives, loop, nullptr});

  discovery.POS_Search_Devices();
  if (selection.DeviceCount > 1 || !selection.SearchIdle) std::abort();
  // The reply read whether or not the search listed the volume.
  selection.SelectedDrive = "E:";
  selection.SelectedDeviceName = u"E:\\";
  selection.RequestFilePath = "E:\\QZTALLIX.TXT";
  const size_t boxes = prompt.shown;
  const bool got = storage.ReceiveReply();
  if (link_state.ReplyFileText.size() > kMaxReplyBytes) std::abort();
  if (got && !link_state.Records.Record(1)->Valid) std::abort();
  if (!got && !link_state.LastReplyText.empty()) std::abort();
  storage.PollVolumeReply(0);
  // The reply path mounts quietly.
  if (prompt.shown != boxes) std::abort();
  return 0;
}
