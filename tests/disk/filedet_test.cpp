// Content detection: the header table, text lines and audio frames on raw
// blocks, and on files made at test time by lame and tar (named by `file`
// first, so that the fixtures are what they claim to be).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "disk/filedet.h"
#include "tests/sim/host_tools.h"

namespace qz {
namespace {

// Copies the bytes and pads with zeros up to size; a longer input is kept whole. A plain literal
// stops at its first NUL when made into a string_view, so rows with embedded zero bytes pass
// std::string literals (the s suffix).
std::vector<uint8_t> Bytes(std::string_view s, size_t size = 0) {
  std::vector<uint8_t> v(s.begin(), s.end());
  if (v.size() < size) v.resize(size, 0);
  return v;
}

// ext starts as "unchanged" so each test can tell whether DetectFileType wrote it.
struct Detected {
  bool found = false;
  std::string ext = "unchanged";
  uint8_t kind = 0;
};
Detected Detect(const std::vector<uint8_t>& block) {
  Detected d;
  // kind is preset to 0 and written only as DetectFileType chooses.
  d.found = DetectFileType(block, d.ext, d.kind);
  return d;
}

using namespace std::string_literals;

TEST(FileDetect, HeaderTable) {
  std::vector<uint8_t> tar(512, 0);
  // The literal is split so that "\0" and "00" stay three bytes; written together they would read
  // as one octal escape.
  std::memcpy(tar.data() + 257,
              "ustar\0"
              "00",
              8);
  std::vector<uint8_t> gnuTar(512, 0);
  // The GNU variant with two blanks after ustar is not matched.
  std::memcpy(gnuTar.data() + 257, "ustar  \0", 8);
  // The HTML marker sits on the second line, after a doctype, in upper case.
  std::vector<uint8_t> html = Bytes("<!doctype html>\n<HTML><body>", 64);
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    const char* ext;  // nullptr: nothing matches
  } cases[] = {
      {"JPEG", Bytes("\xFF\xD8\xFF\xE0", 64), "JPG"},
      {"Word 2", Bytes("\xDC\xA5", 64), "DOC"},
      {"Word 6", Bytes("\xEC\xA5", 64), "DOC"},
      {"compound", Bytes("\xD0\xCF\x11\xE0\xA1\xB1", 64), "DOC"},
      {"Excel", Bytes("\x09\x04\x06\x00"s, 64), "XLS"},
      {"Excel, other byte 1", Bytes("\x09\x05"s, 64), nullptr},
      {"bitmap", Bytes("BM", 64), "BMP"},
      {"GIF87a", Bytes("GIF87a", 64), "GIF"},
      {"GIF89a", Bytes("GIF89a", 64), "GIF"},
      {"GIF8 without a", Bytes("GIF89b", 64), nullptr},
      {"TIFF II", Bytes("II*\0"s, 64), "TIF"},
      {"TIFF MM", Bytes("MM\0*"s, 64), "TIF"},
      {"PNG", Bytes("\x89PNG\r\n\x1A\n", 64), "PNG"},
      {"RIFF CDR", Bytes("RIFF\0\0\0\0CDR9"s, 64), "CDR"},
      {"RIFF WAVE", Bytes("RIFF\0\0\0\0WAVEfmt "s, 64), "WAV"},
      {"RIFF AVI", Bytes("RIFF\0\0\0\0AVI LIST"s, 64), "AVI"},
      {"RIFF other", Bytes("RIFF\0\0\0\0RMID"s, 64), "RIFF"},
      {"MZ", Bytes("MZ\x90\0"s, 64), "EXE"},
      {"dBASE", Bytes("\x03\x60\x01\x01\x05\0\0\0\x41\0\x20\0"s, 64), "DBF"},
      {"dBASE, byte 12 set", Bytes("\x03\x60\x01\x01\x05\0\0\0\x41\0\x20\0\x01"s, 64), nullptr},
      {"help", Bytes("\x3F\x5F\x03\0"s, 64), "HLP"},
      {"tar (POSIX)", tar, "TAR"},
      {"tar (GNU magic, ustar and two blanks)", gnuTar, nullptr},
      {"LHA -lh", Bytes("\x20\x00-lh5-"s, 64), "LZH"},
      {"LHA -lz", Bytes("\x20\x00-lzs-"s, 64), "LZH"},
      {"zip", Bytes("PK\x03\x04", 64), "ZIP"},
      {"ARJ", Bytes("\x60\xEA", 64), "ARJ"},
      {"RAR", Bytes("Rar!\x1A\x07\x00"s, 64), "RAR"},
      {"PDF 1.0", Bytes("%PDF-1.0\n", 64), "PDF"},
      {"PDF 1.2", Bytes("%PDF-1.2\n", 64), "PDF"},
      {"PDF 1.3", Bytes("%PDF-1.3\n", 64), nullptr},
      {"MIDI", Bytes("MThd\0\0\0\x06"s, 64), "MID"},
      {"QuickTime", Bytes("\0\0\0\x20moov"s, 64), "MOV"},
      {"HTML inside", html, "HTML"},
      {"HTML at size - 6", Bytes("xxxxxxxxxx<HTML>"), nullptr},
      {"HTML at size - 7", Bytes("xxxxxxxxx<HTML> "), "HTML"},
      {"lower-case html", Bytes("<html>", 64), nullptr},
      {"DXF", Bytes("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 64), "DXF"},
      {"DXF, lone line feeds", Bytes("  0\nSECTION\n  2\nHEADER\n", 64), "DXF"},
      {"DXF, other section", Bytes("  0\r\nSECTION\r\n  2\r\nTABLES\r\n", 64), nullptr},
      {"RTF with \\deff0", Bytes("{\\rtf1\\ansi\\deff0{\\fonttbl", 64), "RTF"},
      {"RTF on line 2", Bytes("x\r\n{\\rtf1", 64), nullptr},
      {"zeros", std::vector<uint8_t>(4096, 0), nullptr},
      {"empty", {}, nullptr},
      {"one byte FF", Bytes("\xFF"), nullptr},
  };
  // Every row, matched or not, must leave kind at kDataHeader. "HTML at size - 6" shows that the
  // search for the marker in a 16-byte block stops before offset 10, while offset 9 is still
  // looked at.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Detected d = Detect(c.block);
    EXPECT_EQ(d.found, c.ext != nullptr);
    EXPECT_EQ(d.ext, c.ext ? c.ext : "unchanged");
    EXPECT_EQ(d.kind, kDataHeader);
  }
}

TEST(FileDetect, ShortBlocksReadOnlyTheirBytes) {
  // Every prefix of headers whose test reaches past byte 0: none reads past
  // its end (the sanitizers watch), and a header cut short matches nothing.
  std::vector<uint8_t> tar(263, 0);
  // The block ends right after the six magic bytes at 257, so only the full 263 bytes can match.
  std::memcpy(tar.data() + 257, "ustar\0", 6);
  const struct {
    std::vector<uint8_t> whole;
    const char* ext;
  } cases[] = {{tar, "TAR"},
               {Bytes("RIFF\0\0\0\0WAVE"s), "WAV"},
               {Bytes("\0\0\0\x20moov"s), "MOV"},
               {Bytes("%PDF-1.1"), "PDF"},
               {Bytes("\x03\x60\x01\x01\x05\0\0\0\x41\0\x20\0"s, 32), "DBF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Detect(c.whole).ext, c.ext);
    // Every prefix from the empty one up to one byte short must fail to give the extension.
    for (size_t n = 0; n < c.whole.size(); ++n) {
      std::vector<uint8_t> cut(c.whole.begin(), c.whole.begin() + static_cast<long>(n));
      EXPECT_NE(Detect(cut).ext, c.ext) << n;
    }
  }
}

TEST(FileDetect, TextLines) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd\r\n", {"ab", "cd"}}, {"ab\ncd\n", {"ab", "cd"}},     {"ab\rcd", {"ab", "cd"}},
      {"\r\nx", {"", "x"}},           {"0123456789", {"0123456789"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> b = Bytes(c.text);
    size_t pos = 0;
    std::string line;
    // CR LF, a lone LF and a lone CR each end a line. A terminator at the very end adds no empty
    // line, and a last line without one is still returned.
    std::vector<std::string> got;
    while (ReadTextLine(b, pos, 32, line)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
  }
  // The limit cuts a line and ends the reading.
  std::vector<uint8_t> b = Bytes(std::string(40, 'x'));
  // Forty bytes with no terminator and a limit of 32: the first call returns 32 bytes and the
  // second fails, though 8 bytes remain.
  size_t pos = 0;
  std::string line;
  ASSERT_TRUE(ReadTextLine(b, pos, 32, line));
  EXPECT_EQ(line.size(), 32u);
  EXPECT_FALSE(ReadTextLine(b, pos, 32, line));
  // A match at 38 uses bytes 38 and 39, the last two; at 39 it would need byte 40. Offset 41 lies
  // past the end and fails even for an empty pattern.
  EXPECT_TRUE(BytesMatch(b, 38, "xx"));
  EXPECT_FALSE(BytesMatch(b, 39, "xx"));
  EXPECT_FALSE(BytesMatch(b, 41, ""));
}

TEST(FileDetect, Crc16BitsIsTheMsbFirstStepOf8005) {
  uint16_t crc = 0;
  // The crc runs over the nine ASCII digits from 0, eight bits per byte; the result 0xFEE8 is what
  // the test's name claims.
  for (char c : std::string("123456789")) Crc16Bits(static_cast<uint8_t>(c), 8, crc);
  EXPECT_EQ(crc, 0xFEE8);
  // Bits beyond the count are not taken; a 16-bit step is two 8-bit ones.
  uint16_t a = 0, b = 0;
  // Only the low 8 bits of 0xFF31 are taken, so the result equals feeding 0x31 alone.
  Crc16Bits(0xFF31, 8, a);
  Crc16Bits(0x31, 8, b);
  EXPECT_EQ(a, b);
  a = b = 0x1234;
  // A 16-bit step takes the high byte first: 0x3132 equals 0x31 followed by 0x32 from the same
  // start.
  Crc16Bits(0x3132, 16, a);
  Crc16Bits(0x31, 8, b);
  Crc16Bits(0x32, 8, b);
  EXPECT_EQ(a, b);
}

// A frame header: the 0xFF sync byte, then the bytes that carry version, layer, protection,
// bitrate, rate and padding.
std::vector<uint8_t> Header(uint8_t b1, uint8_t b2, uint8_t b3 = 0x44) {
  return {0xFF, b1, b2, b3};
}

TEST(FileDetect, AudioFrameLengths) {
  const struct {
    const char* what;
    std::vector<uint8_t> header;
    uint32_t length;
  } cases[] = {
      {"MPEG-1 III 128k 44.1k", Header(0xFB, 0x90), 417},
      {"MPEG-1 III 128k 44.1k padded", Header(0xFB, 0x92), 418},
      {"MPEG-1 III 128k 44.1k, CRC", Header(0xFA, 0x90), 417},
      {"MPEG-1 III 320k 32k", Header(0xFB, 0xE8), 1440},
      {"MPEG-1 II 192k 48k", Header(0xFD, 0xA4), 576},
      {"MPEG-1 I 384k 48k", Header(0xFF, 0xC4), 384},
      {"MPEG-2 III 64k 22.05k", Header(0xF3, 0x80), 208},
      {"MPEG-2 III 160k 24k", Header(0xF3, 0xE4), 480},
      {"MPEG-2 II 160k 24k", Header(0xF5, 0xE4), 960},
      {"MPEG-2.5 III 64k 11.025k", Header(0xE3, 0x80), 417},
      {"MPEG-2.5 II 160k 8k padded", Header(0xE5, 0xEA), 2881},
      {"reserved version", Header(0xEB, 0x90), 0},
      {"layer 0", Header(0xF9, 0x90), 0},
      {"free bitrate", Header(0xFB, 0x00), 0},
      {"bad bitrate", Header(0xFB, 0xF0), 0},
      {"reserved rate", Header(0xFB, 0x9C), 0},
      {"emphasis 2", Header(0xFB, 0x90, 0x46), 0},
      {"MPEG-2 III 8k 24k: below 32 bytes", Header(0xF3, 0x14), 0},
      {"no sync", {0xFF, 0x1B, 0x90, 0x44}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AudioFrameLength(c.header, 0), c.length);
  }
  // From offset 1 only three bytes remain, too few for a header.
  EXPECT_EQ(AudioFrameLength(Header(0xFB, 0x90), 1), 0u);  // past the block
}

// A block of back-to-back frames with this header, starting at offset
// `skip` after bytes of a frame before it.
std::vector<uint8_t> FrameBlock(std::vector<uint8_t> header, size_t size, size_t skip,
                                uint32_t seed) {
  // Fills the block with bytes below 0x80, so 0xFF occurs only in the headers placed here. Those
  // headers start at skip and repeat every frame length while four bytes still fit.
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(size);
  for (auto& x : b) x = static_cast<uint8_t>(rng() & 0x7F);  // no stray sync bytes
  const uint32_t len = AudioFrameLength(header, 0);
  for (size_t at = skip; at + 4 <= size; at += len)
    std::copy(header.begin(), header.end(), b.begin() + static_cast<long>(at));
  return b;
}

// "first frame too late" shows that a first header 3000 bytes in is not enough in 8192 bytes,
// while one at 1000 in 4096 still is. The zero cases show that zeros may fill the rest only when
// nothing but zeros follows the last frame.
TEST(FileDetect, AudioBlocksCountWhenTheirFramesReachTheEnd) {
  // zerosFrom: where the frames stop and zeros run on (0: frames to the
  // end); strayAt: one byte 1 put there (0: none).
  const struct {
    const char* what;
    std::vector<uint8_t> header;
    size_t size, skip;
    bool mp3;
    size_t zerosFrom = 0, strayAt = 0;
  } cases[] = {
      {"128k, 4096 bytes from 0", Header(0xFB, 0x90), 4096, 0, true},
      {"192k: fewer frames than size div 512", Header(0xFB, 0xB0), 4096, 0, true},
      {"320k, CRC-protected frames", Header(0xFA, 0xE0), 4096, 0, true},
      {"320k, first frame at 1000", Header(0xFB, 0xE0), 4096, 1000, true},
      {"MPEG-2 160k 22.05k, 512 bytes", Header(0xF3, 0xE0), 512, 100, true},
      {"first frame too late", Header(0xFB, 0x90), 8192, 3000, false},
      {"five frames, then zeros to the end", Header(0xFB, 0x90), 4096, 100, true, 100 + 5 * 417},
      {"CRC frames, then zeros to the end", Header(0xFA, 0x90), 4096, 100, true, 100 + 5 * 417},
      {"one frame, then zeros", Header(0xFB, 0x90), 4096, 0, true, 417},
      {"zeros right to the last byte but one", Header(0xFB, 0x90), 4096, 100, false, 100 + 5 * 417,
       4095},
      {"zeros, then something in their midst", Header(0xFB, 0x90), 4096, 100, false, 100 + 5 * 417,
       3000},
      {"zeros before the first whole frame", Header(0xFB, 0x90), 4096, 100, false, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = FrameBlock(c.header, c.size, c.skip, 7);
    // Zeros replace frames from zerosFrom to the end, as the unused rest of a file's last cluster
    // would look.
    if (c.zerosFrom != 0) std::fill(b.begin() + static_cast<long>(c.zerosFrom), b.end(), 0);
    if (c.strayAt != 0) b[c.strayAt] = 1;
    Detected d = Detect(b);
    EXPECT_EQ(d.found, c.mp3);
    if (c.mp3) {
      EXPECT_EQ(d.ext, "MP3");
      EXPECT_EQ(d.kind, kDataStream);
    }
  }
  // A broken frame in the middle ends the run: not audio.
  std::vector<uint8_t> b = FrameBlock(Header(0xFB, 0x90), 4096, 0, 9);
  // Byte 3336 is the sync byte of the ninth header; clearing it leaves a gap in the run of frames.
  b[417 * 8] = 0x00;  // past where a first frame may start
  EXPECT_FALSE(Detect(b).found);
}

// ---- fixtures made by the tools ----

// A WAV of 16-bit PCM: a few tones with some noise.
std::string MakeWav(int rate, int channels, int seconds) {
  // The fixed seed keeps the WAV the same on every run. Each channel gets its own tone plus a
  // slowly swept tone and a little noise. The peak is 0.55 × 32000, which fits in 16 bits.
  std::mt19937 rng(3);
  std::string pcm;
  const int n = rate * seconds;
  for (int i = 0; i < n; ++i)
    for (int ch = 0; ch < channels; ++ch) {
      double t = double(i) / rate;
      double v = 0.3 * std::sin(2 * M_PI * (220 + 110 * ch) * t) +
                 0.2 * std::sin(2 * M_PI * 1375 * t * (1 + 0.1 * std::sin(t))) +
                 0.05 * (int(rng() % 2001) - 1000) / 1000.0;
      int16_t s = static_cast<int16_t>(v * 32000);
      pcm.push_back(static_cast<char>(s & 0xFF));
      pcm.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
  auto le32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // A 44-byte header: the RIFF size is 36 plus the data, the format chunk holds 16 bytes of PCM
  // format 1, the byte rate is rate × channels × 2 and each sample frame is channels × 2 bytes.
  std::string w =
      "RIFF" + le32(36 + static_cast<uint32_t>(pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
      le16(static_cast<uint16_t>(channels)) + le32(static_cast<uint32_t>(rate)) +
      le32(static_cast<uint32_t>(rate * channels * 2)) + le16(static_cast<uint16_t>(channels * 2)) +
      le16(16) + "data" + le32(static_cast<uint32_t>(pcm.size())) + pcm;
  return w;
}

std::string FileSays(const std::string& path) {
  // With -b, file prints only the description. A failed run is reported, but its output is
  // returned all the same.
  sim::ToolResult r = sim::RunTool({"file", "-b", path});
  EXPECT_TRUE(r.ok()) << r.err;
  return r.out;
}

TEST(FileDetectTools, LameFilesAreAudioInEveryWholeBlock) {
  QZ_REQUIRE_TOOLS("lame", "file");
  sim::TempDir dir;
  const struct {
    int rate;      // Hz of the input
    int bitrate;   // kbit/s
    bool protect;  // -p: frames carry a CRC
    const char* fileSays;
  } cases[] = {
      {44100, 128, false, "MPEG ADTS, layer III, v1, 128 kbps, 44.1 kHz"},
      {44100, 128, true, "MPEG ADTS, layer III, v1, 128 kbps, 44.1 kHz"},
      {44100, 192, false, "MPEG ADTS, layer III, v1, 192 kbps, 44.1 kHz"},
      {48000, 256, true, "MPEG ADTS, layer III, v1, 256 kbps, 48 kHz"},
      {44100, 320, false, "MPEG ADTS, layer III, v1, 320 kbps, 44.1 kHz"},
      {22050, 128, false, "MPEG ADTS, layer III, v2, 128 kbps, 22.05 kHz"},
      {24000, 160, true, "MPEG ADTS, layer III, v2, 160 kbps, 24 kHz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rate << " Hz, " << c.bitrate << " kbit/s" << (c.protect ? ", -p" : ""));
    const std::string wav = dir.file("in.wav"), mp3 = dir.file("out.mp3");
    sim::WriteFileBytes(wav, MakeWav(c.rate, 2, 3));
    // Constant bitrate keeps every frame the same length, padding aside, so each block is cut at a
    // frame of the same size.
    std::vector<std::string> argv = {"lame", "--quiet", "--cbr", "-b", std::to_string(c.bitrate)};
    if (c.protect) argv.push_back("-p");
    argv.insert(argv.end(), {wav, mp3});
    sim::ToolResult r = sim::RunTool(argv);
    ASSERT_TRUE(r.ok()) << r.err;
    ASSERT_NE(FileSays(mp3).find(c.fileSays), std::string::npos) << FileSays(mp3);
    const std::vector<uint8_t> bytes = sim::ReadFileBytes(mp3);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Blocks of 512 bytes hold a frame start only where frames are shorter.
    const bool small = AudioFrameLength(bytes, 0) <= 508;
    for (size_t blockSize : {512u, 4096u, 32768u}) {
      if (blockSize == 512 && !small) continue;
      size_t blocks = 0;
      // Only whole blocks are taken; the bytes after the last one are left out.
      for (size_t at = 0; at + blockSize <= bytes.size(); at += blockSize, ++blocks) {
        std::vector<uint8_t> block(bytes.begin() + static_cast<long>(at),
                                   bytes.begin() + static_cast<long>(at + blockSize));
        Detected d = Detect(block);
        ASSERT_TRUE(d.found) << "block " << blocks << " of " << blockSize;
        EXPECT_EQ(d.ext, "MP3");
        EXPECT_EQ(d.kind, kDataStream);
      }
      EXPECT_GT(blocks, 0u);
    }
    // The file's last cluster: its last frames, then the zeros of the
    // cluster's unused rest. Of the cluster sizes a volume may have, those
    // whose last cluster holds two whole frames or more.
    size_t lastClusters = 0;
    for (size_t clusterSize = 512; clusterSize <= 32768; clusterSize *= 2) {
      // tail is the number of bytes the file uses in its last cluster. A tail of at most two
      // frames plus one byte, zero included, is skipped.
      const size_t tail = bytes.size() % clusterSize;
      if (tail <= 2 * AudioFrameLength(bytes, 0) + 1) continue;
      ++lastClusters;
      std::vector<uint8_t> last(bytes.end() - static_cast<long>(tail), bytes.end());
      // The cluster's unused rest is zeros, as on a volume.
      last.resize(clusterSize, 0);
      Detected d = Detect(last);
      EXPECT_TRUE(d.found) << "last cluster of " << clusterSize << ", " << tail << " bytes used";
      EXPECT_EQ(d.ext, "MP3");
      EXPECT_EQ(d.kind, kDataStream);
      // A byte among the zeros makes it no audio block.
      last.back() = 1;
      EXPECT_FALSE(Detect(last).found) << "last cluster of " << clusterSize << " with a stray byte";
    }
    EXPECT_GT(lastClusters, 0u) << "no cluster size leaves two whole frames in the last cluster";
    // The input itself is a WAV.
    std::vector<uint8_t> head = sim::ReadFileBytes(wav);
    // The first 4096 bytes of the WAV input, zero-padded if the file is shorter.
    head.resize(4096);
    EXPECT_EQ(Detect(head).ext, "WAV");
  }
}

TEST(FileDetectTools, TarAndSmallHeadersAsFileNamesThem) {
  // With --format=ustar tar writes the POSIX magic that the detector accepts, and -C stores the
  // member without a directory part.
  QZ_REQUIRE_TOOLS("tar", "file");
  sim::TempDir dir;
  sim::WriteFileBytes(dir.file("member.txt"), std::string("hello\n"));
  sim::ToolResult r = sim::RunTool(
      {"tar", "--format=ustar", "-C", dir.path().string(), "-cf", dir.file("a.tar"), "member.txt"});
  ASSERT_TRUE(r.ok()) << r.err;

  auto le32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  // The PNG signature followed by one IHDR chunk for a 16 × 16 image.
  std::string png = "\x89PNG\r\n\x1A\n"s + "\0\0\0\x0DIHDR"s +
                    "\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0"s + "\x90\x91\x68\x36"s;
  // A 54-byte header (14 plus a 40-byte info header) and 16 pixel bytes make the 70 bytes that the
  // size field states.
  std::string bmp = "BM" + le32(70) + le32(0) + le32(54) + le32(40) + le32(4) + le32(4) +
                    "\x01\0\x18\0"s + le32(0) + le32(16) + le32(2835) + le32(2835) + le32(0) +
                    le32(0) + std::string(16, '\x7F');
  const struct {
    const char* name;
    std::string bytes;  // empty: the file made above
    const char* fileSays;
    const char* ext;
  } cases[] = {
      {"a.tar", "", "POSIX tar archive", "TAR"},
      {"a.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s, "JPEG image data",
       "JPG"},
      {"a.png", png, "PNG image data, 16 x 16", "PNG"},
      {"a.gif", "GIF89a\x10\0\x10\0\x80\0\0"s, "GIF image data, version 89a", "GIF"},
      {"b.gif", "GIF87a\x10\0\x10\0\x80\0\0"s, "GIF image data, version 87a", "GIF"},
      {"a.bmp", bmp, "PC bitmap", "BMP"},
      {"a.pdf", "%PDF-1.2\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n"s,
       "PDF document, version 1.2", "PDF"},
      {"a.mid", "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0"s, "Standard MIDI",
       "MID"},
      {"a.rtf", "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Times;}} hello}\n", "Rich Text Format",
       "RTF"},
      {"a.zip",
       std::string(
           "\x50\x4B\x03\x04\x14\x00\x00\x00\x00\x00\x40\x8A\x8F\x5D\x7A\x7A\x6F\xED\x03\x00\x00\x00\x03\x00\x00\x00\x05\x00\x00\x00\x6D\x2E\x74\x78\x74\x68\x69\x0A\x50\x4B\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x40\x8A\x8F\x5D\x7A\x7A\x6F\xED\x03\x00",
           60),
       "Zip archive", "ZIP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    // A row with no bytes uses the archive tar wrote above.
    if (!c.bytes.empty()) sim::WriteFileBytes(path, c.bytes);
    ASSERT_NE(FileSays(path).find(c.fileSays), std::string::npos) << FileSays(path);
    std::vector<uint8_t> block = sim::ReadFileBytes(path);
    // The file is padded with zeros to one 4096-byte block, as a cluster read from disk would be.
    block.resize(4096, 0);
    Detected d = Detect(block);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.ext, c.ext);
  }
}

}  // namespace
}  // namespace qz
