// Pasargad terminals: a binary request frame (the body length, a type
// header, eight zero bytes, six FS-separated text fields, the SHA-1 digest
// of all before it) and an answer of the same shape whose message code
// says what it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/pasargad/pasargad_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/answer_reader.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace pasargad {
inline constexpr uint8_t FS = 0x1C;
// Bytes before the body (length, type header, zeros) and after it (digest).
inline constexpr size_t kHeaderLength = 16;
inline constexpr size_t kDigestLength = 20;
// The length a request number must have; any other is sent as kNoRequestNO.
inline constexpr size_t kRequestNOLength = 4;
inline constexpr std::u16string_view kNoRequestNO = u"0000";
// Message codes of the answers.
inline constexpr uint16_t kInvalidDataCode = 0x0177;
inline constexpr uint16_t kCancelledCode = 0x0363;
inline constexpr uint16_t kTransactionCode = 0x0962;
// Widths of the eleven answer fields, in answer order.
inline constexpr size_t kFieldWidths[11] = {4, 3, 12, 20, 5, 11, 15, 9, 16, 6, 5};
// Timing of the exchange.
inline constexpr uint32_t kSliceMs = 100;
inline constexpr uint32_t kCancelTransactionWaitMs = 4000;
// The bytes of the last message that a cancel of the transaction sends again.
inline constexpr size_t kCancelTransactionLength = 47;
}  // namespace pasargad

// ProcessType: a transaction (chosen by Transaction_Type) or an inquiry
// (chosen by Estelam_Type).
enum class PasargadProcess : int16_t { Transaction = 0, Inquiry = 1 };
enum class PasargadTransaction : int16_t {
  Purchase = 0,
  ChargePurchase = 1,
  BalanceView = 2,
  Return = 3,
  BillPayment = 4,
  MerchantBalanceView = 5,
  Insurance = 6,
};

// What a request method hands its builder: the three type numbers, the texts
// as the caller gave them, and the PortNO argument.
struct PasargadRequest {
  int16_t ProcessType = 0, Transaction_Type = 0, Estelam_Type = 0;
  std::u16string RequestNO, Amount_Charge, Sharge_Code, Gabz_ID, Pardakht_ID,
      Peygiri_avalie_bargasht, Pass_Mojodi;
  int16_t PortNO = 0;
};
// Pasargad_Buy: RequestNO and Amount_Charge as signed decimal texts.
PasargadRequest PasargadBuyArgs(int16_t ProcessType, int16_t Transaction_Type, int16_t Estelam_Type,
                                int16_t RequestNO, int32_t Amount_Charge,
                                std::u16string Sharge_Code, std::u16string Gabz_ID,
                                std::u16string Pardakht_ID, std::u16string Peygiri_avalie_bargasht,
                                std::u16string Pass_Mojodi, int16_t PortNO);

// Bytes 5 to 8 of the request: one of the seven transaction kinds or the four
// inquiries; four zero bytes for any other combination.
std::string_view PasargadTypeHeader(int16_t ProcessType, int16_t Transaction_Type,
                                    int16_t Estelam_Type);

// The request frame, laid out from the writer's first byte. False, and the
// writer failed, when it does not fit the writer's storage.
bool BuildPasargadRequest(ByteWriter& out, CodePage& cp, const PasargadRequest& r);

// Reads one answer field: the bytes from the reader's position up to the
// next FS, at most `width` of them. An FS right after the bytes taken is
// passed over; otherwise the next field starts right after them.
std::string_view ReadFsField(AnswerReader& body, size_t width);

// Transaction_Status as a number, its text; a code without a row gives the
// error text followed by the code in decimal.
std::u16string PasargadCodeText(int64_t status);

// The parser of the tag "PASARGAD". An answer shorter than its length field
// says, or with a message code it does not know, gives the empty text. Only
// the transaction answer writes the fields, all eleven at once, each read
// within the answer's body. Never reads past the answer, never throws.
ParseOutcome ParsePasargadAnswer(std::string_view answer, PasargadFields& fields, CodePage& cp);

}  // namespace qz
