#include "control/providers/common/code_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

std::string Name(std::u16string_view t) {
  std::string s;
  for (char16_t c : t) s += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
  return s;
}

// Every text must survive Windows-1256 unchanged, one byte per character.
void ExpectCp1256(sim::IconvCodePage& cp, std::u16string_view text, const std::string& where) {
  const std::string bytes = cp.FromUnicode(text);
  EXPECT_EQ(bytes.size(), text.size()) << where;
  EXPECT_EQ(cp.ToUnicode(bytes), text) << where << ": " << Name(text);
  if (text.find(u'?') == std::u16string_view::npos) {
    EXPECT_EQ(bytes.find('?'), std::string::npos) << where << ": " << Name(text);
  }
}

TEST(CodeTables, EveryTextEncodesInWindows1256) {
  sim::IconvCodePage cp("CP1256");
  size_t texts = 0;
  for (const CodeTable* t : AllCodeTables()) {
    for (const CodeRow& row : t->rows) {
      ExpectCp1256(cp, row.text, std::string(t->name) + " " + std::to_string(row.code));
      ++texts;
    }
    ExpectCp1256(cp, t->fixed, std::string(t->name) + " fallback");
  }
  for (const TextCodeTable* t : AllTextCodeTables()) {
    for (const TextCodeRow& row : t->rows) {
      ExpectCp1256(cp, row.code, std::string(t->name) + " code");
      ExpectCp1256(cp, row.text, std::string(t->name) + " " + Name(row.code));
      ++texts;
    }
  }
  for (std::u16string_view text : ProviderFixedTexts()) ExpectCp1256(cp, text, "fixed text");
  EXPECT_GT(texts, 500u);
}

TEST(CodeTables, RowCountsAndNoCodeTwice) {
  const std::map<std::string_view, size_t> expected = {
      {"sadad", 45},  {"behp1", 64},  {"behp3", 105}, {"pasargad", 66},   {"arianA", 85},
      {"arianB", 4},  {"mabnaApp", 16}, {"parsian", 10}, {"irankish", 12}, {"asan", 6},
      {"sayan", 7},   {"fanava", 17}, {"saman", 22},   {"mabnaSwitch", 55}, {"navaco", 47},
  };
  std::set<std::string_view> seen;
  for (const CodeTable* t : AllCodeTables()) {
    seen.insert(t->name);
    std::set<int64_t> codes;
    for (const CodeRow& row : t->rows) EXPECT_TRUE(codes.insert(row.code).second) << t->name << " " << row.code;
    auto it = expected.find(t->name);
    ASSERT_NE(it, expected.end()) << t->name;
    EXPECT_EQ(t->rows.size(), it->second) << t->name;
  }
  for (const TextCodeTable* t : AllTextCodeTables()) {
    seen.insert(t->name);
    std::set<std::u16string_view> codes;
    for (const TextCodeRow& row : t->rows) EXPECT_TRUE(codes.insert(row.code).second) << t->name;
    if (auto it = expected.find(t->name); it != expected.end()) {
      EXPECT_EQ(t->rows.size(), it->second);
    }
  }
  for (const auto& [name, count] : expected) EXPECT_TRUE(seen.count(name)) << name;
}

TEST(CodeTables, FallbackRules) {
  struct Case {
    const CodeTable* table;
    int64_t code;
    std::u16string received, text;
  };
  const Case cases[] = {
      {&kParsianCodes, 51, u"51", u"موجودي کافي نيست"},
      {&kParsianCodes, 7, u"7", u" خطا در تراکنش کد خطا:7"},
      {&kIranKishCodes, -100, u"-100", u"داده نامعتبراست"},
      {&kIranKishCodes, 7, u"07", u" خطا در تراکنش کد خطا:07"},  // the code as received
      {&kSamanCodes, 68, u"68", u"پاسخ در زمان تعيين شده دريافت نشد"},
      {&kSamanCodes, 200, u"200", u" خطا در تراکنش کد خطا:200"},
      {&kFanavaMessages, 17, u"17", u""},
      {&kFanavaMessages, 99, u"99", u" خطا در تراکنش کد خطا:99"},
      {&kBehpardakht3Codes, 57, u"57", u"دارنده کارت مجاز به انجام اين تراکنش نيست"},
      {&kBehpardakht3Codes, -1, u"XY", u""},
      {&kBehpardakht3Codes, 501, u"501", u"تراکنش لغو شده است"},
      {&kNavacoCodes, 203, u"203", u"تراکنش ناموفق، خطاي داخلي"},
      {&kNavacoCodes, -2, u"x", u""},
      {&kMabnaApplicationCodes, 8, u"08", u"No career"},
      {&kMabnaApplicationCodes, 13, u"13", u"خطاهاي ديگر"},
      {&kMabnaSwitchCodes, 2, u"02", u""},
      {&kMabnaSwitchCodes, 67, u"67", u"کارت توسط دستگاه ضبط شود"},
      {&kPasargadCodes, 132, u"132", u"پاسخ در زمان تعيين شده دريافت نشد"},
      {&kArianAction1Codes, 30, u"30", u"خطا در فرمت داده ارسالي"},
      {&kArianAction2Codes, 45, u"45", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.table->TextOr(c.code, c.received), c.text) << c.table->name << " " << c.code;

  EXPECT_EQ(kBehpardakht1Codes.TextOr(u"FU"), u"لغو تراکنش");
  EXPECT_EQ(kBehpardakht1Codes.TextOr(u"7Z"), u" خطا در تراکنش کد خطا:7Z");
  EXPECT_EQ(kBehpardakht1Codes.TextOr(u"56"), u"شماره کارت  اشکال دارد ");
  EXPECT_EQ(kAsanCodes.TextOr(u"600"), u"تراکنش توسط کاربر لغو شده است");
  EXPECT_EQ(kAsanCodes.TextOr(u"00"), u" خطا در تراکنش کد خطا:00");  // compared as text
  EXPECT_EQ(kMabnaMessageTypes.TextOr(u"0231"), u"مانده گيري");
  EXPECT_EQ(kMabnaMessageTypes.TextOr(u"0999"), u"");
}

TEST(ResultSlots, StartStateAndCompanyAccess) {
  ProviderResults r;
  EXPECT_TRUE(r.sayan.done);  // set until a Sayan Card purchase sends its frame
  EXPECT_FALSE(r.sadad.done);
  EXPECT_EQ(r.fanava.result.ResponseCode, u"");
  EXPECT_EQ(r.fanava.result.RRN, u"0");
  EXPECT_EQ(r.settings.SadadPosType, 1);
  EXPECT_EQ(r.settings.BehpardakhtProtocol, 3);
  EXPECT_EQ(r.settings.MabnaVersion, 310);

  // Each company number reaches its own provider's flag and text.
  for (int n = 1; n <= 12; ++n) {
    ASSERT_NE(r.DoneFlag(n), nullptr);
    *r.DoneFlag(n) = false;
    *r.LastText(n) = DecimalText(n);
  }
  EXPECT_EQ(r.sadad.last_text, u"10");
  EXPECT_EQ(r.sayan.last_text, u"1");
  EXPECT_EQ(r.navaco.last_text, u"12");
  EXPECT_EQ(r.asan.last_text, u"9");
  *r.DoneFlag(7) = true;
  EXPECT_TRUE(r.behpardakht.done);
  EXPECT_FALSE(r.irankish.done);
  EXPECT_EQ(r.DoneFlag(0), nullptr);
  EXPECT_EQ(r.LastText(13), nullptr);

  SetAllTexts(r.mabna.result, u"0");
  EXPECT_EQ(r.mabna.result.Pos_Serial, u"0");
  EXPECT_EQ(r.mabna.result.Texts().size(), 13u);
  EXPECT_EQ(r.sadad.result.Texts()[10], &r.sadad.result.Terminal_ID);
}

}  // namespace
}  // namespace qz
