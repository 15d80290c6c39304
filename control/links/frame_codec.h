// Building, checking and decoding the bridge protocol's byte layouts: link
// frames (HID link), file frames (request file of a storage box) and reply
// records (reply file of a storage box). The layouts and constants are in
// bridge_protocol.h.
//
// Frames are 8-bit byte strings held in std::string. Every function here is
// pure, apart from the reply-record table, so frames may be built and decoded
// on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/links/bridge_protocol.h"
#include "control/random_source.h"

namespace qz {

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR. "123456789" gives 0x4B37.
uint16_t Crc16Modbus(std::string_view data);

// The scrambler. `index` is the frame offset or the payload index; the key
// lookups use the whole index, the sum only its low 8 bits.
uint8_t ScrambleByte(uint8_t b, std::size_t index, uint8_t seed);
uint8_t UnscrambleByte(uint8_t e, std::size_t index, uint8_t seed);

// ---- Link frames -------------------------------------------------------------

// One link frame for `command` with the link seed, reserved fields and flags
// 0. A frame must fit one 64-byte HID report: payloads over 52 bytes are
// refused (no value).
std::optional<std::string> BuildHidFrame(uint8_t command, std::string_view payload);

struct LinkFrame {
  uint8_t command = 0;
  uint8_t flags = 0;  // as received, unscrambled
  std::string payload;
};

// Checks and decodes the link frame at the start of `frame`. Bytes after the
// frame's CRC (the rest of a 64-byte report) are ignored. No value when the
// frame is cut short, its length field claims more than 52 payload bytes or
// its CRC does not match.
std::optional<LinkFrame> DecodeHidFrame(std::string_view frame);

// The frame's command character when the frame is valid, else 0. In both
// cases `frame` is replaced by the decoded payload (empty for an invalid
// frame).
uint8_t DecodeFrameCommand(std::string& frame);

// ---- File frames -------------------------------------------------------------

// One file frame with the given seed. Payloads longer than the 16-bit length
// field can say are refused (no value).
std::optional<std::string> BuildFileFrameWithSeed(uint8_t slave_addr, uint8_t function_no,
                                                  std::string_view payload, uint8_t seed);

// One file frame with a seed drawn from `random` (0 to 254, anew each frame).
std::optional<std::string> BuildFileFrame(uint8_t slave_addr, uint8_t function_no,
                                          std::string_view payload, RandomSource& random);

// ---- Reply records -----------------------------------------------------------

// One decoded reply record.
struct R_CMD_Data {
  uint8_t SlaveAddr = 0;
  uint8_t FunNO = 0;    // function number
  uint8_t DataLen = 0;  // reserved, left 0
  bool Valid = false;   // the record passed its check
  std::string Data;     // the plain payload
};

// The reply records of the last parsed reply, numbered 1 to 88.
class ReplyRecordTable {
 public:
  // Splits `text` into reply records, keeps those that pass their check as
  // records 1, 2, ... and returns how many it kept (at most 88). Every record
  // after the last one kept is marked not valid, so no record of an earlier
  // reply survives a parse. The walk stops at the end of the text, at a record
  // that does not fit in it, or when 88 records are kept.
  int ParseReplyRecords(std::string_view text);

  // True with record n's fields when record n (1-based) is valid; false, with
  // the out values untouched, otherwise.
  bool GetReplyRecord(int n, uint16_t& slave_addr, uint16_t& fun_no, std::string& data) const;

  // Record n (1 to 88), or nullptr outside that range.
  const R_CMD_Data* Record(int n) const;

  // Marks every record not valid.
  void Clear();

 private:
  std::array<R_CMD_Data, kMaxReplyRecords> records_{};
};

}  // namespace qz
