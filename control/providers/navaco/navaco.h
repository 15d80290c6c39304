// NavaCo terminals: the terminal is woken by one ENQ byte, and a second
// later gets the amount and the two receipt texts joined by semicolons; it
// answers with ten semicolon-separated fields, the ninth the response code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/navaco/navaco_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace navaco {
inline constexpr uint8_t ENQ = 0x05;
inline constexpr char kSeparator = ';';
// An answer needs more than this many characters and at least kSeparators
// semicolons; it has kFields fields, the code in field kCodeField.
inline constexpr size_t kMinLength = 4;
inline constexpr size_t kSeparators = 9;
inline constexpr size_t kFields = 10;
inline constexpr size_t kCodeField = 9;
// The code of a ninth field that is not a number.
inline constexpr int64_t kNotANumberCode = -2;
// The status field's raw values 0 to 9 are raised by this to the digits.
inline constexpr char16_t kStatusRaise = 48;
// Timing of the exchange.
inline constexpr uint32_t kPauseAfterEnqMs = 1000;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace navaco

// The purchase request: N_Amount ";" N_Merchant_Text ";" N_Customer_Text in
// the system's code page, nothing padded or checked. False, and the writer
// failed, when it does not fit.
bool BuildNavacoRequest(ByteWriter& out, CodePage& cp, std::u16string_view N_Amount,
                        std::u16string_view N_Merchant_Text, std::u16string_view N_Customer_Text);

// How many times `part` occurs in `text`, counted left to right without
// overlaps; 0 for an empty part.
size_t CountSubstring(std::u16string_view part, std::u16string_view text);

// The text of a response code; the empty text (the purchase goes on
// waiting) for a code without a row, a negative one among them.
std::u16string NavacoCodeText(int64_t code);

// The parser of the tag "NAVACO", over the answer in the system's code page.
// An answer of four characters or fewer, or with fewer than nine semicolons,
// gives the empty text and stores nothing; otherwise all ten fields are
// stored at once and the text is that of the ninth field's code. Never reads
// past the answer, never throws.
ParseOutcome ParseNavacoAnswer(std::string_view answer, NavacoFields& fields, CodePage& cp);
// The same over the answer already widened.
std::u16string ParseNavacoText(std::u16string_view answer, NavacoFields& fields);

}  // namespace qz
