// Iran Kish terminals: request and answer are ASCII records of fields
// separated by '|'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/irankish/irankish_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace irankish {
inline constexpr char kBar = '|';
// The amount is filled with '0' on the left up to this width.
inline constexpr size_t kAmountWidth = 12;
// An answer is complete above this length, or when it starts with '-'.
inline constexpr size_t kCompleteAbove = 104;
inline constexpr char kErrorMark = '-';
inline constexpr size_t kAnswerFields = 9;
// Timing of the exchange.
inline constexpr uint32_t kSliceMs = 100;
}  // namespace irankish

// What a purchase method hands its builder: the amount text, the three ids
// as passed (serial number, terminal id, acceptor id) and the PortNO argument.
struct IranKishRequest {
  std::u16string Amount, SerialNO, TerminalID, ReceiptionID;
  int16_t PortNO = 0;
};
// IranKish_Buy: the amount as signed decimal text.
IranKishRequest IranKishBuyArgs(int32_t Amount, std::u16string SerialNO, std::u16string TerminalID,
                                std::u16string ReceiptionID, int16_t PortNO);

// The request, laid out from the writer's first byte: 108 fixed characters
// besides the three ids and the amount field. False, and the writer failed,
// when it does not fit the writer's storage.
bool BuildIranKishRequest(ByteWriter& out, CodePage& cp, const IranKishRequest& r);

// The text of a response code read as a number; a code without a row gives
// the error text followed by the code as received.
std::u16string IranKishCodeText(int64_t code, std::u16string_view code_as_received);

// The parser of the tag "IRANKISH". An answer of up to 104 characters that
// does not start with '-' gives the empty text and stores nothing; a code
// that is not a number stores only Response_Code and gives the empty text.
// Never reads past the answer, never throws.
ParseOutcome ParseIranKishAnswer(std::string_view answer, IranKishFields& fields, CodePage& cp);

}  // namespace qz
