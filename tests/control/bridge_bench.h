// Everything a control's discovery, storage link and queries work on, over
// the simulators: the fake disk platform with storage boxes as lettered
// volumes, the fake host files with their request files, the simulated HID
// controller and boxes, and the virtual event loop on one virtual clock. Any
// simulated terminal goes behind a storage box through the box's Connect.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "control/links/bridge_queries.h"
#include "control/discovery/discovery.h"
#include "control/links/hid_link.h"
#include "control/links/selection_state.h"
#include "control/links/storage_link.h"
#include "disk/devices.h"
#include "disk/disksystem.h"
#include "disk/drivelist.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/scripted_prompt.h"
#include "tests/sim/scripted_random.h"
#include "tests/sim/storage_box.h"
#include "tests/sim/virtual_clock.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz::test {

// A removable lettered volume of 400 sectors beginning with this boot
// sector, whose file system the system names fsName.
inline void AddRemovableVolume(sim::FakeDiskPlatform& platform, char letter,
                               const std::vector<uint8_t>& boot, const std::string& fsName) {
  const std::string path = std::string("\\\\.\\") + letter + ":";
  const std::string root = std::string(1, letter) + ":\\";
  sim::FakeDevice& dev = platform.AddDevice(path, 400, 512, 11);
  std::copy(boot.begin(), boot.begin() + static_cast<long>(std::min<size_t>(512, boot.size())),
            dev.data.begin());
  platform.driveTypes[root] = winval::kDriveRemovable;
  platform.volumes[root] = VolumeInfo{"BAD", fsName, 7};
}

// A removable FAT volume whose boot sector cannot be laid out (it claims
// 1024-byte sectors): its mount in a search shows a box, whose message pump
// lets device events (or a host's new control) in.
inline void AddBadVolume(sim::FakeDiskPlatform& platform, char letter) {
  sim::FatLayout bad;
  bad.bytesPerSec = 1024;
  bad.totSec = 200;
  AddRemovableVolume(platform, letter, sim::MakeBootSector(bad), "FAT");
}

// A removable exFAT volume (the system lists it: its file-system name holds
// "FAT"): its boot sector keeps the FAT parameters zero.
inline void AddExFatVolume(sim::FakeDiskPlatform& platform, char letter) {
  std::vector<uint8_t> boot(512, 0);
  const char oem[] =
      "\xEB\x76\x90"
      "EXFAT   ";
  std::copy(oem, oem + 11, boot.begin());
  boot[108] = 9;  // 512-byte sectors, in exFAT's own field
  boot[510] = 0x55;
  boot[511] = 0xAA;
  AddRemovableVolume(platform, letter, boot, "exFAT");
}

class BridgeBench {
 public:
  BridgeBench() {
    disk.pdisk.InitPDiskIO();
    disk.ldisk.InitLDiskIO();
    discovery.HookController();
  }

  sim::VirtualClock clock;
  sim::VirtualEventLoop loop{clock};
  sim::FakeDiskPlatform platform{&clock};
  sim::ScriptedPrompt prompt;
  sim::IconvCodePage codepage{"CP1256"};
  DiskSystem disk{platform, prompt, clock, &codepage};
  std::shared_ptr<TDeviceList> devices = std::make_shared<TDeviceList>(disk);
  std::shared_ptr<TDriveList> drives = std::make_shared<TDriveList>();
  sim::FakeHostFiles files;
  sim::ScriptedRandom random{{0x11, 0x42, 0xA7}};
  SelectionState selection;
  HidLinkState hid_state;
  HidLink hid{hid_state, selection, loop};
  VolumeLinkState link_state;
  std::u16string arian_last_text;
  StorageLink storage{StorageLinkDeps{link_state, selection, hid, disk, devices, drives, files,
                                      codepage, random, loop, arian_last_text}};
  sim::SimHidController controller{loop};
  DiscoveryState shared;
  HidSlotTable slots;
  std::vector<DevInfo> dev_info;
  // The answer waits' state, for an exchange a case runs over these links.
  PortState port;
  DeviceDiscovery discovery{DiscoveryDeps{shared, slots, dev_info, selection, storage, hid,
                                          controller, disk, devices, drives, loop, &port}};
  BridgeQueries queries{selection, hid, storage, loop, codepage, &port};
  // Destroyed before the fakes they sit on.
  std::vector<std::unique_ptr<sim::SimStorageBox>> boxes;

  sim::SimStorageBox& AddStorageBox(char letter, std::string label = "QZRT_x_USB ",
                                    uint32_t clusters = 300) {
    boxes.push_back(std::make_unique<sim::SimStorageBox>(platform, files, clock, letter,
                                                         std::move(label), clusters));
    return *boxes.back();
  }

  std::shared_ptr<sim::SimFeatureBox> PlugFeatureBox(std::u16string path = u"sim:feature-box") {
    auto box = std::make_shared<sim::SimFeatureBox>(loop, std::move(path));
    controller.Plug(box);
    loop.RunFor(1);  // the posted rescan reports the arrival
    return box;
  }
  std::shared_ptr<sim::SimReportBox> PlugReportBox(
      std::u16string path = u"sim:report-box", std::u16string product = u"QZ bridge report model") {
    auto box = std::make_shared<sim::SimReportBox>(loop, std::move(path), std::move(product));
    controller.Plug(box);
    loop.RunFor(1);
    return box;
  }
  void Unplug(const std::shared_ptr<sim::SimHidDevice>& box) {
    controller.Unplug(box);
    loop.RunFor(1);
  }

  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    for (const auto& e : discovery.List().items) out.push_back(e.text);
    return out;
  }

  // Selects a storage box as the control's discovery would.
  void SelectStorage(const sim::SimStorageBox& box, int index = 1) {
    selection.SelectedIndex = index;
    selection.SelectedDrive = std::string(1, box.letter()) + ":";
    selection.SelectedDeviceName = std::u16string(1, static_cast<char16_t>(box.letter())) + u":\\";
    selection.RequestFilePath = box.RequestPath();
  }
};

}  // namespace qz::test
