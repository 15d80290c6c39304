#include "control/state.h"

namespace qz {

BridgeState::BridgeState() = default;
BridgeState::~BridgeState() = default;

}  // namespace qz
