// The HID seam on Windows: SetupAPI lists the HID interfaces, hid.dll reads
// their attributes and strings and carries feature reports, overlapped file
// I/O carries input and output reports. Both DLLs are loaded from the system
// folder only, never from the search path.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/event_loop.h"
#include "control/hid.h"
#include "control/win32/window_util.h"
#include "win32/unique_any.h"

namespace qz::win32 {

// The entry points of hid.dll and setupapi.dll, loaded from the system folder.
class HidApi {
 public:
  // Null when either library or one of its entry points is missing.
  static std::shared_ptr<HidApi> Load();
  ~HidApi();

  GUID hid_guid{};
  void(WINAPI* GetHidGuid)(LPGUID) = nullptr;
  BOOLEAN(WINAPI* GetAttributes)(HANDLE, void* attributes) = nullptr;
  BOOLEAN(WINAPI* GetProductString)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* SetFeature)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* GetFeature)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* GetPreparsedData)(HANDLE, void** data) = nullptr;
  BOOLEAN(WINAPI* FreePreparsedData)(void* data) = nullptr;
  LONG(WINAPI* GetCaps)(void* data, void* caps) = nullptr;

  HANDLE(WINAPI* GetClassDevs)(const GUID*, PCWSTR, HWND, DWORD) = nullptr;
  BOOL(WINAPI* EnumDeviceInterfaces)(HANDLE, void*, const GUID*, DWORD, void*) = nullptr;
  BOOL(WINAPI* GetDeviceInterfaceDetail)(HANDLE, void*, void*, DWORD, PDWORD, void*) = nullptr;
  BOOL(WINAPI* DestroyDeviceInfoList)(HANDLE) = nullptr;

  // The device paths of the present HID interfaces, at most `max_members`.
  std::vector<std::wstring> InterfacePaths(int max_members);
  // Vendor and product id of an open interface.
  bool Attributes(HANDLE device, uint16_t& vendor_id, uint16_t& product_id);

 private:
  HidApi() = default;
  UniqueModule hid_;
  UniqueModule setupapi_;
};

// Opens a HID interface by its device path (access 0: for its attributes
// and strings only, which works while others hold it open).
UniqueFile OpenHidInterface(const std::wstring& path, DWORD access, DWORD flags);

// Report lengths of an open interface (report id included); 0 when unknown.
struct HidReportLengths {
  std::size_t input = 0;
  std::size_t output = 0;
  std::size_t feature = 0;
};

// One present HID interface.
class WinHidDevice : public HidDevice {
 public:
  WinHidDevice(std::shared_ptr<HidApi> api, std::wstring path, uint16_t vendor_id,
               uint16_t product_id);
  ~WinHidDevice() override;

  const std::u16string& Path() const override { return path16_; }
  uint16_t VendorId() const override { return vendor_id_; }
  uint16_t ProductId() const override { return product_id_; }
  std::u16string ProductName() override;
  bool CheckOut() override;
  void CheckIn() override;
  bool CheckedOut() const override { return static_cast<bool>(handle_); }
  void SetDataHandler(DataHandler handler) override;
  bool HasDataHandler() const override;
  std::size_t OutputReportLength() override { return lengths_.output; }
  bool WriteOutputReport(std::span<const uint8_t> report) override;

  // The interface went away: it can no longer be checked out.
  void MarkGone() { gone_ = true; }
  bool ReaderRunning() const { return reader_.joinable(); }

 private:
  void StartReader();
  void StopReader();
  void ReadLoop();

  std::shared_ptr<HidApi> api_;
  std::wstring path_;
  std::u16string path16_;
  uint16_t vendor_id_;
  uint16_t product_id_;
  std::u16string product_;
  bool gone_ = false;

  UniqueFile handle_;  // the checked-out interface, overlapped
  HidReportLengths lengths_;
  UniqueHandle stop_event_;
  std::thread reader_;
  mutable std::mutex handler_mutex_;
  DataHandler handler_;
};

// An interface open for feature reports.
class WinHidHandle : public HidHandle {
 public:
  WinHidHandle(std::shared_ptr<HidApi> api, UniqueFile handle)
      : api_(std::move(api)), handle_(std::move(handle)) {}
  bool SetFeature(std::span<const uint8_t> report) override;
  bool GetFeature(std::span<uint8_t> report) override;

 private:
  std::shared_ptr<HidApi> api_;
  UniqueFile handle_;
};

// The HID controller: a hidden window (of the class WindowKind::HidNotify)
// registered for the HID interface class's arrivals and removals. Each device-change message asks
// for one rescan, run from the message loop, which compares the present interfaces with the last
// enumeration.
class WinHidController : public HidController, private WindowHandler {
 public:
  WinHidController();
  ~WinHidController() override;
  WinHidController(const WinHidController&) = delete;
  WinHidController& operator=(const WinHidController&) = delete;

  // Makes the window, registers for notifications and posts the first scan.
  // False when the HID libraries could not be loaded or the window made.
  bool Start();

  std::vector<HidInterfaceInfo> Enumerate() override;
  std::unique_ptr<HidHandle> OpenInterface(uint16_t vendor_id, uint16_t product_id,
                                           int max_members = 128) override;

  HWND NotifyWindow() const { return window_.Get(); }
  bool Available() const { return static_cast<bool>(api_); }
  int DeviceChangeMessages() const { return device_changes_; }
  int Scans() const { return scans_; }

 protected:
  std::shared_ptr<HidDevice> MakeDevice(const HidInterfaceInfo& info) override;
  void DeviceGone(HidDevice& device) override;

 private:
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void AskRescan();

  std::shared_ptr<HidApi> api_;
  UniqueWindow window_;
  UniqueDevNotify notify_;
  bool rescan_posted_ = false;
  int device_changes_ = 0;
  int scans_ = 0;
};

}  // namespace qz::win32
