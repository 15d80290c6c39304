// The ANSI code page under Wine, which takes it from the locale: the cases
// of AnsiPage1256 run with LANG=fa_IR.UTF-8, those of AnsiPage1252 with
// LANG=C.UTF-8 (tests/CMakeLists.txt gives each its own ctest entry).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "seams/win32/win_codepage.h"

namespace qz::win32 {
namespace {

const std::string kSalamAnsi = "\xD3\xE1\xC7\xE3";  // "salam" in page 1256
const std::u16string kSalam = u"\u0633\u0644\u0627\u0645";

TEST(AnsiPage1256, IsThePage) { ASSERT_EQ(::GetACP(), 1256u); }

TEST(AnsiPage1256, PersianTextRoundTrips) {
  ASSERT_EQ(::GetACP(), 1256u);
  WinCodePage cp;
  struct Case {
    std::string ansi;
    std::u16string text;
  } cases[] = {
      {kSalamAnsi, kSalam},
      // pe, gaf, che, zhe and keheh: the Persian letters in the page's upper half
      {"\x81\x90\x8D\x8E\x98", u"\u067E\u06AF\u0686\u0698\u06A9"},
      {"Amount: 1200 \xD1\xED\xC7\xE1", u"Amount: 1200 \u0631\u06CC\u0627\u0644"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp.FromUnicode(c.text), c.ansi);
    std::u16string back = cp.ToUnicode(c.ansi);
    // 0xED reads back as the page's yeh (U+064A), the keyboard's yeh aside.
    for (char16_t& ch : back)
      if (ch == u'\u064A') ch = u'\u06CC';
    EXPECT_EQ(back, c.text);
  }
}

TEST(AnsiPage1256, EveryByteRoundTrips) {
  WinCodePage cp;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::u16string text = cp.ToUnicode(all);
  EXPECT_EQ(text.size(), all.size());
  EXPECT_EQ(cp.FromUnicode(text), all);
}

TEST(AnsiPage1256, WhatThePageLacksBecomesItsDefaultCharacter) {
  WinCodePage cp;
  EXPECT_EQ(cp.FromUnicode(u"a\u4E2D\u0416b"), "a??b");  // CJK and Cyrillic letters
  EXPECT_EQ(cp.FromUnicode(u""), "");
  EXPECT_EQ(cp.ToUnicode(""), u"");
}

TEST(AnsiPage1252, IsThePage) { ASSERT_EQ(::GetACP(), 1252u); }

TEST(AnsiPage1252, PersianTextDoesNotSurvive) {
  ASSERT_EQ(::GetACP(), 1252u);
  WinCodePage cp;
  EXPECT_EQ(cp.FromUnicode(kSalam), "????");
  EXPECT_EQ(cp.FromUnicode(u"\u06CC\u067E"), "??");
  // The same bytes read as Latin letters.
  EXPECT_EQ(cp.ToUnicode(kSalamAnsi), u"\u00D3\u00E1\u00C7\u00E3");
}

TEST(AnsiPage1252, LatinTextRoundTrips) {
  WinCodePage cp;
  const std::u16string text = u"Caf\u00E9 \u20AC 12";
  const std::string ansi = "Caf\xE9 \x80 12";
  EXPECT_EQ(cp.FromUnicode(text), ansi);
  EXPECT_EQ(cp.ToUnicode(ansi), text);
}

}  // namespace
}  // namespace qz::win32
