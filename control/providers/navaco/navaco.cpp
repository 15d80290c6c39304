/*
 * Builds the NavaCo purchase text and splits the terminal's semicolon-separated answer into
 * NavacoFields. ParseNavacoAnswer widens the raw bytes through the code page and passes them to
 * ParseNavacoText. That function checks the answer's length and semicolon count with
 * CountSubstring, cuts out the ten fields, and turns the ninth into a response text through
 * NavacoCodeText and the single code table.
 */
#include "control/providers/navaco/navaco.h"

#include <array>

#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace navaco;

bool BuildNavacoRequest(ByteWriter& out, CodePage& cp, std::u16string_view N_Amount,
                        std::u16string_view N_Merchant_Text, std::u16string_view N_Customer_Text) {
  // The parts are joined as they are, so amount "15000" with texts "A" and "B" goes out as
  // "15000;A;B".
  std::u16string text(N_Amount);
  text.push_back(kSeparator);
  text += N_Merchant_Text;
  text.push_back(kSeparator);
  text += N_Customer_Text;
  out.Bytes(cp.FromUnicode(text));
  return out.ok();
}

size_t CountSubstring(std::u16string_view part, std::u16string_view text) {
  // An empty part would match at every position, hence the early 0. Each search resumes after the
  // previous match, so "aa" occurs once in "aaa".
  if (part.empty()) return 0;
  size_t count = 0;
  for (size_t at = text.find(part); at != std::u16string_view::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

std::u16string NavacoCodeText(int64_t code) {
  // The code is compared as an unsigned number: a negative one has no row.
  if (code < 0) return {};
  // Codes 0 and 100 both give the success text and 51 has its own, while a code without a row,
  // e.g. 2, gives the empty text, as does kNotANumberCode (-2) through the check above.
  return std::u16string(kNavacoCodes.Find(code).value_or(u""));
}

std::u16string ParseNavacoText(std::u16string_view a, NavacoFields& fields) {
  // E.g. "1;2;3" has only two semicolons and stores nothing. The check counts semicolons anywhere
  // in the answer, not fields.
  if (a.size() <= kMinLength || CountSubstring(u";", a) < kSeparators) return {};
  // Everything before the first digit is skipped, so leading text is dropped and the first field
  // starts at a digit.
  size_t p = 0;
  while (p < a.size() && (a[p] < u'0' || a[p] > u'9')) ++p;

  std::array<std::u16string, kFields> field;
  // A field ends at the next semicolon or at the answer's end. The tenth field also stops at a
  // semicolon, so anything after a tenth separator is ignored, and fields past the answer's end
  // stay empty.
  for (size_t i = 0; i < kFields && p < a.size(); ++i) {
    size_t end = a.find(kSeparator, p);
    if (end == std::u16string_view::npos) end = a.size();
    field[i] = std::u16string(a.substr(p, end - p));
    // Steps over the separator; at the end p equals the size, which stops the loop.
    p = end < a.size() ? end + 1 : end;
  }
  // Every character of the tenth field is raised by 48, so a raw value 3 becomes '3'.
  for (char16_t& c : field[kFields - 1]) c = static_cast<char16_t>(c + kStatusRaise);

  // All ten fields are overwritten together, empty ones included, so nothing from an earlier
  // answer survives a parsed one.
  fields.STAN = field[0];
  fields.RRN = field[1];
  fields.Amount = field[2];
  fields.Terminal = field[3];
  fields.Merchant = field[4];
  fields.PAN = field[5];
  fields.Dat = field[6];
  fields.Tim = field[7];
  fields.Trans_Code = field[8];
  fields.transactionStatus = field[9];

  // A code beyond 32 bits is not a number either.
  const auto code = ParseDecimal32(field[kCodeField - 1]);
  return NavacoCodeText(code ? *code : kNotANumberCode);
}

ParseOutcome ParseNavacoAnswer(std::string_view answer, NavacoFields& fields, CodePage& cp) {
  return ParseOutcome{ParseNavacoText(cp.ToUnicode(answer), fields), false};
}

// The code tables.

namespace {

constexpr CodeRow kNavacoCodesRows[] = {
    {0, u"تراکنش موفق"},
    {100, u"تراکنش موفق"},
    {1, u"تراکنش ناموفق"},
    {19, u"تراکنش ناموفق"},
    {34, u"تراکنش ناموفق"},
    {40, u"تراکنش ناموفق"},
    {43, u"تراکنش ناموفق"},
    {63, u"تراکنش ناموفق"},
    {90, u"تراکنش ناموفق"},
    {98, u"تراکنش ناموفق"},
    {99, u"تراکنش ناموفق"},
    {3, u"تراکنش نامعتبر است"},
    {5, u"تراکنش نامعتبر است"},
    {12, u"تراکنش نامعتبر است"},
    {13, u"تراکنش نامعتبر است"},
    {14, u"تراکنش نامعتبر است"},
    {23, u"تراکنش نامعتبر است"},
    {30, u"تراکنش نامعتبر است"},
    {31, u"تراکنش نامعتبر است"},
    {38, u"تراکنش نامعتبر است"},
    {57, u"تراکنش نامعتبر است"},
    {58, u"تراکنش نامعتبر است"},
    {61, u"تراکنش نامعتبر است"},
    {62, u"تراکنش نامعتبر است"},
    {65, u"تراکنش نامعتبر است"},
    {75, u"تراکنش نامعتبر است"},
    {15, u"کارت نامعتبر است"},
    {33, u"کارت نامعتبر است"},
    {39, u"کارت نامعتبر است"},
    {41, u"کارت نامعتبر است"},
    {42, u"کارت نامعتبر است"},
    {44, u"کارت نامعتبر است"},
    {52, u"کارت نامعتبر است"},
    {53, u"کارت نامعتبر است"},
    {54, u"کارت نامعتبر است"},
    {56, u"کارت نامعتبر است"},
    {55, u"رمز نا معتبر است"},
    {51, u"موجودي کافي نمي باشد"},
    {300, u"تراکنش لغو گرديد"},
    {94, u"تراکنش تکراري"},
    {95, u"دريافت ناموفق"},
    {201, u"تراکنش ناموفق، خطاي داخلي"},
    {202, u"تراکنش ناموفق، خطاي داخلي"},
    {203, u"تراکنش ناموفق، خطاي داخلي"},
    {204, u"تراکنش ناموفق، خطاي داخلي"},
    {205, u"تراکنش ناموفق، خطاي داخلي"},
    {500, u"چاپگر کاغذ ندارد"},
};

}  // namespace

// With the Empty fallback, a code without a row gives the empty text.
const CodeTable kNavacoCodes{"navaco", kNavacoCodesRows, CodeFallback::Empty};

}  // namespace qz
