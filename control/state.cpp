#include "control/state.h"

namespace qz {

BridgeState::BridgeState(const ControlServices& services)
    : services(services), Disk(services.platform, services.prompt, services.clock) {}

BridgeState::~BridgeState() = default;

}  // namespace qz
