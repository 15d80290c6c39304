// Sadad terminals: two request dialects chosen by the terminal model (model 1
// a status request and then a 48-byte purchase request, model 2 one purchase
// request carrying the Persian date), both STX ... ETX frames closed by an
// LRC byte, and one answer format for both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/providers/sadad/sadad_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/provider_common.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace sadad {
inline constexpr uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, LF = 0x0A, SUB = 0x1A;
// The terminal's acknowledgement of the type-1 status request.
inline constexpr std::string_view kAck{
    "\x02"
    "006000"
    "\x06\x03\x03\x0A",
    11};
// Widths of the eleven fields of a successful answer.
inline constexpr size_t kFieldWidths[11] = {4, 13, 17, 7, 7, 6, 8, 13, 7, 9, 16};
inline constexpr size_t kType1AmountWidth = 13;
inline constexpr size_t kType1FactorWidth = 10;
inline constexpr size_t kType2AmountWidth = 12;
inline constexpr size_t kType2MaxFactor = 99;
// An answer with the success code is complete only above this length.
inline constexpr size_t kCompleteSuccessLength = 250;
// An answer this long that still has no usable STX is dropped.
inline constexpr size_t kDropIncompleteLength = 3000;
// Timing of the exchange.
inline constexpr uint32_t kAckWaitMs = 1500;
inline constexpr uint32_t kPauseAfterRequestMs = 1000;
inline constexpr uint32_t kType1SliceMs = 1;
inline constexpr uint32_t kType2SliceMs = 100;
}  // namespace sadad

enum class SadadModel { Type1 = 1, Type2 = 2 };
// The models the control speaks; nothing for any other model number, for
// which a purchase sends nothing and returns False.
std::optional<SadadModel> SadadModelOf(int32_t pos_type);

// The texts a purchase method hands its worker.
struct SadadPurchaseArgs {
  std::u16string Amount, FactorNO, MessageID, PortNO;
};
// Sadad_Buy: the integer arguments as signed decimal texts.
SadadPurchaseArgs SadadBuyArgs(int32_t Amount, int16_t FactorNO, int16_t MessageID, int16_t PortNO);
// Sadad_Buy2: the texts as given, the port as decimal text.
SadadPurchaseArgs SadadBuy2Args(std::u16string Amount, std::u16string FactorNO,
                                std::u16string MessageID, int16_t PortNO);

// Every purchase first sets all eleven result texts to "0".
void ResetSadadResult(SadadFields& fields);

// The requests, laid out from the writer's first byte. Each returns false
// and leaves the writer failed when the request cannot be built whole:
// storage too small, an amount longer than its field (13 characters in
// type 1, 12 in type 2), an invoice number over 99 bytes (type 2), or a date
// the Persian calendar cannot write.
bool BuildSadadStatusRequest(ByteWriter& out);
bool BuildSadadType1Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                             std::u16string_view FactorNO);
bool BuildSadadType2Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                             std::u16string_view FactorNO, const LocalDateTime& now);

// The LRC of a frame: the XOR of every byte after the STX up to and
// including the ETX (offsets 1 to `etx`).
uint8_t SadadLrc(std::string_view frame, size_t etx);

// Whether an answer holds the acknowledgement of the status request.
bool SadadAckSeen(std::string_view answer);

// The parser of the tag "SADAD". It may make several passes (an
// acknowledgement in front of the answer is dropped), never reads past the
// answer, and never throws.
ParseOutcome ParseSadadAnswer(std::string_view answer, SadadFields& fields, CodePage& cp,
                              const ClockTexts& now);
// The eleven fixed-width fields of a successful answer (text after the SUB
// byte), NUL bytes between the characters skipped; returns the result text.
std::u16string ParseSadadFields(std::u16string rest, SadadFields& fields, const ClockTexts& now);
// The code's text followed by the code as received.
std::u16string SadadCodeText(std::u16string_view code);

}  // namespace qz
