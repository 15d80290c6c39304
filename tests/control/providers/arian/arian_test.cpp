/*
 * Exercises the provider's pure pieces with no exchange: the first form's length-prefixed request,
 * the second form's handshake and frame, the answer parser and its code tables. Build lays a
 * request out at offset 0 of a MessageBuffer through LayOutRequest and turns a refused build into
 * the text "refused". Parse hands an answer to ParseArianAnswer with the fixture's fields and
 * last_text, which keep their values between calls, so table-driven cases reset both first. Pna
 * and Eight make answers in the shape the parser reads.
 */
#include "control/providers/arian/arian.h"

#include <gtest/gtest.h>

#include "control/providers/common/provider_common.h"
#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

// An answer: the marker, each field as two length digits and its value,
// then the closing byte.
std::string Pna(const std::vector<std::string>& fields, const std::string& closing = "\x03") {
  // Lengths under 10 get a leading zero, so "56" goes in as "0256"; the closing byte defaults to
  // 0x03.
  std::string a = "@@PNA@@";
  for (const std::string& f : fields)
    a += (f.size() < 10 ? "0" : "") + std::to_string(f.size()) + f;
  return a + closing;
}

// Eight fields that make a 46-byte answer.
std::vector<std::string> Eight(const std::string& action = "2", const std::string& response = "00",
                               const std::string& rrn = "789") {
  // Sizes: 7 for the marker, 38 for the fields with their length digits, and 1 closing byte, 46 in
  // all.
  return {"1234", "56", rrn, "1500", action, response, "1234", "12"};
}

class ArianTest : public ::testing::Test {
 protected:
  std::string Build(const std::function<bool(ByteWriter&)>& build) {
    const auto r = LayOutRequest(buffer, 0, build);
    return r.value_or("refused");
  }
  std::u16string Parse(const std::string& answer) {
    return ParseArianAnswer(answer, fields, last_text, cp);
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  ArianFields fields;
  std::u16string last_text;
};

TEST_F(ArianTest, FirstForm) {
  EXPECT_EQ(Build([&](ByteWriter& w) { return BuildArianRequest(w, cp, u"15000", u""); }),
            "@@PNA@@01100051500000000200000000011");
  EXPECT_EQ(Build([&](ByteWriter& w) { return BuildArianRequest(w, cp, u"15000", u"abc"); }),
            "@@PNA@@0110005150000003abc0200000000011");
  // A text of 100 characters gets a three-digit length.
  const std::string long_amount = Build(
      [&](ByteWriter& w) { return BuildArianRequest(w, cp, std::u16string(100, u'7'), u""); });
  EXPECT_EQ(long_amount.substr(0, 15), "@@PNA@@01100100");
  // The 15000 request is 36 bytes, 31 plus its five digits; here 100 digits and one more length
  // digit give 132.
  EXPECT_EQ(long_amount.size(), 31u + 100 + 1);
  // The message goes out in the system's code page; its length counts characters.
  EXPECT_EQ(Build([&](ByteWriter& w) { return BuildArianRequest(w, cp, u"1", u"کد"); }),
            "@@PNA@@011000110002\x98\xCF"
            "0200000000011"s);
  // Within one port message, 513 bytes.
  auto fits = [&](size_t a) {
    return RequestFits(
        0, [&](ByteWriter& w) { return BuildArianRequest(w, cp, std::u16string(a, u'1'), u""); });
  };
  // 481 digits make 31 + 481 + 1 = 513 bytes, the most that fits; 482 digits make 514.
  EXPECT_TRUE(fits(481));
  EXPECT_FALSE(fits(482));
}

TEST_F(ArianTest, SecondForm) {
  EXPECT_EQ(Build(BuildArianHandshake), "@@@START@@@");
  EXPECT_EQ(Build([&](ByteWriter& w) { return BuildArianFrame(w, cp, u"15000"); }),
            "@@@\x01\xCF\x01\x31\x02\xCF\x05"
            "15000"
            "@@@"s);
  // The length byte holds the low 8 bits of the amount's byte count.
  const std::string frame =
      Build([&](ByteWriter& w) { return BuildArianFrame(w, cp, std::u16string(300, u'1')); });
  // The size is 3 + 7 + 300 + 3: the two markers, the seven bytes before the digits, and the
  // digits.
  EXPECT_EQ(frame.size(), 313u);
  // Byte 9, the last before the digits, holds 300 & 0xFF = 44.
  EXPECT_EQ(static_cast<uint8_t>(frame[9]), 300 & 0xFF);
  auto fits = [&](size_t n) {
    return RequestFits(
        0, [&](ByteWriter& w) { return BuildArianFrame(w, cp, std::u16string(n, u'1')); });
  };
  // 500 digits make a 513-byte frame, and 501 make 514.
  EXPECT_TRUE(fits(500));
  EXPECT_FALSE(fits(501));
}

TEST_F(ArianTest, SuccessAnswerOfFortySixBytes) {
  const std::string a = Pna(Eight());
  ASSERT_EQ(a.size(), 46u);
  EXPECT_EQ(Parse(a), kSuccess);
  EXPECT_EQ(last_text, kSuccess);
  EXPECT_EQ(fields.Terminal_ID, u"1234");
  EXPECT_EQ(fields.Transaction_Terminal, u"56");
  EXPECT_EQ(fields.RRN, u"789");
  EXPECT_EQ(fields.Amount, u"1500");
  EXPECT_EQ(fields.action_code, 2);
  EXPECT_EQ(fields.response_code, 0);
  EXPECT_EQ(fields.Card_Number, u"1234");
  EXPECT_EQ(fields.Date_Time, u"12");
}

// Each case starts from empty fields and the last text "before", so a code pair with no table row
// leaves "before" in place.
TEST_F(ArianTest, AnswerCases) {
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;  // with the last text "before"
    bool stored;
    int32_t action, response;
    std::u16string rrn, date_time;
  };
  std::vector<std::string> ten = Eight();
  ten.push_back("9");
  ten.push_back("10");
  std::vector<std::string> eleven = ten;
  eleven.push_back("51");
  // Extra fields and trailing bytes are ignored. The answer's last byte is never part of a field,
  // so the declared 123 reads as 12. A 45-byte answer, seven fields, or an eighth field whose
  // length 99 runs past the end store nothing.
  const Case cases[] = {
      {"action 2, code 51", Pna(Eight("2", "51")), u"موجودي حساب کافي نيست - تراکنش لغو شد ", true,
       2, 51, u"789", u"12"},
      {"action 2, code 45 has no row", Pna(Eight("2", "45")), u"before", true, 2, 45, u"789",
       u"12"},
      {"action 2, code 92", Pna(Eight("2", "92")),
       u"Financial Inst Or Net Not Found For Routing – Decline", true, 2, 92, u"789", u"12"},
      {"action 1, code 99", Pna(Eight("1", "99")), u"تراکنش توسط کاربر لغو شده است", true, 1, 99,
       u"789", u"12"},
      {"action 1, code 0 has no row", Pna(Eight("1", "00")), u"before", true, 1, 0, u"789", u"12"},
      {"action 3", Pna(Eight("3", "00")), u"before", true, 3, 0, u"789", u"12"},
      {"codes not numbers", Pna(Eight("x", "yy")), u"before", true, -1, -1, u"789", u"12"},
      {"empty RRN reads 0", Pna(Eight("2", "00", "")) + "xyz", kSuccess, true, 2, 0, u"0", u"12"},
      {"ten fields", Pna(ten), kSuccess, true, 2, 0, u"789", u"12"},
      {"the eleventh is read over", Pna(eleven), kSuccess, true, 2, 0, u"789", u"12"},
      {"the last byte is in no field",
       Pna({"1234", "56", "789", "1500", "2", "00", "1234", "123"}, ""), kSuccess, true, 2, 0,
       u"789", u"12"},
      {"45 bytes", Pna({"1234", "56", "789", "1500", "2", "00", "123", "12"}), u"before", false, 0,
       0, u"", u""},
      {"no marker", "@@PNX@@" + Pna(Eight()).substr(7), u"before", false, 0, 0, u"", u""},
      {"seven fields", Pna({"1234", "56", "789", "1500", "2", "00", "6037991234567890"}), u"before",
       false, 0, 0, u"", u""},
      {"a field running past the end is not taken",
       Pna({"1234", "56", "789", "1500", "2", "00", "1234"}, "") + "99abc" + std::string(20, '#'),
       u"before", false, 0, 0, u"", u""},
  };
  for (const Case& c : cases) {
    fields = {};
    last_text = u"before";
    EXPECT_EQ(Parse(c.answer), c.text) << c.name;
    EXPECT_EQ(last_text, c.text) << c.name;
    // A non-empty Terminal_ID shows that the fields were stored.
    EXPECT_EQ(!fields.Terminal_ID.empty(), c.stored) << c.name;
    EXPECT_EQ(fields.action_code, c.action) << c.name;
    EXPECT_EQ(fields.response_code, c.response) << c.name;
    EXPECT_EQ(fields.RRN, c.rrn) << c.name;
    EXPECT_EQ(fields.Date_Time, c.date_time) << c.name;
  }
}

TEST_F(ArianTest, ScanOfOddLengthsAlwaysEnds) {
  // The marker's place does not matter: fields are read from the eighth byte.
  EXPECT_EQ(
      Parse("ABCDEFG" + Pna({"1234", "56", "789", "1500", "2", "00", "1234", "@@PNA@@"}).substr(7)),
      kSuccess);
  // The only @@PNA@@ here is the eighth field's value, and that is enough, unlike the no-marker
  // case in AnswerCases.
  EXPECT_EQ(fields.Date_Time, u"@@PNA@@");
  // A length that is not a number, or a negative one, counts as 0: an empty
  // field, and the scan moves two on.
  for (const std::string& odd : {"xx"s, "-2"s, "-9"s, " -"s}) {
    fields = {};
    last_text.clear();
    const std::string a = "@@PNA@@" + odd + Pna(Eight()).substr(7);
    // last_text was cleared first, so the unmatched codes leave it empty.
    EXPECT_EQ(Parse(a), u"") << odd;  // the fields move up by one...
    EXPECT_EQ(fields.Terminal_ID, u"") << odd;
    EXPECT_EQ(fields.Transaction_Terminal, u"1234") << odd;
    EXPECT_EQ(fields.RRN, u"56") << odd;
    EXPECT_EQ(fields.Card_Number, u"00") << odd;
    EXPECT_EQ(fields.action_code, 1500) << odd;  // ... so the codes are "1500" and "2": no row
    EXPECT_EQ(fields.response_code, 2) << odd;
  }
  // Lengths of "-2" only: ten empty fields and the scan ends.
  std::string negatives = "@@PNA@@";
  // Thirty -2 lengths, 60 bytes, are more than ten fields need, so the scan stops at the field
  // count rather than at the end of the bytes.
  for (int i = 0; i < 30; ++i) negatives += "-2";
  fields = {};
  last_text.clear();
  EXPECT_EQ(Parse(negatives + "\x03"), u"");
  // An empty RRN reads 0, as in AnswerCases, and an empty action code is not a number, so it reads
  // -1.
  EXPECT_EQ(fields.RRN, u"0");
  EXPECT_EQ(fields.action_code, -1);
}

TEST_F(ArianTest, CodeTables) {
  EXPECT_EQ(ArianCodeText(2, 0), kSuccess);
  EXPECT_EQ(ArianCodeText(2, 76), u"Invalid Interchange Amount");
  EXPECT_EQ(ArianCodeText(2, 96), u"System Malfunction");
  EXPECT_EQ(ArianCodeText(2, 3),
            u"پذيرنده فروشگاه هي معتبر نيست ");  // the trailing blank belongs to it
  // Codes 45 and 69 have no action-2 row, so an answer carrying them keeps the earlier last text.
  EXPECT_FALSE(ArianCodeText(2, 45).has_value());
  EXPECT_FALSE(ArianCodeText(2, 69).has_value());
  EXPECT_EQ(ArianCodeText(1, 30), u"خطا در فرمت داده ارسالي");
  EXPECT_FALSE(ArianCodeText(1, 51).has_value());
  // Action 0 with response 0 finds no text either.
  EXPECT_FALSE(ArianCodeText(0, 0).has_value());
  ArianFields f;
  // The reset values are -1 codes and an empty RRN, which the purchase tests expect after answers
  // that store nothing.
  ResetArianResult(f);
  EXPECT_EQ(f.action_code, -1);
  EXPECT_EQ(f.response_code, -1);
  EXPECT_EQ(f.RRN, u"");
}

TEST(ArianCodeTables, RowsAndLookups) {
  // Code 45 is paired with empty text, matching ArianCodeText(2, 45) having no value.
  test::ExpectCodeTable(kArianAction2Codes, 85, {{45, u"45", u""}});
  test::ExpectCodeTable(kArianAction1Codes, 4, {{30, u"30", u"خطا در فرمت داده ارسالي"}});
}

}  // namespace
}  // namespace qz
