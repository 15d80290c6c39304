#include "disk/stream.h"

#include <algorithm>

namespace qz {

namespace {

// Reads up to count bytes, calling Read again after a short read; answers
// the bytes that arrived before a Read answered 0.
int64_t ReadUpTo(TStream& s, uint8_t* p, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    int32_t want = static_cast<int32_t>(std::min<int64_t>(count - done, INT32_MAX));
    int32_t n = s.Read(p + done, want);
    if (n <= 0) break;
    done += std::min(n, want);
  }
  return done;
}

}  // namespace

int64_t TStream::size() {
  int64_t pos = Seek(0, soFromCurrent);
  int64_t end = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return end;
}

bool TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count <= 0) return count == 0;
  return ReadUpTo(*this, static_cast<uint8_t*>(buffer), count) == count;
}

bool TStream::ReadToString(std::string& out, int64_t count, int32_t chunk) {
  if (count < 0) return false;
  if (chunk <= 0) chunk = 0x100000;
  while (count > 0) {
    int64_t want = std::min<int64_t>(count, chunk);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(want));
    int64_t got = ReadUpTo(*this, reinterpret_cast<uint8_t*>(out.data() + at), want);
    out.resize(at + static_cast<size_t>(got));
    if (got < want) return false;
    count -= want;
  }
  return true;
}

}  // namespace qz
