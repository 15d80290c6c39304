#include <gtest/gtest.h>

#include "tests/sim/iconv_codepage.h"

namespace qz::sim {
namespace {

// The fake code page must convert as Windows does, or tests of texts
// crossing it would pass on texts that Windows garbles (or the reverse).
TEST(IconvCodePage, ConvertsPersianTextAsWindowsDoes) {
  IconvCodePage arabic;  // 1256
  const std::u16string persian = u"\u067E\u0631\u062F\u0627\u062E\u062A \u06A9\u0627\u0631\u062A";
  EXPECT_EQ(arabic.ToUnicode(arabic.FromUnicode(persian)), persian);
  EXPECT_EQ(arabic.FromUnicode(u"\u06CC"), "\xED");             // best fit of Persian yeh
  EXPECT_EQ(arabic.FromUnicode(u"\u06F1\u06F2\u0663"), "123");  // Persian and Arabic digits
  EXPECT_EQ(arabic.ToUnicode("\xC8"), u"\u0628");

  IconvCodePage western("CP1252");
  EXPECT_EQ(western.FromUnicode(u"\u067E\u0631A"), "??A");
  EXPECT_EQ(western.ToUnicode("\xE9"), u"\u00E9");
}

}  // namespace
}  // namespace qz::sim
