// The HID controller: enumeration through SetupAPI, arrivals and removals
// through device-change messages to a hidden window of its own.
#include <windows.h>

#include <dbt.h>

#include "control/win32/hid_win32.h"
#include "control/win32/window_util.h"

namespace qz::win32 {
namespace {

constexpr UINT kRescan = WM_APP + 0x52;
// Interfaces examined per enumeration.
constexpr int kMaxEnumerated = 1024;

}  // namespace

WinHidController::WinHidController() : api_(HidApi::Load()) {}

// The notifications stop first, then the window goes while the controller
// is whole.
WinHidController::~WinHidController() {
  notify_.Reset();
  window_.Reset();
}

bool WinHidController::Start() {
  if (!api_) return false;
  if (!window_) {
    // A hidden top-level window rather than a message-only one, so that
    // broadcast device changes reach it as well as the registered ones.
    window_.Reset(CreateHandledWindow(WindowKind::HidNotify, WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 0, 0,
                                      nullptr, this));
    if (!window_) return false;
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = api_->hid_guid;
    notify_.Reset(
        ::RegisterDeviceNotificationW(window_.Get(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
  }
  AskRescan();
  return true;
}

LRESULT WinHidController::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DEVICECHANGE) {
    // Whatever changed, the next scan finds it; the scan itself runs from
    // the message loop, not inside the system's notification.
    ++device_changes_;
    AskRescan();
    return TRUE;
  }
  if (msg == kRescan) {
    rescan_posted_ = false;
    ++scans_;
    Rescan();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void WinHidController::AskRescan() {
  if (rescan_posted_ || !window_) return;
  rescan_posted_ = ::PostMessageW(window_.Get(), kRescan, 0, 0) != 0;
}

std::vector<HidInterfaceInfo> WinHidController::Enumerate() {
  std::vector<HidInterfaceInfo> present;
  if (!api_) return present;
  for (const std::wstring& path : api_->InterfacePaths(kMaxEnumerated)) {
    // No access asked: enough for the attributes, and it works for
    // interfaces that others hold open (keyboards, mice).
    UniqueFile h = OpenHidInterface(path, 0, 0);
    if (!h) continue;
    HidInterfaceInfo info;
    if (!api_->Attributes(h.Get(), info.vendor_id, info.product_id)) continue;
    info.path.assign(path.begin(), path.end());
    present.push_back(std::move(info));
  }
  return present;
}

std::unique_ptr<HidHandle> WinHidController::OpenInterface(uint16_t vendor_id, uint16_t product_id,
                                                           int max_members) {
  if (!api_) return nullptr;
  for (const std::wstring& path : api_->InterfacePaths(max_members)) {
    UniqueFile h = OpenHidInterface(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
    if (!h) continue;
    uint16_t vid = 0, pid = 0;
    if (api_->Attributes(h.Get(), vid, pid) && vid == vendor_id && pid == product_id)
      return std::make_unique<WinHidHandle>(api_, std::move(h));
  }
  return nullptr;
}

std::shared_ptr<HidDevice> WinHidController::MakeDevice(const HidInterfaceInfo& info) {
  return std::make_shared<WinHidDevice>(api_, std::wstring(info.path.begin(), info.path.end()),
                                        info.vendor_id, info.product_id);
}

void WinHidController::DeviceGone(HidDevice& device) {
  if (auto* d = dynamic_cast<WinHidDevice*>(&device)) d->MarkGone();
}

}  // namespace qz::win32
