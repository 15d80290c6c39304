/*
 * Checks Behpardakht's message building and answer parsing without any box. Protocol 1 requests
 * are fixed-width decimal text with a four-digit length in front. Protocol 3 requests and answers
 * are tagged byte fields with a four-digit length in front. The helpers build a request into a
 * bounded writer and check that the builder's return value agrees with the writer's state. Parse
 * clears ack before each answer, so every check of ack sees only that parse. The answer helpers
 * build one well-formed answer of each protocol, and the cases edit it to reach each rule the
 * parser keeps.
 */
#include "control/providers/behpardakht/behpardakht.h"

#include <gtest/gtest.h>

#include "control/providers/common/code_table.h"
#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// Makes a byte string from a list of byte values.
std::string Bytes(std::initializer_list<uint8_t> b) { return std::string(b.begin(), b.end()); }

class BehpardakhtTest : public ::testing::Test {
 protected:
  std::string Request1(std::u16string_view amount, std::u16string_view request_no,
                       std::u16string_view message, bool* ok = nullptr) {
    BoundedRequest r(MessageBuffer::kMaxMessage);
    const bool built = BuildBehpardakht1Purchase(r.writer(), cp, amount, request_no, message);
    if (ok) *ok = built;
    // A builder reports success exactly when its writer ended without overflow.
    EXPECT_EQ(built, r.writer().ok());
    return r.writer().Text();
  }
  std::string Request3(std::u16string_view amount, bool* ok = nullptr) {
    BoundedRequest r(behpardakht::kMaxRequest3);
    const bool built = BuildBehpardakht3Purchase(r.writer(), amount);
    if (ok) *ok = built;
    EXPECT_EQ(built, r.writer().ok());
    return r.writer().Text();
  }
  ParseOutcome Parse(std::string_view answer, uint8_t protocol) {
    ack = false;
    return ParseBehpardakhtAnswer(answer, protocol, fields, cp, ack);
  }

  sim::IconvCodePage cp{"CP1256"};
  BehpardakhtFields fields;
  bool ack = false;
};

TEST_F(BehpardakhtTest, Crc16ArcAndHexText) {
  const std::string check = "123456789";
  // 0xBB3D is the published CRC-16/ARC check value for the nine digits.
  EXPECT_EQ(Crc16Arc(0, std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())),
            0xBB3D);
  // Continued from an earlier value, over two pieces.
  const uint16_t first = Crc16Arc(0, std::span(reinterpret_cast<const uint8_t*>(check.data()), 4));
  // Feeding the first four bytes' result in as the start value over the other five gives the same
  // CRC, so a checksum can be built piece by piece. No bytes at all give 0.
  EXPECT_EQ(Crc16Arc(first, std::span(reinterpret_cast<const uint8_t*>(check.data()) + 4, 5)),
            0xBB3D);
  EXPECT_EQ(Crc16Arc(0, {}), 0);

  struct Case {
    std::u16string text;
    uint64_t value;
  };
  // Each case is a text and the number HexTextToInt64 gives for it. One trailing H or h is
  // allowed, as in 1AH (26) and 10h (16). Any other non-hex character, a blank or a sign makes the
  // whole result 0, as in 1G, 1 2 and -1. A lone H and an empty text are 0 as well. Sixteen F
  // digits fill all 64 bits.
  const Case cases[] = {{u"1AH", 26},
                        {u"1G", 0},
                        {u"12", 18},
                        {u"", 0},
                        {u"ff", 255},
                        {u"H", 0},
                        {u"99", 0x99},
                        {u"1 2", 0},
                        {u"-1", 0},
                        {u"10h", 16},
                        {u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF}};
  for (const Case& c : cases)
    EXPECT_EQ(HexTextToInt64(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

TEST_F(BehpardakhtTest, Protocol3Requests) {
  // For 1000 the amount goes out packed two digits to a byte, 0x10 0x00, after tag 0xB0 and length
  // byte 0x02. The leading four ASCII digits give the total size, 27, and two check bytes end the
  // request.
  EXPECT_EQ(Request3(u"1000"), Bytes({0x30, 0x30, 0x32, 0x37, 0xA0, 0x04, 0x2E, 0x4E, 0x45,
                                      0x54, 0xA1, 0x03, 0x01, 0x05, 0x00, 0xA2, 0x01, 0x01,
                                      0xA4, 0x01, 0x31, 0xB0, 0x02, 0x10, 0x00, 0xD7, 0xB8}));
  // An odd digit count gets a leading zero: 12345 becomes 01 23 45, three bytes, so the request is
  // 28 bytes.
  const std::string odd = Request3(u"12345");
  ASSERT_EQ(odd.size(), 28u);
  EXPECT_EQ(odd.substr(0, 4), "0028");
  EXPECT_EQ(odd.substr(21), Bytes({0xB0, 0x03, 0x01, 0x23, 0x45, 0x71, 0x64}));
  const std::string one = Request3(u"1");
  ASSERT_EQ(one.size(), 26u);
  EXPECT_EQ(one.substr(21), Bytes({0xB0, 0x01, 0x01, 0x61, 0xEA}));
  // An empty amount leaves only the 25 fixed bytes, with length byte 0.
  const std::string empty = Request3(u"");
  ASSERT_EQ(empty.size(), 25u);
  EXPECT_EQ(empty.substr(0, 4), "0025");
  EXPECT_EQ(empty.substr(21), Bytes({0xB0, 0x00, 0xA7, 0xE0}));
  // Twenty digits make ten bytes, and the length byte reads 0x10: the byte count is itself written
  // as two decimal digits. The size is 25 + 10 = 35.
  const std::string twenty = Request3(u"12345678901234567890");
  ASSERT_EQ(twenty.size(), 35u);
  EXPECT_EQ(twenty.substr(0, 4), "0035");
  EXPECT_EQ(twenty.substr(21, 3), Bytes({0xB0, 0x10, 0x12}));
  // 99 amount bytes: the length byte 0x99, 124 bytes in all.
  const std::string longest = Request3(std::u16string(198, u'7'));
  ASSERT_EQ(longest.size(), 124u);
  EXPECT_EQ(longest.substr(0, 4), "0124");
  EXPECT_EQ(static_cast<uint8_t>(longest[22]), 0x99);
  // Hexadecimal letters pass as they are.
  EXPECT_EQ(Request3(u"aF").substr(22, 2), Bytes({0x01, 0xAF}));
}

TEST_F(BehpardakhtTest, Protocol3RequestsThatCannotBeBuiltAreRefused) {
  struct Case {
    const char* name;
    std::u16string amount;
  };
  // Each amount below has a character that cannot be packed as a hex digit, or packs to 100 bytes,
  // one more than the length byte can state. Each must leave the writer empty and report failure.
  const Case cases[] = {
      {"negative amount", u"-1000"},
      {"a blank in a pair", u" 100"},
      {"a letter past F", u"12G4"},
      {"a Persian digit", u"۱۲"},
      {"100 amount bytes", std::u16string(199, u'1')},
  };
  for (const Case& c : cases) {
    bool ok = true;
    EXPECT_EQ(Request3(c.amount, &ok), "") << c.name;
    EXPECT_FALSE(ok) << c.name;
  }
  // 26 bytes is one short of the 27 that amount 1000 needs.
  std::array<uint8_t, 26> small{};
  ByteWriter w(small);
  EXPECT_FALSE(BuildBehpardakht3Purchase(w, u"1000"));
}

TEST_F(BehpardakhtTest, Protocol1Requests) {
  // The request is the length 0058, the amount zero-padded to 12 digits, the request number
  // zero-padded to 17, a 1, 21 blanks, then the message. The sum is 4 + 12 + 17 + 1 + 21 + 3 = 58.
  EXPECT_EQ(Request1(u"1000", u"5", u"abc"),
            "0058"
            "000000001000"
            "00000000000000005"
            "1" +
                std::string(21, ' ') + "abc");
  // An amount longer than 12 digits is not cut; it widens the request, here to 60.
  const std::string wide = Request1(std::u16string(14, u'9'), u"5", u"abc");
  ASSERT_EQ(wide.size(), 60u);
  EXPECT_EQ(wide.substr(0, 18), "0060" + std::string(14, '9'));
  // The caller's texts go out in the ANSI code page.
  EXPECT_EQ(Request1(u"1", u"2", u"خريد").substr(54), "\xCE\xD1\xED\xCF"s);

  // The ready query is six fixed bytes and fills a six-byte buffer exactly.
  std::array<uint8_t, 6> six{};
  ByteWriter ready(six);
  ASSERT_TRUE(BuildBehpardakhtReadyQuery(ready));
  EXPECT_EQ(ready.Text(), Bytes({0x52, 0x65, 0x61, 0x64, 0x79, 0x3F}));
  // 57 bytes is one short of the 58-byte purchase above, so building must fail.
  std::array<uint8_t, 57> short_of_one{};
  ByteWriter w(short_of_one);
  EXPECT_FALSE(BuildBehpardakht1Purchase(w, cp, u"1000", u"5", u"abc"));
  // Longer than the message buffer takes.
  bool ok = true;
  EXPECT_EQ(Request1(std::u16string(480, u'1'), u"5", u"abc", &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(BehpardakhtTest, ArgumentsAndProtocols) {
  // Only 1 selects protocol 1; every other value, including 0, negatives and values past 255,
  // selects protocol 3.
  EXPECT_EQ(BehpardakhtProtocolOf(1), 1);
  for (int16_t t : {3, 0, 2, -1, 257}) EXPECT_EQ(BehpardakhtProtocolOf(t), 3) << t;
  // BehpardakhtBuyArgs writes the numbers as decimal text and keeps their signs.
  // BehpardakhtBuy2Args, below, passes its texts through as given.
  const BehpardakhtPurchaseArgs a = BehpardakhtBuyArgs(-1500, -7, u"m", 2);
  EXPECT_EQ(a.Amount, u"-1500");
  EXPECT_EQ(a.RequestNO, u"-7");
  EXPECT_EQ(a.PortNO, 2);
  const BehpardakhtPurchaseArgs b = BehpardakhtBuy2Args(u"00150", u"A7", u"x", 3);
  EXPECT_EQ(b.Amount, u"00150");
  EXPECT_EQ(b.RequestNO, u"A7");

  SetAllTexts(fields, u"old");
  // After the reset, Response_Code is empty and every other text field holds "0".
  ResetBehpardakht1Result(fields);
  EXPECT_EQ(fields.Response_Code, u"");
  for (std::u16string* t : fields.Texts())
    if (t != &fields.Response_Code) {
      EXPECT_EQ(*t, u"0");
    }
}

// An 85-character protocol-1 answer: code at 5-6, fields at their places.
std::string Answer1(const std::string& code = "00", const std::string& length = "0085") {
  // The field offsets are: length 0-3, code 4-5, filler 6-7, serial 8-13, amount 14-25, RRN 26-37,
  // terminal 38-45, date 46-55, two four-character card pieces 56-63, filler 64-65, account 66-79
  // and time 80-84.
  std::string a = length + code + "xx" + "123456" + "000000001500" + "987654321012" + "12345678" +
                  "1403/05/12" + "abcd" + "wxyz" + "yy" + "01234567890123" + "10:20";
  EXPECT_EQ(a.size(), 85u);
  return a;
}

TEST_F(BehpardakhtTest, Protocol1Answers) {
  const ParseOutcome ok = Parse(Answer1(), 1);
  EXPECT_TRUE(ack);
  EXPECT_EQ(ok.text, u"تراکنش با موفقيت انجام شده است");
  EXPECT_FALSE(ok.consume_answer);
  EXPECT_EQ(fields.Response_Code, u"00");
  EXPECT_EQ(fields.Transaction_SN, u"123456");
  EXPECT_EQ(fields.Amount, u"000000001500");
  EXPECT_EQ(fields.RRN, u"987654321012");
  EXPECT_EQ(fields.Terminal_ID, u"12345678");
  EXPECT_EQ(fields.Trans_Date, u"1403/05/12");
  // The card number is the second four-character piece followed by the first.
  EXPECT_EQ(fields.Card_Number, u"wxyzabcd");
  EXPECT_EQ(fields.Shomare_Hesab, u"01234567890123");
  EXPECT_EQ(fields.Trans_Time, u"10:20");

  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    std::u16string response_code;  // "untouched": the parse stored nothing
  };
  const std::u16string untouched = u"untouched";
  // Every protocol-1 answer sets ack. When the length field is not a number or does not match the
  // answer's size, the parse gives no text and stores nothing. Leading blanks in the length still
  // count as a match. A code with no row in the table gives the fallback text with the code
  // appended; lower-case ok has no row.
  const Case cases[] = {
      {"code without a row", Answer1("7Z"), u" خطا در تراکنش کد خطا:7Z", u"7Z"},
      {"refusal", Answer1("51"), u"موجودي حساب کافي نيست", u"51"},
      {"terminal cancel", Answer1("FU"), u"لغو تراکنش", u"FU"},
      {"ready acknowledgement", "0006OK", u"دستگاه آماده براي اتصال است", u"OK"},
      {"lower-case code has no row", Answer1("ok"), u" خطا در تراکنش کد خطا:ok", u"ok"},
      {"length says 90, 85 came", Answer1("00", "0090"), u"", untouched},
      {"length field no number", Answer1("00", "00x5"), u"", untouched},
      {"length with leading blanks", Answer1("00", "  85"), u"تراکنش با موفقيت انجام شده است",
       u"00"},
      {"four characters", "0004", u"", untouched},
      {"empty", "", u"", untouched},
      {"one code character", "0005O", u" خطا در تراکنش کد خطا:O", u"O"},
  };
  for (const Case& c : cases) {
    SetAllTexts(fields, untouched);
    const ParseOutcome out = Parse(c.answer, 1);
    EXPECT_TRUE(ack) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(fields.Response_Code, c.response_code) << c.name;
    if (c.response_code == untouched) {
      EXPECT_EQ(fields.Transaction_SN, untouched) << c.name;
    }
    // Protocol 1 has no trace field, so Trace_Number keeps whatever it held.
    EXPECT_EQ(fields.Trace_Number, untouched) << c.name;  // never written by protocol 1
  }
}

TEST_F(BehpardakhtTest, Protocol1FieldsAreCutAtTheEndOfTheAnswer) {
  // Complete by its length field at 20 characters.
  Parse(
      "0020"
      "00"
      "xx"
      "123456"
      "000015",
      1);
  EXPECT_EQ(fields.Response_Code, u"00");
  EXPECT_EQ(fields.Transaction_SN, u"123456");
  EXPECT_EQ(fields.Amount, u"000015");
  EXPECT_EQ(fields.RRN, u"");
  EXPECT_EQ(fields.Card_Number, u"");
  EXPECT_EQ(fields.Trans_Time, u"");
  // Only the first half of the card number came.
  Parse(Answer1("00", "0062").substr(0, 62), 1);
  EXPECT_EQ(fields.Card_Number, u"wxabcd");
  // Fields in Persian letters are read through the ANSI code page.
  std::string persian = Answer1();
  // Offset 8 is the first character of the serial.
  persian.replace(8, 2, "\xCE\xD1");
  Parse(persian, 1);
  EXPECT_EQ(fields.Transaction_SN, u"خر3456");
}

// The 19-byte protocol-3 answer: C0 "00", C2 12 34 56, C7 00 01, two check bytes.
std::string Answer3(const std::string& code = "00") {
  // The fields are C0 with the code, C2 with three packed bytes, and C7 with two bytes; the two
  // bytes after them are the check bytes. The length counts the four digits of the length field
  // itself, so 15 bytes of fields make 0019.
  std::string fields = "\xC0"s + static_cast<char>(code.size()) + code +
                       Bytes({0xC2, 0x03, 0x12, 0x34, 0x56}) +
                       Bytes({0xC7, 0x02, 0x00, 0x01, 0x11, 0x22});
  std::string length = std::to_string(fields.size() + 4);
  return std::string(4 - length.size(), '0') + length + fields;
}

TEST_F(BehpardakhtTest, Protocol3Answers) {
  ASSERT_EQ(Answer3(), Bytes({0x30, 0x30, 0x31, 0x39, 0xC0, 0x02, 0x30, 0x30, 0xC2, 0x03, 0x12,
                              0x34, 0x56, 0xC7, 0x02, 0x00, 0x01, 0x11, 0x22}));
  SetAllTexts(fields, u"old");
  const ParseOutcome ok = Parse(Answer3(), 3);
  EXPECT_TRUE(ack);
  EXPECT_EQ(ok.text, u"تراکنش با موفقيت انجام شد");
  EXPECT_FALSE(ok.consume_answer);
  EXPECT_EQ(fields.Response_Code, u"00");
  // Protocol 3 takes both RRN and Trace_Number from C2, and shows C7's bytes as hex text. Fields
  // the answer lacks are cleared rather than left as they were.
  EXPECT_EQ(fields.RRN, u"123456");
  EXPECT_EQ(fields.Trace_Number, u"123456");
  EXPECT_EQ(fields.Terminal_ID, u"0001");
  for (std::u16string* t : {&fields.Transaction_SN, &fields.Amount, &fields.Trans_Date,
                            &fields.Card_Number, &fields.Trans_Time, &fields.Shomare_Hesab})
    EXPECT_EQ(*t, u"");

  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    std::u16string response_code;
  };
  const std::u16string untouched = u"untouched";
  // The terminal's text codes FU, FD, FA and FF are stored as 501 to 504 and get those rows'
  // texts. Numeric codes are read as decimals, so 05 finds row 5. A code that is not a number, a
  // number with no row, or an empty code gives no text but is still stored. An answer that is
  // short of its length, or whose length is not a number, stores nothing at all.
  const Case cases[] = {
      {"FU", Answer3("FU"), u"تراکنش لغو شده است", u"501"},
      {"FD", Answer3("FD"), u"خطاي داخلي", u"502"},
      {"FA", Answer3("FA"), u"خطا در اتصال با مرکز ", u"503"},
      {"FF", Answer3("FF"), u"تاخير زماني در دريافت اطلاعات از مرکز", u"504"},
      {"57", Answer3("57"), u"دارنده کارت مجاز به انجام اين تراکنش نيست", u"57"},
      {"05 reads as row 5", Answer3("05"), u"تراکنش نامعتبر است", u"05"},
      {"code that is no number", Answer3("XY"), u"", u"XY"},
      {"code without a row", Answer3("100"), u"", u"100"},
      {"empty code", Answer3(""), u"", u""},
      {"no code field", "0012" + Bytes({0xC2, 0x03, 0x12, 0x34, 0x56, 0x11, 0x22, 0x33}), u"", u""},
      {"length field no number", "00?9" + Answer3().substr(4), u"", untouched},
      {"shorter than its length", Answer3().substr(0, 18), u"", untouched},
      {"four bytes", "0004", u"", untouched},
  };
  for (const Case& c : cases) {
    SetAllTexts(fields, untouched);
    const ParseOutcome out = Parse(c.answer, 3);
    EXPECT_TRUE(ack) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(fields.Response_Code, c.response_code) << c.name;
    // A complete answer replaces every field; an incomplete one none.
    EXPECT_EQ(fields.Amount, c.response_code == untouched ? untouched : u"") << c.name;
  }
}

TEST_F(BehpardakhtTest, Protocol3FieldsByTag) {
  // Each field is a tag byte, a length byte and that many bytes. A tag the parser does not use is
  // skipped by its length, which is why the C0 inside A4's value is never read as a tag. The stray
  // 0x99 is passed over by itself.
  std::string body =
      Bytes({0xA4, 0x02, 0xC0, 0x30,        // text, not kept: its C0 is no tag
             0xB0, 0x02, 0x15, 0x00,        // Amount
             0xC1, 0x03, 0x00, 0x12, 0x3A,  // Transaction_SN
             0xC2, 0x08, 0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45,  // RRN
             0xC3, 0x08}) +
      "14030512" + Bytes({0xC4, 0x06}) + "102030" +
      Bytes({0xC5, 0x02, 0x60, 0x37, 0xC6, 0x01, 0xC0, 0xB1, 0x01, 0xC0, 0xA2, 0x01, 0xC0,
             0x99,  // no tag: passed
             0xC7, 0x01, 0xAB, 0xC8, 0x01, 0x0C, 0xC0, 0x02}) +
      "12" + Bytes({0xC0, 0x02}) + "00";  // a tag that comes again replaces the earlier value
  // 69 body bytes plus the four length digits give the length field 0073.
  ASSERT_EQ(body.size(), 69u);
  const ParseOutcome out = Parse("0073" + body, 3);
  EXPECT_EQ(out.text, u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(fields.Response_Code, u"00");
  EXPECT_EQ(fields.Amount, u"1500");
  // Packed fields come out as hex text, while C3's date and C4's time are copied as they stand.
  EXPECT_EQ(fields.Transaction_SN, u"00123A");
  EXPECT_EQ(fields.RRN, u"0123456789012345");
  // Trace_Number is the last six characters of the RRN text, or all of it when the RRN is shorter.
  EXPECT_EQ(fields.Trace_Number, u"012345");
  EXPECT_EQ(fields.Trans_Date, u"14030512");
  EXPECT_EQ(fields.Trans_Time, u"102030");
  EXPECT_EQ(fields.Card_Number, u"6037");
  EXPECT_EQ(fields.Terminal_ID, u"AB");
  EXPECT_EQ(fields.Shomare_Hesab, u"0C");
}

TEST_F(BehpardakhtTest, Protocol3ReadsOnlyWithinItsLength) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string response_code, rrn, trace;
  };
  // Only the bytes within the length field are read. In the first case, 0012 ends after 12 bytes,
  // so C2's declared five bytes are cut to the two that fit, 12 34. A tag in the last position is
  // never read, and a tag whose length byte is the last byte gives no field.
  const Case cases[] = {
      // The RRN's length reaches past the length field: cut there; the
      // bytes after it are not read.
      {"field cut at the length",
       "0012" + Bytes({0xC0, 0x02, 0x30, 0x30, 0xC2, 0x05, 0x12, 0x34, 0x56, 0x78, 0x90}), u"00",
       u"1234", u"1234"},
      // The last byte by the length field is never a tag.
      {"tag at the last position", "0008" + Bytes({0xC0, 0x01, 0x37, 0xC0, 0x01, 0x39}), u"7", u"",
       u""},
      // A tag right before the end: its length byte is the last byte.
      {"length byte at the end", "0010" + Bytes({0xC0, 0x01, 0x37, 0x00, 0xC2, 0x04, 0x12, 0x34}),
       u"7", u"", u""},
      {"RRN of four digits", "0012" + Bytes({0xC0, 0x01, 0x30, 0xC2, 0x02, 0x12, 0x34, 0x00}), u"0",
       u"1234", u"1234"},
      // Bytes after the length field: a second answer behind the first.
      {"answer followed by another", Answer3("51") + Answer3("00"), u"51", u"123456", u"123456"},
  };
  for (const Case& c : cases) {
    Parse(c.answer, 3);
    EXPECT_EQ(fields.Response_Code, c.response_code) << c.name;
    EXPECT_EQ(fields.RRN, c.rrn) << c.name;
    EXPECT_EQ(fields.Trace_Number, c.trace) << c.name;
  }
}

TEST_F(BehpardakhtTest, TaggedFieldReader) {
  // The first call reads C2: p starts at the tag and moves past the tag, the length byte and the
  // three value bytes, to 5. The true argument asks for the bytes as hex text.
  const std::string a = Bytes({0xC2, 0x03, 0x0A, 0xBC, 0x41, 0xC3, 0x05, 0x41, 0x42});
  size_t p = 0;
  EXPECT_EQ(ReadTaggedField(a, p, true), "0ABC41");
  EXPECT_EQ(p, 5u);
  // C3 declares five bytes but only two remain. They come out raw, yet p still moves the full
  // declared 2 + 5, to 12, which is past the end. A read from there gives nothing.
  EXPECT_EQ(ReadTaggedField(a, p, false), "AB");  // cut at the end
  EXPECT_EQ(p, 12u);
  EXPECT_EQ(ReadTaggedField(a, p, false), "");  // past the end
}

TEST_F(BehpardakhtTest, TheProtocolDecidesHowAnAnswerIsRead) {
  // A protocol-1 answer read by protocol 3 carries no tags: no code.
  EXPECT_EQ(Parse(Answer1(), 3).text, u"");
  EXPECT_EQ(fields.Response_Code, u"");
  EXPECT_EQ(fields.Transaction_SN, u"");
  // A protocol-3 answer read by protocol 1: its code characters are bytes C0 02.
  EXPECT_EQ(Parse(Answer3(), 1).text, u" خطا در تراکنش کد خطا:" + cp.ToUnicode("\xC0\x02"));
  // Every protocol number other than 1 reads the answer the protocol-3 way.
  for (uint8_t other : {0, 2, 3, 4, 255}) {
    EXPECT_EQ(Parse(Answer3(), other).text, u"تراکنش با موفقيت انجام شد") << int(other);
  }
}

TEST_F(BehpardakhtTest, CodeTexts) {
  // The protocol-1 lookup also stores the code in Response_Code.
  EXPECT_EQ(BehpardakhtCodeText1(u"56", fields), u"شماره کارت  اشکال دارد ");
  EXPECT_EQ(fields.Response_Code, u"56");
  EXPECT_EQ(BehpardakhtCodeText3(503), u"خطا در اتصال با مرکز ");
  EXPECT_EQ(BehpardakhtCodeText3(505), u"خطاي نا مشخص");
  // Codes outside the table, such as -1 and 100, give an empty text.
  EXPECT_EQ(BehpardakhtCodeText3(-1), u"");
  EXPECT_EQ(BehpardakhtCodeText3(100), u"");
}

TEST(BehpardakhtCodeTables, RowsAndLookups) {
  // The protocol-1 table has 64 rows, and a code without a row gets the fallback text with the
  // code appended. The protocol-3 table has 105 rows, and a received code that is not a number
  // gives an empty text.
  test::ExpectTextCodeTable(kBehpardakht1Codes, 64,
                            {{u"FU", u"لغو تراکنش"},
                             {u"7Z", u" خطا در تراکنش کد خطا:7Z"},
                             {u"56", u"شماره کارت  اشکال دارد "}});
  test::ExpectCodeTable(kBehpardakht3Codes, 105,
                        {{57, u"57", u"دارنده کارت مجاز به انجام اين تراکنش نيست"},
                         {-1, u"XY", u""},
                         {501, u"501", u"تراکنش لغو شده است"}});
}

}  // namespace
}  // namespace qz
