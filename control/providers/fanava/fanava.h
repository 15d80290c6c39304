// Fan Ava terminals: request and answer are binary frames opened and closed
// by "@@@" and made of fields: an id byte, the byte 0xCF, a length byte and
// the value. The answer's action and response codes, two bytes of one
// field, choose the result text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/providers/fanava/fanava_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/provider_common.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace fanava {
inline constexpr uint8_t kFieldMark = 0xCF;
inline constexpr char kMarker = '@';
inline constexpr std::string_view kFrameMarker = "@@@";
// The answer field that carries the action and response codes.
inline constexpr uint8_t kCodesId = 7;
// The print field's block: two texts of 24 bytes and the invoice label.
inline constexpr size_t kTextWidth = 24;
inline constexpr size_t kPrintBlockSize = 71;
// The request without its amount text.
inline constexpr size_t kFixedRequestSize = 92;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace fanava

// The texts a purchase method hands its worker (its integers as signed
// decimal texts); DeviceNO is not used.
struct FanavaPurchaseArgs {
  std::u16string DeviceNO, Amount, FactorNO, AdditionalText;
  int16_t PortNO = 0;
};

// The reset state: both codes empty, the other six fields "0".
void ResetFanavaResult(FanavaFields& fields);

// The request, laid out from the writer's first byte: 92 bytes and the
// amount. AdditionalText and FactorNO take their first 24 bytes, filled up
// with blanks. Returns false and leaves the writer failed for an amount over
// 255 bytes (its one length byte) or storage that is too small.
bool BuildFanavaRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                        std::u16string_view FactorNO, std::u16string_view AdditionalText);

// The parser of the tag "FANAVA": resets the fields when the answer is
// opened and closed by "@@@" (otherwise they are overwritten field by
// field), reads its fields, and gives the text of the message number that
// the codes and the RRN's length choose (empty while either code is
// empty). Reads only the answer's bytes: a value that runs past its end is
// cut there. Never consumes the answer.
ParseOutcome ParseFanavaAnswer(std::string_view answer, FanavaFields& fields, CodePage& cp);
// The message number of the first rule that holds; nothing when none does.
std::optional<int> FanavaMessageNumber(std::u16string_view ResponseCode,
                                       std::u16string_view ActionCode, size_t rrn_length);
// The text of a message number (17: the empty text); one without a row
// gives the error text followed by the number.
std::u16string FanavaCodeText(int64_t number);

}  // namespace qz
