#include "control/startup.h"

namespace qz {

void InitializeControl(BridgeState& state) {
  try {
    ApplyDiskOptions(state);
    if (state.FirstInitialize) SetLinkDefaults(state);
    state.FirstInitialize = false;
    state.StorageLink.ReadDriveNumber = 1;
  } catch (...) {
    // Initialisation never fails towards the framework.
  }
}

void ApplyDiskOptions(BridgeState& state) {}

void SetLinkDefaults(BridgeState& state) {
  state.Selection.SelectedIndex = 1;
  state.Selection.SelectedDrive.clear();
  state.StorageLink.ReadDriveNumber = 1;
  state.StorageLink.ReplyAttempts = 1;
  state.StorageLink.PollDelay = 300;
  state.Port.PortBaud = {115200, 115200, 115200};
}

}  // namespace qz
