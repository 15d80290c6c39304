#include "control/state.h"

namespace qz {

// The disk system converts long file names through the system's code page.
BridgeState::BridgeState(const ControlServices& services)
    : services(services),
      Disk(services.platform, services.prompt, services.clock, &services.codePage) {}

BridgeState::~BridgeState() = default;

}  // namespace qz
