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
#include <vector>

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

// A chunk of a long answer as a box sends it: the chunk's number, then its
// part of the answer.
std::string BoxEncodeChunk(uint8_t number, std::string_view data);

// A port message as a box reads it: from the port header and data chunks of
// a HID box, or from a storage request file.
struct PortMessage {
  uint16_t length = 0;
  uint8_t port = 0;
  uint32_t baud = 0;
  uint8_t extra1 = 0, extra2 = 0;  // the storage form's two extra header bytes
  std::string data;
  std::vector<std::size_t> chunk_sizes;  // HID: the data bytes of each chunk
  bool numbered_in_order = true;         // HID: the chunks came numbered 0, 1, ...
};

// The storage form, the data of a request file's port-data frame: its whole
// length (2 bytes), the port, the baud rate (4 bytes), two extra bytes, then
// the data, numbers high byte first. No value when it is shorter than its
// header or its length field does not match.
std::optional<PortMessage> BoxDecodePortMessage(std::string_view port_message);

}  // namespace qz::sim
