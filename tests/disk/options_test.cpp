/*
 * Tests the options record: converting between font size and height, the defaults, reading and
 * saving fifteen values under one per-user registry key through an in-memory registry and a
 * scripted message box, parsing the lost-data size text, and the round trip between options and
 * dialog values. The registry tests share a fixture. Its StoreSample writes a full stored set, and
 * its Sample builds the TOptions that set should read into, so a test can remove or retype one
 * value and check which earlier fields were kept. ReadOptions and SaveOptions work in a fixed
 * order and end at the first error, with a single error box. SaveFromDialog asks before it applies
 * and saves anything.
 */
#include "disk/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/memory_registry.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using sim::MemoryRegistry;
using sim::ScriptedPrompt;

const RegRoot kHkcu = RegRoot::CurrentUser;
// The key path as the registry fake records it, with no leading backslash; openedPaths entries are
// compared against this string.
const std::string kPath = "SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";

// ---------------------------------------------------------------- font

TEST(TFontRecord, DefaultIsTahomaEightPointsAt96) {
  // A fresh font has height -11 at 96 ppi, which gives 11*72/96 = 8.25, rounded to 8 points.
  TFont f;
  EXPECT_EQ(f.Name, "Tahoma");
  EXPECT_EQ(f.Color, 0x80000008u);  // the system's window-text colour
  EXPECT_EQ(f.PixelsPerInch, 96);
  EXPECT_EQ(f.Height, -11);
  EXPECT_EQ(f.Size(), 8);
}

TEST(TFontRecord, SizeFromHeightRoundsToNearest) {
  struct Case {
    int32_t height, ppi, size;
  };
  // Size is the negated height scaled by 72/ppi and rounded half away from zero, so -16 at 120 ppi
  // gives 16*72/120 = 9.6, which becomes 10. A ppi of zero or below falls back to 96. The result
  // is clamped to the int32 range instead of overflowing.
  const Case cases[] = {
      {-11, 96, 8},                               // 8.25
      {-13, 96, 10},                              // 9.75
      {-30, 96, 23},                              // 22.5 rounds away from zero
      {-16, 120, 10},                             // 9.6
      {11, 96, -8},                               // a positive height gives a negative size
      {-11, 0, 8},                                // no pixels-per-inch: 96 is used
      {-11, -5, 8},   {INT32_MIN, 1, INT32_MAX},  // clamped, no overflow
  };
  for (const Case& c : cases) {
    TFont f;
    f.Height = c.height;
    f.PixelsPerInch = c.ppi;
    EXPECT_EQ(f.Size(), c.size) << "height " << c.height << " ppi " << c.ppi;
  }
}

TEST(TFontRecord, SetSizeDerivesTheHeight) {
  struct Case {
    int32_t size, ppi, height;
  };
  // SetSize is the inverse, height = -round(size*ppi/72). For example, 10 points at 120 ppi gives
  // 16.67, which rounds to height -17, and 9 points at 96 gives exactly 12. It uses the same
  // fallback to 96 and the same clamping.
  const Case cases[] = {
      {8, 96, -11},
      {9, 96, -12},
      {10, 120, -17},
      {12, 96, -16},
      {-8, 96, 11},
      {8, 0, -11},
      {INT32_MAX, 96, INT32_MIN},
  };
  for (const Case& c : cases) {
    TFont f;
    f.PixelsPerInch = c.ppi;
    f.SetSize(c.size);
    EXPECT_EQ(f.Height, c.height) << "size " << c.size << " ppi " << c.ppi;
    EXPECT_EQ(f.PixelsPerInch, c.ppi);  // setting the size leaves the ppi alone
  }
}

// ---------------------------------------------------------------- defaults

TEST(TOptionsDefaults, AreThoseOfANewObject) {
  // ReadOptions keeps these defaults when nothing is stored, and the later tests save them for a
  // new object.
  TOptions o;
  EXPECT_EQ(o.DebugLevel, 3);
  EXPECT_TRUE(o.UseINT13);
  EXPECT_TRUE(o.UseINT13EXT);
  EXPECT_TRUE(o.UseINT25);
  EXPECT_TRUE(o.EnableWinErrorMsg);
  EXPECT_TRUE(o.EnableCache);
  EXPECT_EQ(o.FileListFont, TFont());
  // 0x168000 is 1474560, the value the missing-integer test expects to survive.
  EXPECT_EQ(o.LostDefaultSize, 0x168000u);
  EXPECT_EQ(o.DeletedCharAnsi, "_");
  EXPECT_EQ(o.DeletedCharMultibyte, "__");
  EXPECT_FALSE(o.DeletedUseMultiByte);
  EXPECT_TRUE(o.FindLostFiles);
  EXPECT_FALSE(o.UseSystemIcons);
}

// ---------------------------------------------------------------- reading

class OptionsRegistryTest : public ::testing::Test {
 protected:
  // Stores one value under the fixture's key. Value can hold either DWORD or string data, so a
  // test can also give a value the wrong type.
  void Set(const std::string& name, MemoryRegistry::Value v) { reg.Set(kHkcu, kPath, name, v); }

  // A complete stored set, every value differing from the defaults. The
  // stored size disagrees with the stored height on purpose: the height wins.
  void StoreSample() {
    // The values are stored in the same order ReadOptions reads them, so removing or retyping one
    // of them shows which earlier fields were already applied.
    Set("UseINT13", 0u);
    Set("UseINT13EXT", 0u);
    Set("UseINT25", 0u);
    Set("EnableWinErrorMsg", 0u);
    Set("EnableCache", 0u);
    Set("FileListFontName", std::string("Courier New"));
    Set("FileListFontSize", 13u);
    Set("FileListFontColor", 0xFFu);
    // The negative height is stored as its DWORD bit pattern, 0xFFFFFFF0 for -16, which the save
    // test also expects to get back.
    Set("FileListFontHeight", static_cast<uint32_t>(-16));
    Set("FileListFontPixelsPerInch", 120u);
    Set("LostDefaultSize", 4096u);
    Set("DeletedCharAnsi", std::string("#"));
    Set("DeletedCharMultibyte", std::string("\xD8\xAE"));  // U+062E in UTF-8
    Set("DeletedUseMultiByte", 1u);
    Set("FindLostFiles", 0u);
  }
  // The TOptions that StoreSample should read into. The stored size 13 does not appear because the
  // height -16 at 120 ppi overrides it, giving 10 points.
  static TOptions Sample() {
    TOptions o;
    o.UseINT13 = o.UseINT13EXT = o.UseINT25 = o.EnableWinErrorMsg = o.EnableCache = false;
    o.FileListFont.Name = "Courier New";
    o.FileListFont.Color = 0xFF;
    o.FileListFont.Height = -16;
    o.FileListFont.PixelsPerInch = 120;
    o.LostDefaultSize = 4096;
    o.DeletedCharAnsi = "#";
    o.DeletedCharMultibyte = "\xD8\xAE";
    o.DeletedUseMultiByte = true;
    o.FindLostFiles = false;
    return o;
  }
  // Checks that exactly one message box was shown, with the error icon, a single OK button and the
  // given text.
  void ExpectOneErrorBox(const std::string& text) {
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Error);
    EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(prompt.shown[0].text, text);
  }

  MemoryRegistry reg;
  ScriptedPrompt prompt;
};

// Reading from a key that does not exist changes no field, whether the object holds defaults or
// other values, and shows no error.
TEST_F(OptionsRegistryTest, NoKeyKeepsEveryValueAndShowsNothing) {
  TOptions fresh;
  fresh.ReadOptions(reg, prompt);
  EXPECT_EQ(fresh, TOptions());

  TOptions held = Sample();
  held.ReadOptions(reg, prompt);
  EXPECT_EQ(held, Sample());

  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(reg.HasKey(kHkcu, kPath));  // reading never creates the key
  // The absolute path's leading backslash is gone before the registry call.
  EXPECT_EQ(reg.openedPaths, (std::vector<std::string>{kPath, kPath}));
}

TEST_F(OptionsRegistryTest, ReadsACompleteSet) {
  StoreSample();
  TOptions o;
  o.ReadOptions(reg, prompt);
  EXPECT_EQ(o, Sample());
  EXPECT_EQ(o.FileListFont.Size(), 10);  // 16 px at 120 ppi
  EXPECT_TRUE(prompt.shown.empty());
}

// A missing DWORD ends the reading. UseINT13 is applied, then the absent UseINT13EXT brings up the
// single error box, and every later field keeps its default.
TEST_F(OptionsRegistryTest, OnlyUseINT13StopsAtTheMissingSecondValue) {
  Set("UseINT13", 0u);
  TOptions o;
  o.ReadOptions(reg, prompt);
  TOptions expected;
  expected.UseINT13 = false;
  EXPECT_EQ(o, expected);
  ExpectOneErrorBox("Could not read from registry: Failed to get data for 'UseINT13EXT'");
}

// Switches are stored as DWORDs, and any non-zero value reads as true, including values with only
// the top bit set.
TEST_F(OptionsRegistryTest, AnyNonZeroDwordReadsTrue) {
  StoreSample();
  for (uint32_t stored : {1u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
    Set("EnableCache", stored);
    TOptions o;
    o.EnableCache = false;
    o.ReadOptions(reg, prompt);
    EXPECT_TRUE(o.EnableCache) << stored;
  }
  Set("EnableCache", 0u);
  TOptions o;
  o.ReadOptions(reg, prompt);
  EXPECT_FALSE(o.EnableCache);
  EXPECT_TRUE(prompt.shown.empty());
}

// The font is read in the order name, size, colour. The stored size 13 is applied through SetSize
// at the still-default 96 ppi, 13*96/72 = 17.33, so height -17. The string colour then ends the
// reading before height and ppi.
TEST_F(OptionsRegistryTest, WrongTypeOfAFontValueStopsInsideTheFont) {
  StoreSample();
  Set("FileListFontColor", std::string("red"));
  TOptions o;
  o.ReadOptions(reg, prompt);
  ExpectOneErrorBox("Could not read from registry: Invalid data type for 'FileListFontColor'");

  TOptions expected;  // the five switches, the name and the size were read
  expected.UseINT13 = expected.UseINT13EXT = expected.UseINT25 = false;
  expected.EnableWinErrorMsg = expected.EnableCache = false;
  expected.FileListFont.Name = "Courier New";
  expected.FileListFont.Height = -17;  // 13 points at the font's 96 ppi
  EXPECT_EQ(o, expected);
}

// A text of the wrong type is an error, unlike a missing text, and the fields from
// DeletedCharMultibyte on keep their defaults.
TEST_F(OptionsRegistryTest, WrongTypeOfATextStopsBeforeTheRest) {
  StoreSample();
  Set("DeletedCharMultibyte", 2u);
  TOptions o;
  o.ReadOptions(reg, prompt);
  ExpectOneErrorBox("Could not read from registry: Invalid data type for 'DeletedCharMultibyte'");

  TOptions expected = Sample();  // everything up to DeletedCharAnsi was read
  expected.DeletedCharMultibyte = "__";
  expected.DeletedUseMultiByte = false;
  expected.FindLostFiles = true;
  EXPECT_EQ(o, expected);
}

TEST_F(OptionsRegistryTest, MissingIntegerStopsTheReading) {
  StoreSample();
  // LostDefaultSize comes right after the font, so the font is complete, while this value and the
  // texts and switches after it stay at their defaults.
  reg.Remove(kHkcu, kPath, "LostDefaultSize");
  TOptions o;
  o.ReadOptions(reg, prompt);
  ExpectOneErrorBox("Could not read from registry: Failed to get data for 'LostDefaultSize'");
  TOptions expected = Sample();  // the font was read, nothing after it
  expected.LostDefaultSize = 1474560;
  expected.DeletedCharAnsi = "_";
  expected.DeletedCharMultibyte = "__";
  expected.DeletedUseMultiByte = false;
  expected.FindLostFiles = true;
  EXPECT_EQ(o, expected);
}

// A missing string is not an error and reads as empty text. The deleted-character texts become
// empty, but the font name is replaced only by a non-empty one.
TEST_F(OptionsRegistryTest, MissingTextsReadAsEmptyAndTheReadingGoesOn) {
  StoreSample();
  for (const char* name : {"FileListFontName", "DeletedCharAnsi", "DeletedCharMultibyte"})
    reg.Remove(kHkcu, kPath, name);
  TOptions o;
  o.FileListFont.Name = "Arial";
  o.ReadOptions(reg, prompt);
  EXPECT_TRUE(prompt.shown.empty());
  TOptions expected = Sample();
  expected.FileListFont.Name = "Arial";  // an empty name leaves the name alone
  expected.DeletedCharAnsi = "";
  expected.DeletedCharMultibyte = "";
  EXPECT_EQ(o, expected);
}

// The stored size never decides the height: -30 at 96 ppi is 22.5 points, rounded to 23. When only
// the stored ppi changes to 192, the height stays -30, so the size becomes 30*72/192 = 11.25,
// which rounds to 11.
TEST_F(OptionsRegistryTest, StoredHeightDecidesAndPixelsPerInchIsNotRescaled) {
  StoreSample();
  Set("FileListFontSize", 10u);
  Set("FileListFontHeight", static_cast<uint32_t>(-30));
  Set("FileListFontPixelsPerInch", 96u);
  TOptions o;
  o.ReadOptions(reg, prompt);
  EXPECT_EQ(o.FileListFont.Height, -30);
  EXPECT_EQ(o.FileListFont.Size(), 23);

  Set("FileListFontPixelsPerInch", 192u);
  o.ReadOptions(reg, prompt);
  EXPECT_EQ(o.FileListFont.Height, -30);  // not rescaled for the new ppi
  EXPECT_EQ(o.FileListFont.PixelsPerInch, 192);
  EXPECT_EQ(o.FileListFont.Size(), 11);  // 11.25
}

// A stored ppi of zero, or one that would be negative as an int32, reads as 96 with no error box,
// so the -16 height gives 16*72/96 = 12 points.
TEST_F(OptionsRegistryTest, PixelsPerInchThatCannotBeReadsAsDefault) {
  StoreSample();
  for (uint32_t stored : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    Set("FileListFontPixelsPerInch", stored);
    TOptions o;
    o.ReadOptions(reg, prompt);
    EXPECT_EQ(o.FileListFont.PixelsPerInch, 96) << stored;
    EXPECT_EQ(o.FileListFont.Size(), 12) << stored;  // 16 px at 96 ppi
  }
  EXPECT_TRUE(prompt.shown.empty());
}

// ---------------------------------------------------------------- saving

TEST_F(OptionsRegistryTest, SaveCreatesTheKeyAndWritesFifteenTypedValues) {
  // Saving creates the key when it is absent, opens it once and writes fifteen values. The size
  // written is derived from the height.
  ASSERT_FALSE(reg.HasKey(kHkcu, kPath));
  TOptions o = Sample();
  o.SaveOptions(reg, prompt);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_TRUE(reg.HasKey(kHkcu, kPath));
  EXPECT_EQ(reg.openedPaths, std::vector<std::string>{kPath});
  EXPECT_EQ(reg.ValueCount(kHkcu, kPath), 15u);

  struct Expect {
    const char* name;
    MemoryRegistry::Value value;
  };
  const Expect expected[] = {
      {"UseINT13", 0u},
      {"UseINT13EXT", 0u},
      {"UseINT25", 0u},
      {"EnableWinErrorMsg", 0u},
      {"EnableCache", 0u},
      {"FileListFontName", std::string("Courier New")},
      {"FileListFontSize", 10u},  // derived from the height: 16 px at 120 ppi
      {"FileListFontColor", 0xFFu},
      {"FileListFontHeight", 0xFFFFFFF0u},
      {"FileListFontPixelsPerInch", 120u},
      {"LostDefaultSize", 4096u},
      {"DeletedCharAnsi", std::string("#")},
      {"DeletedCharMultibyte", std::string("\xD8\xAE")},
      {"DeletedUseMultiByte", 1u},
      {"FindLostFiles", 0u},
  };
  for (const Expect& e : expected) {
    const MemoryRegistry::Value* v = reg.Get(kHkcu, kPath, e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(*v, e.value) << e.name;
  }
}

// The window-text colour value is saved unchanged as 0x80000008.
TEST_F(OptionsRegistryTest, FreshOptionsSaveTheWindowTextColour) {
  TOptions().SaveOptions(reg, prompt);
  const MemoryRegistry::Value* color = reg.Get(kHkcu, kPath, "FileListFontColor");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(*color, MemoryRegistry::Value(0x80000008u));
}

// Saving and then reading must give back the same object for both the defaults and the sample. The
// target starts with other values so that any field left unread would show.
TEST_F(OptionsRegistryTest, SavedValuesReadBackTheSame) {
  for (const TOptions& saved : {TOptions(), Sample()}) {
    reg = MemoryRegistry();
    saved.SaveOptions(reg, prompt);
    TOptions back;
    back.UseINT13 = !saved.UseINT13;  // make sure every field is overwritten
    back.FileListFont.Name = "Other";
    back.LostDefaultSize = 1;
    back.ReadOptions(reg, prompt);
    EXPECT_EQ(back, saved);
  }
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(OptionsRegistryTest, FailingWriteShowsTheBoxAndStops) {
  struct Case {
    int okWrites;
    const char* failing;
  };
  // failWritesAfter lets that many writes succeed, so 0 fails the first value, 3 the fourth and 14
  // the fifteenth and last. The failing value is not stored, and the box names it together with
  // the system's error text.
  const Case cases[] = {{0, "UseINT13"}, {3, "EnableWinErrorMsg"}, {14, "FindLostFiles"}};
  for (const Case& c : cases) {
    reg = MemoryRegistry();
    prompt.shown.clear();
    reg.failWritesAfter = c.okWrites;
    TOptions().SaveOptions(reg, prompt);
    ExpectOneErrorBox(std::string("Could not write to registry: Failed to set data for '") +
                      c.failing + "': Access is denied.");
    EXPECT_EQ(reg.ValueCount(kHkcu, kPath), static_cast<size_t>(c.okWrites)) << c.failing;
    EXPECT_EQ(reg.Get(kHkcu, kPath, c.failing), nullptr);
  }
}

// When the key cannot be created, nothing is written and the box names the key path.
TEST_F(OptionsRegistryTest, SaveWhenTheKeyCannotBeCreatedSaysSo) {
  reg.refuseCreate = true;
  TOptions().SaveOptions(reg, prompt);
  ExpectOneErrorBox("Could not write to registry: Failed to create key '" + kPath +
                    "': Access is denied.");
  EXPECT_FALSE(reg.HasKey(kHkcu, kPath));
}

// ---------------------------------------------------------------- dialog values

TEST(LostDefaultSizeText, ParsesAsTheDialogReadsIt) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  // ParseLostDefaultSize skips leading blanks and takes one optional sign. It then reads either a
  // hex prefix ($, x, X, 0x or 0X) followed by hex digits, or decimal digits, stopping at the
  // first non-digit; text with no digits gives 0. The value wraps modulo 2^32 and a minus sign
  // negates it in 32 bits, so "-1" is 4294967295 and "99999999999" leaves 99999999999 -
  // 23*4294967296 = 1215752191.
  const Case cases[] = {
      {"  $1F xyz", 31},
      {"abc", 0},
      {"-1", 4294967295u},
      {"1474560", 1474560},
      {"+42", 42},
      {"007", 7},
      {"12ab", 12},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$fFfFfFfF", 0xFFFFFFFFu},
      {"-$10", 0xFFFFFFF0u},
      {"4294967296", 0},  // modulo 2^32
      {"4294967297", 1},
      {"99999999999", 1215752191u},
      {"$123456789", 0x23456789u},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"$", 0},
      {"0x", 0},
      {"$g1", 0},
      {"- 1", 0},  // no blank between sign and digits
      {"1 2", 1},
      {"0", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseLostDefaultSize(c.text), c.value) << '"' << c.text << '"';
}

// FillDialogValues maps each option to its control, with LostDefaultSize as decimal text and the
// font copied whole. ApplyDialogValues takes every control back and parses the size text, so an
// unchanged set round-trips exactly.
TEST(OptionsDialogValuesTest, FillShowsTheOptionsAndApplyTakesThemBack) {
  TOptions o;
  o.UseINT13 = false;
  o.EnableCache = false;
  o.FileListFont.Name = "Courier New";
  o.FileListFont.SetSize(12);
  o.LostDefaultSize = 4096;
  o.DeletedCharAnsi = "#";
  o.DeletedUseMultiByte = true;
  o.FindLostFiles = false;

  OptionsDialogValues v = FillDialogValues(o);
  EXPECT_FALSE(v.CheckBoxUserINT13);
  EXPECT_TRUE(v.CheckBoxUserINT13EXT);
  EXPECT_TRUE(v.CheckBoxUserINT25);
  EXPECT_TRUE(v.CheckBoxEnableWinErrorMsg);
  EXPECT_FALSE(v.CheckBoxEnableCache);
  EXPECT_EQ(v.PanelSampleFont, o.FileListFont);
  EXPECT_EQ(v.EditLostDefaultSize, "4096");
  EXPECT_EQ(v.EditDeletedCharAnsi, "#");
  EXPECT_EQ(v.EditDeletedCharMultibyte, "__");
  EXPECT_TRUE(v.RadioButtonCharMultibyte);
  EXPECT_FALSE(v.CheckBoxFindLostFiles);

  TOptions back;
  ApplyDialogValues(v, back);
  EXPECT_EQ(back, o);

  v.CheckBoxUserINT25 = false;
  v.CheckBoxEnableWinErrorMsg = false;
  // After the blanks this parses as hex 1F, the rest is ignored, and the result is 31.
  v.EditLostDefaultSize = "  $1F xyz";
  v.EditDeletedCharMultibyte = "";
  v.RadioButtonCharMultibyte = false;
  v.CheckBoxFindLostFiles = true;
  v.PanelSampleFont.Color = 0xFF0000;
  ApplyDialogValues(v, back);
  EXPECT_FALSE(back.UseINT25);
  EXPECT_FALSE(back.EnableWinErrorMsg);
  EXPECT_EQ(back.LostDefaultSize, 31u);
  EXPECT_EQ(back.DeletedCharMultibyte, "");
  EXPECT_FALSE(back.DeletedUseMultiByte);
  EXPECT_TRUE(back.FindLostFiles);
  EXPECT_EQ(back.FileListFont.Color, 0xFF0000u);
}

// SaveFromDialog first shows a Yes/No warning. Answering No returns false and leaves both the
// options and the registry untouched.
TEST_F(OptionsRegistryTest, SaveFromDialogAsksFirst) {
  TOptions o;
  OptionsDialogValues v = FillDialogValues(o);
  v.CheckBoxEnableCache = false;
  v.EditLostDefaultSize = "-1";

  prompt.Script({BoxAnswer::No});
  EXPECT_FALSE(SaveFromDialog(v, o, reg, prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].icon, BoxIcon::Warning);
  EXPECT_EQ(prompt.shown[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(prompt.shown[0].text,
            "If you save the options any lost or deleted data\ron the system drive may be "
            "overwritten!\r\rAre you sure to proceed?");
  EXPECT_EQ(o, TOptions());
  EXPECT_FALSE(reg.HasKey(kHkcu, kPath));

  // Yes: applied and saved; a later Cancel of the dialog leaves o as it is.
  prompt.Script({BoxAnswer::Yes});
  // Answering Yes applies the dialog values to o and then saves, so "-1" reaches the registry as
  // 4294967295.
  EXPECT_TRUE(SaveFromDialog(v, o, reg, prompt));
  EXPECT_EQ(prompt.shown.size(), 2u);
  EXPECT_FALSE(o.EnableCache);
  EXPECT_EQ(o.LostDefaultSize, 4294967295u);
  const MemoryRegistry::Value* size = reg.Get(kHkcu, kPath, "LostDefaultSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(*size, MemoryRegistry::Value(4294967295u));
  EXPECT_EQ(*reg.Get(kHkcu, kPath, "EnableCache"), MemoryRegistry::Value(0u));
}

}  // namespace
}  // namespace qz
