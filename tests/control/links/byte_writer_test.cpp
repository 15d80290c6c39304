/*
 * Tests ByteWriter and AnswerReader. ByteWriter fills fixed storage through chained calls with
 * bytes, padded fields, and decimal and binary numbers, and it can later patch places it reserved.
 * AnswerReader reads an answer by position. The writer refuses instead of cutting: once a write
 * would overflow or not fit its field, ok() turns false, Text() gives nothing and later writes are
 * dropped. The reader likewise refuses reads past what arrived and leaves its position where it
 * was.
 */
#include "control/links/byte_writer.h"

#include <gtest/gtest.h>

#include "control/providers/common/answer_reader.h"

namespace qz {
namespace {

std::string Str(std::span<const uint8_t> b) { return std::string(b.begin(), b.end()); }

TEST(ByteWriter, LaysOutFieldsNumbersAndLengths) {
  std::array<uint8_t, 64> store{};
  ByteWriter w(store);
  // Reserve leaves a four-byte hole and returns its offset. PatchDecimal later writes the finished
  // size there as '0022'; the 22 bytes include the hole itself.
  const size_t len = w.Reserve(4);
  w.Byte(0x02).Bytes("AB").Field("12", 5, '0', Align::Right).Field("x", 3, ' ', Align::Left);
  w.Decimal(7, 3).BigEndian(0x1234, 2).Repeat(0xEE, 2);
  w.PatchDecimal(len, w.size(), 4);
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(Str(w.bytes()), std::string("0022\x02"
                                        "AB00012x  007\x12\x34\xEE\xEE",
                                        22));
  EXPECT_EQ(w.Text(), Str(w.bytes()));
  // Xor covers offsets from the first argument up to but not including the second, so bytes 4, 5
  // and 6 are 0x02, 'A' and 'B'.
  EXPECT_EQ(w.Xor(4, 7), 0x02 ^ 'A' ^ 'B');
  EXPECT_EQ(w.Xor(20, 100), 0xEE ^ 0xEE);  // reads only what was written
}

TEST(ByteWriter, MinimumWidthsAndLittleEndian) {
  std::array<uint8_t, 32> store{};
  ByteWriter w(store);
  // AtLeast pads up to the width but does not cut longer text: '12' becomes '0012', '123456' stays
  // whole and 'ab' becomes 'ab '.
  w.AtLeast("12", 4, '0', Align::Right)
      .AtLeast("123456", 4, '0', Align::Right)
      .AtLeast("ab", 3, ' ', Align::Left);
  w.LittleEndian(0x47, 2).LittleEndian(0x010203, 3);
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.Text(), std::string("0012123456ab \x47\x00\x03\x02\x01", 18));
  // 0x10000 needs three bytes, so a two-byte field refuses it.
  w.LittleEndian(0x10000, 2);
  EXPECT_FALSE(w.ok());
}

TEST(ByteWriter, RefusesInsteadOfCutting) {
  struct Case {
    const char* name;
    void (*write)(ByteWriter&);
  };
  const Case cases[] = {
      {"past the storage", [](ByteWriter& w) { w.Repeat('a', 9); }},
      {"text past the storage", [](ByteWriter& w) { w.Bytes("12345").Bytes("6789"); }},
      {"value wider than its field", [](ByteWriter& w) { w.Field("12345", 4, ' ', Align::Left); }},
      {"number with more digits", [](ByteWriter& w) { w.Decimal(1000, 3); }},
      {"number needing more bytes", [](ByteWriter& w) { w.BigEndian(0x100, 1); }},
      {"length patch too wide", [](ByteWriter& w) { w.PatchDecimal(w.Reserve(2), 100, 2); }},
      {"patch outside the written bytes", [](ByteWriter& w) { w.Byte(1).PatchBigEndian(0, 1, 2); }},
      {"field wider than the storage", [](ByteWriter& w) { w.Field("", 9, ' ', Align::Left); }},
  };
  for (const Case& c : cases) {
    // Each case gets fresh 8-byte storage, which is too small, or a field too narrow, for the
    // write it tries.
    std::array<uint8_t, 8> store{};
    ByteWriter w(store);
    c.write(w);
    EXPECT_FALSE(w.ok()) << c.name;
    EXPECT_EQ(w.Text(), "") << c.name;
    // Once refused, nothing more is written.
    const size_t before = w.size();
    w.Byte(1);
    EXPECT_EQ(w.size(), before) << c.name;
    EXPECT_LE(w.size(), store.size()) << c.name;
  }
}

TEST(ByteWriter, FillsExactlyToTheLastSlot) {
  MessageBuffer buffer;
  ByteWriter from1(buffer.From(1));
  EXPECT_EQ(from1.capacity(), MessageBuffer::kMaxMessage);
  from1.Repeat('m', MessageBuffer::kMaxMessage);
  EXPECT_TRUE(from1.ok());
  // From(1) leaves slot 0 alone. The filled run reaches slot 513, and one byte more is refused.
  EXPECT_EQ(buffer.slot[0], 0);
  EXPECT_EQ(buffer.slot[1], 'm');
  EXPECT_EQ(buffer.slot[513], 'm');
  from1.Byte('x');
  EXPECT_FALSE(from1.ok());
  EXPECT_TRUE(buffer.From(600).empty());

  // BoundedRequest's writer holds exactly the capacity it was given, here 3 bytes.
  BoundedRequest local(3);
  local.writer().Bytes("abc");
  EXPECT_TRUE(local.writer().ok());
  local.writer().Byte('d');
  EXPECT_FALSE(local.writer().ok());
}

TEST(AnswerReader, ReadsOnlyWhatArrived) {
  AnswerReader r(
      std::string_view("\x00\x01"
                       "AB|CD",
                       7));
  EXPECT_EQ(r.BigEndianAt(0, 2), 1u);
  // The answer is 7 bytes long, so two bytes asked for at offset 6 find only one and give nothing.
  EXPECT_FALSE(r.BigEndianAt(6, 2).has_value());
  EXPECT_FALSE(r.BigEndianAt(100, 1).has_value());
  EXPECT_EQ(r.ReadByte(), 0);
  EXPECT_FALSE(r.Read(7).has_value());
  EXPECT_EQ(r.pos(), 1u);  // a refused read does not move
  // Skip passes the 0x01 byte. ReadUntil stops before '|' without taking it, and with a limit of 1
  // it stops after 'C'.
  r.Skip(1);
  EXPECT_EQ(r.ReadUntil('|'), "AB");
  EXPECT_EQ(r.Peek(), '|');
  r.Skip(1);
  EXPECT_EQ(r.ReadUntil('|', 1), "C");
  EXPECT_EQ(r.ReadUpTo(10), "D");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadByte().has_value());
  EXPECT_FALSE(r.Peek().has_value());
  // Skipping past the end stops at the size. Find starts at the given offset and gives npos when
  // that offset lies past the end.
  r.Skip(5);
  EXPECT_EQ(r.pos(), r.size());
  EXPECT_EQ(r.Find('|', 4), 4u);
  EXPECT_EQ(r.Find('|', 99), AnswerReader::npos);
  EXPECT_EQ(r.Find("CD"), 5u);
  r.Seek(99);
  EXPECT_EQ(r.Rest(), "");
}

}  // namespace
}  // namespace qz
