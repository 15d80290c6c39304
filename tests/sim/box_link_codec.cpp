#include "tests/sim/box_link_codec.h"

#include "control/links/bridge_protocol.h"

namespace qz::sim {
namespace {

uint8_t Mix(uint8_t plain, std::size_t i, uint8_t seed) {
  uint8_t t = plain ^ FrameKey4[i % 4];
  t = static_cast<uint8_t>(t + static_cast<uint8_t>(i & 0xFF) + kScrambleAddend);
  return static_cast<uint8_t>(t ^ FrameKey11[i % 11] ^ seed);
}

uint8_t Unmix(uint8_t wire, std::size_t i, uint8_t seed) {
  uint8_t t = static_cast<uint8_t>(wire ^ seed ^ FrameKey11[i % 11]);
  t = static_cast<uint8_t>(t - kScrambleAddend - static_cast<uint8_t>(i & 0xFF));
  return t ^ FrameKey4[i % 4];
}

}  // namespace

uint16_t BoxCrc16(std::string_view data) {
  uint16_t crc = 0xFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

std::optional<BoxFrame> BoxDecodeFrame(std::string_view bytes) {
  constexpr std::size_t kHeader = 10;
  if (bytes.size() < kHeader + 2) return std::nullopt;
  auto at = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t seed = at(4);
  auto plain = [&](std::size_t i) { return Unmix(at(i), i, seed); };
  const std::size_t n = plain(7) * 256u + plain(8);
  if (kHeader + n + 2 > bytes.size()) return std::nullopt;
  const uint16_t crc = static_cast<uint16_t>(at(kHeader + n) << 8 | at(kHeader + n + 1));
  if (BoxCrc16(bytes.substr(0, kHeader + n)) != crc) return std::nullopt;

  BoxFrame f;
  f.seed = seed;
  f.reserved1 = static_cast<uint16_t>(plain(0) << 8 | plain(1));
  f.reserved2 = static_cast<uint16_t>(plain(2) << 8 | plain(3));
  f.reserved3 = plain(5);
  f.command = plain(6);
  f.flags = plain(9);
  for (std::size_t i = 0; i < n; ++i) f.payload += static_cast<char>(plain(kHeader + i));
  return f;
}

std::optional<BoxFrame> BoxDecodeFrame(std::span<const uint8_t> bytes) {
  return BoxDecodeFrame(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string BoxEncodeFrame(uint8_t command, std::string_view payload, uint8_t seed, uint8_t flags) {
  const std::size_t n = payload.size();
  std::string plain;
  plain += std::string(4, '\0');
  plain += static_cast<char>(seed);
  plain += '\0';
  plain += static_cast<char>(command);
  plain += static_cast<char>((n >> 8) & 0xFF);
  plain += static_cast<char>(n & 0xFF);
  plain += static_cast<char>(flags & 0x03);
  plain += payload;
  std::string wire;
  for (std::size_t i = 0; i < plain.size(); ++i)
    wire += (i == 4) ? plain[i] : static_cast<char>(Mix(static_cast<uint8_t>(plain[i]), i, seed));
  const uint16_t crc = BoxCrc16(wire);
  wire += static_cast<char>(crc >> 8);
  wire += static_cast<char>(crc & 0xFF);
  return wire;
}

std::string BoxEncodeChunk(uint8_t number, std::string_view data) {
  std::string payload(1, static_cast<char>(number));
  payload += data;
  return BoxEncodeFrame(kCmdLongAnswerChunk, payload);
}

std::optional<PortMessage> BoxDecodePortMessage(std::string_view port_message) {
  constexpr std::size_t kHeader = 9;
  auto byte = [&](std::size_t i) { return static_cast<uint8_t>(port_message[i]); };
  if (port_message.size() < kHeader || (std::size_t{byte(0)} << 8 | byte(1)) != port_message.size())
    return std::nullopt;
  PortMessage m;
  m.length = static_cast<uint16_t>(port_message.size() - kHeader);
  m.port = byte(2);
  m.baud = uint32_t{byte(3)} << 24 | uint32_t{byte(4)} << 16 | uint32_t{byte(5)} << 8 | byte(6);
  m.extra1 = byte(7);
  m.extra2 = byte(8);
  m.data = std::string(port_message.substr(kHeader));
  return m;
}

}  // namespace qz::sim
