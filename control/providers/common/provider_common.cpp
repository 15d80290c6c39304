#include "control/providers/common/provider_common.h"

#include "control/providers/common/decimal_text.h"

namespace qz {

std::optional<uint8_t> PortFromText(std::u16string_view port_text) {
  auto value = ParseDecimal(port_text);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(static_cast<uint64_t>(*value) & 0xFF);
}

}  // namespace qz
