// The platform pieces a control is built on: the disk platform of the
// process-wide state, each running control's HID controller and its host
// files. The DLL uses the Windows ones; a test variant of the DLL installs
// simulated ones (boxes, volumes, request files) before the first control is
// made, so that everything above them runs as it does with real boxes.
#pragma once

#include <memory>

#include "control/hid.h"

namespace qz {
class DiskPlatform;
class EventLoop;
class HostFiles;
}  // namespace qz

namespace qz::win32 {

class ControlAdapters {
 public:
  virtual ~ControlAdapters() = default;
  // The disk platform under the process-wide state; asked for once, when the
  // state is made, and used for as long as it lives.
  virtual DiskPlatform& Platform() = 0;
  // A running control's HID controller with its arrival and removal
  // handlers set, started: its reports come through `loop`, the control's
  // event loop, first the interfaces present now. Never null (without HID
  // support on the machine it reports nothing).
  virtual std::unique_ptr<HidController> MakeHidController(EventLoop& loop,
                                                           HidController::DeviceEvent arrival,
                                                           HidController::DeviceEvent removal) = 0;
  // The request-file access of one control.
  virtual std::unique_ptr<HostFiles> MakeHostFiles() = 0;
};

// The adapters in use: the Windows ones unless others were installed.
ControlAdapters& Adapters();
// Installs other adapters (null: the Windows ones again). The caller keeps
// them alive for as long as any control or the process-wide state may use
// them; install before the first control is made.
void InstallAdapters(ControlAdapters* adapters);

}  // namespace qz::win32
