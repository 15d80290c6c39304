// What every provider's builder and parser share besides the writer, the
// reader and the code tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/exchange/exchange_types.h"
#include "control/local_clock.h"

namespace qz {

// The bridge port of a worker's PortNO text: the low byte of its decimal
// value; nothing when the text is not a decimal number.
std::optional<uint8_t> PortFromText(std::u16string_view port_text);
// The bridge box has serial ports 1 to 3; a message for any other port is
// not sent.
inline bool IsBridgePort(uint8_t port) { return port >= 1 && port <= 3; }

}  // namespace qz
