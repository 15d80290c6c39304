// Content detection of the lost-data search: what kind of file a block (a
// whole cluster) of a volume begins, told by the bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qz {

// Data kinds of a detected block.
constexpr uint8_t kDataHeader = 1;  // a type known by a header at the block's start
constexpr uint8_t kDataStream = 2;  // every block looks alike (audio frames): runs form one file

// Looks at a block and gives its type text (the file extension without the
// point) and data kind; datatype is set to kDataHeader first. False when
// nothing matches (fileext then unchanged). Reads only the block's bytes.
bool DetectFileType(std::span<const uint8_t> block, std::string& fileext, uint8_t& datatype);

// True when the bytes at pos equal the bytes of s, and the block holds them.
bool BytesMatch(std::span<const uint8_t> block, size_t pos, std::string_view s);

// One line of 8-bit text from pos, one byte per character, at most up to
// limit: it ends at a carriage return or a line feed (neither is taken),
// and pos then steps over the ending (a carriage return and the line feed
// right after it count as one). False when pos has reached the limit.
bool ReadTextLine(std::span<const uint8_t> block, size_t& pos, size_t limit, std::string& line);

// The bitwise CRC-16 step with the generator 0x8005, most significant bit
// first: the low `bits` bits of data, from the highest down.
void Crc16Bits(uint32_t data, int bits, uint16_t& crc);

// The number of bytes of the MPEG audio frame whose header starts at pos;
// 0 when no valid header starts there.
uint32_t AudioFrameLength(std::span<const uint8_t> block, size_t pos);

// True when the block is audio frames: from a frame that starts within its
// own length of the block's start (after the tail of the frame before it),
// unbroken frames reach the block's end, or reach a run of zero bytes that
// lasts to the block's end (a file's last cluster).
bool IsAudioFrameBlock(std::span<const uint8_t> block);

}  // namespace qz
