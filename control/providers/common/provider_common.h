// What every provider's builder and parser share besides the writer, the
// reader and the code tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/local_clock.h"

namespace qz {

// The bridge port of a worker's PortNO text: the low byte of its decimal
// value; nothing when the text is not a decimal number.
std::optional<uint8_t> PortFromText(std::u16string_view port_text);
// The bridge box has serial ports 1 to 3; a message for any other port is
// not sent.
inline bool IsBridgePort(uint8_t port) { return port >= 1 && port <= 3; }
// The bridge port of a worker's 16-bit PortNO: its low byte; nothing when
// that is not port 1, 2 or 3.
inline std::optional<uint8_t> BridgePortOf(int16_t port_no) {
  const auto port = static_cast<uint8_t>(static_cast<uint16_t>(port_no) & 0xFF);
  if (!IsBridgePort(port)) return std::nullopt;
  return port;
}

// The value of a hexadecimal digit (either case), or -1.
constexpr int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

// The room a request has from slot `first` of the message buffer: what one
// port message may carry (MessageBuffer::kMaxMessage bytes) at the most.
inline size_t RequestRoom(size_t first) {
  const size_t slots = first < MessageBuffer::kSlots ? MessageBuffer::kSlots - first : 0;
  return slots < MessageBuffer::kMaxMessage ? slots : MessageBuffer::kMaxMessage;
}

// Whether the request that `build` writes (on the ByteWriter it gets) fits
// from slot `first`; built aside, the message buffer is not touched.
template <typename Build>
bool RequestFits(size_t first, Build&& build) {
  BoundedRequest check(RequestRoom(first));
  return build(check.writer()) && check.writer().ok();
}

// Lays the request that `build` writes out in the message buffer from slot
// `first`. Returns its bytes, or nothing when it does not fit.
template <typename Build>
std::optional<std::string> LayOutRequest(MessageBuffer& buffer, size_t first, Build&& build) {
  ByteWriter w(buffer.From(first).first(RequestRoom(first)));
  if (!build(w) || !w.ok()) return std::nullopt;
  return w.Text();
}

}  // namespace qz
