// A control's start-up work on the process-wide state: what each control
// instance's initialisation does after its form exists.
#pragma once

#include "control/state.h"

namespace qz {

// Reads the disk options anew and applies them, sets the link defaults at
// the first initialisation of the process, and puts new device and drive
// lists in place. Never throws: an error ends the initialisation silently
// and skips the steps after it.
void InitializeControl(BridgeState& state);

// Hands the disk options to the sector units, the read-ahead cache and the
// process's error mode.
void ApplyDiskOptions(BridgeState& state);

// The link defaults of the process: selection, scrambler keys, storage link
// timing and the port rates.
void SetLinkDefaults(BridgeState& state);

}  // namespace qz
