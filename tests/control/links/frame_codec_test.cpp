// Link frames, file frames, reply records, the scrambler and the CRC.
//
// The codec is checked against layouts worked out by hand and against a
// reference encoder and decoder written here from the byte layouts, with a
// bit-by-bit CRC, so that it is never checked only against itself.
#include "control/links/frame_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/scripted_random.h"

namespace qz {
namespace {

// Turns each int into one byte, keeping only its low eight bits, so byte layouts can be written as
// numbers.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(static_cast<uint8_t>(v));
  return s;
}

uint8_t U8(char c) { return static_cast<uint8_t>(c); }

// ---- Reference implementation, straight from the layouts -------------------
namespace ref {

// Bit-at-a-time CRC-16 of the Modbus kind. It starts at 0xFFFF, folds in each byte and shifts
// eight times, xoring 0xA001 whenever a one bit falls out. There is no final xor.
uint16_t Crc(const std::string& data) {
  unsigned crc = 0xFFFF;
  for (char c : data) {
    crc ^= U8(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return static_cast<uint16_t>(crc);
}

// For each byte: xor with the four-entry key at i % 4, add the index and kScrambleAddend modulo
// 256, then xor with the eleven-entry key at i % 11 and with the seed.
uint8_t Scramble(unsigned b, unsigned long long i, unsigned seed) {
  return static_cast<uint8_t>(FrameKey11[i % 11] ^
                              (((b ^ FrameKey4[i % 4]) + i + kScrambleAddend) % 256) ^ seed);
}

// Undoes the steps in reverse order: xor away the seed and the eleven-entry key, subtract the
// addend and i modulo 256, then xor the four-entry key. The added 512 does not change the result
// modulo 256.
uint8_t Unscramble(unsigned e, unsigned long long i, unsigned seed) {
  unsigned v = (e ^ seed ^ FrameKey11[i % 11]) + 512 - kScrambleAddend - (i % 256);
  return static_cast<uint8_t>((v % 256) ^ FrameKey4[i % 4]);
}

// A link frame as a box may send it: any seed, flags and reserved fields.
std::string LinkFrame(uint8_t seed, uint8_t command, const std::string& payload, uint8_t flags = 0,
                      uint8_t reserved = 0, std::size_t claimed_length = SIZE_MAX) {
  // SIZE_MAX means the real payload size. Any other claimed_length is written into the length
  // field as given, so a test can build a frame whose length field does not match its payload.
  const std::size_t n = claimed_length == SIZE_MAX ? payload.size() : claimed_length;
  // Header: four reserved bytes, the seed at offset 4, a fifth reserved byte, the command, the
  // length high byte then low byte, and the flags.
  std::string plain = Bytes({reserved, reserved, reserved, reserved, seed, reserved, command,
                             static_cast<int>(n / 256), static_cast<int>(n % 256), flags});
  plain += payload;
  std::string out;
  for (std::size_t i = 0; i < plain.size(); ++i)
    out += static_cast<char>(i == 4 ? U8(plain[i]) : Scramble(U8(plain[i]), i, seed));
  // The CRC covers the scrambled bytes, not the plain ones, and is appended high byte first.
  const uint16_t crc = Crc(out);
  out += static_cast<char>(crc / 256);
  out += static_cast<char>(crc % 256);
  return out;
}

struct DecodedLink {
  uint8_t seed, command, flags;
  std::string payload;
};

std::optional<DecodedLink> DecodeLink(const std::string& f) {
  // Twelve bytes is the smallest frame: ten header bytes and two CRC bytes. This decoder puts no
  // upper limit on the length field.
  if (f.size() < 12) return std::nullopt;
  const uint8_t seed = U8(f[4]);
  const unsigned n = Unscramble(U8(f[7]), 7, seed) * 256u + Unscramble(U8(f[8]), 8, seed);
  if (f.size() < 12 + n) return std::nullopt;
  // The CRC is checked over the header and payload as they arrived, before anything is
  // unscrambled.
  if (Crc(f.substr(0, 10 + n)) != U8(f[10 + n]) * 256u + U8(f[11 + n])) return std::nullopt;
  DecodedLink d{seed, Unscramble(U8(f[6]), 6, seed), Unscramble(U8(f[9]), 9, seed), ""};
  for (unsigned k = 0; k < n; ++k)
    d.payload += static_cast<char>(Unscramble(U8(f[10 + k]), 10 + k, seed));
  return d;
}

struct DecodedFile {
  uint8_t slave, seed, function;
  std::string payload;
  bool crc_ok;
};

std::optional<DecodedFile> DecodeFile(const std::string& f) {
  // File frame: slave, seed and function in plain form; the length at offsets 3 and 4, low byte
  // first; the payload scrambled with indices counted from 0, not from its offset; then the CRC of
  // the plain payload, low byte first. The size must match exactly.
  if (f.size() < 7) return std::nullopt;
  const std::size_t n = U8(f[3]) + 256u * U8(f[4]);
  if (f.size() != 7 + n) return std::nullopt;
  DecodedFile d{U8(f[0]), U8(f[1]), U8(f[2]), "", false};
  for (std::size_t k = 0; k < n; ++k)
    d.payload += static_cast<char>(Unscramble(U8(f[5 + k]), k, d.seed));
  // A bad CRC is reported in crc_ok instead of refusing the frame.
  d.crc_ok = Crc(d.payload) == U8(f[5 + n]) + 256u * U8(f[6 + n]);
  return d;
}

// A reply record as a box writes it; `check_high` is the byte after the
// CRC's low byte (0 in a good record).
std::string ReplyRecord(uint8_t slave, uint8_t seed, uint8_t function, const std::string& payload,
                        int check_high = 0) {
  // Unlike a file frame, a reply record gives its length high byte first. Only the CRC's low byte
  // is written, followed by check_high.
  std::string out = Bytes({slave, seed, function, static_cast<int>(payload.size() / 256),
                           static_cast<int>(payload.size() % 256)});
  for (std::size_t k = 0; k < payload.size(); ++k)
    out += static_cast<char>(Scramble(U8(payload[k]), k, seed));
  out += static_cast<char>(Crc(payload) % 256);
  out += static_cast<char>(check_high);
  return out;
}

}  // namespace ref

// Consecutive byte values counting up from start and wrapping after 255, so every length has
// predictable contents.
std::string Ramp(std::size_t n, int start = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(static_cast<uint8_t>(start + i));
  return s;
}

// ---- CRC ---------------------------------------------------------------------

TEST(Crc16Modbus, PublishedCheckValue) { EXPECT_EQ(Crc16Modbus("123456789"), 0x4B37); }

// No byte is folded in and there is no final xor, so the initial value comes back.
TEST(Crc16Modbus, EmptyInputGivesInitialValue) { EXPECT_EQ(Crc16Modbus(""), 0xFFFF); }

TEST(Crc16Modbus, AgreesWithBitwiseReference) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(Crc16Modbus(one), ref::Crc(one)) << "byte " << b;
  }
  for (std::size_t n : {2u, 7u, 52u, 64u, 300u, 4096u}) {
    // Each ramp starts at its own length, so the inputs differ from their first byte on; 4096
    // bytes runs the table well past one report's size.
    const std::string data = Ramp(n, static_cast<int>(n));
    EXPECT_EQ(Crc16Modbus(data), ref::Crc(data)) << "length " << n;
  }
}

// ---- Scrambler ---------------------------------------------------------------

// The key positions repeat every 44 indices and the sum every 256, so indices
// 0 to 2815 (the least common multiple) meet every combination; a few large
// indices check that the key lookups use the whole index.
std::vector<std::size_t> ScramblerIndices() {
  std::vector<std::size_t> v;
  for (std::size_t i = 0; i < 2816; ++i) v.push_back(i);
  for (std::size_t i : {65533u, 65534u, 65535u, 65536u, 100003u}) v.push_back(i);
  return v;
}

TEST(Scrambler, UnscrambleUndoesScrambleForEveryByteSeedAndIndex) {
  // 2821 indices × 256 seeds × 256 bytes makes 184,877,056 round trips. FAIL ends the test at the
  // first mismatch instead of reporting every one.
  for (std::size_t i : ScramblerIndices()) {
    for (unsigned seed = 0; seed < 256; ++seed) {
      for (unsigned b = 0; b < 256; ++b) {
        const uint8_t e = ScrambleByte(static_cast<uint8_t>(b), i, static_cast<uint8_t>(seed));
        if (UnscrambleByte(e, i, static_cast<uint8_t>(seed)) != b) {
          FAIL() << "byte " << b << " index " << i << " seed " << seed;
        }
      }
    }
  }
}

TEST(Scrambler, MatchesTheFormula) {
  // The indices sit on both sides of the points where the four- and eleven-entry keys and the 44-
  // and 256-index cycles wrap, and the seeds include 0 and 0xFF.
  for (std::size_t i : {0u, 1u, 3u, 4u, 10u, 11u, 43u, 44u, 255u, 256u, 300u, 65534u}) {
    for (unsigned seed : {0u, 1u, 0x6Bu, 0xFEu, 0xFFu}) {
      for (unsigned b = 0; b < 256; ++b) {
        ASSERT_EQ(ScrambleByte(static_cast<uint8_t>(b), i, static_cast<uint8_t>(seed)),
                  ref::Scramble(b, i, seed))
            << "byte " << b << " index " << i << " seed " << seed;
        ASSERT_EQ(UnscrambleByte(static_cast<uint8_t>(b), i, static_cast<uint8_t>(seed)),
                  ref::Unscramble(b, i, seed))
            << "byte " << b << " index " << i << " seed " << seed;
      }
    }
  }
}

TEST(Scrambler, HandWorkedBytes) {
  // Index 0, seed 0x6B: 0x3B ^ ((0x00 ^ 0x5A) + 0 + 0x2D) ^ 0x6B = 0x3B ^ 0x87 ^ 0x6B.
  EXPECT_EQ(ScrambleByte(0x00, 0, 0x6B), 0xD7);
  // Index 6, byte 'f': 0x4E ^ ((0x66 ^ 0x1E) + 6 + 0x2D) ^ 0x6B = 0x4E ^ 0xAB ^ 0x6B.
  EXPECT_EQ(ScrambleByte('f', 6, 0x6B), 0x8E);
  // Index 300 (key positions 300 % 4 = 0 and 300 % 11 = 3, sum adds 300 % 256 = 44):
  // 0xF2 ^ ((0x10 ^ 0x5A) + 44 + 0x2D) ^ 0x00 = 0xF2 ^ 0xA3.
  EXPECT_EQ(ScrambleByte(0x10, 300, 0x00), 0x51);
}

// ---- Link frames -------------------------------------------------------------

TEST(LinkFrame, GreetingMatchesHandLayout) {
  // Plain header 00 00 00 00 6B 00 66 00 00 00; every byte but offset 4
  // scrambled with its offset and seed 0x6B; then the CRC of those ten
  // bytes, high byte first.
  const std::string expected =
      Bytes({0xD7, 0x17, 0x47, 0x5E, 0x6B, 0x3A, 0x8E, 0x79, 0xF1, 0xEE, 0x64, 0x3B});
  // With no payload, the frame is exactly the header plus the CRC.
  const std::optional<std::string> frame = BuildHidFrame(kCmdGreeting, "");
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, expected);
  EXPECT_EQ(frame->size(), 12u);
  // The last two bytes are the CRC of the ten scrambled header bytes, high byte first.
  const uint16_t crc = ref::Crc(expected.substr(0, 10));
  EXPECT_EQ(U8((*frame)[10]), crc >> 8);
  EXPECT_EQ(U8((*frame)[11]), crc & 0xFF);
}

TEST(LinkFrame, PortHeaderMatchesHandLayout) {
  // 120-byte message to port 1 at 115200 baud: payload 00 78 01 01 C2 00.
  const std::string expected = Bytes({0xD7, 0x17, 0x47, 0x5E, 0x6B, 0x3A, 0x8B, 0x79, 0xEF, 0xEE,
                                      0x8E, 0x77, 0x72, 0xF6, 0x8E, 0xBF, 0x6C, 0xD0});
  EXPECT_EQ(BuildHidFrame(kCmdPortHeader, Bytes({0x00, 0x78, 0x01, 0x01, 0xC2, 0x00})), expected);
}

TEST(LinkFrame, EveryCommandAndLengthDecodesWithReference) {
  // Commands step by 7, giving 37 of them from 0 to 252, each tried with every payload length up
  // to kMaxLinkPayload; each frame is 12 bytes longer than its payload.
  for (int command = 0; command < 256; command += 7) {
    for (std::size_t n = 0; n <= kMaxLinkPayload; ++n) {
      const std::string payload = Ramp(n, command * 3);
      const std::optional<std::string> frame =
          BuildHidFrame(static_cast<uint8_t>(command), payload);
      ASSERT_TRUE(frame.has_value());
      ASSERT_EQ(frame->size(), 12 + n);
      const auto decoded = ref::DecodeLink(*frame);
      ASSERT_TRUE(decoded.has_value()) << "command " << command << " length " << n;
      EXPECT_EQ(decoded->seed, kLinkSeed);
      EXPECT_EQ(decoded->command, command);
      EXPECT_EQ(decoded->flags, 0);
      EXPECT_EQ(decoded->payload, payload);
    }
  }
}

TEST(LinkFrame, FullDataChunkFillsOneReport) {
  // One leading byte plus kMaxChunkData bytes makes a 52-byte payload, and 12 + 52 fills a 64-byte
  // report exactly.
  const std::string payload = Bytes({0}) + Ramp(kMaxChunkData, 0x30);
  const std::optional<std::string> frame = BuildHidFrame(kCmdDataChunk, payload);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->size(), 64u);
  EXPECT_EQ(frame->size(), kMaxLinkFrame);
}

TEST(LinkFrame, PayloadOverFiftyTwoBytesIsRefused) {
  // A frame must fit one 64-byte report, so the limit is 64 − 12 = 52 payload bytes.
  EXPECT_TRUE(BuildHidFrame(kCmdDataChunk, Ramp(52)).has_value());
  EXPECT_FALSE(BuildHidFrame(kCmdDataChunk, Ramp(53)).has_value());
  EXPECT_FALSE(BuildHidFrame(kCmdDataChunk, Ramp(300)).has_value());
}

struct BoxFrameCase {
  uint8_t seed, command, flags, reserved;
  std::string payload;
};

TEST(LinkFrame, DecodesFramesFromTheBox) {
  // Box frames use seeds other than kLinkSeed and non-zero flags, and one case uses reserved bytes
  // of 0x55. The decoder takes the seed from the frame and must accept all of them.
  const std::vector<BoxFrameCase> cases = {
      {0x00, kCmdSerialNumber, 0, 0, Bytes({1, 2, 3, 4, 5, 6})},
      {0xFF, kCmdInformation, 0, 0, "TALLIX  V2.14 "},
      {0x13, kCmdLongAnswerHeader, 3, 0x55, Bytes({7, 0x01, 0x2C})},
      {0x80, kCmdLongAnswerChunk, 1, 0, Bytes({2}) + Ramp(51, 0xF0)},
      {0x6B, kCmdGreeting, 2, 0, ""},
  };
  for (const BoxFrameCase& c : cases) {
    const std::string frame = ref::LinkFrame(c.seed, c.command, c.payload, c.flags, c.reserved);
    const std::optional<LinkFrame> decoded = DecodeHidFrame(frame);
    ASSERT_TRUE(decoded.has_value()) << "command " << c.command;
    EXPECT_EQ(decoded->command, c.command);
    EXPECT_EQ(decoded->flags, c.flags);
    EXPECT_EQ(decoded->payload, c.payload);
  }
}

TEST(LinkFrame, ReportPaddingAfterTheFrameIsIgnored) {
  // A 20-byte frame (8 payload bytes) at the start of a 64-byte report.
  const std::string payload = Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
  // Eight payload bytes make a 20-byte frame. The decoder finds the CRC through the length field,
  // so the zero padding up to 64 bytes is not read as part of the frame.
  std::string report = ref::LinkFrame(0x42, kCmdLongAnswerChunk, payload);
  ASSERT_EQ(report.size(), 20u);
  report.resize(64, '\0');
  const std::optional<LinkFrame> decoded = DecodeHidFrame(report);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->command, kCmdLongAnswerChunk);
  EXPECT_EQ(decoded->payload, payload);
}

TEST(LinkFrame, FrameEndingInZeroByteDecodes) {
  // Look for a payload whose frame's CRC low byte (the last byte) is zero.
  for (int k = 0; k < 65536; ++k) {
    const std::string payload = Bytes({k >> 8, k & 0xFF});
    const std::string frame = ref::LinkFrame(0x21, kCmdSerialNumber, payload);
    if (frame.back() != '\0') continue;
    std::string report = frame;
    report.resize(64, '\0');
    const std::optional<LinkFrame> decoded = DecodeHidFrame(report);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->payload, payload);
    return;
  }
  FAIL() << "no frame ends in a zero byte";
}

TEST(LinkFrame, LengthFieldClaimingMoreThanArrivedIsInvalid) {
  // The frame says 30 payload bytes; only 10 and the CRC are there.
  const std::string frame = ref::LinkFrame(0x11, kCmdLongAnswerChunk, Ramp(10), 0, 0, 30);
  EXPECT_FALSE(DecodeHidFrame(frame).has_value());
  std::string padded = frame;
  padded.resize(40, '\0');  // enough bytes now, but the CRC sits elsewhere
  EXPECT_FALSE(DecodeHidFrame(padded).has_value());
}

TEST(LinkFrame, LengthFieldOverFiftyTwoIsInvalidEvenWithGoodCrc) {
  // 53 payload bytes make a 65-byte frame with a correct CRC. The reference decoder, having no
  // limit, reads it, while the codec refuses any length over 52.
  const std::string frame = ref::LinkFrame(0x11, kCmdLongAnswerChunk, Ramp(53));
  ASSERT_EQ(frame.size(), 65u);
  ASSERT_TRUE(ref::DecodeLink(frame).has_value());
  EXPECT_FALSE(DecodeHidFrame(frame).has_value());
}

TEST(LinkFrame, EveryCutShortFrameIsInvalid) {
  const std::string frame = ref::LinkFrame(0x5C, kCmdInformation, "ABCDEFGHIJKLMN");
  ASSERT_TRUE(DecodeHidFrame(frame).has_value());
  // Every length from 0 up to one byte short of the 26-byte frame must be refused.
  for (std::size_t len = 0; len < frame.size(); ++len) {
    EXPECT_FALSE(DecodeHidFrame(std::string_view(frame).substr(0, len)).has_value())
        << "length " << len;
  }
}

TEST(LinkFrame, AnyFlippedBitIsCaught) {
  const std::string frame = ref::LinkFrame(0x5C, kCmdSerialNumber, Bytes({9, 8, 7, 6, 5, 4}));
  // The 18-byte frame gives 144 single-bit flips, covering the seed, the rest of the header, the
  // payload and both CRC bytes; each must be refused.
  for (std::size_t i = 0; i < frame.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = frame;
      bad[i] = static_cast<char>(U8(bad[i]) ^ (1 << bit));
      EXPECT_FALSE(DecodeHidFrame(bad).has_value()) << "offset " << i << " bit " << bit;
    }
  }
}

TEST(DecodeFrameCommand, ValidFrameGivesCommandAndPayload) {
  std::string frame =
      ref::LinkFrame(0x99, kCmdSerialNumber, Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
  frame.resize(64, '\0');
  // DecodeFrameCommand returns the command and replaces its argument with the payload, dropping
  // the header, the CRC and the padding.
  EXPECT_EQ(DecodeFrameCommand(frame), kCmdSerialNumber);
  EXPECT_EQ(frame, Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
}

TEST(DecodeFrameCommand, InvalidFrameGivesZeroAndEmptiesTheText) {
  std::string frame = ref::LinkFrame(0x99, kCmdSerialNumber, Ramp(6));
  // Offset 11 is the second payload byte, so flipping one of its bits breaks the CRC; the command
  // comes back 0 and the text is emptied.
  frame[11] = static_cast<char>(U8(frame[11]) ^ 0x01);
  EXPECT_EQ(DecodeFrameCommand(frame), 0);
  EXPECT_TRUE(frame.empty());

  // Three bytes are too short for any frame and get the same treatment.
  std::string too_short = "abc";
  EXPECT_EQ(DecodeFrameCommand(too_short), 0);
  EXPECT_TRUE(too_short.empty());
}

// ---- File frames -------------------------------------------------------------

TEST(FileFrame, MatchesHandLayout) {
  // Slave 3, seed 0x41, port data (1), "123456789": length 09 00 (low byte
  // first), the nine bytes scrambled with indices 0 to 8 and seed 0x41, then
  // CRC 0x4B37 low byte first.
  const std::string expected = Bytes({0x03, 0x41, 0x01, 0x09, 0x00, 0xE2, 0xD3, 0x7C, 0x60, 0xE6,
                                      0xC2, 0x53, 0x7B, 0xCC, 0x37, 0x4B});
  EXPECT_EQ(BuildFileFrameWithSeed(3, kFunPortData, "123456789", 0x41), expected);
  // Poll: slave 1, seed 0x9C, one zero byte.
  EXPECT_EQ(BuildFileFrameWithSeed(1, kFunPoll, std::string(1, '\0'), 0x9C),
            Bytes({0x01, 0x9C, 0x02, 0x01, 0x00, 0x20, 0xBF, 0x40}));
}

TEST(FileFrame, NineDigitsGiveSixteenBytesEndingInCheckValue) {
  // The CRC is taken over the plain payload, so whatever the seed, 5 + 9 bytes are followed by 37
  // 4B: the check value 0x4B37, low byte first.
  for (int seed : {0, 1, 0x80, 254}) {
    const auto frame =
        BuildFileFrameWithSeed(1, kFunVolumeCommand, "123456789", static_cast<uint8_t>(seed));
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->size(), 16u);
    EXPECT_EQ(frame->substr(14), Bytes({0x37, 0x4B}));
  }
}

TEST(FileFrame, EmptyPayloadIsSevenBytesEndingInFFFF) {
  // An empty payload leaves the CRC at its initial value 0xFFFF.
  const auto frame = BuildFileFrameWithSeed(7, kFunInformation, "", 0x12);
  EXPECT_EQ(frame, Bytes({0x07, 0x12, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
}

TEST(FileFrame, RoundTripsThroughReferenceDecoder) {
  // Lengths 255 and 256 cross from the low length byte into the high one, and 1000 spans several
  // 256-index cycles.
  for (std::size_t n : {1u, 2u, 51u, 255u, 256u, 514u, 1000u}) {
    for (int seed : {0, 0x37, 254}) {
      const std::string payload = Ramp(n, seed);
      const auto frame =
          BuildFileFrameWithSeed(0x81, kFunPortData, payload, static_cast<uint8_t>(seed));
      ASSERT_TRUE(frame.has_value());
      const auto decoded = ref::DecodeFile(*frame);
      ASSERT_TRUE(decoded.has_value()) << "length " << n;
      EXPECT_EQ(decoded->slave, 0x81);
      EXPECT_EQ(decoded->seed, seed);
      EXPECT_EQ(decoded->function, kFunPortData);
      EXPECT_EQ(decoded->payload, payload);
      EXPECT_TRUE(decoded->crc_ok);
    }
  }
}

TEST(FileFrame, LongestPayloadIsTakenLongerIsRefused) {
  // The length field has 16 bits, so 0xFFFF bytes fit, with length bytes FF FF and a frame 7 bytes
  // longer; 0x10000 cannot be written and is refused.
  const auto longest = BuildFileFrameWithSeed(1, kFunPortData, std::string(0xFFFF, 'x'), 5);
  ASSERT_TRUE(longest.has_value());
  EXPECT_EQ(longest->size(), 7u + 0xFFFF);
  EXPECT_EQ(longest->substr(3, 2), Bytes({0xFF, 0xFF}));
  EXPECT_FALSE(BuildFileFrameWithSeed(1, kFunPortData, std::string(0x10000, 'x'), 5).has_value());
}

TEST(FileFrame, SeedComesFromTheRandomSourceForEveryFrame) {
  // The script gives 0x10, 0xFE and 0 and then starts over, so the fourth frame gets 0x10 again.
  // Each frame asks the source for a value below 255.
  sim::ScriptedRandom random({0x10, 0xFE, 0});
  const uint8_t expected_seeds[] = {0x10, 0xFE, 0x00, 0x10};
  for (uint8_t seed : expected_seeds) {
    const auto frame = BuildFileFrame(2, kFunSerialNumber, "0", random);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(U8((*frame)[1]), seed);
    EXPECT_EQ(frame, BuildFileFrameWithSeed(2, kFunSerialNumber, "0", seed));
  }
  EXPECT_EQ(random.bounds, std::vector<uint32_t>(4, 255u));
}

TEST(FileFrame, SeedStaysBelow255WithAFaultySource) {
  // Out-of-range values from the source become their remainder modulo 255: 255 gives 0 and 300
  // gives 45.
  sim::ScriptedRandom random({255, 300});
  EXPECT_EQ(U8((*BuildFileFrame(1, kFunPoll, std::string(1, '\0'), random))[1]), 0);
  EXPECT_EQ(U8((*BuildFileFrame(1, kFunPoll, std::string(1, '\0'), random))[1]), 45);
}

TEST(SystemRandomSource, StaysWithinItsBound) {
  // All 20000 draws below 255 must stay under it and reach 200 at least once; bounds 1 and 0 both
  // give 0.
  SystemRandomSource random;
  bool seen_high = false;
  for (int k = 0; k < 20000; ++k) {
    const uint32_t v = random.Below(255);
    ASSERT_LT(v, 255u);
    seen_high = seen_high || v >= 200;
  }
  EXPECT_TRUE(seen_high);
  EXPECT_EQ(random.Below(1), 0u);
  EXPECT_EQ(random.Below(0), 0u);
}

// ---- Reply records -----------------------------------------------------------

class ReplyRecords : public ::testing::Test {
 protected:
  // Record n's fields, or nullopt when GetReplyRecord reports it not valid
  // (checking that the out values are then left as they were).
  struct Fields {
    uint16_t slave, function;
    std::string data;
  };
  std::optional<Fields> Get(int n) {
    uint16_t slave = 0xBEEF, function = 0xCAFE;
    std::string data = "untouched";
    if (!table.GetReplyRecord(n, slave, function, data)) {
      EXPECT_EQ(slave, 0xBEEF);
      EXPECT_EQ(function, 0xCAFE);
      EXPECT_EQ(data, "untouched");
      return std::nullopt;
    }
    return Fields{slave, function, data};
  }

  ReplyRecordTable table;
};

TEST_F(ReplyRecords, HandLayoutParses) {
  // Slave 2, seed 0x57, function 3, length 00 02 (high byte first), "OK"
  // scrambled, check: CRC("OK") = 0x5175 -> low byte 0x75, then 0.
  ASSERT_EQ(Crc16Modbus("OK") & 0xFF, 0x75);
  EXPECT_EQ(table.ParseReplyRecords(Bytes({0x02, 0x57, 0x03, 0x00, 0x02, 0x2E, 0x6C, 0x75, 0x00})),
            1);
  const auto r = Get(1);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->slave, 2);
  EXPECT_EQ(r->function, 3);
  EXPECT_EQ(r->data, "OK");
  const R_CMD_Data* raw = table.Record(1);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->Valid);
  EXPECT_EQ(raw->DataLen, 0);
}

TEST_F(ReplyRecords, CheckIsCrcLowByteThenZero) {
  // "123456789", seed 0: CRC 0x4B37.
  const std::string body =
      Bytes({0x01, 0x00, 0x00, 0x00, 0x09, 0xA3, 0x92, 0x3D, 0x21, 0xA7, 0x83, 0x12, 0x3A, 0x8D});
  // The check is the CRC's low byte 0x37 followed by zero. Writing the full CRC 0x4B37 puts 0x4B
  // where zero is expected, so that record is refused and nothing is stored.
  EXPECT_EQ(table.ParseReplyRecords(body + Bytes({0x37, 0x00})), 1);
  ASSERT_TRUE(Get(1).has_value());
  EXPECT_EQ(Get(1)->data, "123456789");
  EXPECT_EQ(table.ParseReplyRecords(body + Bytes({0x37, 0x4B})), 0);
  EXPECT_FALSE(Get(1).has_value());
}

TEST_F(ReplyRecords, FailedRecordIsSkippedAndTheNextStored) {
  // The first record's check high byte is 0x4B, not zero, so it is skipped. The next record is
  // stored as record 1, because numbers count stored records only.
  const std::string text =
      ref::ReplyRecord(1, 0x20, 1, "first", 0x4B) + ref::ReplyRecord(4, 0x30, 2, "second");
  EXPECT_EQ(table.ParseReplyRecords(text), 1);
  const auto r = Get(1);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->slave, 4);
  EXPECT_EQ(r->function, 2);
  EXPECT_EQ(r->data, "second");
  EXPECT_FALSE(Get(2).has_value());
}

TEST_F(ReplyRecords, RecordsBackToBackKeepTheirOrder) {
  std::string text;
  // Payloads of 0, 1, 10, 300 and 1000 bytes, the last two needing the high length byte, each with
  // its own slave, seed and function.
  std::vector<std::string> payloads = {"", Bytes({0}), "0123456789", Ramp(300, 9), Ramp(1000, 77)};
  for (std::size_t k = 0; k < payloads.size(); ++k)
    text += ref::ReplyRecord(static_cast<uint8_t>(k + 1), static_cast<uint8_t>(k * 50),
                             static_cast<uint8_t>(k), payloads[k]);
  ASSERT_EQ(table.ParseReplyRecords(text), 5);
  for (std::size_t k = 0; k < payloads.size(); ++k) {
    const auto r = Get(static_cast<int>(k + 1));
    ASSERT_TRUE(r.has_value()) << "record " << k + 1;
    EXPECT_EQ(r->slave, k + 1);
    EXPECT_EQ(r->function, k);
    EXPECT_EQ(r->data, payloads[k]);
  }
}

TEST_F(ReplyRecords, WalkStopsAtRecordThatDoesNotFit) {
  const std::string good = ref::ReplyRecord(1, 5, 0, "kept");
  const std::string next = ref::ReplyRecord(1, 6, 0, "cut short");
  // For every cut of the second record, from nothing up to one byte short, parsing keeps the first
  // record and stops there.
  for (std::size_t cut = 0; cut < next.size(); ++cut) {
    EXPECT_EQ(table.ParseReplyRecords(good + next.substr(0, cut)), 1) << "cut " << cut;
    ASSERT_TRUE(Get(1).has_value());
    EXPECT_EQ(Get(1)->data, "kept");
    EXPECT_FALSE(Get(2).has_value());
  }
  // A length field claiming far more than the text holds.
  EXPECT_EQ(table.ParseReplyRecords(Bytes({1, 0, 0, 0xFF, 0xFF, 0x00, 0x00})), 0);
}

TEST_F(ReplyRecords, AtMostEightyEightAreStored) {
  std::string text;
  // 95 records are written, and those past 88 are dropped. Record 88 holds 'r87' because the texts
  // count from 0.
  for (int k = 0; k < 95; ++k)
    text += ref::ReplyRecord(1, static_cast<uint8_t>(k), 1, "r" + std::to_string(k));
  EXPECT_EQ(table.ParseReplyRecords(text), 88);
  ASSERT_TRUE(Get(88).has_value());
  EXPECT_EQ(Get(88)->data, "r87");
  EXPECT_FALSE(Get(89).has_value());
}

TEST_F(ReplyRecords, ShorterReplyLeavesNoRecordOfAnEarlierOne) {
  std::string three;
  for (int k = 0; k < 3; ++k) three += ref::ReplyRecord(1, 9, 1, "old" + std::to_string(k));
  ASSERT_EQ(table.ParseReplyRecords(three), 3);
  ASSERT_TRUE(Get(3).has_value());

  // Each parse starts from an empty table: after one new record, records 2 and 3 from before are
  // gone, and empty text leaves no record at all.
  EXPECT_EQ(table.ParseReplyRecords(ref::ReplyRecord(1, 9, 1, "new")), 1);
  EXPECT_EQ(Get(1)->data, "new");
  EXPECT_FALSE(Get(2).has_value());
  EXPECT_FALSE(Get(3).has_value());

  EXPECT_EQ(table.ParseReplyRecords(""), 0);
  EXPECT_FALSE(Get(1).has_value());
}

TEST_F(ReplyRecords, NumbersOutsideOneToEightyEightAreNotValid) {
  ASSERT_EQ(table.ParseReplyRecords(ref::ReplyRecord(1, 9, 1, "x")), 1);
  // Record numbers run from 1 to 88; 0, negative numbers and larger numbers give no fields and a
  // null Record.
  for (int n : {0, -1, 89, 1000, 65535}) {
    EXPECT_FALSE(Get(n).has_value()) << n;
    EXPECT_EQ(table.Record(n), nullptr) << n;
  }
}

TEST_F(ReplyRecords, ClearMarksEveryRecordNotValid) {
  ASSERT_EQ(
      table.ParseReplyRecords(ref::ReplyRecord(1, 9, 1, "x") + ref::ReplyRecord(1, 9, 1, "y")), 2);
  // Clear marks the stored records not valid without any new parse.
  table.Clear();
  EXPECT_FALSE(Get(1).has_value());
  EXPECT_FALSE(Get(2).has_value());
}

}  // namespace
}  // namespace qz
