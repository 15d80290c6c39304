// The control's process-wide state: one object per process, shared by every
// control instance (the DLL makes it when the first control is created; a
// test makes its own over fakes). Each part below belongs to one subsystem,
// which fills in and uses its own members; nothing else of the control is
// global. Everything here is touched on the host's UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/links/byte_writer.h"
#include "control/discovery/discovery.h"
#include "control/links/frame_codec.h"
#include "control/links/hid_link.h"
#include "control/links/port_transfer.h"
#include "control/links/selection_state.h"
#include "control/links/storage_link.h"
#include "control/providers/common/result_slots.h"
#include "seams/clock.h"
#include "seams/codepage.h"
#include "disk/devices.h"
#include "disk/drivelist.h"
#include "disk/disksystem.h"
#include "disk/options.h"
#include "disk/platform.h"
#include "seams/prompt.h"
#include "seams/registry.h"

namespace qz {

// The platform services the control runs on: the Windows adapters in the
// DLL, the fakes in tests.
struct ControlServices {
  DiskPlatform& platform;
  Prompt& prompt;
  TickClock& clock;
  Registry& registry;
  CodePage& codePage;
};

// Which bridge box is selected and how it is reached: SelectionState
// (control/links/selection_state.h).

// The nine HID slots (HidSlot) and the storage entries' drives (DevInfo):
// control/discovery/discovery.h.

// State of the HID link (frames from the box): HidLinkState
// (control/links/hid_link.h).

// State of the storage-volume link (request file and reply read):
// VolumeLinkState (control/links/storage_link.h).

// The port transfer and the answer wait: PortState (control/links/port_transfer.h).

class BridgeState {
 public:
  explicit BridgeState(const ControlServices& services);
  BridgeState(const BridgeState&) = delete;
  BridgeState& operator=(const BridgeState&) = delete;
  ~BridgeState();

  const ControlServices services;

  // Subsystem 1: both sector units and the read-ahead cache.
  DiskSystem Disk;
  // The disk options read at the last initialisation, and the device and
  // drive lists it made. Null until an initialisation made them (or when the
  // first one failed before): whoever uses them treats null as an error.
  // The drives refer to the devices, so the drive list goes first. A running
  // device search shares the lists it works on: an initialisation during it
  // puts new ones here, and the search's go when it ends.
  std::unique_ptr<TOptions> DiskOptions;
  std::shared_ptr<TDeviceList> DeviceList;
  std::shared_ptr<TDriveList> DriveList;

  // Cleared by the first control initialisation of the process.
  bool FirstInitialize = true;

  SelectionState Selection;
  HidSlotTable HidSlots;
  std::vector<DevInfo> Dev_Info;  // storage entries 1 to k at [0, k)
  DiscoveryState Discovery;
  HidLinkState HidLink;
  VolumeLinkState StorageLink;
  PortState Port;
  // The providers' result slots and settings.
  ProviderResults Providers;
};

}  // namespace qz
