// Behpardakht Mellat terminals speak one of two protocols, chosen by the
// host (3 unless it asks for 1):
// - protocol 1: a "Ready?" query that the terminal must answer, then a
//   fixed-width text request; the answer is a text with fields at fixed
//   positions behind a four-digit length;
// - protocol 3: one tagged binary request with the amount in packed BCD and
//   a CRC-16/ARC check; the answer is a run of tag, length, value fields
//   behind a four-digit length.
// Both fill the same ten result texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/exchange/exchange_types.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace behpardakht {
inline constexpr uint8_t kProtocol1 = 1;
inline constexpr uint8_t kProtocol3 = 3;
// The terminal's ready query of protocol 1.
inline constexpr std::string_view kReadyQuery = "Ready?";
// Minimum widths of the protocol-1 request's fields.
inline constexpr size_t kAmountWidth = 12;
inline constexpr size_t kRequestWidth = 17;
inline constexpr size_t kMessageWidth = 24;
// The length an answer is taken to have when its length field is no number.
inline constexpr int64_t kUnknownLength = 15000;
// Protocol 3: the amount field's length byte is BCD, so at most 99 bytes.
inline constexpr size_t kMaxAmountBytes = 99;
inline constexpr size_t kRequest3FixedBytes = 25;
inline constexpr size_t kMaxRequest3 = kRequest3FixedBytes + kMaxAmountBytes;
// The protocol-3 answer's tags.
inline constexpr uint8_t kTagCode = 0xC0, kTagAmount = 0xB0, kTagSerial = 0xC1, kTagRrn = 0xC2,
                         kTagDate = 0xC3, kTagTime = 0xC4, kTagCard = 0xC5, kTagTerminal = 0xC7,
                         kTagAccount = 0xC8;
// Timing of the exchange.
inline constexpr uint32_t kReadyWaitMs = 1000;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace behpardakht

// BehPardakht_Protochol: 1 selects protocol 1, anything else protocol 3.
uint8_t BehpardakhtProtocolOf(int16_t select_type);

// The texts a purchase method hands its worker, and the port.
struct BehpardakhtPurchaseArgs {
  std::u16string Amount, RequestNO, Message_Chap;
  int16_t PortNO = 0;
};
// Behpardakht_Buy: the integer arguments as signed decimal texts.
BehpardakhtPurchaseArgs BehpardakhtBuyArgs(int32_t Amount, int16_t RequestNO,
                                           std::u16string Message_Chap, int16_t PortNO);
// Behpardakht_Buy2: the texts as given.
BehpardakhtPurchaseArgs BehpardakhtBuy2Args(std::u16string Amount, std::u16string RequestNO,
                                            std::u16string Message_Chap, int16_t PortNO);

// A protocol-1 purchase starts with "0" in the nine texts after
// Response_Code, and an empty Response_Code.
void ResetBehpardakht1Result(BehpardakhtFields& fields);

// Protocol 1. The ready query (6 bytes), and the purchase request: its
// length as 4 digits, the amount right-aligned in at least 12 "0"-filled
// characters, the request number in at least 17, "1", the printed message
// right-aligned in at least 24 blank-filled ones. Refused when it does not
// fit the writer's storage.
bool BuildBehpardakhtReadyQuery(ByteWriter& out);
bool BuildBehpardakht1Purchase(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                               std::u16string_view RequestNO, std::u16string_view Message_Chap);

// A text of hexadecimal digits (upper or lower case, one trailing "H"
// allowed) as a number; 0 for a text with any other character.
uint64_t HexTextToInt64(std::u16string_view text);
// CRC-16/ARC (polynomial 0x8005 reflected, no final inversion), continued
// from `crc`.
uint16_t Crc16Arc(uint16_t crc, std::span<const uint8_t> bytes);
// Protocol 3: the tagged request carrying the amount in packed BCD, its
// CRC and its length. Refused for an amount text with a pair of characters
// that is not hexadecimal, one of more than 99 bytes, or storage too small.
bool BuildBehpardakht3Purchase(ByteWriter& out, std::u16string_view Amount);

// One tag, length, value field of a protocol-3 answer whose tag is at
// offset `p` (from 0): the value bytes as text, or as upper-case hex digits,
// cut at the end of `answer`; `p` moves past the field.
std::string ReadTaggedField(std::string_view answer, size_t& p, bool hex);

// The parser of the tag "BEHPARDAKHT": sets `ack_seen` for every answer,
// then reads it by `protocol` (1, or 3 for any other value). An answer not
// yet as long as its length field gives the empty text and stores nothing.
// Reads nothing past the answer (protocol 3: past its length field), never
// throws, and never consumes the answer.
ParseOutcome ParseBehpardakhtAnswer(std::string_view answer, uint8_t protocol,
                                    BehpardakhtFields& fields, CodePage& cp, bool& ack_seen);
// Protocol 1's code text: stores the code in Response_Code; a code without
// a row gives the error text followed by the code.
std::u16string BehpardakhtCodeText1(std::u16string_view code, BehpardakhtFields& fields);
// Protocol 3's code text; the empty text for a code without a row.
std::u16string BehpardakhtCodeText3(int64_t code);

}  // namespace qz
