// The bridge protocol's fixed values, shared by the control and every bridge
// box (the simulated boxes of the tests included): the scrambler's keys, its
// addend, the link seed, the link commands, the file-frame function numbers
// and the sizes of the three byte layouts.
//
// A box understands the control only when both use the same keys, addend
// and seed, so these values never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qz {

// ---- Scrambler -------------------------------------------------------------
// E = FrameKey11[i % 11] ^ ((B ^ FrameKey4[i % 4]) + i + addend) ^ seed,
// arithmetic modulo 256.

inline constexpr std::array<uint8_t, 4> FrameKey4 = {0x5A, 0xC3, 0x1E, 0x97};
inline constexpr std::array<uint8_t, 11> FrameKey11 = {0x3B, 0x8D, 0x61, 0xF2, 0x07, 0xA4,
                                                       0x4E, 0xD9, 0x15, 0x7C, 0xB0};
// Added into every scrambled byte.
inline constexpr uint8_t kScrambleAddend = 0x2D;
// The seed the control writes into every link frame it builds (offset 4).
inline constexpr uint8_t kLinkSeed = 0x6B;

// ---- Link frame (HID link) -------------------------------------------------
// offset 0..3  two reserved words, high byte first (sent as 0)
//        4     seed (never scrambled)
//        5     reserved byte (sent as 0)
//        6     command character
//        7..8  payload length n, high byte first
//        9     flags (bits 0 and 1 carried, sent as 0)
//        10    n payload bytes
//        10+n  CRC-16/MODBUS of bytes 0..9+n as they travel, high byte first
// Bytes 0..9+n except 4 travel scrambled (index = offset, seed = byte 4).

inline constexpr std::size_t kLinkHeaderSize = 10;
inline constexpr std::size_t kLinkCrcSize = 2;
inline constexpr std::size_t kLinkSeedOffset = 4;
inline constexpr std::size_t kLinkCommandOffset = 6;
inline constexpr std::size_t kLinkLengthOffset = 7;
inline constexpr std::size_t kLinkFlagsOffset = 9;
inline constexpr std::size_t kMaxLinkFrame = 64;  // one HID report
inline constexpr std::size_t kMaxLinkPayload = kMaxLinkFrame - kLinkHeaderSize - kLinkCrcSize;
// A data or long-answer chunk: chunk number, then at most this many bytes.
inline constexpr std::size_t kMaxChunkData = kMaxLinkPayload - 1;

// Link commands (command byte of a link frame).
inline constexpr uint8_t kCmdDataChunk = 'd';         // to box: chunk no., up to 51 bytes
inline constexpr uint8_t kCmdPortHeader = 'e';        // to box: len(2, BE), port, baud(3, BE)
inline constexpr uint8_t kCmdGreeting = 'f';          // to box: no payload
inline constexpr uint8_t kCmdSerialNumber = 'i';      // both: none / 6 bytes
inline constexpr uint8_t kCmdInformation = 'j';       // both: none / 14 bytes of text
inline constexpr uint8_t kCmdLongAnswerHeader = 'o';  // from box: tag, total length (2, BE)
inline constexpr uint8_t kCmdLongAnswerChunk = 'n';   // from box: chunk no., up to 51 bytes

inline constexpr std::size_t kPortHeaderPayloadSize = 6;
inline constexpr std::size_t kSerialNumberAnswerSize = 6;
inline constexpr std::size_t kInformationAnswerSize = 14;

// ---- File frame (request file of a storage box) ----------------------------
// offset 0     slave address
//        1     seed (0..254, random per frame, not scrambled)
//        2     function number
//        3..4  payload length n, LOW byte first
//        5     n payload bytes, scrambled (index = payload index, seed = byte 1)
//        5+n   CRC-16/MODBUS of the plain payload, low byte first
//
// ---- Reply record (reply file of a storage box; records back to back) ------
// offset 0     slave address
//        1     seed
//        2     function number
//        3..4  payload length n, HIGH byte first
//        5     n payload bytes, scrambled as in the file frame
//        5+n   low byte of the CRC-16/MODBUS of the plain payload, then 0

inline constexpr std::size_t kFileHeaderSize = 5;
inline constexpr std::size_t kFileCheckSize = 2;
inline constexpr std::size_t kMaxFilePayload = 0xFFFF;  // 16-bit length field
// File-frame seeds are drawn from 0 to kFileSeedLimit - 1.
inline constexpr uint32_t kFileSeedLimit = 255;
// Reply records kept by the process (numbered 1 to 88); one reply stores at most as many.
inline constexpr int kMaxReplyRecords = 88;

// File-frame function numbers.
inline constexpr uint8_t kFunInformation = 0;    // payload "0"; reply: information text
inline constexpr uint8_t kFunPortData = 1;       // payload: port message; reply: terminal answer
inline constexpr uint8_t kFunPoll = 2;           // payload: one zero byte; reply: waiting answer
inline constexpr uint8_t kFunVolumeCommand = 3;  // payload: command word; reply holds "OK"
inline constexpr uint8_t kFunSerialNumber = 4;   // payload "0"; reply: serial number text

}  // namespace qz
