// The company-number methods: one set of calls that drives any provider of
// the list by its company number, through its descriptor. They keep no
// state of their own; each maps its arguments onto the provider's purchase,
// parser, result slots and copy of the seven common fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/providers/common/companies.h"

namespace qz {

// The company number of POS_Send's text: the low 16 bits of its decimal
// value. Nothing when the text is not a decimal number of 32 bits.
std::optional<int16_t> CompanyNumberOf(std::u16string_view text);

// The conversion error of a text that is not a decimal number.
std::u16string NotANumberText(std::u16string_view text);

struct PosSendOutcome {
  enum class Kind {
    NotANumber,  // the company text is no number: nothing sent
    NoCompany,   // a number that names no provider: nothing called, Res stays as it was
    Called,      // the purchase ran; `res` is its Boolean
  };
  Kind kind = Kind::NotANumber;
  bool res = false;
};

// POS_Send: the company's purchase with the common arguments, laid out for
// it by its descriptor's entry.
PosSendOutcome PosSend(ProviderCall& call, std::u16string_view company_text,
                       const CommonPurchase& args);

// POS_Response: while the company's purchase waits (its entry's
// response_busy), the busy text and nothing polled or copied; otherwise one
// answer wait with the company's tag and result slice, else its last text;
// with a text, the seven common fields are copied as its entry says. A
// company whose entry says response_is_last_text answers its last text
// whatever the wait brought. For a number that names no provider nothing is
// polled or copied and the text is empty.
std::u16string PosResponse(ProviderCall& call, int16_t company, const CommonFieldTexts& texts);

// POS_Response2's fixed answer; nothing is polled or copied.
inline constexpr std::u16string_view kTestText = u"Test";
std::u16string PosResponse2();

}  // namespace qz
