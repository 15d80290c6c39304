// Iran Kish's request, written out character by character, and its answer
// parser over answers written here by hand.
#include "control/providers/irankish/irankish.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// Fixture that builds Iran Kish requests into a shared message buffer through a CP1256 code page,
// which turns each caller character into one byte (the five Persian letters below become five
// bytes).
class IranKishTest : public ::testing::Test {
 protected:
  // Writes from slot 0 of the buffer and checks that the builder's bool matches the writer's own
  // ok state, so a refused build shows up as a writer failure too. It returns the bytes written as
  // text.
  std::string Build(const IranKishRequest& r) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildIranKishRequest(w, cp, r);
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
};

// The whole request for amount 1500 and ids 123, 456 and 789. The amount is zero-padded to 12
// digits, the first id follows two zero characters at the front, and the third id comes before the
// second after the 15.
TEST_F(IranKishTest, RequestOfTheExample) {
  const std::string r = Build(IranKishBuyArgs(1500, u"123", u"456", u"789", 1));
  const std::string expected =
      "00123|15|789|456|0|000000001500|"
      "000000000000000000|"
      "01|0|01|0|00|0|00|"
      "00000000000000000000|00000000000000000000|"
      "00||00||00||00||"
      "00";
  // Checks the literal first, so a slip in the expected text shows as a size mismatch before the
  // comparison.
  ASSERT_EQ(expected.size(), 129u);
  EXPECT_EQ(r, expected);
  EXPECT_EQ(buffer.slot[0], '0');  // laid out from slot 0
  // 129 bytes written from slot 0 end in slot 128, the last zero of the closing field.
  EXPECT_EQ(buffer.slot[128], '0');
}

// Only the start and the size are compared. With ids of 9 characters and a 12-digit amount the
// example is 129 bytes, so each size is 108 fixed bytes plus the case's amount and ids, e.g. 108 +
// 13 + 3 = 124 for the first.
TEST_F(IranKishTest, AmountsIdsAndLimits) {
  struct Case {
    IranKishRequest request;
    std::string start;
    size_t size;
  };
  // An amount over 12 digits goes out whole, an empty one becomes twelve zeros, and a negative one
  // keeps its minus as a character inside the padding. Five Persian letters give 108 + 12 + 5 =
  // 125.
  const Case cases[] = {
      {{u"1234567890123", u"1", u"2", u"3", 1},
       "001|15|3|2|0|1234567890123|",
       124},  // a longer amount whole
      {{u"", u"", u"", u"", 1}, "00|15|||0|000000000000|", 120},
      {IranKishBuyArgs(-5, u"S", u"T", u"R", 1), "00S|15|R|T|0|0000000000-5|", 123},
      {{u"1", u"سريال", u"", u"", 1}, "00\xD3\xD1\xED\xC7\xE1|15|||0|000000000001|"s, 125},
  };
  for (const Case& c : cases) {
    const std::string r = Build(c.request);
    EXPECT_EQ(r.substr(0, c.start.size()), c.start);
    EXPECT_EQ(r.size(), c.size) << c.start;
  }
  // The port transfer carries 513 bytes: 108 fixed, 12 of amount, 393 of ids.
  IranKishRequest fits{u"1", std::u16string(393, u'1'), u"", u"", 1};
  // A writer over its own kMaxMessage bytes, apart from the fixture's buffer. The build takes 108
  // + 12 + 393 = 513 bytes and the writer holds exactly that.
  std::array<uint8_t, MessageBuffer::kMaxMessage> storage{};
  ByteWriter w(storage);
  EXPECT_TRUE(BuildIranKishRequest(w, cp, fits));
  EXPECT_EQ(w.size(), 513u);
  // One more id character makes 514 bytes, and the build reports failure.
  fits.TerminalID = u"1";
  ByteWriter over(storage);
  EXPECT_FALSE(BuildIranKishRequest(over, cp, fits));
}

using Texts = std::array<std::u16string, 10>;

// Gathers the parsed texts in one array so each case compares all ten at once; the answer's single
// date-time field appears here as a separate date and time.
Texts Read(const IranKishFields& f) {
  return {f.Peygiri_NO,       f.RRN,    f.Response_Code, f.SN,          f.Transaction_Date,
          f.Transaction_Time, f.Amount, f.Receiption_ID, f.Terminal_ID, f.Card_NO};
}

// A record of the nine fields and a reserved field that makes it long enough.
std::string Record(const std::string& fields) { return fields + "|" + std::string(100, '0'); }

// Every case starts from fields set to "old", so a field the parser never wrote can be told from
// one it blanked.
TEST_F(IranKishTest, Answers) {
  // A single space is what the failed answers below leave in every field but the code, while their
  // date and time come out empty.
  const std::u16string b = u" ";
  const Texts old = {u"old", u"old", u"old", u"old", u"old",
                     u"old", u"old", u"old", u"old", u"old"};
  // Nine fields of a successful answer; Record adds the reserved field so the whole answer passes
  // 104 characters.
  const std::string ok =
      "000123456789|123456789012|00|123|20240802102030|000000001500|789|456|603799******1234";
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    Texts fields;
  };
  // Codes 00 and 0 succeed and split the 14-digit date-time into 2024/08/02 and 10:20:30. A
  // shorter one splits into what is there (2024080 gives 2024/08/0 and ::), and a longer one loses
  // its tail. An answer starting with a minus is read without a full record. Other numbers,
  // including a code moved into place by collapsed bars, give an error text and keep only the
  // code. A non-numeric code writes the code alone with no text, and answers of 104 characters or
  // fewer write nothing.
  const Case cases[] = {
      {"code 00",
       Record(ok),
       u"تراکنش با موفقيت انجام شده است",
       {u"000123456789", u"123456789012", u"00", u"123", u"2024/08/02", u"10:20:30",
        u"000000001500", u"789", u"456", u"603799******1234"}},
      {"code 0",
       Record("1|2|0|3|20240802102030|5|6|7|8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"0", u"3", u"2024/08/02", u"10:20:30", u"5", u"6", u"7", u"8"}},
      {"-100 and a bar", "-100|", u"داده نامعتبراست", {b, b, u"-100", b, u"", u"", b, b, b, b}},
      {"-100 alone", "-100", u"داده نامعتبراست", {b, b, u"-100", b, u"", u"", b, b, b, b}},
      {"-1 and more",
       "-1|12|34",
       u"تراکنش توسط کاربر لغو شده است",
       {b, b, u"-1", b, u"", u"", b, b, b, b}},
      {"-999", "-999|", u"خطاي نامشخص", {b, b, u"-999", b, u"", u"", b, b, b, b}},
      {"code 51",
       Record("1|2|51|3|20240802102030|5|6|7|8"),
       u"موجودي کافي نيست",
       {b, b, u"51", b, u"", u"", b, b, b, b}},
      {"code 7",
       Record("1|2|7|3|4|5|6|7|8"),
       u" خطا در تراکنش کد خطا:7",
       {b, b, u"7", b, u"", u"", b, b, b, b}},
      {"code as received",
       Record("1|2| 07|3|4|5|6|7|8"),
       u" خطا در تراکنش کد خطا: 07",
       {b, b, u" 07", b, u"", u"", b, b, b, b}},
      // Two bars in a row: the RRN's place goes to the code.
      {"collapsed bars",
       Record("1||00|3|20240802102030|5|6|7|8"),
       u" خطا در تراکنش کد خطا:3",
       {b, b, u"3", b, u"", u"", b, b, b, b}},
      {"collapsed bars before the card",
       Record("1|2|00|3|20240802102030|5|6|7|||8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"00", u"3", u"2024/08/02", u"10:20:30", u"5", u"6", u"7", u"8"}},
      {"short date-time",
       Record("1|2|00|3|2024080|5|6|7|8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"00", u"3", u"2024/08/0", u"::", u"5", u"6", u"7", u"8"}},
      // An empty field moves the later ones forward: the amount takes the
      // date-time's place, the reserved field the card's.
      {"empty date-time",
       Record("1|2|00|3||5|6|7|8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"00", u"3", u"5//", u"::", u"6", u"7", u"8", std::u16string(100, u'0')}},
      {"long date-time",
       Record("1|2|00|3|2024080210203099|5|6|7|8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"00", u"3", u"2024/08/02", u"10:20:30", u"5", u"6", u"7", u"8"}},
      {"three fields",
       "1|2|00|" + std::string(110, '9'),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"00", std::u16string(110, u'9'), u"//", u"::", u"", u"", u"", u""}},
      {"Persian letters in a field",
       Record("1|2|0|3|20240802102030|5|\xC7\xE1|7|8"),
       u"تراکنش با موفقيت انجام شده است",
       {u"1", u"2", u"0", u"3", u"2024/08/02", u"10:20:30", u"5", u"ال", u"7", u"8"}},
      {"code that is not a number",
       Record("1|2|0A|3|4|5|6|7|8"),
       u"",
       {u"old", u"old", u"0A", u"old", u"old", u"old", u"old", u"old", u"old", u"old"}},
      {"minus that is not a number",
       "-abc|x",
       u"",
       {u"old", u"old", u"-abc", u"old", u"old", u"old", u"old", u"old", u"old", u"old"}},
      {"104 characters", std::string(104, '0'), u"", old},
      {"empty", "", u"", old},
  };
  for (const Case& c : cases) {
    IranKishFields f;
    SetAllTexts(f, u"old");
    const ParseOutcome out = ParseIranKishAnswer(c.answer, f, cp);
    EXPECT_EQ(out.text, c.text) << c.name;
    // The parser never asks for the answer to be consumed, whatever the case.
    EXPECT_FALSE(out.consume_answer) << c.name;
    EXPECT_EQ(Read(f), c.fields) << c.name;
  }
}

// head is 30 characters, so the card gets 74 or 75 of them. At 104 there is no text, and f keeps
// its default empty card.
TEST_F(IranKishTest, CompleteAboveOneHundredAndFourCharacters) {
  // Nine fields with the card making up the length: 104 is not enough, 105 is.
  const std::string head = "1|2|00|3|20240802102030|5|6|7|";
  for (size_t size : {104u, 105u}) {
    const std::string answer = head + std::string(size - head.size(), '8');
    IranKishFields f;
    const ParseOutcome out = ParseIranKishAnswer(answer, f, cp);
    EXPECT_EQ(out.text.empty(), size == 104) << size;
    EXPECT_EQ(f.Card_NO.size(), size == 104 ? 0u : size - head.size()) << size;
  }
}

// Twelve rows. The row for 7 holds the text ending in 07, while the parser answered code 7 with a
// text ending in 7, so the parser's text follows the code as the answer spelled it.
TEST(IranKishCodeTables, RowsAndLookups) {
  test::ExpectCodeTable(kIranKishCodes, 12,
                        {{-100, u"-100", u"داده نامعتبراست"},
                         {7, u"07", u" خطا در تراکنش کد خطا:07"}});  // the code as received
}

}  // namespace
}  // namespace qz
