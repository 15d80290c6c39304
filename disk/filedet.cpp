/*
 * Tells a block's file type from its bytes alone. DetectFileType tries fixed signatures in a set
 * order, and the first match wins. It then runs two content tests: the text-line checks for RTF
 * and DXF, and a walk over MPEG audio frames. BytesMatch and ReadTextLine are the bounded readers
 * these tests share, so no test reads past the block. The audio walk uses AudioFrameLength to step
 * from header to header, with the bitrate and sample-rate tables giving each frame's size.
 * Crc16Bits is a standalone CRC step.
 */
#include "disk/filedet.h"

#include <algorithm>
#include <cstring>

#include "disk/bytes.h"

namespace qz {

namespace {

// Bitrates in kbit/s by bitrate index 1 to 14.
constexpr uint16_t kRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},  // MPEG-2/2.5 layers II, III
};
// Sample rates in Hz by version bits (0: 2.5, 2: MPEG-2, 3: MPEG-1) and index.
constexpr uint32_t kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// The longest frame of any version and layer (MPEG-2.5 layer II at 160
// kbit/s and 8 kHz, padded).
constexpr size_t kLongestFrame = 2881;

// A plain substring test: true when part occurs anywhere in s, so "10" also contains "0".
bool Contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

// Reads lines only from the block's first 32 bytes. RTF is told by the first line alone. A DXF
// start needs four lines in a row: one containing "0", then "SECTION", then one containing "2",
// then "HEADER". For example "  0", "SECTION", "  2", "HEADER", each ended by CR LF, take 25 bytes
// and so fit the limit.
bool TextLines(std::span<const uint8_t> block, std::string& fileext) {
  const size_t limit = std::min<size_t>(32, block.size());
  size_t pos = 0;
  std::string line;
  if (!ReadTextLine(block, pos, limit, line)) return false;
  if (Contains(line, "{\\rtf")) {
    fileext = "RTF";
    return true;
  }
  // An empty line, or running out of lines, ends the search. A partial DXF match has already
  // consumed its lines, and the next try starts after them.
  while (!line.empty()) {
    if (Contains(line, "0") && ReadTextLine(block, pos, limit, line) && line == "SECTION" &&
        ReadTextLine(block, pos, limit, line) && Contains(line, "2") &&
        ReadTextLine(block, pos, limit, line) && line == "HEADER") {
      fileext = "DXF";
      return true;
    }
    if (!ReadTextLine(block, pos, limit, line)) break;
  }
  return false;
}

}  // namespace

bool BytesMatch(std::span<const uint8_t> block, size_t pos, std::string_view s) {
  // pos is checked first so that size - pos cannot wrap. An empty s matches at any pos up to the
  // block's size.
  if (pos > block.size() || block.size() - pos < s.size()) return false;
  return std::memcmp(block.data() + pos, s.data(), s.size()) == 0;
}

bool ReadTextLine(std::span<const uint8_t> block, size_t& pos, size_t limit, std::string& line) {
  line.clear();
  // A limit past the block is clamped, so callers may pass any limit.
  limit = std::min(limit, block.size());
  if (pos >= limit) return false;
  while (pos < limit && block[pos] != 0x0D && block[pos] != 0x0A)
    line.push_back(static_cast<char>(block[pos++]));
  // A line cut off by the limit has no ending to skip. A CR as the limit's last byte is stepped
  // over alone.
  if (pos < limit) {
    const bool cr = block[pos] == 0x0D;
    ++pos;
    if (cr && pos < limit && block[pos] == 0x0A) ++pos;
  }
  return true;
}

// Each bit goes in from the highest of the low `bits` bits down. The register shifts left and
// takes the generator when the incoming bit differs from the bit shifted out. A bits value above
// 32 counts as 32; zero or fewer leave crc unchanged.
void Crc16Bits(uint32_t data, int bits, uint16_t& crc) {
  for (int i = std::min(bits, 32) - 1; i >= 0; --i) {
    const bool in = (data >> i) & 1;
    const bool out = (crc >> 15) & 1;
    crc = static_cast<uint16_t>(crc << 1);
    if (in != out) crc ^= 0x8005;
  }
}

uint32_t AudioFrameLength(std::span<const uint8_t> block, size_t pos) {
  if (pos > block.size() || block.size() - pos < 4) return 0;
  const uint8_t* h = block.data() + pos;
  // A header starts with eleven set bits, the frame sync: all of the first byte and the top three
  // bits of the second.
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const unsigned version = (h[1] >> 3) & 3;
  const unsigned layer = (h[1] >> 1) & 3;
  const unsigned rateIndex = h[2] >> 4;
  const unsigned freqIndex = (h[2] >> 2) & 3;
  const unsigned padding = (h[2] >> 1) & 1;
  const unsigned emphasis = h[3] & 3;
  // Reserved values of the version, layer, bitrate index, sample-rate index and emphasis fields
  // count as no header, and so does the free-format bitrate index 0.
  if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || freqIndex == 3 ||
      emphasis == 2)
    return 0;
  const bool mpeg1 = version == 3;
  const int row = mpeg1 ? 3 - static_cast<int>(layer) : (layer == 3 ? 3 : 4);
  const uint32_t bitrate = kRates[row][rateIndex - 1];
  const uint32_t rate = kSampleRates[version][freqIndex];
  uint32_t length;
  if (layer == 3)  // layer I
    length = (12000 * bitrate / rate + padding) * 4;
  else if (layer == 1 && !mpeg1)  // MPEG-2/2.5 layer III: half the samples per frame
    length = 72000 * bitrate / rate + padding;
  else
    length = 144000 * bitrate / rate + padding;
  // Lengths below 32 are rejected. MPEG-2 layer III at 8 kbit/s and 24000 Hz gives 72000 x 8 /
  // 24000 = 24, which is one such case.
  return length < 32 ? 0 : length;
}

bool IsAudioFrameBlock(std::span<const uint8_t> block) {
  const size_t size = block.size();
  if (size < 5) return false;
  const size_t end = size - 4;  // a header needs four bytes
  // A first frame can only begin within one longest frame of the start, and a header needs its
  // four bytes inside the block.
  const size_t firstLimit = std::min(end, kLongestFrame);
  for (size_t first = 0; first < firstLimit; ++first) {
    if (block[first] != 0xFF) {
      // Jumps straight to the next 0xFF byte below firstLimit; when none is left, no start can
      // follow.
      const void* next = std::memchr(block.data() + first, 0xFF, firstLimit - first);
      if (next == nullptr) return false;
      first = static_cast<size_t>(static_cast<const uint8_t*>(next) - block.data());
    }
    // The first whole frame follows the tail of one before it, which is
    // shorter than a frame (give or take its padding byte).
    uint32_t length = AudioFrameLength(block, first);
    // A candidate whose offset exceeds its own frame length cannot be the first whole frame, so
    // the scan moves on by one byte.
    if (length == 0 || first > length) continue;
    size_t pos = first;
    // Steps frame by frame. A frame that reaches end, where no full header fits, ends the walk as
    // a success.
    do pos += length;
    while (pos < end && (length = AudioFrameLength(block, pos)) != 0);
    if (pos >= end) return true;
    // A file's last block: its frames end, and only the zeros of the
    // cluster's unused rest follow.
    if (std::all_of(block.begin() + static_cast<std::ptrdiff_t>(pos), block.end(),
                    [](uint8_t b) { return b == 0; }))
      return true;
  }
  return false;
}

bool DetectFileType(std::span<const uint8_t> block, std::string& fileext, uint8_t& datatype) {
  // datatype is set even when nothing matches.
  datatype = kDataHeader;
  const size_t size = block.size();
  // These readers give -1 past the block's end, so tests at fixed offsets fail on short blocks
  // instead of reading beyond them.
  auto byte = [&](size_t i) -> int { return i < size ? block[i] : -1; };
  auto word = [&](size_t i) -> long { return i + 2 <= size ? GetLE16(block.data() + i) : -1; };
  auto dword = [&](size_t i) -> long long {
    return i + 4 <= size ? static_cast<long long>(GetLE32(block.data() + i)) : -1;
  };
  auto is = [&](const char* type) {
    fileext = type;
    return true;
  };

  // Tests run in this order and the first match wins, so a block matching two signatures takes the
  // earlier type.
  if (BytesMatch(block, 0, "\xFF\xD8")) return is("JPG");
  const long w0 = word(0);
  if (w0 == 0xA5DC || w0 == 0xA5DB || w0 == 0xA5EC || BytesMatch(block, 0, "\xD0\xCF\x11\xE0"))
    return is("DOC");
  if (byte(0) == 0x09 && (byte(1) == 0x00 || byte(1) == 0x02 || byte(1) == 0x04 || byte(1) == 0x08))
    return is("XLS");
  if (BytesMatch(block, 0, "BM")) return is("BMP");
  if (BytesMatch(block, 0, "GIF87a") || BytesMatch(block, 0, "GIF89a")) return is("GIF");
  if (BytesMatch(block, 0, "II") || BytesMatch(block, 0, "MM")) return is("TIF");
  if (BytesMatch(block, 0, "\x89PNG\r\n\x1A\n")) return is("PNG");
  // A RIFF block with none of the known form types at offset 8 is still typed, as plain RIFF.
  if (BytesMatch(block, 0, "RIFF")) {
    if (BytesMatch(block, 8, "CDR")) return is("CDR");
    if (BytesMatch(block, 8, "WAVE")) return is("WAV");
    if (BytesMatch(block, 8, "AVI ")) return is("AVI");
    return is("RIFF");
  }
  if (BytesMatch(block, 0, "MZ")) return is("EXE");
  const int b0 = byte(0);
  // This test needs at least 32 bytes, since byte() past the end never equals 0.
  if ((b0 == 0x03 || b0 == 0x83 || b0 == 0xF5 || b0 == 0x8B || b0 == 0x8E) && byte(12) == 0 &&
      byte(13) == 0 && byte(30) == 0 && byte(31) == 0)
    return is("DBF");
  if (dword(0) == 0x00035F3F) return is("HLP");
  // The length is given so that the NUL belongs to the pattern; a plain literal would end before
  // it. The test needs a block of at least 263 bytes.
  if (BytesMatch(block, 257, std::string_view("ustar\0", 6))) return is("TAR");
  if (BytesMatch(block, 2, "-lh") || BytesMatch(block, 2, "-lz")) return is("LZH");
  if (dword(0) == 0x04034B50) return is("ZIP");
  if (w0 == 0xEA60) return is("ARJ");
  if (BytesMatch(block, 0, std::string_view("Rar!\x1A\x07\x00", 7))) return is("RAR");
  if (BytesMatch(block, 0, "%PDF-1.") && (byte(7) == '0' || byte(7) == '1' || byte(7) == '2'))
    return is("PDF");
  if (BytesMatch(block, 0, "MThd")) return is("MID");
  if (BytesMatch(block, 4, "moov")) return is("MOV");
  if (size > 6) {
    // The tag is searched for anywhere in the block, in capitals only. A match ending exactly at
    // the block's last byte is not taken.
    const std::string_view text(reinterpret_cast<const char*>(block.data()), size);
    const size_t at = text.find("<HTML>");
    if (at != std::string_view::npos && at < size - 6) return is("HTML");  // starts below size - 6
  }
  // TextLines sets fileext itself.
  if (TextLines(block, fileext)) return true;
  // Only this match changes datatype from its first value.
  if (IsAudioFrameBlock(block)) {
    datatype = kDataStream;
    return is("MP3");
  }
  return false;
}

}  // namespace qz
