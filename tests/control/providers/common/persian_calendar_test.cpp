/*
 * Tests the conversion from Gregorian to Persian dates in three ways. First, date texts in the
 * form yyyy/mm/dd are converted to Persian date texts. Second, GregorianToPersian is checked
 * against ICU's Persian calendar for every day from 1900 through 2100. Third, two-digit years are
 * checked. Malformed date texts must give nothing, and ParseDecimal's accepted forms are pinned in
 * the same file.
 */
#include "control/providers/common/persian_calendar.h"

#include <gtest/gtest.h>
#include <unicode/ucal.h>

#include <memory>

#include "control/providers/common/decimal_text.h"

namespace qz {
namespace {

// The cases straddle each Persian new year around 20–21 March, Gregorian leap day, the Gregorian
// year end, and the change from the 31-day sixth month to the seventh. The 2025/03/20 case shows
// 1403 ending on its thirtieth day of the twelfth month.
TEST(PersianCalendar, DateTextsAcrossYearAndMonthBoundaries) {
  struct Case {
    std::u16string gregorian, persian;
  };
  const Case cases[] = {
      {u"2024/08/02", u"1403/05/12"},
      {u"2019/03/20", u"1397/12/29"},
      {u"2019/03/21", u"1398/01/01"},
      {u"2024/03/19", u"1402/12/29"},
      {u"2024/03/20", u"1403/01/01"},
      {u"2025/03/20", u"1403/12/30"},
      {u"2025/03/21", u"1404/01/01"},
      {u"2024/02/28", u"1402/12/09"},
      {u"2024/02/29", u"1402/12/10"},
      {u"2024/03/01", u"1402/12/11"},
      {u"2023/12/31", u"1402/10/10"},
      {u"2024/01/01", u"1402/10/11"},
      {u"2024/09/21", u"1403/06/31"},
      {u"2024/09/22", u"1403/07/01"},
      // 1407 is not a long year: the new year falls on 20 March 2029.
      {u"2029/03/19", u"1407/12/29"},
      {u"2029/03/20", u"1408/01/01"},
      {u"2026/12/15", u"1405/09/24"},
      {u"1993/03/21", u"1372/01/01"},
  };
  for (const Case& c : cases) {
    auto text = PersianDateText(c.gregorian);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.persian) << std::string(c.gregorian.begin(), c.gregorian.end());
  }
}

// Every day from 1900 to 2100 against ICU's Persian calendar.
TEST(PersianCalendar, AgreesWithIcuFrom1900To2100) {
  UErrorCode status = U_ZERO_ERROR;
  // Both calendars use UTC, so one instant in milliseconds names the same day in each. The Persian
  // one is chosen by the locale's calendar keyword.
  std::unique_ptr<UCalendar, decltype(&ucal_close)> greg(
      ucal_open(u"UTC", -1, "en@calendar=gregorian", UCAL_GREGORIAN, &status), ucal_close);
  std::unique_ptr<UCalendar, decltype(&ucal_close)> pers(
      ucal_open(u"UTC", -1, "fa_IR@calendar=persian", UCAL_DEFAULT, &status), ucal_close);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // Starting at noon keeps every instant well inside its day as days are added.
  ucal_setDateTime(greg.get(), 1900, UCAL_JANUARY, 1, 12, 0, 0, &status);
  int mismatches = 0, days = 0;
  for (;; ++days) {
    int32_t y = ucal_get(greg.get(), UCAL_YEAR, &status);
    if (y > 2100) break;
    int32_t m = ucal_get(greg.get(), UCAL_MONTH, &status) + 1;
    int32_t d = ucal_get(greg.get(), UCAL_DATE, &status);
    ucal_setMillis(pers.get(), ucal_getMillis(greg.get(), &status), &status);
    // Using the extended year gives a plain year number rather than one counted within an era.
    int32_t py = ucal_get(pers.get(), UCAL_EXTENDED_YEAR, &status);
    int32_t pm = ucal_get(pers.get(), UCAL_MONTH, &status) + 1;
    int32_t pd = ucal_get(pers.get(), UCAL_DATE, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    uint16_t ry, rm, rd;
    GregorianToPersian(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d),
                       ry, rm, rd);
    // Every mismatch is counted, but only the first five are reported, so one systematic error
    // cannot flood the output.
    if (ry != py || rm != pm || rd != pd) {
      if (++mismatches <= 5)
        ADD_FAILURE() << y << "-" << m << "-" << d << ": " << ry << "/" << rm << "/" << rd
                      << " but " << py << "/" << pm << "/" << pd;
    }
    ucal_add(greg.get(), UCAL_DATE, 1, &status);
  }
  EXPECT_EQ(mismatches, 0);
  // 1900 through 2100 is 201 years with 49 leap days (1900 and 2100 are not leap years), 73414
  // days in all. The lower bound shows the loop covered the whole range.
  EXPECT_GT(days, 73000);
}

// 20 March 2000 is the first day of 1379.
TEST(PersianCalendar, TwoDigitAndZeroYears) {
  uint16_t y, m, d;
  GregorianToPersian(0, 3, 20, y, m, d);  // taken as 2000, a long year
  EXPECT_EQ(y, 1379);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  GregorianToPersian(99, 8, 2, y, m, d);  // taken as 1999
  EXPECT_EQ(y, 1378);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(d, 11);
}

// Each bad text fails in a different way: it is empty, has a one-digit day, contains letters in
// the month or year, or has a month of 13 or 00.
TEST(PersianCalendar, TextsThatAreNotDatesGiveNothing) {
  for (std::u16string_view bad :
       {u"", u"2024/08/0", u"2024/xx/02", u"20a4/08/02", u"2024/13/02", u"2024/00/02"})
    EXPECT_FALSE(PersianDateText(bad).has_value()) << bad.size();
}

// ParseDecimal accepts leading blanks, one sign and leading zeros. It rejects inner or trailing
// blanks, hex, letters and a bare sign, and it covers exactly the int64 range, refusing one past
// the maximum.
TEST(DecimalText, BlanksSignDigitsAndNothingElse) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {"  42", 42},
      {"+7", 7},
      {"-15", -15},
      {"007", 7},
      {"", {}},
      {"  ", {}},
      {"-", {}},
      {"4 2", {}},
      {"42 ", {}},
      {"0x10", {}},
      {"12a", {}},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
  // The UTF-16 overload follows the same rules.
  EXPECT_EQ(ParseDecimal(std::u16string_view(u" -3")), -3);
}

}  // namespace
}  // namespace qz
