#include "control/providers/sayan/sayan.h"

#include <optional>

#include "control/providers/common/answer_reader.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace sayan;

bool BuildSayanPing(ByteWriter& out) { return out.Bytes(kPingFrame).ok(); }

bool BuildSayanPayload(ByteWriter& out, CodePage& cp, std::u16string_view Amount) {
  out.Bytes(kAckFrame);
  out.Byte(DLE).Byte(STX).Bytes(kPurchaseLength).Bytes(kPurchaseBody);
  out.AtLeast(cp.FromUnicode(Amount), kAmountWidth, '0', Align::Right);
  out.Byte(ETX).Byte(DLE);
  return out.ok();
}

std::u16string SayanCodeText(int64_t code, int64_t head) {
  if (code == 0 && head != kSuccessHead) return {};
  return kSayanCodes.TextOr(code, DecimalText(code));
}

namespace {

// Offsets from 0 below; the answer's positions 1 to m are offsets 0 to m - 1.

// `count` characters from `at` as a decimal number; nothing when they are
// not one or run past the answer (or start before it).
std::optional<int64_t> NumberAt(const AnswerReader& a, int64_t at, size_t count) {
  if (at < 0 || static_cast<uint64_t>(at) > a.size() || count > a.size() - static_cast<size_t>(at))
    return std::nullopt;
  return ParseDecimal(a.data().substr(static_cast<size_t>(at), count));
}

// Up to `count` characters from `at`, as many as the answer has.
std::string_view TextAt(const AnswerReader& a, int64_t at, int64_t count) {
  if (at < 0 || count <= 0) return {};
  return SliceUpTo(a.data(), static_cast<size_t>(at), static_cast<size_t>(count));
}

bool PairIs(const AnswerReader& a, int64_t at, uint8_t first, uint8_t second) {
  if (at < 0) return false;
  return a.At(static_cast<size_t>(at)) == first && a.At(static_cast<size_t>(at) + 1) == second;
}

// From `at`, the first place where "00" stands, or the answer's last offset.
int64_t SkipToDoubleZero(const AnswerReader& a, int64_t at) {
  const int64_t last = static_cast<int64_t>(a.size()) - 1;
  while (!PairIs(a, at, '0', '0') && at < last) ++at;
  return at;
}

// The fields of a code-0 answer at their fixed places; false when the trace
// or RRN length is not a number (nothing is stored then).
bool ReadFields(const AnswerReader& a, SayanFields& fields, CodePage& cp) {
  const auto n = NumberAt(a, 16, 2);
  if (!n) return false;
  const std::string_view trace = TextAt(a, 18, *n);
  std::string date_time;
  const int64_t p = 26 + *n;
  const char* separators[] = {"/", "/", " - ", ":", ":", ""};
  for (int k = 0; k < 6; ++k) {
    date_time += TextAt(a, p + 2 * k, 2);
    date_time += separators[k];
  }
  int64_t q = SkipToDoubleZero(a, 38 + *n);
  q = SkipToDoubleZero(a, q + 1) + 2;
  const auto k = NumberAt(a, q, 2);
  if (!k) return false;
  fields.Trace_Number = cp.ToUnicode(trace);
  fields.Date_Time = cp.ToUnicode(date_time);
  fields.RRN = cp.ToUnicode(TextAt(a, q + 2, *k));
  return true;
}

}  // namespace

SayanParse ParseSayanAnswer(std::string_view answer, SayanFields& fields, CodePage& cp,
                            bool& ack_seen, bool& acknowledged) {
  SayanParse result;
  const AnswerReader a(answer);
  int64_t head = 0;
  std::optional<int64_t> code;
  for (size_t i = 0; i < a.size(); ++i) {
    const int64_t at = static_cast<int64_t>(i);
    if (PairIs(a, at, DLE, STX)) head = NumberAt(a, at + 2, 3).value_or(-1);
    if (PairIs(a, at, ETX, DLE)) {
      code = NumberAt(a, at - 3, 3);
      if (!code) return result;
      if (*code != kNotAcknowledgedCode && *code < kAcknowledgedBelow && ack_seen) {
        acknowledged = true;
        ++result.acknowledgements;
      }
      ack_seen = true;
    }
  }
  if (!code || head == kNoFieldsHead) return result;
  if (*code == 0 && !ReadFields(a, fields, cp)) return result;
  fields.Response_Code = DecimalText(*code);
  result.outcome.text = SayanCodeText(*code, head);
  return result;
}

// The code tables.

namespace {

constexpr CodeRow kSayanCodesRows[] = {
    {0, u"تراکنش با موفقيت انجام شد"},
    {41, u"کارت معتبر نيست"},
    {51, u"عدم موجودي کافي"},
    {55, u"رمز نامعتبر است"},
    {100, u"امکان برقراري ارتباط وجود ندارد"},
    {103, u"لغو عمليات تراکنش توسط کاربر"},
    {104, u"کارت معتبر نمي باشد  يا درست خوانده نشده است"},
};

}  // namespace

const CodeTable kSayanCodes{"sayan", kSayanCodesRows, CodeFallback::ErrorWithCode};

}  // namespace qz
