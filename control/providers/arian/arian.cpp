#include "control/providers/arian/arian.h"

#include <algorithm>
#include <array>

#include "control/providers/common/code_tables.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace arian;

namespace {

// A length of at least two digits.
void Length(ByteWriter& out, size_t n) { out.AtLeast(std::to_string(n), 2, '0', Align::Right); }

// A field: its length, then its value.
void Field(ByteWriter& out, std::string_view value, size_t length) {
  Length(out, length);
  out.Bytes(value);
}

// A code field as a signed 32-bit number; kNoCode when it is not one.
int32_t CodeOf(std::string_view field) {
  return ParseDecimal32(field).value_or(kNoCode);
}

}  // namespace

bool BuildArianRequest(ByteWriter& out, CodePage& cp, std::u16string_view Amount, std::u16string_view Message) {
  out.Bytes(kMarker);
  Field(out, "1", 1);
  Field(out, "", 0);
  Field(out, cp.FromUnicode(Amount), Amount.size());
  Field(out, "", 0);
  Field(out, cp.FromUnicode(Message), Message.size());
  Field(out, "00", 2);
  for (int i = 0; i < 3; ++i) Field(out, "", 0);
  Field(out, "1", 1);
  return out.ok();
}

bool BuildArianHandshake(ByteWriter& out) { return out.Bytes(kHandshake).ok(); }

bool BuildArianFrame(ByteWriter& out, CodePage& cp, std::u16string_view Amount) {
  const std::string amount = cp.FromUnicode(Amount);
  out.Bytes(kFrameMark);
  out.Byte(0x01).Byte(kFieldTag).Byte(0x01).Byte('1');
  out.Byte(0x02).Byte(kFieldTag).Byte(static_cast<uint8_t>(amount.size() & 0xFF)).Bytes(amount);
  out.Bytes(kFrameMark);
  return out.ok();
}

void ResetArianResult(ArianFields& fields) {
  SetAllTexts(fields, u"");
  fields.action_code = fields.response_code = kNoCode;
}

std::optional<std::u16string_view> ArianCodeText(int32_t action_code, int32_t response_code) {
  if (action_code == kActionTableA) return kArianAction2Codes.Find(response_code);
  if (action_code == kActionTableB) return kArianAction1Codes.Find(response_code);
  return std::nullopt;
}

std::u16string ParseArianAnswer(std::string_view a, ArianFields& fields, std::u16string& last_text,
                                CodePage& cp) {
  const size_t m = a.size();
  if (m < kMinAnswer || a.find(kMarker) == std::string_view::npos) return last_text;

  // Offsets from 0; the answer's last byte (offset m - 1) is in no field.
  std::array<std::string_view, kHeldFields> field;
  size_t taken = 0;
  size_t p = kFirstField;
  while (p + 1 < m) {
    // A length that is not a number, or a negative one, counts as 0.
    const int64_t n = std::max<int64_t>(0, ParseDecimal(a.substr(p, 2)).value_or(0));
    p += 2;
    // A field whose length runs past the end is not taken, and the scan ends.
    if (static_cast<uint64_t>(n) > m + 1 - p) break;
    const size_t length = static_cast<size_t>(n);
    if (taken < kHeldFields) {
      const size_t end = p + length < m - 1 ? p + length : m - 1;
      field[taken] = end > p ? a.substr(p, end - p) : std::string_view();
    }
    ++taken;
    p += length;
  }
  if (taken < kNeededFields) return last_text;

  fields.Terminal_ID = cp.ToUnicode(field[0]);
  fields.Transaction_Terminal = cp.ToUnicode(field[1]);
  fields.RRN = field[2].empty() ? std::u16string(u"0") : cp.ToUnicode(field[2]);
  fields.Amount = cp.ToUnicode(field[3]);
  fields.action_code = CodeOf(field[4]);
  fields.response_code = CodeOf(field[5]);
  fields.Card_Number = cp.ToUnicode(field[6]);
  fields.Date_Time = cp.ToUnicode(field[7]);
  if (const auto text = ArianCodeText(fields.action_code, fields.response_code)) last_text = std::u16string(*text);
  return last_text;
}

}  // namespace qz
