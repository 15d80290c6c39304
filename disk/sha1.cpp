#include "disk/sha1.h"

#include <algorithm>
#include <cstring>

namespace qz {

namespace {

inline uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t BE32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

void TSHA1::Start() {
  h_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  lenLo_ = lenHi_ = 0;
  block_.fill(0);
}

void TSHA1::Wipe() {
  // volatile stores: the wipe must not be optimised away.
  volatile uint32_t* h = h_.data();
  for (size_t i = 0; i < h_.size(); ++i) h[i] = 0;
  volatile uint8_t* b = block_.data();
  for (size_t i = 0; i < block_.size(); ++i) b[i] = 0;
  volatile uint32_t* w = w_.data();
  for (size_t i = 0; i < w_.size(); ++i) w[i] = 0;
  lenLo_ = lenHi_ = 0;
}

void TSHA1::Block(const uint8_t* p) {
  // The schedule runs in a 16-word window of w_ (w[t] for t >= 16 overwrites
  // w[t - 16]), which keeps it in registers and cache.
  uint32_t* w = w_.data();
  for (int t = 0; t < 16; ++t) w[t] = BE32(p + 4 * t);
  uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
#define QZ_SHA1_W(t) \
  (w[(t)&15] = Rol(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))
#define QZ_SHA1_STEP(f, k, wt)                       \
  do {                                               \
    uint32_t tmp = Rol(a, 5) + (f) + e + (k) + (wt); \
    e = d;                                           \
    d = c;                                           \
    c = Rol(b, 30);                                  \
    b = a;                                           \
    a = tmp;                                         \
  } while (0)
  for (int t = 0; t < 16; ++t) QZ_SHA1_STEP((b & c) | (~b & d), 0x5A827999u, w[t]);
  for (int t = 16; t < 20; ++t) QZ_SHA1_STEP((b & c) | (~b & d), 0x5A827999u, QZ_SHA1_W(t));
  for (int t = 20; t < 40; ++t) QZ_SHA1_STEP(b ^ c ^ d, 0x6ED9EBA1u, QZ_SHA1_W(t));
  for (int t = 40; t < 60; ++t)
    QZ_SHA1_STEP((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, QZ_SHA1_W(t));
  for (int t = 60; t < 80; ++t) QZ_SHA1_STEP(b ^ c ^ d, 0xCA62C1D6u, QZ_SHA1_W(t));
#undef QZ_SHA1_STEP
#undef QZ_SHA1_W
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
}

void TSHA1::Add(std::span<const uint8_t> bytes) {
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  size_t used = lenLo_ & 63;
  // The length in bytes as two 32-bit words.
  uint64_t len = (static_cast<uint64_t>(lenHi_) << 32 | lenLo_) + n;
  lenLo_ = static_cast<uint32_t>(len);
  lenHi_ = static_cast<uint32_t>(len >> 32);
  if (used > 0) {
    size_t take = std::min(n, 64 - used);
    std::memcpy(block_.data() + used, p, take);
    p += take;
    n -= take;
    if (used + take < 64) return;
    Block(block_.data());
  }
  for (; n >= 64; p += 64, n -= 64) Block(p);
  if (n > 0) std::memcpy(block_.data(), p, n);
}

TSHA1Digest TSHA1::Finish() {
  uint64_t bits = ((static_cast<uint64_t>(lenHi_) << 32) | lenLo_) << 3;
  size_t used = lenLo_ & 63;
  block_[used++] = 0x80;
  if (used > 56) {
    std::memset(block_.data() + used, 0, 64 - used);
    Block(block_.data());
    used = 0;
  }
  std::memset(block_.data() + used, 0, 56 - used);
  for (int i = 0; i < 8; ++i) block_[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Block(block_.data());
  TSHA1Digest out;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
  Wipe();
  Start();
  return out;
}

TSHA1Digest SHA1Digest(std::span<const uint8_t> bytes) {
  TSHA1 ctx;
  ctx.Add(bytes);
  return ctx.Finish();
}

std::string SHA1ToHex(const TSHA1Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(40);
  for (uint8_t b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string SHA1Hex(std::string_view text) {
  TSHA1 ctx;
  ctx.Add(text);
  return SHA1ToHex(ctx.Finish());
}

}  // namespace qz
