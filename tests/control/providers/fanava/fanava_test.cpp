// The Fan Ava request frame, the answer parse and the rules that choose the
// message.
#include "control/providers/fanava/fanava.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// A field: its id, 0xCF, a length byte and the value.
std::string F(int id, const std::string& value) {
  // The length byte is the value's size cast to char, so these fields hold at most 255 bytes.
  return std::string{static_cast<char>(id), '\xCF', static_cast<char>(value.size())} + value;
}
// A frame opened and closed by "@@@".
std::string W(const std::string& body) { return "@@@" + body + "@@@"; }

// Builds frames into a MessageBuffer and parses answers into one FanavaFields, encoding through
// CP1256.
class FanavaTest : public ::testing::Test {
 protected:
  // Writes from buffer slot 1, checks that the returned flag matches the writer's own ok state,
  // and returns the bytes written. A failed build returns an empty text.
  std::string Build(std::u16string_view amount, std::u16string_view factor,
                    std::u16string_view text, bool* ok = nullptr) {
    ByteWriter w(buffer.From(1));
    const bool built = BuildFanavaRequest(w, cp, amount, factor, text);
    if (ok) *ok = built;
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  // Copies the eight field texts out so that one comparison checks them all.
  std::array<std::u16string, 8> Fields() {
    std::array<std::u16string, 8> out;
    const auto texts = fields.Texts();
    for (size_t i = 0; i < out.size(); ++i) out[i] = *texts[i];
    return out;
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  FanavaFields fields;
};

// The amount field is 7 bytes. The text block is a 4-byte head plus 24-byte text, newline, 12
// fixed bytes, ":", 8 spaces, newline and the 24-byte factor. The two one-byte fields, 8 bytes in
// all, and the markers on each side bring the frame to 96 bytes.
TEST_F(FanavaTest, GoldenFrameFor5000AndInvoice12) {
  const std::string r = Build(u"5000", u"12", u"");
  const std::string expected =
      "@@@"
      "\x02\xCF\x04"
      "5000"
      "\x0B\xCF\x47\x00"s +
      std::string(24, ' ') + "\n" +
      "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1"
      ":" +
      std::string(8, ' ') +
      "\n"
      "12" +
      std::string(22, ' ') +
      "\x10\xCF\x01\x01\x11\xCF\x01\x00"
      "@@@"s;
  EXPECT_EQ(r, expected);
  EXPECT_EQ(r.size(), 96u);
  EXPECT_EQ(buffer.slot[1], '@');  // laid out from slot 1
}

// With a one-digit amount the text starts at offset 11: 3 marker bytes, a 3-byte field head, 1
// digit and the block's 4-byte head. The factor starts 47 bytes later.
TEST_F(FanavaTest, TextsTakeTheirFirst24Bytes) {
  const std::string r = Build(u"1", u"", std::u16string(30, u'a'));
  EXPECT_EQ(r.size(), 93u);
  EXPECT_EQ(r.substr(11, 25), std::string(24, 'a') + "\n");
  EXPECT_EQ(Build(u"1", u"شماره 7", u"").substr(11 + 47, 24),
            "\xD4\xE3\xC7\xD1\xE5 7" + std::string(17, ' '));

  bool ok = false;
  // 96 bytes less the 4 amount digits, plus 255 digits, gives 347 bytes, the most one length byte
  // allows.
  EXPECT_EQ(Build(std::u16string(255, u'9'), u"1", u"", &ok).size(), 347u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Build(std::u16string(256, u'9'), u"1", u"", &ok), "");  // over its length byte
  EXPECT_FALSE(ok);
  // A 95-byte writer is one byte short of the 96-byte frame for "5000" and "12", so the build
  // fails.
  std::array<uint8_t, 95> small{};
  ByteWriter w(small);
  EXPECT_FALSE(BuildFanavaRequest(w, cp, u"5000", u"12", u""));
}

// Each case gives the response code, action code and RRN length. The message depends on all three.
// Response 0 with action 1 is message 0 for a 12-character RRN but 99 for an 11-character one.
// Response 224 is message 10 only with action 7. An empty code gives no message at all.
TEST_F(FanavaTest, MessageRules) {
  struct Case {
    std::u16string rc, ac;
    size_t rrn;
    std::optional<int> message;
  };
  const Case cases[] = {
      {u"0", u"1", 12, 0},
      {u"0", u"1", 11, 99},
      {u"0", u"0", 11, 1},
      {u"0", u"0", 12, 99},
      {u"3", u"0", 12, 2},
      {u"4", u"0", 0, 15},
      {u"1", u"0", 3, 3},
      {u"1", u"0", 12, 99},
      {u"227", u"4", 12, 4},
      {u"203", u"4", 0, 5},
      {u"226", u"4", 0, 6},
      {u"234", u"4", 0, 7},
      {u"231", u"4", 0, 8},
      {u"182", u"4", 0, 9},
      {u"224", u"7", 0, 10},
      {u"208", u"4", 0, 11},
      {u"202", u"4", 0, 12},
      {u"101", u"4", 0, 13},
      {u"224", u"4", 0, 99},
      {u"255", u"255", 12, 99},
      {u"", u"1", 12, std::nullopt},
      {u"0", u"", 12, std::nullopt},
      {u"", u"", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FanavaMessageNumber(c.rc, c.ac, c.rrn), c.message)
        << std::string(c.rc.begin(), c.rc.end()) << "/" << std::string(c.ac.begin(), c.ac.end())
        << "/" << c.rrn;
  }
}

// Before each case the fields are set to `earlier`. A closed answer, one that ends in "@@@", first
// resets every field and then stores the ones it carries. An unclosed answer only overwrites the
// fields it carries. Field id 1 goes to RRN, 2 to Amount, 3 to Terminal_Code, 5 to
// Transaction_Terminal, 8 to Card_Number and 13 to Date_Time. Id 4 is dropped. Id 7 holds the
// action byte and then the response byte.
TEST_F(FanavaTest, AnswerParse) {
  using Fs = std::array<std::u16string, 8>;
  // Fields in order: ResponseCode, ActionCode, RRN, Terminal_Code,
  // Card_Number, Transaction_Terminal, Date_Time, Amount.
  const Fs earlier{u"9", u"9", u"old", u"old", u"old", u"old", u"old", u"old"};
  // reset starts from the reset state, with codes empty and the rest "0". over_earlier starts from
  // `earlier`. Both then apply the given slots.
  auto reset = [](std::initializer_list<std::pair<int, std::u16string>> set) {
    Fs f{u"", u"", u"0", u"0", u"0", u"0", u"0", u"0"};
    for (const auto& [i, v] : set) f[i] = v;
    return f;
  };
  auto over_earlier = [&earlier](std::initializer_list<std::pair<int, std::u16string>> set) {
    Fs f = earlier;
    for (const auto& [i, v] : set) f[i] = v;
    return f;
  };
  const std::string rrn12 = "123456789012", rrn11 = "12345678901";
  const std::u16string success = u"تراکنش با موفقيت انجام شده است";
  // Message 99's text appears wherever the codes end up as rules match nothing, such as the kept
  // earlier codes 9 and 9. A closed answer without codes has empty codes and so gives no text.
  const std::u16string error99 = u" خطا در تراکنش کد خطا:99";
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    Fs fields;
  };
  const Case cases[] = {
      {"a 12-character RRN, action 1, response 0", W(F(1, rrn12) + F(7, "\x01\x00"s)), success,
       reset({{0, u"0"}, {1, u"1"}, {2, u"123456789012"}})},
      {"an 11-character RRN, action 1, response 0", W(F(1, rrn11) + F(7, "\x01\x00"s)), error99,
       reset({{0, u"0"}, {1, u"1"}, {2, u"12345678901"}})},
      {"an 11-character RRN, action 0, response 0", W(F(1, rrn11) + F(7, "\x00\x00"s)),
       u"عدم ارتباط با سرور", reset({{0, u"0"}, {1, u"0"}, {2, u"12345678901"}})},
      {"action 4, response 227", W(F(7, "\x04\xE3"s)), u"تراکنش تکراري",
       reset({{0, u"227"}, {1, u"4"}})},
      {"every stored field",
       W(F(1, rrn12) + F(2, "5000") + F(3, "T1") + F(4, "dropped") + F(5, "77") + F(8, "\xE3\xD4") +
         F(13, "1403") + F(7, "\x01\x00"s)),
       success, Fs{u"0", u"1", u"123456789012", u"T1", u"مش", u"77", u"1403", u"5000"}},
      {"a closed answer without codes", W(F(1, rrn12)), u"", reset({{2, u"123456789012"}})},
      {"not closed: only the fields it carries change", "@@@" + F(1, "12345") + F(7, "\x00\x00"s),
       u"عدم ارتباط با سرور", over_earlier({{0, u"0"}, {1, u"0"}, {2, u"12345"}})},
      {"a field with no length stores 0", "@@@\x08\xCF"s + F(1, "x"), error99,
       over_earlier({{4, u"0"}, {2, u"x"}})},
      {"the codes field with no length keeps the codes", "@@@\x07\xCF"s + F(1, "x"), error99,
       over_earlier({{2, u"x"}})},
      {"the codes field with one byte", "@@@" + F(7, "\x04"s), error99, over_earlier({{1, u"4"}})},
      {"a value does not read into the closing marker past its first '@'",
       "@@@\x0D\xCF\x05"
       "AB@@@"s,
       u"", reset({{6, u"AB@"}})},
      {"a value cut at the end",
       "@@@\x0D\xCF\x09"
       "ABC"s,
       error99, over_earlier({{6, u"ABC"}})},
      {"a length as the last byte", "@@@\x01\xCF\x05"s, error99, over_earlier({{2, u""}})},
      {"0xCF as the last byte", "@@@\x01\xCF"s, error99, earlier},
      {"no '@': no field is read", F(1, rrn12) + F(7, "\x01\x00"s), error99, earlier},
      {"over 512 bytes, read whole",
       W(F(1, rrn12) + F(3, std::string(250, 'y')) + F(8, std::string(250, 'z')) +
         F(7, "\x01\x00"s)),
       success,
       reset({{0, u"0"},
              {1, u"1"},
              {2, u"123456789012"},
              {3, std::u16string(250, u'y')},
              {4, std::u16string(250, u'z')}})},
      {"empty", "", error99, earlier},
  };
  // Every case starts from the same earlier values, so each case's field changes come only from
  // its own answer.
  for (const Case& c : cases) {
    const auto texts = fields.Texts();
    for (size_t i = 0; i < texts.size(); ++i) *texts[i] = earlier[i];
    const ParseOutcome out = ParseFanavaAnswer(c.answer, fields, cp);
    EXPECT_EQ(out.text, c.text) << c.name;
    // No answer in these cases is consumed by the parse.
    EXPECT_FALSE(out.consume_answer) << c.name;
    EXPECT_EQ(Fields(), c.fields) << c.name;
  }
}

TEST_F(FanavaTest, ResetStateAndMessageTexts) {
  // Matches the reset state the `reset` helper in AnswerParse starts from.
  ResetFanavaResult(fields);
  EXPECT_EQ(Fields(),
            (std::array<std::u16string, 8>{u"", u"", u"0", u"0", u"0", u"0", u"0", u"0"}));
  EXPECT_EQ(FanavaCodeText(0), u"تراکنش با موفقيت انجام شده است");
  EXPECT_EQ(FanavaCodeText(15), u"خطا در خواندن کارت");
  // Message 17 has an empty text, while message 16 falls back to the generic text with its number
  // appended.
  EXPECT_EQ(FanavaCodeText(17), u"");
  EXPECT_EQ(FanavaCodeText(16), u" خطا در تراکنش کد خطا:16");
}

// The table is checked for 17 rows, and lookups of 17 and 99 give the texts listed.
TEST(FanavaCodeTables, RowsAndLookups) {
  test::ExpectCodeTable(kFanavaMessages, 17,
                        {{17, u"17", u""}, {99, u"99", u" خطا در تراکنش کد خطا:99"}});
}

}  // namespace
}  // namespace qz
