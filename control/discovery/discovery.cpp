/*
 * Rebuilds a control's device list and keeps the process-wide HID slot table and selection in step
 * with what is plugged in. A search re-detects the disks, lists one storage entry per storage box,
 * then one entry per occupied HID slot, and selects entry 1. HID arrival and removal events fill
 * or empty slots and then search again. Searches never nest: while one runs, other requests are
 * queued in the shared DiscoveryState and drained in order when it ends. Requests made inside an
 * answer wait are deferred or refused, so the wait keeps its box.
 */
#include "control/discovery/discovery.h"

#include <algorithm>
#include <exception>

#include "control/links/bridge_protocol.h"
#include "disk/devices.h"
#include "disk/drivelist.h"
#include "disk/fat.h"

namespace qz {

namespace {

// Maps each byte to the char16_t of the same value, with no UTF-8 decoding, so a two-byte UTF-8
// character becomes two code units.
std::u16string Widen(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  for (char c : ascii) out += static_cast<char16_t>(static_cast<uint8_t>(c));
  return out;
}

// Drops bytes up to and including space from both ends. The comparison is unsigned, so bytes above
// 0x7F are kept; an all-blank input gives an empty string.
std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<uint8_t>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<uint8_t>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool IsFeatureBox(const HidDevice& d) {
  return d.VendorId() == kFeatureBoxVendorId && d.ProductId() == kFeatureBoxProductId;
}
bool IsReportBox(const HidDevice& d) {
  return d.VendorId() == kReportBoxVendorId && d.ProductId() == kReportBoxProductId;
}
bool HasFeatureMark(std::u16string_view product) {
  return product.find(kFeatureBoxProductMark) != std::u16string_view::npos;
}

}  // namespace

// Only the first colon counts. For "Windows drive E:" the colon is at 15, so substr(14, 2) gives
// "E:". A colon at position 0 has no letter before it, so the result is empty.
std::string DriveLetterOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  return std::string(name.substr(colon - 1, 2));
}

DeviceDiscovery::DeviceDiscovery(const DiscoveryDeps& deps) : d_(deps) {}

// The handlers capture `this`, so they are cleared before it goes. This control is also removed
// from both queues, so a later drain cannot call into a destroyed object.
DeviceDiscovery::~DeviceDiscovery() {
  if (hooked_) {
    d_.controller.SetArrivalHandler(nullptr);
    d_.controller.SetRemovalHandler(nullptr);
  }
  for (auto* pending : {&d_.shared.PendingSearches, &d_.shared.SearchesAfterWait})
    pending->erase(std::remove(pending->begin(), pending->end(), this), pending->end());
}

// Records the hook so the destructor knows to clear both handlers.
void DeviceDiscovery::HookController() {
  hooked_ = true;
  d_.controller.SetArrivalHandler([this](const std::shared_ptr<HidDevice>& d) { HidArrival(d); });
  d_.controller.SetRemovalHandler([this](const std::shared_ptr<HidDevice>& d) { HidRemoval(d); });
}

void DeviceDiscovery::Changed() {
  if (on_list_changed) on_list_changed();
}

void DeviceDiscovery::AddEntry(std::u16string text, std::optional<int> object) {
  list_.items.push_back(DeviceListEntry{std::move(text), object});
  Changed();
}

void DeviceDiscovery::ShowItem(int index) {
  list_.shown = index;
  Changed();
}

// ---- Searching -----------------------------------------------------------------

void DeviceDiscovery::SearchDevices() {
  DiscoveryState& s = d_.shared;
  if (s.SearchRunning) {
    // A nested search would free the drives and handles still in use below
    // it: this one waits for the running search to end.
    if (std::find(s.PendingSearches.begin(), s.PendingSearches.end(), this) ==
        s.PendingSearches.end())
      s.PendingSearches.push_back(this);
    return;
  }
  // Entries queued while this search or a drained one runs are picked up by the loop. Drained
  // entries call RunSearch directly, because SearchRunning is already false again.
  RunSearch();
  while (!s.PendingSearches.empty()) {
    DeviceDiscovery* next = s.PendingSearches.front();
    s.PendingSearches.erase(s.PendingSearches.begin());
    next->RunSearch();
  }
}

void DeviceDiscovery::RunSearch() {
  SelectionState& sel = d_.selection;
  d_.shared.SearchRunning = true;
  sel.SearchIdle = false;
  int count = 0;
  try {
    RunSearchSteps(count);
  } catch (const std::exception&) {
    // A search reports nothing: the entries added so far stay.
  }
  // This is repeated here so that a search ending in an exception still records the count it
  // reached, capped at 255 to fit the uint8_t.
  sel.DeviceCount = static_cast<uint8_t>(std::min(count, 255));
  sel.SearchIdle = true;
  d_.shared.SearchRunning = false;
}

void DeviceDiscovery::RunSearchSteps(int& count) {
  SelectionState& sel = d_.selection;
  // Without the lists (no initialisation made them) there is nothing to search.
  if (!d_.devices || !d_.drives) return;
  // The search's own hold on the lists: a mount's box lets the host create
  // another control, whose initialisation replaces the shared lists; these
  // stay until the search ends (the drives go first, being declared last).
  const std::shared_ptr<TDeviceList> held_devices = d_.devices;
  const std::shared_ptr<TDriveList> held_drives = d_.drives;
  RedetectDevices(d_.disk, *held_devices, *held_drives);

  // The old entries go before any new one is added, and nothing is shown until entry 1 is selected
  // at the end.
  list_.items.clear();
  list_.shown = -1;
  Changed();
  count = 0;
  int storage = 0;
  // Each box's own drive is the first one its device's detection appends.
  ForEachStorageBox(*held_devices, *held_drives, false, 0, [&](TDevice& device, TFATdrive&) {
    ++storage;
    ++count;
    // Grown as storage boxes are found and truncated after the loop, so entries left from a longer
    // earlier list do not survive.
    if (d_.dev_info.size() < static_cast<std::size_t>(storage))
      d_.dev_info.resize(static_cast<std::size_t>(storage));
    DevInfo& info = d_.dev_info[static_cast<std::size_t>(storage - 1)];
    info.Dev_Drive = Trim(device.name);
    // For drive "E:" as the first box this gives "E:\QZ_TAL_LIX 1".
    AddEntry(Widen(DriveLetterOf(info.Dev_Drive)) + u"\\" + Widen(kStorageEntryName) +
                 Widen(std::to_string(storage)),
             std::nullopt);
    sel.DeviceReady = true;
  });
  d_.dev_info.resize(static_cast<std::size_t>(storage));

  // HID entries follow the storage entries, in slot order, with object slot + 10 (slot 2 gives
  // 12). A slot whose device has already gone is still listed, with an empty product name.
  for (int s = 0; s < kHidSlotCount; ++s) {
    const HidSlot& slot = d_.slots[static_cast<std::size_t>(s)];
    if (slot.Free) continue;
    const std::shared_ptr<HidDevice> device = slot.Device.lock();
    std::u16string product = device ? device->ProductName() : std::u16string();
    AddEntry(kHidEntryPrefix + product, s + kHidObjectBase);
    ++count;
  }

  sel.DeviceCount = static_cast<uint8_t>(std::min(count, 255));
  d_.storage.State().EnsureCounters();
  sel.SearchIdle = true;
  if (!list_.items.empty()) {
    // Calls SelectDevice, not POS_Select_Device, so the wait check does not apply to this
    // selection.
    SelectDevice(1);
    sel.DeviceReady = true;
  }
}

void DeviceDiscovery::POS_Search_Devices() {
  // Each control is queued at most once, however often it asks during the wait.
  if (InsideWait()) {
    auto& after = d_.shared.SearchesAfterWait;
    if (std::find(after.begin(), after.end(), this) == after.end()) after.push_back(this);
    return;
  }
  SearchDevices();
}

void DeviceDiscovery::RunSearchesAfterWait() {
  auto& after = d_.shared.SearchesAfterWait;
  // Stops as soon as a new wait begins, leaving the rest queued for the next call.
  while (!after.empty() && !InsideWait()) {
    DeviceDiscovery* next = after.front();
    after.erase(after.begin());
    next->SearchDevices();
  }
}

int16_t DeviceDiscovery::POS_DeviceCount() const { return d_.selection.DeviceCount; }

bool DeviceDiscovery::DeviceWndProc(uint32_t message) {
  if (message != kWmDeviceChange) return false;
  // Command-word mode ends before the search, so the selection made by the search picks a drive
  // instead of sending the command word.
  d_.selection.CommandWordMode = false;
  SearchDevices();
  return true;
}

// ---- Selecting -----------------------------------------------------------------

std::u16string DeviceDiscovery::POS_Select_Device(int16_t indx) {
  if (InsideWait()) return {};
  return SelectDevice(indx);
}

std::u16string DeviceDiscovery::SelectDevice(int16_t indx) {
  SelectionState& sel = d_.selection;
  // HidSelected falls back to the feature-mode flag first, so an out-of-range index or a storage
  // entry never leaves a HID selection set.
  sel.HidSelected = sel.FeatureMode;
  if (list_.items.empty() || indx < 1 || static_cast<std::size_t>(indx) > list_.items.size())
    return {};
  const DeviceListEntry& entry = list_.items[static_cast<std::size_t>(indx - 1)];
  if (!entry.object) return SelectDriveDevice(indx);

  // Turns the object back into a slot index, e.g. 12 gives slot 2; a value outside 0 to 8 selects
  // nothing.
  const int s = *entry.object - kHidObjectBase;
  if (s < 0 || s >= kHidSlotCount) return {};
  std::shared_ptr<HidDevice> device = d_.slots[static_cast<std::size_t>(s)].Device.lock();
  std::u16string name = kHidEntryPrefix;
  if (device) name += device->ProductName();
  ShowItem(indx - 1);
  sel.CurrentHidDevice = device;
  sel.HidSelected = true;
  // The mark is looked for in the whole entry text, "HID " plus the product name. An expired
  // device has no product name, so it never opens.
  if (HasFeatureMark(name))
    OpenHidByVidPid(static_cast<uint8_t>(indx), kFeatureBoxVendorId, kFeatureBoxProductId);
  return name;
}

std::u16string DeviceDiscovery::SelectDriveDevice(int16_t indx) {
  SelectionState& sel = d_.selection;
  // In this mode the index is ignored. The result is the box's reply text, or empty when the send
  // did not return 1 or no reply came.
  if (sel.CommandWordMode) {
    // The box is asked with the command word; the selection stays.
    const int16_t sent = d_.storage.SendCommand(kFunVolumeCommand, kVolumeCommandWord);
    d_.loop.Sleep(kCommandWordPauseMs);
    if (sent == 1 && d_.storage.ReceiveReply()) return d_.storage.State().LastReplyText;
    return {};
  }
  // Storage entries come first in the list, so a valid storage index is also within dev_info; each
  // bound is checked anyway.
  if (indx < 1 || indx > sel.DeviceCount || static_cast<std::size_t>(indx) > list_.items.size() ||
      static_cast<std::size_t>(indx) > d_.dev_info.size())
    return {};
  const std::string letter =
      DriveLetterOf(d_.dev_info[static_cast<std::size_t>(indx - 1)].Dev_Drive);
  if (letter.empty()) return {};
  const std::string root = letter + "\\";
  // E.g. "E:\" followed by the storage state's request file name.
  sel.RequestFilePath = root + d_.storage.State().RequestFileName;
  sel.SelectedIndex = indx;
  ShowItem(indx - 1);
  sel.SelectedDeviceName = Widen(root);
  sel.DeviceReady = true;
  sel.SelectedDrive = letter;
  return sel.SelectedDeviceName;
}

bool DeviceDiscovery::OpenHidByVidPid(uint8_t indx, uint16_t vendor_id, uint16_t product_id) {
  return d_.hid.OpenHidByVidPid(indx, vendor_id, product_id, d_.controller);
}

bool DeviceDiscovery::POS_Set_Vol(std::u16string_view volume) {
  // Inside a wait the request file may hold the request the box has not
  // read yet, and the reply the answer the wait is about to read.
  if (InsideWait()) return false;
  // The request file is reset before the word is checked, so a call without the word still empties
  // it. Command-word mode needs an exact match, while sending needs only the word somewhere in the
  // text.
  d_.storage.ResetRequestFile();
  const std::u16string_view word = kVolumeCommandWord;
  d_.selection.CommandWordMode = volume == word;
  bool ok = false;
  if (volume.find(word) != std::u16string_view::npos) {
    if (d_.storage.SendCommand(kFunVolumeCommand, volume) == 1) ok = d_.storage.ReceiveReply();
  }
  return ok && d_.storage.State().LastReplyText.find(u"OK") != std::u16string::npos;
}

void DeviceDiscovery::ListClick(int shown) {
  // Accepts -1 up to the last item; -1 leads to a selection of index 0, which selects nothing.
  if (shown < -1 || static_cast<std::size_t>(shown + 1) > list_.items.size()) return;
  if (InsideWait()) {
    // The list goes back to what is selected.
    Changed();
    return;
  }
  list_.shown = shown;
  POS_Select_Device(static_cast<int16_t>(shown + 1));
}

// ---- HID boxes -----------------------------------------------------------------

std::optional<int> DeviceDiscovery::FindFreeArray() const {
  for (int s = 0; s < kHidSlotCount; ++s)
    if (d_.slots[static_cast<std::size_t>(s)].Free) return s;
  return std::nullopt;
}

// Tries twice at once, then up to ten more times 100 ms apart, pumping after each try, which
// blocks for about a second at most.
std::u16string DeviceDiscovery::ReadProductName(HidDevice& device) {
  std::u16string name = device.ProductName();
  if (name.empty()) name = device.ProductName();
  for (int i = 0; name.empty() && i < kProductNameRetries; ++i) {
    d_.loop.Sleep(kProductNamePauseMs);
    name = device.ProductName();
    d_.loop.PumpMessages();
  }
  return name;
}

void DeviceDiscovery::HidArrival(const std::shared_ptr<HidDevice>& device) {
  if (!device) return;
  SelectionState& sel = d_.selection;
  if (IsFeatureBox(*device)) {
    const std::u16string name = ReadProductName(*device);
    if (!HasFeatureMark(name)) return;
    // A feature box needs the mark in its product name to take a slot.
    const std::optional<int> s = FindFreeArray();
    if (!s) return;
    d_.slots[static_cast<std::size_t>(*s)] = HidSlot{device, &d_.controller, false};
    device->SetTag(*s);
    sel.CurrentHidDevice = device;
    SearchDevices();
  } else if (IsReportBox(*device)) {
    // Reserved only when a slot can take it.
    const std::optional<int> s = FindFreeArray();
    // The slot is looked for before CheckOut, so a full table leaves no reservation behind.
    if (!s || !device->CheckOut()) return;
    d_.slots[static_cast<std::size_t>(*s)] = HidSlot{device, &d_.controller, false};
    // The tag holds the slot index, which is how removal finds the slot again.
    device->SetTag(*s);
    d_.hid.HookDataHandler(*device);
    sel.CurrentHidDevice = device;
    d_.hid.SendBridgeCommand(kCmdGreeting, {});
    SearchDevices();
  }
}

void DeviceDiscovery::HidRemoval(const std::shared_ptr<HidDevice>& device) {
  if (!device) return;
  SelectionState& sel = d_.selection;
  if (IsReportBox(*device)) {
    if (device->CheckOut()) {
      // Still there after all: give back the reservation just taken.
      device->CheckIn();
    } else {
      // The slot is emptied only if it still holds this device, so a slot reused by a newer device
      // stays.
      const int s = device->Tag();
      if (s >= 0 && s < kHidSlotCount) {
        HidSlot& slot = d_.slots[static_cast<std::size_t>(s)];
        if (slot.Device.lock() == device) slot = HidSlot{};
      }
      device->CheckIn();
      SearchDevices();
    }
  } else if (IsFeatureBox(*device)) {
    const std::u16string name = ReadProductName(*device);
    if (HasFeatureMark(name)) {
      // Only the Free flags are set, on every slot including report boxes', but the following
      // search lists only slots that are not free.
      for (HidSlot& slot : d_.slots) slot.Free = true;
      // No port data may go to the handle of a box that is gone.
      sel.FeatureMode = false;
      d_.hid.SetFeatureHandle(nullptr);
      d_.hid.Timer1().SetEnabled(false);
      SearchDevices();
    }
  }
  // Forgets the current device only when it is the one that went.
  if (sel.CurrentHidDevice.lock() == device) sel.CurrentHidDevice.reset();
}

void DeviceDiscovery::ReleaseControlDevices() {
  SelectionState& sel = d_.selection;
  std::shared_ptr<HidDevice> current = sel.CurrentHidDevice.lock();
  for (HidSlot& slot : d_.slots) {
    // Only slots whose devices this control's controller reported are freed; other controls keep
    // theirs.
    if (slot.Owner != &d_.controller) continue;
    if (current && slot.Device.lock() == current) sel.CurrentHidDevice.reset();
    slot = HidSlot{};
  }
  // A feature link armed over this control's handle ends with it: port data
  // must not go on to a handle that no control holds any more.
  if (d_.hid.FeatureHandle()) {
    sel.FeatureMode = false;
    d_.hid.SetFeatureHandle(nullptr);
    d_.hid.Timer1().SetEnabled(false);
  }
}

}  // namespace qz
