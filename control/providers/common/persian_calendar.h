// Gregorian dates to the Persian solar calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// Year 0 is read as 2000, years 1 to 1899 as 1900 plus the year (two-digit years).
void GregorianToPersian(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t& PersianYear,
                        uint16_t& PersianMonth, uint16_t& PersianDay);

// "YYYY/MM/DD" (Gregorian) to "Y/MM/DD" (Persian). Nothing when the text is
// too short, a field is not a number, or the month is outside 1 to 12.
std::optional<std::u16string> PersianDateText(std::u16string_view Text);

}  // namespace qz
