// Saman Kish terminals: the request is a binary frame of nested
// tag-length-value items, every length one byte, with receipt lines in
// Windows-1256, a fixed item and a fixed four-byte trailer; the answer is
// scanned for ten one-byte tags.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "control/providers/saman/saman_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/provider_common.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace saman {
inline constexpr uint8_t STX = 0x02, ACK = 0x06;
// The answer item that carries the response code.
inline constexpr uint8_t kResponseCodeTag = 0x88;
inline constexpr size_t kFixedItemSize = 99;
inline constexpr size_t kTrailerSize = 4;
// Bytes of the frame besides the lengths' own count: the STX, L0 and the
// four-byte trailer.
inline constexpr size_t kFrameOverhead = 6;
// Timing of the exchange: a first wait that takes the terminal's
// acknowledgement, then the wait loop's slices.
inline constexpr uint32_t kFirstWaitMs = 1000;
inline constexpr uint32_t kSliceMs = 100;
}  // namespace saman

// The texts a purchase method hands its worker.
struct SamanPurchaseArgs {
  std::u16string DeviceNO, Amount, Date, Factor_NO, Customer;
  int16_t PortNO = 0;
};
// SamanKish_Buy: the integer arguments as signed decimal texts.
SamanPurchaseArgs SamanBuyArgs(int16_t DeviceNO, int32_t Amount, std::u16string Date,
                               int16_t Factor_NO, std::u16string Customer, int16_t PortNO);
// SamanKish_Buy2: the texts as given, DeviceNO as decimal text.
SamanPurchaseArgs SamanBuy2Args(int16_t DeviceNO, std::u16string Amount, std::u16string Date,
                                std::u16string Factor_NO, std::u16string Customer, int16_t PortNO);

// The item every request carries after its item list.
std::span<const uint8_t, saman::kFixedItemSize> SamanFixedItem();
// The four bytes that end every request (a setting of the build,
// QZ_SAMAN_TRAILER; 00 00 00 00 unless set). No length counts them.
std::array<uint8_t, saman::kTrailerSize> SamanTrailer();

// The receipt lines: for each of Date, Factor_NO and Customer that is not
// empty, its Windows-1256 label, ':', the text's bytes and a line feed.
std::string SamanReceiptLines(CodePage& cp, std::u16string_view Date, std::u16string_view Factor_NO,
                              std::u16string_view Customer);

// The request, laid out from the writer's first byte. Returns false and
// leaves the writer failed when a length does not fit its one byte (the
// whole frame then has L0 = 256 or more) or the frame does not fit the
// writer's storage.
bool BuildSamanRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount,
                       std::u16string_view Date, std::u16string_view Factor_NO,
                       std::u16string_view Customer);

// The parser of the tag "SAMAN": sets the ten fields to "0", scans the
// answer for the ten tags, and sets the provider's last text to its result
// text (empty without a response-code item, for a lone acknowledgement, or
// for a response-code item with no value). Reads only the answer's bytes:
// a value that runs past its end is cut there. Never consumes the answer.
ParseOutcome ParseSamanAnswer(std::string_view answer, ProviderSlots<SamanFields>& slots,
                              CodePage& cp);
// The text of a response code; a code without a row gives the error text
// followed by the code.
std::u16string SamanCodeText(int64_t code);

}  // namespace qz
