// How a simulated bridge box codes link frames: written from the frame layout
// alone, apart from the control's codec, so the tests compare two readings of
// the layout rather than one with itself. Only the protocol constants are
// shared.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qz::sim {

struct BoxFrame {
  uint8_t seed = 0;
  uint8_t command = 0;
  uint8_t flags = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint8_t reserved3 = 0;
  std::string payload;
};

// CRC-16/MODBUS, bit by bit.
uint16_t BoxCrc16(std::string_view data);

// The box's reading of a frame at the start of `bytes` (the rest of a report
// is ignored); no value when it is cut short or fails its CRC.
std::optional<BoxFrame> BoxDecodeFrame(std::span<const uint8_t> bytes);
std::optional<BoxFrame> BoxDecodeFrame(std::string_view bytes);

// A frame as a box sends it, with its own seed.
std::string BoxEncodeFrame(uint8_t command, std::string_view payload, uint8_t seed = 0x3C,
                           uint8_t flags = 0);

}  // namespace qz::sim
