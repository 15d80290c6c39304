#include "control/startup.h"

#include <memory>

namespace qz {

void InitializeControl(BridgeState& state) {
  try {
    // New options with their defaults, read from the registry (which shows
    // its own box when a value cannot be read).
    auto options = std::make_unique<TOptions>();
    options->ReadOptions(state.services.registry, state.services.prompt);
    state.DiskOptions = std::move(options);

    ApplyDiskOptions(state);

    if (state.FirstInitialize) {
      SetLinkDefaults(state);
      state.FirstInitialize = false;
    }

    // New device and drive lists in place of the shared ones, which go (the
    // drives first: they refer to the devices); lists a running search
    // works on stay with it until it ends.
    state.DriveList.reset();
    state.DeviceList = std::make_shared<TDeviceList>(state.Disk);
    state.DriveList = std::make_shared<TDriveList>();

    state.StorageLink.ReadDriveNumber = 1;
  } catch (...) {
    // Initialisation never fails towards the framework: an error ends it
    // here, and the steps after it do not run.
  }
}

void ApplyDiskOptions(BridgeState& state) {
  if (!state.DiskOptions) return;
  const TOptions& o = *state.DiskOptions;
  state.Disk.ldisk.LDiskUseINT25 = o.UseINT25;
  state.Disk.pdisk.PDiskUseINT13 = o.UseINT13;
  state.Disk.pdisk.PDiskUseINT13EXT = o.UseINT13EXT;
  state.Disk.cache.DeviceCacheEnabled = o.EnableCache;
  // 0: the system shows its critical-error boxes.
  state.services.platform.SetErrorMode(o.EnableWinErrorMsg ? 0 : winval::kSemFailCriticalErrors);
}

void SetLinkDefaults(BridgeState& state) {
  state.Selection.SetLinkDefaults();
  // The scrambler's keys are the protocol's constants (bridge_protocol.h),
  // the same in every build and every box: there is nothing to set, and no
  // frame can be built with keys that are not set yet.
  state.StorageLink.ReadDriveNumber = 1;
  state.StorageLink.ReplyAttempts = 1;
  state.StorageLink.PollDelay = 300;
  state.Port.PortBaud.Set(115200, 115200, 115200);
}

}  // namespace qz
