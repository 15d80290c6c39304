/*
 * Tests Mabna Card's message layer without any exchange: BuildMabnaRequest's two layouts through a
 * bounded frame and a CP1256 code page, ParseMabnaAnswer over records built byte by byte,
 * NameMabnaMessageType, and the three code tables. Requests are compared byte for byte against
 * written-out frames that end in one of two closing blocks. Answers run through a table that
 * checks both the returned text and which of the 13 preset fields the parser left alone. That
 * table pins down the length thresholds, the handling of a leading 'r' and zero byte, and whether
 * the application or switch code decides the text.
 */
#include "control/providers/mabna/mabna.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// The texts for a completed purchase, for switch code 51, and for a code that is not a number.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";
constexpr char16_t kSendError[] = u"خطاي ارسال پيام";

// The closing blocks as the terminal expects them.
const std::string kEnd310 = "\x00\x00\x1C\x1C\x33\x31\x30\x1C\x0D\x0A"s;
// The older layout's closing block: the same length as kEnd310 and different only in the three
// bytes between the separators.
const std::string kEndOlder = "\x00\x00\x1C\x1C\x30\x30\x30\x1C\x0D\x0A"s;
// The older layout's data block as it goes out: its characters from the last
// to the first, digits raised by 0x80.
const std::string kSentBlock =
    "\x65\x81\x89\x87\x88\x80\x64\x62\x81\x61\x66\x81\x88\x61\x80\x66\x83\x84\x82\x62\x80\x82\x62\x81"
    "\x88\x80\x87\x63\x85\x82\x89\x81\x62\x87\x89\x61\x66\x81\x88\x81\x83\x81\x88\x80\x86\x82\x81\x65"
    "\x83\x62\x61\x64\x83\x82\x87\x80\x82\x63\x89\x86\x83\x63\x86\x64\x84\x89\x83\x89\x62\x87\x62\x82"
    "\x87\x84\x66\x88\x83\x89\x61\x86\x82\x88\x66\x82\x64\x82\x62\x85\x65\x66\x66\x62\x63\x86\x62\x66"
    "\x80\x61\x80\x65\x61\x87\x82\x81\x83\x81\x84\x62\x66\x64\x63\x61\x82\x89\x81\x62\x84\x88\x66\x61"
    "\x81\x89\x61\x85\x64\x64\x84\x81\x65\x80\x83\x66\x85\x82\x84\x87\x64\x65\x66\x61\x89\x84\x66\x87"
    "\x62\x61\x87\x61\x82\x81\x64\x65\x82\x62\x65\x85\x63\x80\x81\x88\x82\x85\x84\x62\x89\x62\x84\x80"
    "\x61\x83\x83\x88\x64\x88\x87\x61\x83\x83\x80\x86\x66\x87\x88\x89\x66\x87\x66\x80\x61\x80\x66\x65";

// Builds into a bounded frame of kMaxMessage bytes, expects success even for trans types without a
// code, and returns the frame as text.
class MabnaRequestTest : public ::testing::Test {
 protected:
  std::string Build(int32_t version, const MabnaRequest& r) {
    BoundedRequest frame(MessageBuffer::kMaxMessage);
    EXPECT_TRUE(BuildMabnaRequest(frame.writer(), cp, version, r));
    return frame.writer().Text();
  }
  sim::IconvCodePage cp{"CP1256"};
};

// 14 + 2 + 8 + 12 + 6 + 24 + 10 = 76: prefix, type code, terminal, amount, number, text and
// closing block.
TEST_F(MabnaRequestTest, Version310PurchaseIs76Bytes) {
  const std::string frame = Build(310, MabnaCardArgs(0, 123, 5000, 1, u"abc", 1));
  EXPECT_EQ(frame,
            "TEJARAT_BANK02"
            "00"
            "00000123"
            "000000005000"
            "000001"
            "abc                     "s +
                kEnd310);
  EXPECT_EQ(frame.size(), 76u);
}

// Numbers that are too long keep their first digits: 123456789 becomes 12345678 and 13 digits
// become the first 12. 12 pads to 000012, and 26 letters are cut to 24. In the second build, type
// 3 is code 20 and terminal -5 pads to 000000-5.
TEST_F(MabnaRequestTest, NumberFieldsArePaddedAndCutTextIsPaddedAndCut) {
  const std::string frame = Build(310, MabnaCard3Args(1, u"123456789", u"1234567890123", u"12",
                                                      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1));
  EXPECT_EQ(frame,
            "TEJARAT_BANK02"
            "31"
            "12345678"
            "123456789012"
            "000012"
            "ABCDEFGHIJKLMNOPQRSTUVWX"s +
                kEnd310);
  // Caller texts go out in the system's code page; the sign stays a character.
  EXPECT_EQ(Build(310, MabnaCard2Args(3, -5, u"", u"", u"کد", 1)),
            "TEJARAT_BANK02"
            "20"
            "000000-5"
            "000000000000"
            "000000"
            "\x98\xCF                      "s +
                kEnd310);
}

// Trans types 0 to 3 map to 00, 31, 17 and 20. Any other, 65536 included, writes no type code and
// shortens the frame to 74 bytes.
TEST_F(MabnaRequestTest, TypeCodesAndNoneOutsideZeroToThree) {
  const struct {
    int32_t trans_type;
    std::string code;
  } cases[] = {{0, "00"}, {1, "31"}, {2, "17"}, {3, "20"}, {4, ""}, {-1, ""}, {65536, ""}};
  for (const auto& c : cases) {
    const std::string frame = Build(310, MabnaCardArgs(c.trans_type, 7, 8, 9, u"", 1));
    EXPECT_EQ(frame, "TEJARAT_BANK02" + c.code +
                         "00000007"
                         "000000000008"
                         "000009" +
                         std::string(24, ' ') + kEnd310)
        << c.trans_type;
  }
  // Mabna_Card3's 16-bit Trans_Type is widened with its sign: 0xFFFF is -1.
  EXPECT_EQ(MabnaCard3Args(static_cast<int16_t>(0xFFFF), u"", u"", u"", u"", 1).Trans_Type, -1);
  // 76 minus the missing two-byte type code.
  EXPECT_EQ(Build(310, MabnaCardArgs(4, 123, 5000, 1, u"abc", 1)).size(), 74u);
}

// Every version but 310, negative ones included, gives the older layout: 42 bytes of fields, the
// length 192, the reversed block and the older closing block, so 42 + 3 + 192 + 10 = 247. The
// caller's text abc is not sent in it.
TEST_F(MabnaRequestTest, OtherVersionsGiveTheOlderLayoutWithItsBlockReversed) {
  const std::string older =
      "TEJARAT_BANK02"
      "00"
      "00000123"
      "000000005000"
      "000001"
      "192" +
      kSentBlock + kEndOlder;
  ASSERT_EQ(older.size(), 247u);
  for (int32_t version : {311, 0, -310, 309}) {
    EXPECT_EQ(Build(version, MabnaCardArgs(0, 123, 5000, 1, u"abc", 1)), older) << version;
  }
  // Without a type code: 245 bytes, every later field two bytes earlier.
  EXPECT_EQ(Build(311, MabnaCardArgs(4, 123, 5000, 1, u"abc", 1)),
            "TEJARAT_BANK02"
            "00000123"
            "000000005000"
            "000001"
            "192" +
                kSentBlock + kEndOlder);
  // The stored block is lowercase hexadecimal, 192 characters.
  ASSERT_EQ(mabna::kDataBlock.size(), 192u);
  EXPECT_EQ(mabna::kDataBlock.find_first_not_of("0123456789abcdef"), std::string_view::npos);
}

// An answer record of `size` bytes: the zero byte, the fields, and a closing
// byte, cut to `size`.
std::string Record(std::string app, std::string sw, size_t size = 113) {
  // Offsets in the record: zero byte 0, application name 1-12, message type 13-16, application and
  // switch codes 17-20, terminal 21-28, amount 29-40, number 41-46, card 47-65, time 66-71, date
  // 72-79, trace number 80-91, approval 92-97, two skipped characters 98-99, serial 100-111 and
  // closing byte 112.
  std::string a = "\0"s;
  a += "POS APP 0001"
       "0200" +
       app + sw +
       "00000123"
       "000000005000"
       "000001"
       "6104337812345678   ";
  a += "102030"
       "14030512"
       "123456789012"
       "654321"
       "--"
       "PS0000012345"
       "\x03";
  // A smaller size drops bytes from the end and a larger one pads with '#'; 98 ends right after
  // the approval code.
  a.resize(size, '#');
  return a;
}

// Every parse starts from fields preset to "prev", so Kept lists exactly the fields the parser did
// not write.
class MabnaParseTest : public ::testing::Test {
 protected:
  MabnaParseTest() { SetAllTexts(fields, u"prev"); }
  std::u16string Parse(const std::string& answer) {
    return ParseMabnaAnswer(answer, fields, cp).text;
  }
  // Which fields still hold "prev", by their place in Texts().
  std::vector<size_t> Kept() {
    std::vector<size_t> kept;
    const auto texts = fields.Texts();
    for (size_t i = 0; i < texts.size(); ++i)
      if (*texts[i] == u"prev") kept.push_back(i);
    return kept;
  }

  sim::IconvCodePage cp{"CP1256"};
  MabnaFields fields;
};

// All 13 places of Texts(), for a parse that writes nothing.
const std::vector<size_t> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<size_t> kNone = {};

// Records count from 98 bytes, yet at 98 the approval code (place 11), complete at offset 97,
// still keeps its old value, and at 112 the complete serial (place 12) does too. Only 113 bytes
// fill every field. A leading 'r' is dropped when alone or before the zero byte; otherwise the
// whole answer is raw text through the code page. The application code decides before the switch
// code, and " 0" reads as 0.
TEST_F(MabnaParseTest, AnswersAsATable) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    std::vector<size_t> kept;  // fields that keep their value
  };
  const Case cases[] = {
      {"97 bytes are not a record yet", Record("00", "00", 97), u"", kAll},
      {"98 bytes take the fields up to System_Trace_Number",
       Record("00", "00", 98),
       kSuccess,
       {11, 12}},
      {"112 bytes leave Pos_Serial", Record("00", "00", 112), kSuccess, {12}},
      {"113 bytes take every field", Record("00", "00", 113), kSuccess, kNone},
      {"a longer answer takes the same", Record("00", "00", 200), kSuccess, kNone},
      {"'r' alone is dropped", "r", u"", kAll},
      {"'r' before the record is dropped", "r" + Record("00", "00"), kSuccess, kNone},
      {"'r' before 97 bytes of record", "r" + Record("00", "00", 97), u"", kAll},
      {"a lone zero byte", "\0"s, u"", kAll},
      {"two zero bytes", "\0\0"s, u"", kAll},
      {"a raw answer is the result text", "POS BUSY", u"POS BUSY", kAll},
      {"a raw answer in the system's code page", "\xC7\xE1\xE3", u"الم", kAll},
      {"'r' before anything but the zero byte stays", "rX" + Record("00", "00"),
       u"rX" + cp.ToUnicode(Record("00", "00")), kAll},
      {"application code 08, whatever the switch code", Record("08", "zz"), u"No career", kNone},
      {"application code without a row", Record("77", "00"), u"خطاهاي ديگر", kNone},
      {"application code 50", Record("50", "00"), u"شماره ترمينال يا شماره سريال نادرست است",
       kNone},
      {"switch code 51", Record("00", "51"), kDecline, kNone},
      {"an application code with a blank reads as 0", Record(" 0", "51"), kDecline, kNone},
      {"switch code 33 begins with a blank", Record("00", "33"), u" تاريخ انقضاي کارت سپري شده است",
       kNone},
      {"switch code 67 has the text of 4", Record("00", "67"), u"کارت توسط دستگاه ضبط شود", kNone},
      {"switch code without a row: the wait goes on", Record("00", "02"), u"", kNone},
      {"application code not a number", Record("0x", "00"), kSendError, kNone},
      {"switch code not a number", Record("00", "x1"), kSendError, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAllTexts(fields, u"prev");
    EXPECT_EQ(Parse(c.answer), c.text);
    EXPECT_EQ(Kept(), c.kept);
  }
}

// Each field takes its slice of the record as it stands, trailing card blanks included.
TEST_F(MabnaParseTest, FieldsAreTheRecordsInOrder) {
  EXPECT_EQ(Parse(Record("00", "00")), kSuccess);
  EXPECT_EQ(fields.Application_Name, u"POS APP 0001");
  EXPECT_EQ(fields.Message_Type, u"0200");
  EXPECT_EQ(fields.ApplicationResponse_Code, u"00");
  EXPECT_EQ(fields.Switch_Response_code, u"00");
  EXPECT_EQ(fields.Terminal_ID, u"00000123");
  EXPECT_EQ(fields.Amount, u"000000005000");
  EXPECT_EQ(fields.STAN, u"000001");
  EXPECT_EQ(fields.Primary_Account_Number, u"6104337812345678   ");
  EXPECT_EQ(fields.Time_Local_Trans, u"102030");
  EXPECT_EQ(fields.Date_Local_Trans, u"14030512");
  EXPECT_EQ(fields.System_Trace_Number, u"123456789012");
  EXPECT_EQ(fields.Approval_Code, u"654321");
  EXPECT_EQ(fields.Pos_Serial, u"PS0000012345");  // the two characters before it skipped
  // The answer is left for the next wait: the parser never consumes it.
  EXPECT_FALSE(ParseMabnaAnswer(Record("00", "00"), fields, cp).consume_answer);
}

// Only the four known codes are renamed. 0100 and the three-digit 200 stay as they are, and a name
// passed through again is left alone.
TEST_F(MabnaParseTest, KnownMessageTypesAreRenamedInPlace) {
  const struct {
    std::u16string code, name;
  } cases[] = {{u"0200", u"خريد"},       {u"0231", u"مانده گيري"}, {u"0217", u"پرداخت قبوض"},
               {u"0220", u"پرداخت خاص"}, {u"0100", u"0100"},       {u"200", u"200"}};
  for (const auto& c : cases) {
    fields.Message_Type = c.code;
    NameMabnaMessageType(fields);
    EXPECT_EQ(fields.Message_Type, c.name);
    // A name is no code: naming it again changes nothing.
    NameMabnaMessageType(fields);
    EXPECT_EQ(fields.Message_Type, c.name);
  }
}

// The tables hold 16, 55 and 4 rows. Switch code 2 looks up an empty text, the same empty text the
// parse table returns for 02, and an unknown message type looks up empty.
TEST(MabnaCodeTables, RowsAndLookups) {
  test::ExpectCodeTable(kMabnaApplicationCodes, 16,
                        {{8, u"08", u"No career"}, {13, u"13", u"خطاهاي ديگر"}});
  test::ExpectCodeTable(kMabnaSwitchCodes, 55,
                        {{2, u"02", u""}, {67, u"67", u"کارت توسط دستگاه ضبط شود"}});
  test::ExpectTextCodeTable(kMabnaMessageTypes, 4, {{u"0231", u"مانده گيري"}, {u"0999", u""}});
}

}  // namespace
}  // namespace qz
