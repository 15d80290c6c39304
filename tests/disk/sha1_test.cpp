// SHA-1: the standard's test messages, the padding boundaries and a
// differential test against sha1sum.
#include "disk/sha1.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/sim/host_tools.h"

namespace qz {
namespace {

TEST(Sha1, StandardTestMessages) {
  EXPECT_EQ(SHA1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(SHA1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(SHA1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(SHA1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

std::string Sha1Sum(const std::string& bytes) {
  sim::ToolResult r = sim::RunTool({"sha1sum", "-b", "-"}, bytes);
  EXPECT_TRUE(r.ok()) << r.err;
  return r.out.substr(0, 40);
}

std::string Bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());  // bytes of 0x80 and above included
  return s;
}

TEST(Sha1, PaddingBoundariesAgreeWithSha1sum) {
  QZ_REQUIRE_TOOLS("sha1sum");
  for (size_t n : {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129}) {
    for (std::string s : {std::string(n, 'a'), Bytes(n, static_cast<uint32_t>(n))}) {
      EXPECT_EQ(SHA1Hex(s), Sha1Sum(s)) << n;
    }
  }
}

TEST(Sha1, RandomMessagesAgreeWithSha1sum) {
  QZ_REQUIRE_TOOLS("sha1sum");
  std::mt19937 rng(2024);
  for (int i = 0; i < 40; ++i) {
    size_t n = rng() % (i < 30 ? 300 : 70000);
    std::string s = Bytes(n, rng());
    EXPECT_EQ(SHA1Hex(s), Sha1Sum(s)) << n;
  }
}

TEST(Sha1, StreamingInAnySplitGivesTheSameDigest) {
  std::mt19937 rng(7);
  for (size_t n : {0, 1, 63, 64, 65, 1000, 4096 + 17}) {
    std::string s = Bytes(n, static_cast<uint32_t>(n) + 1);
    TSHA1Digest whole =
        SHA1Digest(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    for (int round = 0; round < 5; ++round) {
      TSHA1 ctx;
      size_t at = 0;
      while (at < n) {
        size_t len = std::min<size_t>(n - at, rng() % 130);
        ctx.Add(std::string_view(s).substr(at, len));
        at += len;
      }
      EXPECT_EQ(ctx.Finish(), whole) << n;
      // After finishing, the context starts afresh.
      ctx.Add(std::string_view("abc"));
      EXPECT_EQ(SHA1ToHex(ctx.Finish()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    }
    EXPECT_EQ(SHA1ToHex(whole), SHA1Hex(s));
  }
}

TEST(Sha1, HexIsLowercaseHighDigitFirst) {
  TSHA1Digest d{};
  d[0] = 0xAB;
  d[1] = 0x0F;
  d[19] = 0xF0;
  std::string hex = SHA1ToHex(d);
  ASSERT_EQ(hex.size(), 40u);
  EXPECT_EQ(hex.substr(0, 4), "ab0f");
  EXPECT_EQ(hex.substr(38), "f0");
}

}  // namespace
}  // namespace qz
