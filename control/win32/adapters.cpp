#include "control/win32/adapters.h"

#include "control/win32/hid_win32.h"
#include "control/win32/host_files_win.h"
#include "disk/win32/win_platform.h"

namespace qz::win32 {
namespace {

class WindowsAdapters : public ControlAdapters {
 public:
  DiskPlatform& Platform() override { return platform_; }
  std::unique_ptr<HidController> MakeHidController(EventLoop&, HidController::DeviceEvent arrival,
                                                   HidController::DeviceEvent removal) override {
    auto controller = std::make_unique<WinHidController>();
    controller->SetArrivalHandler(std::move(arrival));
    controller->SetRemovalHandler(std::move(removal));
    // Without the system's HID libraries the controller reports nothing; the
    // control then simply sees no HID box.
    controller->Start();
    return controller;
  }
  std::unique_ptr<HostFiles> MakeHostFiles() override { return std::make_unique<WinHostFiles>(); }

 private:
  WinDiskPlatform platform_;
};

ControlAdapters* g_installed = nullptr;

}  // namespace

ControlAdapters& Adapters() {
  // Never taken apart: the process-wide state, released when the DLL
  // unloads, uses the disk platform until its very end, and static objects
  // made after it would go before it.
  static WindowsAdapters* windows = std::make_unique<WindowsAdapters>().release();
  return g_installed ? *g_installed : *windows;
}

void InstallAdapters(ControlAdapters* adapters) { g_installed = adapters; }

}  // namespace qz::win32
