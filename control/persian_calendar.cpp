#include "control/persian_calendar.h"

#include "control/decimal_text.h"

namespace qz {

namespace {

// Days of January to November.
constexpr uint16_t kMonthDays[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};

uint16_t DaysBefore(uint16_t month) {
  uint16_t d = 0;
  for (uint16_t m = 1; m < month && m <= 11; ++m) d = static_cast<uint16_t>(d + kMonthDays[m - 1]);
  return d;
}

std::u16string TwoDigits(uint16_t v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s = "0" + s;
  return std::u16string(s.begin(), s.end());
}

}  // namespace

void GregorianToPersian(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t& PersianYear,
                        uint16_t& PersianMonth, uint16_t& PersianDay) {
  int y = Year;
  if (y == 0)
    y = 2000;
  else if (y < 1900)
    y += 1900;
  // (y - 1996) and (y - 1997) divisible by 4, also for years before 1996.
  const bool a = ((y - 1996) % 4) == 0;
  const bool b = ((y - 1997) % 4) == 0;
  int d = Day + DaysBefore(Month);
  if (a && Month >= 3) ++d;
  PersianYear = static_cast<uint16_t>(d < 80 ? y - 622 : y - 621);
  int t;
  if (d >= 80)
    t = d - 79;
  else
    t = b ? d + 287 : d + 286;
  if (t <= 186) {
    PersianMonth = static_cast<uint16_t>((t - 1) / 31 + 1);
    PersianDay = static_cast<uint16_t>((t - 1) % 31 + 1);
  } else {
    int u = t - 186;
    PersianMonth = static_cast<uint16_t>((u - 1) / 30 + 7);
    PersianDay = static_cast<uint16_t>((u - 1) % 30 + 1);
  }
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
