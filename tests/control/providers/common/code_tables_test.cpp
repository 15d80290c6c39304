/*
 * Checks every provider's code tables and result slots together. Each table text must round-trip
 * through Windows-1256 at one byte per character. Table names and codes must be unique. Each
 * company number must reach its own provider's done flag and last text. The tables are reached
 * through AllCodeTables and AllTextCodeTables, so a table is covered only when those lists include
 * it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "control/providers/common/companies.h"
#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/result_slots.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
#include "tests/sim/iconv_codepage.h"

namespace qz {
namespace {

std::string Name(std::u16string_view t) {
  std::string s;
  for (char16_t c : t)
    s += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
  return s;
}

// Every text must survive Windows-1256 unchanged, one byte per character.
void ExpectCp1256(sim::IconvCodePage& cp, std::u16string_view text, const std::string& where) {
  const std::string bytes = cp.FromUnicode(text);
  // Equal sizes show that each character took exactly one byte; the round trip shows that nothing
  // was changed.
  EXPECT_EQ(bytes.size(), text.size()) << where;
  EXPECT_EQ(cp.ToUnicode(bytes), text) << where << ": " << Name(text);
  // A '?' in the bytes is only allowed when the text itself has one, because a character the code
  // page cannot encode could come out as '?' and still keep the size.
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
    // The fallback text of a number table is checked too.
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
  // The count of more than 500 only guards against the lists coming back nearly empty; it does not
  // count the fallback or fixed texts.
  EXPECT_GT(texts, 500u);
}

// Each table's row count and lookups are checked in its provider's tests
// (tests/control/providers/<name>/), which also check that the list reaches it.
TEST(CodeTables, NamesUniqueAndNoCodeTwice) {
  std::set<std::string_view> names;
  for (const CodeTable* t : AllCodeTables()) {
    // Number tables and text tables share one set of names, so a name may not appear in both
    // kinds.
    EXPECT_TRUE(names.insert(t->name).second) << t->name;
    std::set<int64_t> codes;
    for (const CodeRow& row : t->rows)
      EXPECT_TRUE(codes.insert(row.code).second) << t->name << " " << row.code;
  }
  for (const TextCodeTable* t : AllTextCodeTables()) {
    EXPECT_TRUE(names.insert(t->name).second) << t->name;
    std::set<std::u16string_view> codes;
    for (const TextCodeRow& row : t->rows) EXPECT_TRUE(codes.insert(row.code).second) << t->name;
  }
  EXPECT_FALSE(names.empty());
}

TEST(ResultSlots, StartStateAndCompanyAccess) {
  ProviderResults r;
  EXPECT_TRUE(r.Of<SayanSlots>().done);  // set until a Sayan Card purchase sends its frame
  EXPECT_FALSE(r.Of<SadadSlots>().done);
  EXPECT_EQ(r.Of<FanavaSlots>().result.ResponseCode, u"");
  EXPECT_EQ(r.Of<FanavaSlots>().result.RRN, u"0");
  EXPECT_EQ(r.Of<SadadSlots>().pos_type, 1);
  EXPECT_EQ(r.Of<BehpardakhtSlots>().protocol, 3);
  EXPECT_EQ(r.Of<MabnaSlots>().version, 310);

  // Each company number reaches its own provider's flag and text.
  for (int n = 1; n <= static_cast<int>(Companies().size()); ++n) {
    ASSERT_NE(r.DoneFlag(n), nullptr);
    *r.DoneFlag(n) = false;
    *r.LastText(n) = DecimalText(n);
  }
  EXPECT_EQ(r.Of<SadadSlots>().last_text, u"10");
  EXPECT_EQ(r.Of<SayanSlots>().last_text, u"1");
  EXPECT_EQ(r.Of<NavacoSlots>().last_text, u"12");
  EXPECT_EQ(r.Of<AsanSlots>().last_text, u"9");
  *r.DoneFlag(7) = true;
  EXPECT_TRUE(r.Of<BehpardakhtSlots>().done);
  EXPECT_FALSE(r.Of<IranKishSlots>().done);
  EXPECT_EQ(r.DoneFlag(0), nullptr);
  EXPECT_EQ(r.LastText(13), nullptr);

  SetAllTexts(r.Of<MabnaSlots>().result, u"0");
  EXPECT_EQ(r.Of<MabnaSlots>().result.Pos_Serial, u"0");
  // Mabna's result has 13 text fields. The eleventh entry of Sadad's Texts() is the address of its
  // Terminal_ID, which shows that Texts() points into the result rather than copying it.
  EXPECT_EQ(r.Of<MabnaSlots>().result.Texts().size(), 13u);
  EXPECT_EQ(r.Of<SadadSlots>().result.Texts()[10], &r.Of<SadadSlots>().result.Terminal_ID);
}

}  // namespace
}  // namespace qz
