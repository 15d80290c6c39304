// Pasargad's request frames, written out byte by byte, and its answer
// parser over answers built here by hand.
#include "control/providers/pasargad/pasargad.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// The field separator that ends each text in a request or answer body.
constexpr char FS = 0x1C;

class PasargadTest : public ::testing::Test {
 protected:
  // Writes the frame from slot 0 and checks that the returned flag matches the writer's own state.
  std::string Build(const PasargadRequest& r) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildPasargadRequest(w, cp, r);
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  // A request of a kind with every text argument given.
  static PasargadRequest Full(int16_t process, int16_t transaction, int16_t inquiry) {
    return PasargadRequest{process, transaction, inquiry, u"1245",   u"1000", u"99",
                           u"G77",  u"P88",      u"0042", u"secret", 1};
  }
  // 16 bytes come before the body (length, header and eight zero bytes), and 20 bytes of digest
  // follow it: 36 in all.
  static std::string Body(const std::string& frame) { return frame.substr(16, frame.size() - 36); }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
};

// Body "1245", FS, "1000", four FS is 13 bytes (0x0D). So the frame is 4 + 4 + 8 + 13 + 20 = 49
// bytes.
TEST_F(PasargadTest, PurchaseFrame) {
  PasargadRequest r;
  r.RequestNO = u"1245";
  r.Amount_Charge = u"1000";
  const std::string frame = Build(r);
  // The digest of the first 29 bytes, worked out apart from the control.
  const std::string expected =
      "\x00\x00\x00\x0D"
      "\x02\xF9"
      "Ep"s +
      std::string(8, '\0') +
      "1245\x1C"
      "1000\x1C\x1C\x1C\x1C" +
      "\x0A\x8D\x0C\x1E\x17\x03\x9E\xA2\xCA\x0B\x80\x7A\xBD\x84\xD8\x85\x67\xCD\xFA\xE3"s;
  ASSERT_EQ(expected.size(), 49u);
  EXPECT_EQ(frame, expected);
  // Laid out in the message buffer from slot 0.
  EXPECT_EQ(buffer.slot[0], 0x00);
  EXPECT_EQ(buffer.slot[3], 0x0D);
  EXPECT_EQ(buffer.slot[48], 0xE3);
}

// ProcessType 0 gives a shared two-byte prefix and two letters chosen by the transaction kind 0 to
// 6. ProcessType 1 gives one byte and three letters chosen by the inquiry kind 0 to 3, whatever
// the transaction. Every other combination gives four zero bytes. Each header must land in bytes 4
// to 7 of the built frame.
TEST_F(PasargadTest, TypeHeaders) {
  struct Case {
    int16_t process, transaction, inquiry;
    std::string header;
  };
  const Case cases[] = {
      {0, 0, 0,
       "\x02\xF9"
       "Ep"},
      {0, 1, 3,
       "\x02\xF9"
       "Rv"},
      {0, 2, 0,
       "\x02\xF9"
       "Yb"},
      {0, 3, 0,
       "\x02\xF9"
       "Dr"},
      {0, 4, 0,
       "\x02\xF9"
       "Lb"},
      {0, 5, 0,
       "\x02\xF9"
       "Tm"},
      {0, 6, 0,
       "\x02\xF9"
       "PR"},
      {1, 0, 0,
       "\x0B"
       "lpq"},
      {1, 5, 1,
       "\x0B"
       "lpr"},
      {1, 0, 2,
       "\x0B"
       "lps"},
      {1, 0, 3,
       "\x0B"
       "lpt"},
      {0, 7, 0, "\0\0\0\0"s},
      {0, -1, 0, "\0\0\0\0"s},
      {1, 0, 4, "\0\0\0\0"s},
      {1, 0, -1, "\0\0\0\0"s},
      {2, 0, 0, "\0\0\0\0"s},
      {-1, 0, 0, "\0\0\0\0"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasargadTypeHeader(c.process, c.transaction, c.inquiry), c.header)
        << c.process << "/" << c.transaction << "/" << c.inquiry;
    EXPECT_EQ(Build(Full(c.process, c.transaction, c.inquiry)).substr(4, 4), c.header);
  }
}

// Most kinds send request number, FS, amount, then four FS. A charge purchase appends the charge
// code to the request number. A return fills the last two slots, and bill payment the third and
// fourth. Merchant balance appends the password at the end. Inquiries and ProcessType 2 use the
// plain layout.
TEST_F(PasargadTest, BodiesOfEachKind) {
  struct Case {
    const char* name;
    int16_t process, transaction, inquiry;
    std::string body;
  };
  const Case cases[] = {
      {"purchase", 0, 0, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"},
      {"charge purchase", 0, 1, 0,
       "124599\x1C"
       "1000\x1C\x1C\x1C\x1C"},
      {"balance view", 0, 2, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"},
      {"return", 0, 3, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C"
       "0042\x1C"
       "secret"},
      {"bill payment", 0, 4, 0,
       "1245\x1C"
       "1000\x1C"
       "G77\x1C"
       "P88\x1C\x1C"},
      {"merchant balance view", 0, 5, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"
       "secret"},
      {"insurance", 0, 6, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"},
      {"inquiry", 1, 4, 1,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"},
      {"ProcessType 2", 2, 3, 0,
       "1245\x1C"
       "1000\x1C\x1C\x1C\x1C"},
  };
  for (const Case& c : cases) {
    const std::string frame = Build(Full(c.process, c.transaction, c.inquiry));
    ASSERT_GE(frame.size(), 36u) << c.name;
    EXPECT_EQ(Body(frame), c.body) << c.name;
    const size_t n = c.body.size();
    // Bodies here are under 256 bytes, so the four-byte big-endian length is three zeros and n.
    EXPECT_EQ(frame.substr(0, 4), std::string("\0\0\0", 3) + static_cast<char>(n)) << c.name;
    EXPECT_EQ(frame.substr(8, 8), std::string(8, '\0')) << c.name;
    EXPECT_EQ(frame.size(), 36 + n) << c.name;
  }
}

TEST_F(PasargadTest, RequestNumberOfAnyOtherLengthGoesAsZeros) {
  // Only a four-character request number is sent as given. Any other, empty or signed one
  // included, becomes "0000".
  for (std::u16string no : {u"7", u"12345", u"", u"123", u"-7"}) {
    PasargadRequest r = Full(0, 0, 0);
    r.RequestNO = no;
    EXPECT_EQ(Body(Build(r)).substr(0, 5), "0000\x1C");
  }
  PasargadRequest r = Full(0, 1, 0);
  r.RequestNO = u"12345";
  // The charge code is still appended after the zeros.
  EXPECT_EQ(Body(Build(r)).substr(0, 7), "000099\x1C");
  // Pasargad_Buy's numbers as decimal texts: 7 and 12345 are no 4-digit number.
  EXPECT_EQ(PasargadBuyArgs(0, 0, 0, 7, 1000, u"", u"", u"", u"", u"", 1).RequestNO, u"7");
  EXPECT_EQ(PasargadBuyArgs(0, 0, 0, 12345, -5, u"", u"", u"", u"", u"", 1).Amount_Charge, u"-5");
  r.RequestNO = u"7";
  r.Transaction_Type = 0;
  EXPECT_EQ(Body(Build(r)).substr(0, 5), "0000\x1C");
}

TEST_F(PasargadTest, CallerTextsEnterThroughTheCodePageAndMustFitTheBuffer) {
  PasargadRequest r = Full(0, 3, 0);
  r.Pass_Mojodi = u"رمز";
  // The three Persian letters go out as three CP1256 bytes at the end of the return's body.
  EXPECT_EQ(Body(Build(r)).substr(Body(Build(r)).size() - 3), "\xD1\xE3\xD2"s);

  // 36 bytes around the body: a body of 477 bytes is the most the port
  // transfer carries (513 bytes).
  r = Full(0, 0, 0);
  // 468 digits give a body of 4 + 1 + 468 + 4 = 477 bytes, and 477 + 36 = 513.
  r.Amount_Charge = std::u16string(477 - 9, u'1');
  std::array<uint8_t, MessageBuffer::kMaxMessage> storage{};
  ByteWriter fits(storage);
  EXPECT_TRUE(BuildPasargadRequest(fits, cp, r));
  EXPECT_EQ(fits.size(), 513u);
  // One more digit needs 514 bytes. The build is refused and the writer holds no text.
  r.Amount_Charge.push_back(u'1');
  ByteWriter over(storage);
  EXPECT_FALSE(BuildPasargadRequest(over, cp, r));
  EXPECT_EQ(over.Text(), "");
}

// A field ends at an FS or after `width` bytes. An FS right after it is passed, and otherwise the
// next field starts at the next byte.
TEST_F(PasargadTest, ReadFsFieldWidths) {
  struct Case {
    std::string text;
    size_t width;
    std::string field;
    size_t next;
  };
  const Case cases[] = {
      {"abc\x1C"
       "d",
       4, "abc", 4},  // ended by FS, which is passed
      {"abcd\x1C"
       "e",
       4, "abcd", 5},           // full width and then an FS: passed too
      {"abcde", 4, "abcd", 4},  // runs on: the next field starts at 'e'
      {"\x1C\x1C"
       "x",
       3, "", 1},          // an empty field
      {"ab", 4, "ab", 2},  // ends with the text
      {"", 4, "", 0},
  };
  for (const Case& c : cases) {
    AnswerReader r(c.text);
    EXPECT_EQ(ReadFsField(r, c.width), c.field) << c.text;
    EXPECT_EQ(r.pos(), c.next) << c.text;
  }
}

// An answer: its body length, the message code, ten bytes the parser does
// not read, the body, and 20 bytes of digest (not checked by the control).
std::string Answer(uint16_t code, const std::string& body,
                   std::string digest = std::string(20, '7')) {
  // The body length goes out as four big-endian bytes, as the request's does.
  const uint32_t n = static_cast<uint32_t>(body.size());
  std::string a{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                static_cast<char>(n)};
  a += static_cast<char>(code >> 8);
  a += static_cast<char>(code & 0xFF);
  a += std::string(10, 'z');
  return a + body + digest;
}

// Joins the fields with FS between them, none at the end.
std::string Fields(std::initializer_list<std::string> fields) {
  std::string body;
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) body += FS;
    body += f;
    first = false;
  }
  return body;
}

using Texts = std::array<std::u16string, 11>;

// The eleven fields in the order of the result method's outputs.
Texts Read(const PasargadFields& f) {
  return {f.Request_Number,
          f.Transaction_Status,
          f.Amount,
          f.Card_Number,
          f.Transaction_SN,
          f.Date_Time,
          f.RRN,
          f.Terminal_Number,
          f.Market_ID,
          f.Software_Ver,
          f.Unic_Transaction_SN};
}

// Code 0x0962 carries the transaction fields. "12345" runs on: the four-wide number takes "1234",
// and status "5" maps to the prefix and the code. Unseparated fields split at widths 4, 3 and 12.
// A status that is no number still writes the fields, but with an empty text. An empty body
// empties every field.
TEST_F(PasargadTest, TransactionAnswers) {
  const std::string full =
      Fields({"1245", "000", "000000001000", "603799******1234", "00042", "14030512103",
              "123456789012345", "12345678", "1234567890123456", "PSG1.0", "98765"});
  const Texts full_fields = {u"1245",
                             u"000",
                             u"000000001000",
                             u"603799******1234",
                             u"00042",
                             u"14030512103",
                             u"123456789012345",
                             u"12345678",
                             u"1234567890123456",
                             u"PSG1.0",
                             u"98765"};
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    Texts fields;
  };
  const Case cases[] = {
      {"status 000", Answer(0x0962, full), u"تراکنش با موفقيت انجام شد", full_fields},
      {"status 051",
       Answer(0x0962, Fields({"1245", "051", "1000"})),
       u"عدم موجودي کافي",
       {u"1245", u"051", u"1000"}},
      {"status without a row",
       Answer(0x0962, Fields({"1245", "777"})),
       u" خطا در تراکنش کد خطا:777",
       {u"1245", u"777"}},
      {"status with a leading blank",
       Answer(0x0962, Fields({"1245", " 51"})),
       u"عدم موجودي کافي",
       {u"1245", u" 51"}},
      // A request number of five characters runs on into the status.
      {"run-on field",
       Answer(0x0962,
              "12345\x1C"
              "1000"),
       u" خطا در تراکنش کد خطا:5",
       {u"1234", u"5", u"1000"}},
      // Full widths without separators: each field starts after the last.
      {"fields without separators",
       Answer(0x0962, "1245000000000001000"),
       u"تراکنش با موفقيت انجام شد",
       {u"1245", u"000", u"000000001000"}},
      {"short last field",
       Answer(0x0962, Fields({"1", "0", "2", "3", "4", "5", "6", "7", "8", "9", "1"})),
       u"تراکنش با موفقيت انجام شد",
       {u"1", u"0", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"1"}},
      // The body ends after the status: the digest's bytes are no field.
      {"fields stop at the body's end",
       Answer(0x0962,
              "1245\x1C"
              "000",
              "12345678901234567890"),
       u"تراکنش با موفقيت انجام شد",
       {u"1245", u"000"}},
      {"status that is not a number",
       Answer(0x0962, Fields({"1245", "0A1", "1000"})),
       u"",
       {u"1245", u"0A1", u"1000"}},
      {"empty status", Answer(0x0962, Fields({"1245", "", "1000"})), u"", {u"1245", u"", u"1000"}},
      {"empty body", Answer(0x0962, ""), u"", {}},
      {"Persian letters in a field",
       Answer(0x0962, Fields({"1245", "000", "1", "", "", "", "", "", "\xC7\xE1"})),
       u"تراکنش با موفقيت انجام شد",
       {u"1245", u"000", u"1", u"", u"", u"", u"", u"", u"ال"}},
  };
  for (const Case& c : cases) {
    PasargadFields f;
    // Every field starts as "old", so a field the answer empties differs from one it never
    // reaches.
    SetAllTexts(f, u"old");
    const ParseOutcome out = ParsePasargadAnswer(c.answer, f, cp);
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_FALSE(out.consume_answer) << c.name;
    EXPECT_EQ(Read(f), c.fields) << c.name;
  }
}

// Code 0x0363 and code 0x0177 each give a text and write no field, and other codes, or 0x0962
// byte-swapped, give none. An answer shorter than its stated body plus 36 bytes writes nothing.
// For example, Answer(0x0363, "") is 36 bytes, and 35 is too few.
TEST_F(PasargadTest, AnswersThatLeaveTheFields) {
  const std::string complete = Answer(0x0962, Fields({"1245", "000"}));
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
  };
  const Case cases[] = {
      {"code 0x0363", Answer(0x0363, ""), u"تراکنش لغو شده است"},
      {"code 0x0363 with a body", Answer(0x0363, Fields({"1245", "000"})), u"تراکنش لغو شده است"},
      {"code 0x0177", Answer(0x0177, "x"), u"داده نامعتبر است"},
      {"another code", Answer(0x0A10, Fields({"1245", "000"})), u""},
      {"code 0x0962 in the other byte order", Answer(0x6209, Fields({"1245", "000"})), u""},
      {"one byte short", complete.substr(0, complete.size() - 1), u""},
      {"0x0363 one byte short", Answer(0x0363, "").substr(0, 35), u""},
      {"five bytes", "\0\0\0\0\x09"s, u""},
      {"four bytes", "\0\0\0\0"s, u""},
      {"empty", "", u""},
      // L + 36 does not wrap: a length near 2^32 is never complete.
      {"length 0xFFFFFFF0", "\xFF\xFF\xFF\xF0\x09\x62"s + std::string(64, '0'), u""},
      {"length 0xFFFFFFFF", "\xFF\xFF\xFF\xFF\x03\x63"s + std::string(64, '0'), u""},
  };
  for (const Case& c : cases) {
    PasargadFields f;
    SetAllTexts(f, u"old");
    const ParseOutcome out = ParsePasargadAnswer(c.answer, f, cp);
    EXPECT_EQ(out.text, c.text) << c.name;
    for (std::u16string* t : f.Texts()) EXPECT_EQ(*t, u"old") << c.name;
  }
  // Bytes after the digest do not matter.
  PasargadFields f;
  EXPECT_EQ(ParsePasargadAnswer(complete + "tail", f, cp).text, u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(f.Amount, u"");
}

// 0, 38, 132 and 1000 have rows of their own. -5 and 1 have none, so they give the error prefix
// followed by the code.
TEST_F(PasargadTest, CodeTexts) {
  EXPECT_EQ(PasargadCodeText(0), u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(PasargadCodeText(38), u"پين اشتباه بيش از حد مجاز وارد  شده است");
  EXPECT_EQ(PasargadCodeText(132), u"پاسخ در زمان تعيين شده دريافت نشد");
  EXPECT_EQ(PasargadCodeText(1000), u"خطاي ناشناخته");
  EXPECT_EQ(PasargadCodeText(-5), u" خطا در تراکنش کد خطا:-5");
  EXPECT_EQ(PasargadCodeText(1), u" خطا در تراکنش کد خطا:1");
}

// The table holds 66 rows, and 132 has its own text.
TEST(PasargadCodeTables, RowsAndLookups) {
  test::ExpectCodeTable(kPasargadCodes, 66, {{132, u"132", u"پاسخ در زمان تعيين شده دريافت نشد"}});
}

}  // namespace
}  // namespace qz
