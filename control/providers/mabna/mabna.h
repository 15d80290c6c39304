// Mabna Card terminals: a fixed-width request opened by "TEJARAT_BANK02" for
// one of four transactions, in the version-310 layout (with a 24-byte text)
// or the older layout (with a fixed data block); the answer is a fixed-width
// record behind a zero byte, whose application and switch response codes
// select the result text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/providers/mabna/mabna_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace mabna {
inline constexpr std::string_view kOpening = "TEJARAT_BANK02";
// The version that selects the version-310 layout; any other selects the
// older one.
inline constexpr int32_t kVersion310 = 310;
// The type code of Trans_Type 0 to 3 (purchase, balance inquiry, bill
// payment, special payment); any other Trans_Type sends none.
inline constexpr std::string_view kTypeCodes[4] = {"00", "31", "17", "20"};
// Widths of the request's fields.
inline constexpr size_t kTerminalWidth = 8;
inline constexpr size_t kAmountWidth = 12;
inline constexpr size_t kTransWidth = 6;
inline constexpr size_t kTextWidth = 24;
// The closing block of each layout, after its two zero bytes.
inline constexpr std::array<uint8_t, 8> kClosing310 = {0x1C, 0x1C, 0x33, 0x31,
                                                       0x30, 0x1C, 0x0D, 0x0A};
inline constexpr std::array<uint8_t, 8> kClosingOlder = {0x1C, 0x1C, 0x30, 0x30,
                                                         0x30, 0x1C, 0x0D, 0x0A};
// The older layout's fixed data block: 192 lowercase hexadecimal
// characters, sent from the last to the first, each digit d as 0x80 + d and
// each letter as itself, behind its length in three digits.
inline constexpr std::string_view kDataBlock =
    "ef0a0f7f987f6033a78d833a04b9b452810c5eb2ed12a7ab7f49afed7425f30e"
    "14dd5a91af84b192acdfb413127ae0a0fb6cbffe5b2d2f826a938f472b7b9394"
    "d6c369c20723dab3e1260813181fa97b1925c7081b20b243f0a81fa1bd08791e";
inline constexpr std::string_view kDataBlockLength = "192";
inline constexpr uint8_t kDigitRaise = 0x80;
// The answer's leading byte, and the 'r' that may come before it.
inline constexpr char kRecordStart = 0x00;
inline constexpr char kLeadingR = 'r';
// An answer shorter than this (after the leading 'r', if any) is not a
// record yet.
inline constexpr size_t kMinRecordLength = 98;
// The record's widths, after its zero byte, in MabnaFields order; the two
// characters before Pos_Serial are skipped (kSkippedBeforeSerial).
inline constexpr size_t kRecordWidths[13] = {12, 4, 2, 2, 8, 12, 6, 19, 6, 8, 12, 6, 12};
inline constexpr size_t kSkippedBeforeSerial = 2;
inline constexpr size_t kSerialField = 12;
// Timing of the exchange.
inline constexpr uint32_t kSliceMs = 100;
}  // namespace mabna

// What a request method hands the worker: Trans_Type, and every other number
// as decimal text.
struct MabnaRequest {
  int32_t Trans_Type = 0;
  std::u16string Terminal_NO, Amount, Trans_NO, Text;
  int16_t PortNO = 0;
};
// Mabna_Card: Terminal_NO, Amount and Trans_NO as signed decimal texts.
MabnaRequest MabnaCardArgs(int32_t Trans_Type, int32_t Terminal_NO, int32_t Amount,
                           int32_t Trans_NO, std::u16string Text, int16_t PortNO);
// Mabna_Card2: Terminal_NO as signed decimal text, the rest as given.
MabnaRequest MabnaCard2Args(int32_t Trans_Type, int32_t Terminal_NO, std::u16string Amount,
                            std::u16string Trans_NO, std::u16string Text, int16_t PortNO);
// Mabna_Card3: the 16-bit Trans_Type widened with its sign, the texts as given.
MabnaRequest MabnaCard3Args(int16_t Trans_Type, std::u16string Terminal_NO, std::u16string Amount,
                            std::u16string Trans_NO, std::u16string Text, int16_t PortNO);

// The type code of a Trans_Type; nothing outside 0 to 3.
std::optional<std::string_view> MabnaTypeCode(int32_t Trans_Type);

// The request in the layout `version` selects, from the writer's first
// byte: 76 bytes (version 310) or 247 (the older layout), two fewer without
// a type code. Number fields are the caller's text in the system's code page
// padded on the left with '0' and cut to their width; the text is padded
// with blanks and cut the same way. False, and the writer failed, when it
// does not fit.
bool BuildMabnaRequest(ByteWriter& out, CodePage& cp, int32_t version, const MabnaRequest& request);

// The parser of the tag "MABNA". A leading 'r' before the zero byte (or
// alone) is dropped; an answer that does not begin with the zero byte is
// the result text as it came (nothing stored); one of fewer than 98 bytes
// gives the empty text; otherwise each field of the record is stored when
// more than its width is left, and the codes select the text. Never reads
// past the answer, never throws, never consumes it.
ParseOutcome ParseMabnaAnswer(std::string_view answer, MabnaFields& fields, CodePage& cp);

// The result text of the two codes as the record stores them: the
// application table for an application code other than 0, else the switch
// table (the empty text for a switch code without a row);
// kMabnaSendErrorText for a code that is read and is not a number.
std::u16string MabnaCodeText(std::u16string_view application_code, std::u16string_view switch_code);

// Replaces a known Message_Type by its name, in place.
void NameMabnaMessageType(MabnaFields& fields);

}  // namespace qz
