// The providers' response-code tables, typed once as data.
#pragma once

#include <span>

#include "control/providers/common/code_table.h"

namespace qz {

// Fixed result texts that are not rows of a table.
inline constexpr std::u16string_view kSadadSuccessText = u"تراکنش با موفقيت انجام شد";
inline constexpr std::u16string_view kSadadTerminalCancelText = u"لغو تراکنش";
inline constexpr std::u16string_view kSayanBusyText =
    u"تاليکس منتظر دريافت پاسخ از دستگاه است لطفا ابتدا عمليات را لغو کنيد";
inline constexpr std::u16string_view kPasargadInvalidDataText = u"داده نامعتبر است";
inline constexpr std::u16string_view kPasargadCancelledText = u"تراکنش لغو شده است";
inline constexpr std::u16string_view kMabnaSendErrorText = u"خطاي ارسال پيام";
inline constexpr std::u16string_view kTestText = u"Test";
// Asan Pardakht's message-number mismatch, in three pieces around the two numbers.
inline constexpr std::u16string_view kAsanMessageIdPcText = u"Message ID PC is: ";
inline constexpr std::u16string_view kAsanMessageIdButText = u" ,but Message ID that";
inline constexpr std::u16string_view kAsanMessageIdPosText = u" POS send to PC is: ";

// Sadad: the code read from the answer; the parser appends the code to every text.
extern const CodeTable kSadadCodes;
// Saman Kish: the number of the answer's 0x88 item.
extern const CodeTable kSamanCodes;
// Parsian: the status number.
extern const CodeTable kParsianCodes;
// Fan Ava: the message number chosen from the action and response codes (17 has the empty text).
extern const CodeTable kFanavaMessages;
// Pasargad: Transaction_Status as a number.
extern const CodeTable kPasargadCodes;
// Iran Kish: the response code as a number; the fallback appends the code as received.
extern const CodeTable kIranKishCodes;
// Behpardakht protocol 1: the two code characters, compared exactly.
extern const TextCodeTable kBehpardakht1Codes;
// Behpardakht protocol 3: the code number; a code without a row keeps the purchase waiting.
extern const CodeTable kBehpardakht3Codes;
// Asan Pardakht: Response_Code compared exactly as text.
extern const TextCodeTable kAsanCodes;
// NavaCo: the code compared as an unsigned number (a negative code has no row); a code without a row keeps the purchase waiting.
extern const CodeTable kNavacoCodes;
// Sayan Card: the answer code; row 0 holds only for a frame of kind 7 (the parser gives the empty text otherwise).
extern const CodeTable kSayanCodes;
// Pardakht Novin Arian, action code 2: the response code; no row, no text.
extern const CodeTable kArianAction2Codes;
// Pardakht Novin Arian, action code 1: the response code; no row, no text.
extern const CodeTable kArianAction1Codes;
// Mabna Card, application response code not 0.
extern const CodeTable kMabnaApplicationCodes;
// Mabna Card, switch response code (application code 0); no row, no text.
extern const CodeTable kMabnaSwitchCodes;

// Mabna Card: a known message type and its name.
extern const TextCodeTable kMabnaMessageTypes;

// Every table, for checks that run over all of them.
std::span<const CodeTable* const> AllCodeTables();
std::span<const TextCodeTable* const> AllTextCodeTables();
// Every fixed text above (and the shared fallback and cancel texts).
std::span<const std::u16string_view> ProviderFixedTexts();

}  // namespace qz
