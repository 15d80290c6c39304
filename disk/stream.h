// A small byte-stream base: subclasses give Read, Write and Seek; size,
// position and whole-buffer reads are built on them. Positions are 64-bit so
// that every 32-bit file size is representable. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

enum : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads at most count bytes into buffer; answers the bytes read (0 at the
  // end or on failure).
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // Writes at most count bytes; answers the bytes written. Read-only streams
  // write nothing.
  virtual int32_t Write(const void* buffer, int32_t count) { return 0; }
  // Moves the position (origin soFromBeginning, soFromCurrent, soFromEnd)
  // and answers the new position.
  virtual int64_t Seek(int64_t offset, uint16_t origin) = 0;

  int64_t position() { return Seek(0, soFromCurrent); }
  void set_position(int64_t value) { Seek(value, soFromBeginning); }
  // Seeks to the end and back.
  int64_t size();

  // Reads exactly count bytes, calling Read again after a short read; False
  // when a Read answers 0 before count bytes arrived (the bytes read so far
  // stay in buffer).
  bool ReadBuffer(void* buffer, int64_t count);
  // Appends count bytes read from the position to out, through a copy buffer
  // of chunk bytes; False as for ReadBuffer (out then holds what was read).
  bool ReadToString(std::string& out, int64_t count, int32_t chunk = 0x100000);
};

}  // namespace qz
