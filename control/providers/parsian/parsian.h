// Parsian terminals: request and answer are ASCII texts: a 4-digit length,
// a two-letter message type, a 3-digit length, then fields of a two-letter
// tag, a 3-digit length and the value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/providers/parsian/parsian_provider.h"
#include "control/links/byte_writer.h"
#include "control/providers/common/provider_common.h"
#include "control/providers/common/result_slots.h"
#include "seams/codepage.h"

namespace qz {

namespace parsian {
inline constexpr uint32_t kSliceMs = 100;
// The request's closing fields: an empty AD field and a PD field holding "1".
inline constexpr std::string_view kClosingFields = "AD000PD0011";
}  // namespace parsian

// The texts a purchase method hands its worker (its integers as signed
// decimal texts). Date, FactorNO and Customer are taken and not sent;
// DeviceNO is not used.
struct ParsianPurchaseArgs {
  std::u16string DeviceNO, PreCode, Amount, Currency, CardHolderReciept, MerchantReceipt,
      CardHolderTitle, MerchantTitle, Service, ServiceGroup, Date, FactorNO, Customer;
  int16_t PortNO = 0;
};

// The request, laid out from the writer's first byte. Returns false and
// leaves the writer failed when a value or the request does not fit its
// length field (999 and 9999) or the writer's storage.
bool BuildParsianRequest(ByteWriter& out, CodePage& cp, const ParsianPurchaseArgs& args);

// The parser of the tag "PARSIAN". An answer without a second "RS", or
// shorter than its length field says, gives the empty text and leaves the
// fields as they were; a complete one stores all eight fields at once. A
// status that is not a number is no success: the error text followed by
// the status as received, which is also the Response_Code. Reads only the
// answer's bytes; never consumes the answer.
ParseOutcome ParseParsianAnswer(std::string_view answer, ParsianFields& fields, CodePage& cp);
// The text of a status number; one without a row gives the error text
// followed by the number.
std::u16string ParsianCodeText(int64_t code);

}  // namespace qz
