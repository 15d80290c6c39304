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

#include "control/byte_writer.h"
#include "control/frame_codec.h"
#include "control/hid.h"
#include "control/hid_link.h"
#include "control/port_transfer.h"
#include "control/providers/result_slots.h"
#include "control/selection_state.h"
#include "disk/clock.h"
#include "disk/codepage.h"
#include "disk/devices.h"
#include "disk/disksystem.h"
#include "disk/options.h"
#include "disk/platform.h"
#include "disk/prompt.h"
#include "disk/registry.h"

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

// One of the nine HID slots. The HID controller owns its devices; a slot
// holds its device weakly, so a device that went is none.
struct HidSlot {
  std::weak_ptr<HidDevice> Device;
  bool Free = true;
};
constexpr size_t kHidSlotCount = 9;

// One storage entry of the device list.
struct DevInfo {
  uint8_t Dev_Indx = 0;
  std::string Dev_Drive;  // "E:"
  std::string Dev_Volum;
};

// State of the storage-volume link (request file and reply read).
struct StorageLinkState {
  static constexpr const char* kRequestFileName = "QZTALLIX.TXT";
  std::string ReplyFileText;
  std::u16string LastReplyText;
  std::vector<int32_t> BytesWritten;  // indexed by SelectedIndex, 0 to 128
  // Set again by the link defaults of the first initialisation; the values
  // hold from the start, so that nothing waits 0 ms before it.
  int32_t PollDelay = 300;  // ms
  int16_t ReplyAttempts = 1;
  int16_t ReadDriveNumber = 1;
  // The reply records 1 to 88 of the last parsed reply.
  ReplyRecordTable Records;
};

// The port transfer and the answer wait.
constexpr size_t kAnswerCopySize = 512;  // slots 1 to 512
struct PortState {
  qz::MessageBuffer MessageBuffer;
  qz::PortBaud PortBaud;  // 115200 each until Set_Baud
  bool StopWait = true;
  bool AckSeen = false;
  // Answer waits running on the stack, and whether a purchase's exchange is
  // running: the control runs one exchange at a time.
  int WaitDepth = 0;
  bool ExchangeRunning = false;
  std::array<uint8_t, kAnswerCopySize + 1> AnswerCopy{};  // slot 0 not used
};

class BridgeState {
 public:
  explicit BridgeState(const ControlServices& services);
  BridgeState(const BridgeState&) = delete;
  BridgeState& operator=(const BridgeState&) = delete;
  ~BridgeState();

  const ControlServices services;

  // Subsystem 1: both sector units and the read-ahead cache.
  DiskSystem Disk;
  // The disk options read at the last initialisation, and the device list
  // it made. Null until an initialisation made them (or when the first one
  // failed before): whoever uses them treats null as an error.
  std::unique_ptr<TOptions> DiskOptions;
  std::unique_ptr<TDeviceList> DeviceList;
  // The drive list (TDriveList) of the FAT layer joins here, made by every
  // initialisation beside the device list, once that layer is in the build.

  // Cleared by the first control initialisation of the process.
  bool FirstInitialize = true;

  SelectionState Selection;
  std::array<HidSlot, kHidSlotCount> HidSlots;
  std::vector<DevInfo> Dev_Info;  // storage entries 1 to k at [0, k)
  HidLinkState HidLink;
  StorageLinkState StorageLink;
  PortState Port;
  // The providers' result slots and settings.
  ProviderResults Providers;
};

}  // namespace qz
