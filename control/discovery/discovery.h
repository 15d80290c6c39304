// Finding the bridge boxes, listing them in a control's device list and
// selecting one.
//
// A box shows itself in one of three ways: as a removable FAT volume with a
// storage box's label (the storage link), as a HID interface 0x16C0/0x05DF
// whose product string holds "TALLIXV214" (feature reports), or as a HID
// interface 0xC251/0x7192 (the report model). HID boxes are kept in a
// process-wide table of nine slots, filled and emptied by the HID
// controller's arrival and removal events. A device search rebuilds the
// device list from the storage volumes present and the occupied slots, and
// selects entry 1.
//
// The slot table, the storage entries' drive names and the selection state
// are process-wide; each control instance has its own DeviceDiscovery with
// its own device list, HID controller and links. Everything here runs on the
// UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/event_loop.h"
#include "control/hid.h"
#include "control/links/hid_link.h"
#include "control/links/port_transfer.h"
#include "control/links/selection_state.h"
#include "control/links/storage_link.h"
#include "seams/codepage.h"
#include "disk/disksystem.h"

namespace qz {

class TDeviceList;
class TDriveList;
class DeviceDiscovery;

// The volume command word a storage box answers (function 3).
inline constexpr char16_t kVolumeCommandWord[] = u"QZVSET";
static_assert(std::char_traits<char16_t>::length(kVolumeCommandWord) == 6);

// Entry texts of the device list.
inline constexpr char kStorageEntryName[] = "QZ_TAL_LIX ";
inline constexpr char16_t kHidEntryPrefix[] = u"HID ";

// The window message that tells of a device change.
inline constexpr uint32_t kWmDeviceChange = 0x0219;

// A HID entry's object value is its slot + this.
inline constexpr int kHidObjectBase = 10;
inline constexpr int kHidSlotCount = 9;

// Product-string reads of a feature-model box: two at once, then up to ten
// more, 100 ms apart.
inline constexpr int kProductNameRetries = 10;
inline constexpr uint32_t kProductNamePauseMs = 100;
// The blocking pause after the command word went out.
inline constexpr uint32_t kCommandWordPauseMs = 100;

// One HID slot. The HID controller owns its devices; a slot holds its
// device weakly, so a device that went is none.
struct HidSlot {
  std::weak_ptr<HidDevice> Device;
  // The controller that reported the device (a control instance's).
  const HidController* Owner = nullptr;
  bool Free = true;
};
using HidSlotTable = std::array<HidSlot, kHidSlotCount>;

// One storage entry's drive.
struct DevInfo {
  uint8_t Dev_Indx = 0;   // not filled
  std::string Dev_Drive;  // the device's display name, blanks trimmed ("Windows drive E: ...")
  std::string Dev_Volum;  // not filled
};

// What discovery keeps for the whole process besides the slots and the
// storage entries' drives.
struct DiscoveryState {
  // A search is running (from its first step to the end of its selection).
  bool SearchRunning = false;
  // Controls whose search was asked for while one ran: they search, in
  // order, when it ends.
  std::vector<DeviceDiscovery*> PendingSearches;
  // Controls whose host asked for a search from inside an answer wait: they
  // search, in order, once no wait runs (RunSearchesAfterWait).
  std::vector<DeviceDiscovery*> SearchesAfterWait;
};

// One entry of a control's device list.
struct DeviceListEntry {
  std::u16string text;
  // None for a storage entry; slot + 10 for a HID entry.
  std::optional<int> object;
};

// The device drop-down list's contents and its shown item.
struct DeviceListBox {
  std::vector<DeviceListEntry> items;
  int shown = -1;  // 0-based; -1: none
};

struct DiscoveryDeps {
  DiscoveryState& shared;
  HidSlotTable& slots;
  std::vector<DevInfo>& dev_info;  // storage entries 1 to k at [0, k)
  SelectionState& selection;
  StorageLink& storage;
  HidLink& hid;
  HidController& controller;  // this control's
  DiskSystem& disk;
  // The process-wide lists, which each control initialisation makes anew;
  // while one is missing, nothing is detected. A search holds its own
  // references to the lists it works on, so lists replaced under it (by a
  // control created from inside one of its boxes) go when it ends.
  std::shared_ptr<TDeviceList>& devices;
  std::shared_ptr<TDriveList>& drives;
  EventLoop& loop;
  // The answer waits and exchanges; none: none ever runs.
  const PortState* port = nullptr;
};

class DeviceDiscovery {
 public:
  explicit DeviceDiscovery(const DiscoveryDeps& deps);
  ~DeviceDiscovery();
  DeviceDiscovery(const DeviceDiscovery&) = delete;
  DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;

  // Routes the controller's arrival and removal events here.
  void HookController();

  // Called after the list's items or its shown item changed (the control's
  // window mirrors the list into its drop-down box).
  std::function<void()> on_list_changed;

  const DeviceListBox& List() const { return list_; }

  // Rebuilds the device list and selects entry 1. Asked for while a search
  // runs, it runs after that one ends.
  void SearchDevices();

  // The interface methods. From inside an answer wait (a host's timer or
  // button while a purchase waits) a search runs once the wait has ended,
  // and a selection is refused (an empty name, nothing changed): either
  // would move the running wait off the box its answer comes from. The
  // volume command is refused too (false, nothing sent or changed): it
  // empties the request file and takes the box's reply.
  void POS_Search_Devices();
  int16_t POS_DeviceCount() const;
  std::u16string POS_Select_Device(int16_t indx);
  bool POS_Set_Vol(std::u16string_view volume);

  // Selects a storage entry (or, in command-word mode, asks the box).
  std::u16string SelectDriveDevice(int16_t indx);
  // Opens the feature-report interface; arms the link when indx is 1.
  bool OpenHidByVidPid(uint8_t indx, uint16_t vendor_id, uint16_t product_id);

  // The hidden device window's procedure: a device change ends command-word
  // mode and searches. True when the message was handled.
  bool DeviceWndProc(uint32_t message);

  // The HID controller's events.
  void HidArrival(const std::shared_ptr<HidDevice>& device);
  void HidRemoval(const std::shared_ptr<HidDevice>& device);

  // The lowest free slot, or none when all nine are taken.
  std::optional<int> FindFreeArray() const;

  // The device list's click, `shown` being the item the list shows now
  // (0-based, as the drop-down box reports it): selects that item (inside an
  // answer wait, shows the selected one again).
  void ListClick(int shown);

  // Runs the searches asked for from inside a wait, once none runs.
  void RunSearchesAfterWait();

  // A control going away: the slots of its controller's devices become free,
  // and a feature link armed over its handle is disarmed.
  void ReleaseControlDevices();

 private:
  void RunSearch();
  void RunSearchSteps(int& count);
  bool InsideWait() const { return d_.port && d_.port->Busy(); }
  std::u16string SelectDevice(int16_t indx);
  void AddEntry(std::u16string text, std::optional<int> object);
  void ShowItem(int index);
  void Changed();
  std::u16string ReadProductName(HidDevice& device);

  DiscoveryDeps d_;
  DeviceListBox list_;
  bool hooked_ = false;
};

// The letter and colon of a drive name: the two characters that end at its
// first colon ("E:" from "Windows drive E:   (1.00 MB)"); empty without one.
std::string DriveLetterOf(std::string_view name);

}  // namespace qz
