// The Parsian request text and the answer parse.
#include "control/providers/parsian/parsian.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// Left-pads the decimal text of `value` with zeros to `digits` characters, so Padded(5, 3) gives
// "005". The value must have no more than `digits` digits.
std::string Padded(size_t value, size_t digits) {
  std::string s = std::to_string(value);
  return std::string(digits - s.size(), '0') + s;
}
// An answer: its lengths, the first "RS", then `rest`.
std::string Frame(const std::string& rest) {
  // The four-digit total counts "RS" (2), the three-digit length (3) and `rest`. For example, rest
  // "RS0017" (6 characters) gives "0011RS006RS0017".
  return Padded(rest.size() + 5, 4) + "RS" + Padded(rest.size(), 3) + rest;
}

// Holds the state shared by every case: a CP1256 code page for encoding and decoding values, the
// message buffer the request is written into, and the eight answer fields the parser fills.
class ParsianTest : public ::testing::Test {
 protected:
  // Writes the request from slot 1 of the buffer and checks that the returned flag agrees with the
  // writer's own ok state. A refused request comes back as an empty text.
  std::string Build(const ParsianPurchaseArgs& args, bool* ok = nullptr) {
    ByteWriter w(buffer.From(1));
    const bool built = BuildParsianRequest(w, cp, args);
    if (ok) *ok = built;
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  // Copies the eight field texts, reached through the pointers from Texts() in their order, so a
  // whole answer can be compared by value.
  std::array<std::u16string, 8> Fields() {
    std::array<std::u16string, 8> out;
    const auto texts = fields.Texts();
    for (size_t i = 0; i < out.size(); ++i) out[i] = *texts[i];
    return out;
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  ParsianFields fields;
};

// Expects a 69-byte request: "0065" counts the 65 characters after it, and "RQ060" counts the 60
// after itself. Each field is a two-letter tag, a three-digit length and the value. The ten fields
// PR, AM, CU, R1, R2, T1, T2, SV, SG and AD go out even when empty, and PD0011 closes the request.
// Date, FactorNO and Customer are set but do not appear in the text.
TEST_F(ParsianTest, DefaultRequestIs69Bytes) {
  ParsianPurchaseArgs a;
  a.Amount = u"1000";
  a.Date = u"1403/05/12";  // taken, not sent
  a.FactorNO = u"77";
  a.Customer = u"someone";
  const std::string r = Build(a);
  EXPECT_EQ(r, "0065RQ060PR000AM0041000CU000R1000R2000T1000T2000SV000SG000AD000PD0011");
  EXPECT_EQ(r.size(), 69u);
  // The 69 bytes fill slots 1 through 69, so the first byte is '0' of the total and the last is
  // '1' of the PD value.
  EXPECT_EQ(buffer.slot[1], '0');  // laid out from slot 1
  EXPECT_EQ(buffer.slot[69], '1');
}

// The Arabic-script text goes through CP1256 as three single bytes under length 003. The new total
// is 0080 (84 bytes), and RQ075 counts the 75 bytes after it.
TEST_F(ParsianTest, ValuesGoOutThroughTheCodePage) {
  ParsianPurchaseArgs a;
  a.PreCode = u"000000";
  a.Amount = u"5000";
  a.Currency = u"364";
  a.CardHolderReciept = u"علي";
  // The chained assignment gives the three fields one blank each, so each goes out with length
  // 001.
  a.MerchantReceipt = a.CardHolderTitle = a.MerchantTitle = u" ";
  EXPECT_EQ(
      Build(a),
      "0080RQ075PR006000000AM0045000CU003364R1003\xDA\xE1\xEDR2001 T1001 T2001 SV000SG000AD000PD0011"s);
}

TEST_F(ParsianTest, RequestsThatDoNotFitAreRefused) {
  // From slot 1 the buffer holds 513 bytes: nine empty fields and the
  // closing ones take 65, so one value may have 448.
  ParsianPurchaseArgs a;
  bool ok = false;
  // 448 + 65 = 513, exactly what the buffer holds from slot 1.
  a.Service = std::u16string(448, u's');
  EXPECT_EQ(Build(a, &ok).size(), 513u);
  EXPECT_TRUE(ok);
  // The total is 513 - 4 = 509, and the length after RQ is 509 - 5 = 504.
  EXPECT_EQ(Build(a).substr(0, 9), "0509RQ504");
  // At 449 the request would take 514 bytes, one past the buffer, so nothing is written and the
  // flag is false.
  a.Service.push_back(u's');
  EXPECT_EQ(Build(a, &ok), "");
  EXPECT_FALSE(ok);

  // A value over its three digits refuses the request, whatever the storage.
  BoundedRequest big(4000);
  // Storage of 4000 bytes is enough here; only the 1000-character value overflows its three-digit
  // length (999 at most).
  a.Service = std::u16string(1000, u's');
  EXPECT_FALSE(BuildParsianRequest(big.writer(), cp, a));
  BoundedRequest over(4000);
  // With 944 the value fits, but the text after RQ's length would be 56 + 944 = 1000 characters,
  // one over three digits.
  a.Service = std::u16string(944, u's');
  EXPECT_FALSE(
      BuildParsianRequest(over.writer(), cp, a));  // the rest's length has three digits too
  BoundedRequest rest(4000);
  a.Service = std::u16string(943, u's');
  // With 943 the rest is exactly 999, and the total is 999 + 5 = 1004.
  EXPECT_TRUE(BuildParsianRequest(rest.writer(), cp, a));
  EXPECT_EQ(rest.writer().Text().substr(0, 9), "1004RQ999");
}

TEST_F(ParsianTest, AnswerParse) {
  using F = std::array<std::u16string, 8>;
  // Fields in order: Transaction_SN, Trace_NO, Affected_Amount, Amount,
  // RRN, Card_Number, Terminal_ID, Response_Code.
  const F untouched{u"sn", u"tr", u"af", u"am", u"rn", u"pn", u"tm", u"rc"};
  // Code 0's text. Codes without a row of their own get the error prefix below followed by the
  // code.
  const std::u16string success = u"تراکنش با موفقيت انجام شد";
  const std::u16string error = u" خطا در تراکنش کد خطا:";
  // A 37-character answer: four-digit total 0033, "RS" with 028, status "00", TR "123", RN "AB"
  // and PD "1".
  const std::string answer = "0033RS028RS00200TR003123RN002ABPD0011";
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    F fields;
  };
  // The cases show the following: a status is stored as its number when it reads as one ("00"
  // becomes "0"), and is stored as given with the error prefix when it does not. A truncated
  // answer is still read while 36 of its 37 characters remain, but at 35 nothing is written. An
  // answer without a second "RS" in the searched range writes nothing. Values longer than 512
  // characters are read whole.
  const Case cases[] = {
      {"the answer of 37 characters",
       answer,
       success,
       {u"", u"123", u"", u"", u"AB", u"", u"", u"0"}},
      {"cut to 36 characters, still whole",
       answer.substr(0, 36),
       success,
       {u"", u"123", u"", u"", u"AB", u"", u"", u"0"}},
      {"cut to 35 characters, not complete", answer.substr(0, 35), u"", untouched},
      {"a status of 51",
       Frame("RS00251TR0011"),
       u"موجودي کافي نيست",
       {u"", u"1", u"", u"", u"", u"", u"", u"51"}},
      {"a status without a row",
       Frame("RS0017"),
       error + u"7",
       {u"", u"", u"", u"", u"", u"", u"", u"7"}},
      {"every field",
       Frame("RS00200SR0015TR0011RN0012TM0013AM0044000AF0043000PN002\xE3\xD4PD0011"),
       success,
       {u"5", u"1", u"3000", u"4000", u"2", u"مش", u"3", u"0"}},
      {"a field after PD is not read",
       Frame("RS00200PD0011TR003999"),
       success,
       {u"", u"", u"", u"", u"", u"", u"", u"0"}},
      {"a later field of a tag replaces the earlier",
       Frame("RS00200TR0011TR0012"),
       success,
       {u"", u"2", u"", u"", u"", u"", u"", u"0"}},
      {"an unknown field is passed over",
       Frame("RS00200ZZ002ABTR0011"),
       success,
       {u"", u"1", u"", u"", u"", u"", u"", u"0"}},
      {"a value cut at the end",
       Frame("RS00200TR009123"),
       success,
       {u"", u"123", u"", u"", u"", u"", u"", u"0"}},
      {"a negative length counts as 0",
       Frame("RS00200TR-01123RN002AB"),
       success,
       {u"", u"", u"", u"", u"AB", u"", u"", u"0"}},
      {"a status that is not a number",
       Frame("RS002E1TR0011"),
       error + u"E1",
       {u"", u"1", u"", u"", u"", u"", u"", u"E1"}},
      {"an empty status", Frame("RS000TR0011"), error, {u"", u"1", u"", u"", u"", u"", u"", u""}},
      {"a status length that is not a number",
       Frame("RSxx"),
       error,
       {u"", u"", u"", u"", u"", u"", u"", u""}},
      {"a total length that is not a number",
       "abcd" + Frame("RS00200").substr(4),
       success,
       {u"", u"", u"", u"", u"", u"", u"", u"0"}},
      {"no second RS", Frame("XX00200TR0011"), u"", untouched},
      {"a second RS past the search's end", "0000RSxRS0", u"", untouched},
      {"a second RS at the search's end",
       "0000RSRS00",
       error,
       {u"", u"", u"", u"", u"", u"", u"", u""}},
      {"four characters", "0001", u"", untouched},
      {"over 512 characters, read whole",
       Frame("RS00200TR600" + std::string(600, '9')),
       success,
       {u"", std::u16string(600, u'9'), u"", u"", u"", u"", u"", u"0"}},
  };
  // Each case first resets the fields to the placeholder texts, so `untouched` shows that an
  // incomplete answer writes no field.
  for (const Case& c : cases) {
    const auto texts = fields.Texts();
    for (size_t i = 0; i < texts.size(); ++i) *texts[i] = untouched[i];
    const ParseOutcome out = ParseParsianAnswer(c.answer, fields, cp);
    EXPECT_EQ(out.text, c.text) << c.name;
    // The parser never asks for the answer to be consumed, in any of these cases.
    EXPECT_FALSE(out.consume_answer) << c.name;
    EXPECT_EQ(Fields(), c.fields) << c.name;
  }
}

// Code 0 and code 99 have rows of their own. -3 has none, so its text is the error prefix followed
// by the code.
TEST_F(ParsianTest, CodeTexts) {
  EXPECT_EQ(ParsianCodeText(0), u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(ParsianCodeText(99), u"تراکنش توسط کاربر لغو شد");
  EXPECT_EQ(ParsianCodeText(-3), u" خطا در تراکنش کد خطا:-3");
}

// The table holds ten rows. 51 has its own text, and 7 falls back to the prefix and the code.
TEST(ParsianCodeTables, RowsAndLookups) {
  test::ExpectCodeTable(kParsianCodes, 10,
                        {{51, u"51", u"موجودي کافي نيست"}, {7, u"7", u" خطا در تراکنش کد خطا:7"}});
}

}  // namespace
}  // namespace qz
