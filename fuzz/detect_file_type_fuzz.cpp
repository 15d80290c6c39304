// Content detection on an arbitrary block: the type table, the text lines
// and the audio-frame scan read only the block's bytes and always end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disk/filedet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qz;
  std::span<const uint8_t> block(data, size);
  std::string ext = "none";
  uint8_t kind = 0;
  const bool found = DetectFileType(block, ext, kind);
  if (kind != kDataHeader && kind != kDataStream) std::abort();
  if (found ? (ext.empty() || ext.size() > 4) : ext != "none") std::abort();
  if (kind == kDataStream && ext != "MP3") std::abort();
  for (size_t pos = 0; pos < std::min<size_t>(size, 64); ++pos) {
    const uint32_t len = AudioFrameLength(block, pos);
    if (len != 0 && (len < 32 || len > 2881)) std::abort();
  }
  size_t pos = 0;
  std::string line;
  int lines = 0;
  while (ReadTextLine(block, pos, 32, line))
    if (++lines > 33 || line.size() > 32) std::abort();
  uint16_t crc = 0;
  for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) Crc16Bits(data[i], 8, crc);
  return 0;
}
