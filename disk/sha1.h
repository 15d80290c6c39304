// SHA-1 message digest (FIPS 180-1), as hexadecimal text and in a streaming
// form: start, add bytes any number of times, finish.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qz {

using TSHA1Digest = std::array<uint8_t, 20>;

class TSHA1 {
 public:
  TSHA1() { Start(); }
  ~TSHA1() { Wipe(); }
  TSHA1(const TSHA1&) = delete;
  TSHA1& operator=(const TSHA1&) = delete;

  // Initial values, length 0.
  void Start();
  void Add(std::span<const uint8_t> bytes);
  void Add(std::string_view bytes) {
    Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Pads, adds the bit length, writes the digest and wipes the context; the
  // context then starts afresh.
  TSHA1Digest Finish();

 private:
  void Block(const uint8_t* p);
  void Wipe();

  std::array<uint32_t, 5> h_{};
  uint32_t lenLo_ = 0;  // message length in bytes, low and high words
  uint32_t lenHi_ = 0;
  std::array<uint8_t, 64> block_{};
  std::array<uint32_t, 16> w_{};  // message schedule, a rolling window
};

TSHA1Digest SHA1Digest(std::span<const uint8_t> bytes);
// The digest's 20 bytes as 40 lowercase hexadecimal digits.
std::string SHA1ToHex(const TSHA1Digest& digest);
// The digest of the text's bytes (no code-page conversion).
std::string SHA1Hex(std::string_view text);

}  // namespace qz
