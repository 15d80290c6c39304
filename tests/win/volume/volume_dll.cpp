// The box-volume variant of the control DLL: the Windows adapters of the
// control (HID controller, request files, disk platform), with the one
// change of stick_geometry.h under the disk layer, installed when the DLL
// loads. Loaded directly by the box-volume suite, never registered.
#include <memory>

#include "control/host_files.h"
#include "control/win32/adapters.h"
#include "disk/platform.h"
#include "tests/win/volume/stick_geometry.h"

using namespace qz;

namespace {

class VolumeAdapters : public win32::ControlAdapters {
 public:
  // Taken before anything is installed: the Windows adapters.
  VolumeAdapters() : windows_(win32::Adapters()), platform_(windows_.Platform()) {}

  DiskPlatform& Platform() override { return platform_; }
  std::unique_ptr<HidController> MakeHidController(EventLoop& loop,
                                                   HidController::DeviceEvent arrival,
                                                   HidController::DeviceEvent removal) override {
    return windows_.MakeHidController(loop, std::move(arrival), std::move(removal));
  }
  std::unique_ptr<HostFiles> MakeHostFiles() override { return windows_.MakeHostFiles(); }

 private:
  win32::ControlAdapters& windows_;
  win32::test::StickGeometryPlatform platform_;
};

// Never taken apart, as the Windows adapters: the process-wide state uses
// the disk platform until the DLL's very end.
const bool g_installed = [] {
  win32::InstallAdapters(std::make_unique<VolumeAdapters>().release());
  return true;
}();

}  // namespace
