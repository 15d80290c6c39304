#include "control/providers/common/persian_calendar.h"

#include "control/providers/common/decimal_text.h"

namespace qz {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::u16string TwoDigits(uint16_t v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s = "0" + s;
  return std::u16string(s.begin(), s.end());
}

// Days from a fixed epoch to the Gregorian date (the Julian day number).
int64_t JulianDay(int64_t y, int64_t m, int64_t d) {
  int64_t a = (14 - m) / 12;
  int64_t yy = y + 4800 - a;
  int64_t mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + FloorDiv(yy, 4) - FloorDiv(yy, 100) +
         FloorDiv(yy, 400) - 32045;
}

}  // namespace

// The solar year begins at the March equinox; its leap years follow the
// 33-year arithmetic cycle, which matches the observed calendar over the
// centuries around the present.
void GregorianToPersian(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t& PersianYear,
                        uint16_t& PersianMonth, uint16_t& PersianDay) {
  int64_t y = Year;
  if (y == 0)
    y = 2000;
  else if (y < 1900)
    y += 1900;
  int64_t m = Month < 1 ? 1 : (Month > 12 ? 12 : Month);
  // Day 0 of year 1 of the solar calendar is Julian day 1948320 (19 March 622).
  int64_t days = JulianDay(y, m, Day) - 1948320;
  int64_t year = 1 + FloorDiv(33 * days + 3, 12053);
  int64_t farvardin1 = 365 * (year - 1) + FloorDiv(8 * year + 21, 33);
  int64_t dayOfYear = days - farvardin1;  // from 0
  int64_t month = dayOfYear < 216 ? dayOfYear / 31 : (dayOfYear - 6) / 30;
  static constexpr int kCumulative[12] = {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336};
  if (month > 11) month = 11;
  PersianYear = static_cast<uint16_t>(year);
  PersianMonth = static_cast<uint16_t>(month + 1);
  PersianDay = static_cast<uint16_t>(dayOfYear - kCumulative[month] + 1);
}

std::optional<std::u16string> PersianDateText(std::u16string_view Text) {
  if (Text.size() < 10) return std::nullopt;
  auto day = ParseDecimal(Text.substr(8, 2));
  auto month = ParseDecimal(Text.substr(5, 2));
  auto year = ParseDecimal(Text.substr(0, 4));
  if (!day || !month || !year) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 0 || *year < 0) return std::nullopt;
  uint16_t py, pm, pd;
  GregorianToPersian(static_cast<uint16_t>(*year), static_cast<uint16_t>(*month),
                     static_cast<uint16_t>(*day), py, pm, pd);
  std::string ys = std::to_string(py);
  return std::u16string(ys.begin(), ys.end()) + u"/" + TwoDigits(pm) + u"/" + TwoDigits(pd);
}

}  // namespace qz
