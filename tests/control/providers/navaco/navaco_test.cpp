/*
 * Tests NavaCo's request builder, answer parser, substring counter and code table without any
 * exchange. The fixture builds requests through a ByteWriter over its MessageBuffer. It parses
 * answers into its own NavacoFields, using a CP1256 code page for both directions.
 * ParseNavacoAnswer both stores the fields and returns the text for the answer's code. That text
 * is empty when the code has no row or the answer is too short to read.
 */
#include "control/providers/navaco/navaco.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

constexpr char16_t kSuccess[] = u"تراکنش موفق";

class NavacoTest : public ::testing::Test {
 protected:
  // Builds from offset 0 of the buffer's slot and returns what the writer holds; ok, when given,
  // gets whether the request fit.
  std::string Request(std::u16string_view amount, std::u16string_view merchant,
                      std::u16string_view customer, bool* ok = nullptr) {
    ByteWriter w(buffer.From(0));
    const bool built = BuildNavacoRequest(w, cp, amount, merchant, customer);
    if (ok) *ok = built;
    return w.Text();
  }
  // Returns only the text; the parsed fields stay in the fixture for the checks.
  std::u16string Parse(const std::string& answer) {
    return ParseNavacoAnswer(answer, fields, cp).text;
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  NavacoFields fields;
};

TEST_F(NavacoTest, RequestIsTheThreeTextsJoined) {
  EXPECT_EQ(Request(u"1000", u"shop", u"cust"), "1000;shop;cust");
  // The same bytes sit at the start of buffer.slot, so the writer writes in place.
  EXPECT_EQ(std::string(buffer.slot.begin(), buffer.slot.begin() + 14), "1000;shop;cust");
  // Caller texts go out in the system's code page, nothing padded or checked.
  EXPECT_EQ(Request(u"", u"کد", u"5"), ";\x98\xCF;5"s);
  EXPECT_EQ(Request(u"", u"", u""), ";;");
  // What does not fit the writer is refused whole.
  std::array<uint8_t, 13> small{};
  ByteWriter w(small);
  EXPECT_FALSE(BuildNavacoRequest(w, cp, u"1000", u"shop", u"cust"));
  EXPECT_EQ(w.Text(), "");
}

TEST_F(NavacoTest, CountSubstring) {
  EXPECT_EQ(CountSubstring(u";", u"a;b;;c;"), 4u);
  EXPECT_EQ(CountSubstring(u";", u"abc"), 0u);
  // After a match the search resumes past it, so "aaaaa" holds two "aa". An empty needle, or one
  // longer than the text, counts zero.
  EXPECT_EQ(CountSubstring(u"aa", u"aaaaa"), 2u);  // left to right, no overlaps
  EXPECT_EQ(CountSubstring(u"ab", u"xabyab"), 2u);
  EXPECT_EQ(CountSubstring(u"", u"abc"), 0u);
  EXPECT_EQ(CountSubstring(u"abc", u"ab"), 0u);
}

TEST_F(NavacoTest, SuccessAnswerFillsEveryField) {
  // Each of these prefixes is passed over before the fields are read. The last field's single byte
  // becomes the status text "1".
  for (const std::string& prefix : {""s, "ACK"s, "\x06"s, "ACK;"s}) {
    fields = {};
    EXPECT_EQ(Parse(prefix + "12;34;1000;T1;M1;PAN;D;T;0;\x01"), kSuccess) << prefix;
    EXPECT_EQ(fields.STAN, u"12") << prefix;
    EXPECT_EQ(fields.RRN, u"34");
    EXPECT_EQ(fields.Amount, u"1000");
    EXPECT_EQ(fields.Terminal, u"T1");
    EXPECT_EQ(fields.Merchant, u"M1");
    EXPECT_EQ(fields.PAN, u"PAN");
    EXPECT_EQ(fields.Dat, u"D");
    EXPECT_EQ(fields.Tim, u"T");
    EXPECT_EQ(fields.Trans_Code, u"0");
    EXPECT_EQ(fields.transactionStatus, u"1");
  }
}

// Three rules show in these cases. Fields are stored only when the answer has at least nine
// semicolons: eight, four or none leave STAN as "before". The code field is stored verbatim even
// when it matches no row. A leading blank still finds code 51's row, while negative, non-numeric
// and over-32-bit codes give an empty text.
TEST_F(NavacoTest, AnswerCases) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    bool stored;
    std::u16string trans_code, status;
  };
  auto with = [](const std::string& code, const std::string& status = "\x01"s) {
    return "12;34;1000;T1;M1;PAN;D;T;" + code + ";" + status;
  };
  const Case cases[] = {
      {"code 100", with("100"), kSuccess, true, u"100", u"1"},
      {"code 51", with("51"), u"موجودي کافي نمي باشد", true, u"51", u"1"},
      {"code 203", with("203"), u"تراکنش ناموفق، خطاي داخلي", true, u"203", u"1"},
      {"code 55", with("55"), u"رمز نا معتبر است", true, u"55", u"1"},
      {"code 300", with("300"), u"تراکنش لغو گرديد", true, u"300", u"1"},
      {"code 2 has no row", with("2"), u"", true, u"2", u"1"},
      {"code 7 has no row", with("7"), u"", true, u"7", u"1"},
      {"code -1 matches no row", with("-1"), u"", true, u"-1", u"1"},
      {"code abc is not a number", with("abc"), u"", true, u"abc", u"1"},
      {"code beyond 32 bits", with("4294967296"), u"", true, u"4294967296", u"1"},
      {"code with a leading blank", with(" 51"), u"موجودي کافي نمي باشد", true, u" 51", u"1"},
      {"status as the character 1", with("0", "1"), kSuccess, true, u"0", u"a"},
      {"status missing", with("0", ""), kSuccess, true, u"0", u""},
      {"eleventh field read over", with("0", "\x02;zz"), kSuccess, true, u"0", u"2"},
      {"one semicolon fewer", "12;34;1000;T1;M1;PAN;D;T;0\x01", u"", false, u"", u""},
      {"four characters", ";;;;", u"", false, u"", u""},
      {"nine semicolons alone", ";;;;;;;;;", u"", true, u"", u""},
      {"no digit at all", "ab;;;;;;;;;", u"", true, u"", u""},
      {"empty", "", u"", false, u"", u""},
  };
  for (const Case& c : cases) {
    fields = {};
    // STAN preset to "before" tells whether the parser wrote the fields at all.
    fields.STAN = u"before";
    EXPECT_EQ(Parse(c.answer), c.text) << c.name;
    EXPECT_EQ(fields.STAN != u"before", c.stored) << c.name;
    EXPECT_EQ(fields.Trans_Code, c.trans_code) << c.name;
    EXPECT_EQ(fields.transactionStatus, c.status) << c.name;
  }
  // Nine semicolons: reading starts at the first digit, so a leading field
  // without digits is skipped whole and the fields move up by one.
  fields = {};
  Parse("x;12;34;1000;T1;M1;PAN;D;T;0;\x01");
  EXPECT_EQ(fields.STAN, u"12");
  fields = {};
  Parse("A1;B;C;D;E;F;G;H;51;\x01");
  EXPECT_EQ(fields.STAN, u"1");
  EXPECT_EQ(fields.Trans_Code, u"51");
}

TEST_F(NavacoTest, AnswerFieldsComeThroughTheCodePage) {
  // A Terminal field sent as code-page bytes comes back as the same Unicode text.
  Parse("12;34;1000;" + cp.FromUnicode(u"پايانه") + ";M1;PAN;D;T;0;\x01");
  EXPECT_EQ(fields.Terminal, u"پايانه");
}

TEST_F(NavacoTest, CodeTexts) {
  // Codes 0 and 100 share the success text.
  EXPECT_EQ(NavacoCodeText(0), kSuccess);
  EXPECT_EQ(NavacoCodeText(100), kSuccess);
  EXPECT_EQ(NavacoCodeText(95), u"دريافت ناموفق");
  EXPECT_EQ(NavacoCodeText(500), u"چاپگر کاغذ ندارد");
  for (int64_t code : {-1LL, -2LL, 2LL, 7LL, 206LL, 501LL, 4294967296LL})
    EXPECT_EQ(NavacoCodeText(code), u"") << code;
}

TEST(NavacoCodeTables, RowsAndLookups) {
  // Checks that kNavacoCodes has 47 rows. It also checks one present row, code 203, and one absent
  // case, -2 with the text "x", which finds nothing.
  test::ExpectCodeTable(kNavacoCodes, 47,
                        {{203, u"203", u"تراکنش ناموفق، خطاي داخلي"}, {-2, u"x", u""}});
}

}  // namespace
}  // namespace qz
