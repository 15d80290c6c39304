// Sayan Card terminals: text frames opened by DLE STX and closed by ETX DLE.
// A purchase first sends a PING frame; once the terminal has answered, the
// short acknowledgement frame and the purchase frame go out together, and
// from then on every answer frame whose code is below 200 and not 3 is
// acknowledged with the same short frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/sayan/sayan_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace sayan {
inline constexpr uint8_t DLE = 0x10, STX = 0x02, ETX = 0x03;
inline constexpr std::string_view kPingFrame{
    "\x10\x02"
    "0018"
    "00010700000004PING"
    "\x03\x10",
    26};
inline constexpr std::string_view kAckFrame{
    "\x10\x02"
    "1"
    "\x03\x10",
    5};
// The purchase frame's length field, fixed whatever the amount's length.
inline constexpr std::string_view kPurchaseLength = "0042";
inline constexpr std::string_view kPurchaseBody = "000200031000060000000004100012";
inline constexpr size_t kAmountWidth = 12;
// The acknowledgement and purchase frames go from this slot of the message
// buffer, with these two extra bytes in the storage port header.
inline constexpr size_t kPayloadSlot = 26;
inline constexpr uint8_t kPayloadExtra1 = 20, kPayloadExtra2 = 6;
// Head numbers and codes the parser tells apart.
inline constexpr int64_t kSuccessHead = 7;
inline constexpr int64_t kNoFieldsHead = 3;
inline constexpr int64_t kNotAcknowledgedCode = 3;
inline constexpr int64_t kAcknowledgedBelow = 200;
// Timing of the exchange.
inline constexpr uint32_t kPingWaitMs = 3000;
inline constexpr uint32_t kPauseBeforePurchaseMs = 500;
inline constexpr uint32_t kAckPauseMs = 500;
inline constexpr uint32_t kSliceMs = 1000;
}  // namespace sayan

// The PING frame.
bool BuildSayanPing(ByteWriter& out);
// The payload of a purchase: the acknowledgement frame, then the purchase
// frame with the amount in the system's code page, left-padded with '0' to
// 12 characters (a longer amount goes whole). False, and the writer failed,
// when it does not fit.
bool BuildSayanPayload(ByteWriter& out, CodePage& cp, std::u16string_view Amount);

// The text of an answer code under a head number: code 0 gives the success
// text only under head 7 (the empty text under any other), a code without a
// row the error text followed by the code.
std::u16string SayanCodeText(int64_t code, int64_t head);

// What one parse of an answer gives besides its outcome.
struct SayanParse {
  ParseOutcome outcome;
  // How many of its frame ends are to be acknowledged, in order (each after
  // a pause of its own).
  int acknowledgements = 0;
};

// The parser of the tag "SAYAN". Every frame end met sets `ack_seen`; one
// whose code is below 200 and not 3, met while `ack_seen` was already set,
// sets `acknowledged` and counts an acknowledgement. The fields are read at
// their fixed places only from a frame with code 0 whose head number is not
// 3, and only within the answer. Never throws.
SayanParse ParseSayanAnswer(std::string_view answer, SayanFields& fields, CodePage& cp,
                            bool& ack_seen, bool& acknowledged);

}  // namespace qz
