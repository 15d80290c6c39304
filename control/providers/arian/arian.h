// Pardakht Novin Arian terminals, with two request forms: an "@@PNA@@" text
// of ten fields, each a two-digit length and its value; or, after the
// handshake text "@@@START@@@", a binary frame of fields (id byte, 0xCF, a
// length byte, the value) between "@@@" and "@@@". Both are answered by an
// "@@PNA@@" answer of length-and-value fields whose fifth and sixth are the
// action and response codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/providers/arian/arian_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace arian {
inline constexpr std::string_view kMarker = "@@PNA@@";
inline constexpr std::string_view kHandshake = "@@@START@@@";
inline constexpr std::string_view kFrameMark = "@@@";
inline constexpr uint8_t kFieldTag = 0xCF;
// An answer is read from its eighth byte once it has the marker and at
// least kMinAnswer bytes; it stores its fields from kNeededFields taken
// fields on, and holds the first kHeldFields.
inline constexpr size_t kMinAnswer = 46;
inline constexpr size_t kFirstField = 7;  // offset of the eighth byte
inline constexpr size_t kNeededFields = 8;
inline constexpr size_t kHeldFields = 10;
// The action codes that choose a code table, and the code of a field that
// is not a number (or of no answer yet since the purchase frame went out).
inline constexpr int32_t kActionTableA = 2, kActionTableB = 1;
inline constexpr int32_t kNoCode = -1;
// Timing of the exchange.
inline constexpr uint32_t kHandshakeWaitMs = 10000;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace arian

// The first request form for `Amount` and `Message` (empty for
// PardakhtNovinArian, the print message for POS_Send): each length the
// number of characters of its text, at least two digits.
bool BuildArianRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view Message);
// The second form's handshake and purchase frame (the amount's length byte
// holds the low 8 bits of its byte count).
bool BuildArianHandshake(ByteWriter& out);
bool BuildArianFrame(ByteWriter& out, CodePage& cp, std::u16string_view Amount);

// What a purchase frame going out leaves in the fields: no texts, and codes
// that read as no answer (never as success).
void ResetArianResult(ArianFields& fields);

// The text of a response code under an action code (table A for action 2,
// table B for action 1); nothing without a row.
std::optional<std::u16string_view> ArianCodeText(int32_t action_code, int32_t response_code);

// The parser of the tag "ARIAN": stores the fields of an answer with the
// marker, at least 46 bytes and eight fields, puts the text of its codes (if
// they have a row) into `last_text`, and returns `last_text`. Never reads
// past the answer, never throws; the field scan always ends.
std::u16string ParseArianAnswer(std::string_view answer, ArianFields& fields,
                                std::u16string& last_text, CodePage& cp);

}  // namespace qz
