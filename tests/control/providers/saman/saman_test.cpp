// The Saman Kish request frame (golden bytes, lengths at their one-byte
// limit) and the answer scan.
#include "control/providers/saman/saman.h"

#include <gtest/gtest.h>

#include "tests/control/providers/code_table_checks.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

using std::string_literals::operator""s;

// The fixed item as the terminal expects it.
const std::string kFixed =
    "\xA2\x61"
    "\xA1\x0E\x81\x05\xE3\xD4\xCA\xD1\xED\x82\x05\xD3\xC7\xE3\xC7\xE4"
    "\xA1\x13\x81\x0C\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1\x82\x03\x31\x30\x30"
    "\xA1\x11\x81\x05\xCA\xC7\xD1\xED\xCE\x82\x08\x39\x33\x2D\x30\x34\x2D\x31\x30"
    "\xA1\x11\x81\x06\x44\x6C\x6C\x56\x65\x72\x82\x07\x32\x2E\x34\x2E\x30\x2E\x32"
    "\xA1\x14\x81\x06\x50\x72\x67\x56\x65\x72\x82\x0A\x76\x34\x2E\x30\x2E\x33\x30\x33\x31\x39"s;

std::string Trailer() {
  const auto t = SamanTrailer();
  return std::string(t.begin(), t.end());
}

class SamanTest : public ::testing::Test {
 protected:
  std::string Build(std::u16string_view amount, std::u16string_view date,
                    std::u16string_view factor, std::u16string_view customer, bool* ok = nullptr) {
    ByteWriter w(buffer.From(1));
    const bool built = BuildSamanRequest(w, cp, amount, date, factor, customer);
    if (ok) *ok = built;
    EXPECT_EQ(built, w.ok());
    return w.Text();
  }
  ParseOutcome Parse(const std::string& answer) { return ParseSamanAnswer(answer, slots, cp); }
  std::array<std::u16string, 10> Fields() {
    std::array<std::u16string, 10> out;
    const auto texts = slots.result.Texts();
    for (size_t i = 0; i < out.size(); ++i) out[i] = *texts[i];
    return out;
  }

  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  ProviderSlots<SamanFields> slots;
};

// Expected frame for amount 1500 and invoice 7. Each length is one byte, or the prefix 0x81 then
// one byte, and counts only what follows it inside its parent; the fixed item and the trailer
// close the frame.
TEST_F(SamanTest, GoldenFrameFor1500AndInvoice7) {
  const std::string r = Build(u"1500", u"", u"7", u"");
  const std::string expected =
      "\x02\xAC"
      "\x00\x00\x00\x01"
      "\x72\x81\xA5"
      "\xB1\x20"
      "\x81\x04"
      "1500"
      "\x82\x0F"
      "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1"
      ":7\n"
      "\x83\x01\x01\x84\x01\x03\x86\x01\x00"
      "\xB2\x81\x80"
      "\xA1\x1B"
      "\x81\x04"
      "1500"
      "\x82\x01"
      "0"
      "\x83\x01"
      "0"
      "\x84\x01"
      "0"
      "\x85\x01"
      "0"
      "\x86\x01"
      "0"
      "\x87\x01"
      "0"
      "\x88\x01"
      "0"s +
      kFixed + Trailer();
  EXPECT_EQ(r, expected);
  // 178 bytes in all. L0 at index 1 covers indices 2 to 173: 178 minus the two lead bytes and the
  // four trailer bytes gives 172.
  ASSERT_EQ(r.size(), 178u);
  // L0 to L5 where they stand.
  EXPECT_EQ(static_cast<uint8_t>(r[1]), 172);
  // L1 at index 8 covers indices 9 to 173, which is 165. L2 is 6 + 17 + 9 = 32: the amount item,
  // the receipt item and the three small items.
  EXPECT_EQ(static_cast<uint8_t>(r[8]), 165);
  EXPECT_EQ(static_cast<uint8_t>(r[10]), 32);
  // The receipt item's 15 bytes are the 12-byte invoice label plus ":7\n".
  EXPECT_EQ(static_cast<uint8_t>(r[18]), 15);
  // L3 is 2 + 27 + 99 = 128: the 0xA1 item and its 27 bytes, then kFixed, which is 0xA2, 0x61 and
  // 97 bytes.
  EXPECT_EQ(static_cast<uint8_t>(r[45]), 128);
  EXPECT_EQ(static_cast<uint8_t>(r[47]), 27);
  // Laid out from slot 1.
  EXPECT_EQ(buffer.slot[1], 0x02);
  // The frame fills slots 1 to 178, and the trailer's byte at index 3 is the frame's last byte.
  EXPECT_EQ(buffer.slot[178], static_cast<uint8_t>(Trailer()[3]));
}

TEST_F(SamanTest, EmptyReceiptTexts) {
  // Empty date, invoice and customer give no receipt lines. The receipt item is still written,
  // with length 0.
  const std::string r = Build(u"1500", u"", u"", u"");
  const std::string expected =
      "\x02\x9D"
      "\x00\x00\x00\x01"
      "\x72\x81\x96"
      "\xB1\x11"
      "\x81\x04"
      "1500"
      "\x82\x00"
      "\x83\x01\x01\x84\x01\x03\x86\x01\x00"
      "\xB2\x81\x80"
      "\xA1\x1B"
      "\x81\x04"
      "1500"
      "\x82\x01"
      "0"
      "\x83\x01"
      "0"
      "\x84\x01"
      "0"
      "\x85\x01"
      "0"
      "\x86\x01"
      "0"
      "\x87\x01"
      "0"
      "\x88\x01"
      "0"s +
      kFixed + Trailer();
  EXPECT_EQ(r, expected);
  // L2 drops from 32 to 17 because the receipt item shrinks from 17 bytes to its 2-byte head.
  EXPECT_EQ(static_cast<uint8_t>(r[10]), 2 + 4 + 2 + 9);  // L2
}

TEST_F(SamanTest, ReceiptLinesInTheirOrderThroughTheCodePage) {
  // Lines come in the order date, invoice, customer. Each is a label, a colon, the value and a
  // newline, all through the code page. An empty value drops its whole line.
  EXPECT_EQ(SamanReceiptLines(cp, u"1403/05/12", u"42", u"علي"),
            "\xCA\xC7\xD1\xED\xCE:1403/05/12\n"
            "\xD4\xE3\xC7\xD1\xE5\x20\xDD\xC7\x98\xCA\xE6\xD1:42\n"
            "\xE3\xD4\xCA\xD1\xED:\xDA\xE1\xED\n"s);
  EXPECT_EQ(SamanReceiptLines(cp, u"", u"", u"x"), "\xE3\xD4\xCA\xD1\xED:x\n"s);
  EXPECT_EQ(SamanReceiptLines(cp, u"", u"", u""), "");
}

TEST_F(SamanTest, LongestFrameItsLengthsAllowAndTheNextIsRefused) {
  // L0 = 149 + twice the amount's length + the receipt lines' length.
  const std::u16string amount(40, u'9');
  bool ok = false;
  // With 40 digits and 19 customer characters, the receipt line is 5 label bytes + 1 + 19 + 1 =
  // 26. So L0 = 149 + 80 + 26 = 255, the top of one byte, and the frame is 255 + 6 = 261 bytes.
  const std::string longest = Build(amount, u"", u"", std::u16string(19, u'x'), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(static_cast<uint8_t>(longest[1]), 255);
  EXPECT_EQ(longest.size(), 261u);
  // One more customer character makes L0 256, which one byte cannot hold. The build is refused and
  // leaves no text.
  EXPECT_EQ(Build(amount, u"", u"", std::u16string(20, u'x'), &ok), "");
  EXPECT_FALSE(ok);

  struct Case {
    const char* name;
    std::u16string amount, date;
  };
  // 256 digits overflow the amount's own length byte. 60 digits fit that byte, but L0 becomes 149
  // + 120 = 269. A 300-character date gives a receipt line of 5 + 1 + 300 + 1 = 307 bytes.
  const Case refused[] = {
      {"amount over one length byte", std::u16string(256, u'1'), u""},
      {"amount within its byte, frame over L0", std::u16string(60, u'1'), u""},
      {"receipt lines over one length byte", u"1", std::u16string(300, u'2')},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Build(c.amount, c.date, u"", u"", &ok), "") << c.name;
    EXPECT_FALSE(ok) << c.name;
  }

  // Storage one byte short of the frame.
  std::array<uint8_t, 177> small{};
  ByteWriter w(small);
  // The 178-byte frame from the golden case cannot fit in 177 bytes, so the build reports failure.
  EXPECT_FALSE(BuildSamanRequest(w, cp, u"1500", u"", u"7", u""));
}

TEST_F(SamanTest, PurchaseArguments) {
  // The numeric arguments become signed decimal text, with negatives kept. Date and customer pass
  // through unchanged.
  const SamanPurchaseArgs a = SamanBuyArgs(-1, -1500, u"d", 7, u"c", 2);
  EXPECT_EQ(a.DeviceNO, u"-1");
  EXPECT_EQ(a.Amount, u"-1500");
  EXPECT_EQ(a.Factor_NO, u"7");
  EXPECT_EQ(a.Date, u"d");
  EXPECT_EQ(a.Customer, u"c");
  // This form takes the amount and invoice as given text, so leading zeros and letters stay.
  const SamanPurchaseArgs b = SamanBuy2Args(3, u"00150", u"", u"A7", u"", 258);
  EXPECT_EQ(b.DeviceNO, u"3");
  EXPECT_EQ(b.Amount, u"00150");
  EXPECT_EQ(b.Factor_NO, u"A7");
  // 258 is 0x0102, whose low byte is 2. -255 as a 16-bit value is 0xFF01, whose low byte is 1.
  EXPECT_EQ(BridgePortOf(b.PortNO), 2);  // the low byte
  EXPECT_EQ(BridgePortOf(-255), 1);
}

TEST_F(SamanTest, AnswerScan) {
  using F = std::array<std::u16string, 10>;
  // Fields in order: TransactionID, Affected_Amount, Amount, Trace_Number,
  // RRN, CardNumber, TerminalID, Response_Code, Date_Time, BatchNumber.
  const F zeros{u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0"};
  // Every parse resets all ten fields to "0" before scanning. So a case starts from zeros and sets
  // only the fields its answer should change.
  auto with = [&zeros](std::initializer_list<std::pair<int, std::u16string>> set) {
    F f = zeros;
    for (const auto& [i, v] : set) f[i] = v;
    return f;
  };
  const std::u16string success = u"تراکنش با موفقيت انجام شده است";
  struct Case {
    const char* name;
    std::string answer;
    std::u16string text;
    F fields;
  };
  // Worked values: 0x33 is 51, which has a table row. 0xC8 is 200, which gets the generic text
  // with the number appended. A code value cut by the end, as in "\x88\x03\x00\x33", still takes
  // the last byte present.
  const Case cases[] = {
      {"items in the row's order",
       "\x85\x02"
       "12"
       "\x8E\x01"
       "3"
       "\x88\x01\x00"
       "\x86\x01"
       "9"s,
       success, with({{0, u"12"}, {1, u"3"}, {7, u"0"}, {9, u"9"}})},
      {"an item where the row ended is passed over",
       "\x89\x01"
       "A"
       "\x8E\x01"
       "B"s,
       u"", with({{6, u"A"}})},
      {"the code is the value's last byte", "\x88\x02\x00\x33"s, u"عدم موجودي کافي",
       with({{7, u"51"}})},
      {"a code without a row", "\x88\x01\xC8"s, u" خطا در تراکنش کد خطا:200", with({{7, u"200"}})},
      {"a lone acknowledgement", "\x06"s, u"", zeros},
      {"an acknowledgement ahead of the answer", "\x06\x88\x01\x00"s, success, with({{7, u"0"}})},
      {"a code item of length 0 stops the scan",
       "\x85\x01"
       "1"
       "\x88\x00"
       "\x8D\x01"
       "2"s,
       u"", with({{0, u"1"}, {7, u""}})},
      {"a code after a code of length 0 is not read",
       "\x85\x01"
       "1"
       "\x88\x00"
       "\x88\x01\x00"s,
       u"", with({{0, u"1"}, {7, u""}})},
      {"a code where a row ended on a code is passed over",
       "\x88\x01\x00"
       "\x88\x01\x33"s,
       u"تراکنش با موفقيت انجام شده است", with({{7, u"0"}})},
      {"a value cut at the end",
       "\x85\x05"
       "12"s,
       u"", with({{0, u"12"}})},
      {"a code value cut at the end", "\x88\x03\x00\x33"s, u"عدم موجودي کافي", with({{7, u"51"}})},
      {"a code whose value is all past the end",
       "\x85\x01"
       "1"
       "\x88\x05"s,
       u"", with({{0, u"1"}, {7, u""}})},
      {"a tag as the last byte",
       "\x85\x01"
       "1"
       "\x88"s,
       u"", with({{0, u"1"}})},
      {"a later item of the same tag replaces the earlier",
       "\x85\x01"
       "1"
       "\x00"
       "\x85\x01"
       "2"s,
       u"", with({{0, u"2"}})},
      {"a Persian value through the code page",
       "\x8A\x02\xE3\xD4"
       "\x88\x01\x00"s,
       success, with({{5, u"مش"}, {7, u"0"}})},
      {"over 512 bytes, read whole",
       std::string(600, '\x01') + "\x88\x01\x00"
                                  "\x86\x01"
                                  "7"s,
       success, with({{7, u"0"}, {9, u"7"}})},
      {"empty", "", u"", zeros},
  };
  for (const Case& c : cases) {
    // last_text is preset to a marker, so each case proves the parse overwrote it, even with empty
    // text.
    slots.last_text = u"earlier";
    const ParseOutcome out = Parse(c.answer);
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_FALSE(out.consume_answer) << c.name;
    EXPECT_EQ(slots.last_text, c.text) << c.name;  // every parse sets it
    EXPECT_EQ(Fields(), c.fields) << c.name;
  }
}

TEST_F(SamanTest, NothingOfAnEarlierAnswerIsRead) {
  Parse(
      "\x85\x05"
      "ABCDE"
      "\x8B\x03"
      "XYZ"
      "\x88\x01\x00"s);
  EXPECT_EQ(slots.result.TransactionID, u"ABCDE");
  // A shorter answer whose value runs past its end: cut, not filled from
  // what the earlier answer had there.
  Parse(
      "\x85\x05"
      "1"s);
  // The cut value keeps only the one byte present. RRN and Response_Code return to "0" because
  // this answer lacks both items.
  EXPECT_EQ(slots.result.TransactionID, u"1");
  EXPECT_EQ(slots.result.RRN, u"0");
  EXPECT_EQ(slots.result.Response_Code, u"0");
  // An answer with no code item leaves the text empty.
  EXPECT_EQ(slots.last_text, u"");
}

TEST_F(SamanTest, CodeTexts) {
  EXPECT_EQ(SamanCodeText(0), u"تراکنش با موفقيت انجام شده است");
  EXPECT_EQ(SamanCodeText(68), SamanCodeText(1));
  EXPECT_EQ(SamanCodeText(3), u"تراکنش توسط  کاربر لغو شده است");
  EXPECT_EQ(SamanCodeText(101), u"رمز اشتباه است");
  // A code with no table row, such as 255, gets the generic error text ending in its decimal
  // value.
  EXPECT_EQ(SamanCodeText(255), u" خطا در تراکنش کد خطا:255");
}

TEST(SamanCodeTables, RowsAndLookups) {
  // The table is checked for 22 rows and for two lookups by code, digit text and message.
  test::ExpectCodeTable(kSamanCodes, 22,
                        {{68, u"68", u"پاسخ در زمان تعيين شده دريافت نشد"},
                         {200, u"200", u" خطا در تراکنش کد خطا:200"}});
}

}  // namespace
}  // namespace qz
