#include "control/providers/mabna/mabna.h"

#include "control/providers/common/code_tables.h"
#include "control/providers/common/decimal_text.h"

namespace qz {

using namespace mabna;

MabnaRequest MabnaCardArgs(int32_t Trans_Type, int32_t Terminal_NO, int32_t Amount, int32_t Trans_NO,
                           std::u16string Text, int16_t PortNO) {
  return {Trans_Type, DecimalText(Terminal_NO), DecimalText(Amount), DecimalText(Trans_NO), std::move(Text), PortNO};
}

MabnaRequest MabnaCard2Args(int32_t Trans_Type, int32_t Terminal_NO, std::u16string Amount, std::u16string Trans_NO,
                            std::u16string Text, int16_t PortNO) {
  return {Trans_Type, DecimalText(Terminal_NO), std::move(Amount), std::move(Trans_NO), std::move(Text), PortNO};
}

MabnaRequest MabnaCard3Args(int16_t Trans_Type, std::u16string Terminal_NO, std::u16string Amount,
                            std::u16string Trans_NO, std::u16string Text, int16_t PortNO) {
  return {static_cast<int32_t>(Trans_Type), std::move(Terminal_NO), std::move(Amount), std::move(Trans_NO),
          std::move(Text), PortNO};
}

std::optional<std::string_view> MabnaTypeCode(int32_t Trans_Type) {
  if (Trans_Type < 0 || Trans_Type > 3) return std::nullopt;
  return kTypeCodes[Trans_Type];
}

namespace {

// `value` padded with `pad` up to `width` on the side `align` leaves, then
// cut to its first `width` bytes.
std::string PadAndCut(std::string value, size_t width, char pad, Align align) {
  if (value.size() < width) {
    if (align == Align::Right) {
      value.insert(0, width - value.size(), pad);
    } else {
      value.append(width - value.size(), pad);
    }
  }
  value.resize(width);
  return value;
}

// The data block as it goes out: last character first, digits raised.
std::string SentDataBlock() {
  std::string out;
  out.reserve(kDataBlock.size());
  for (size_t i = kDataBlock.size(); i-- > 0;) {
    const char c = kDataBlock[i];
    out.push_back(c >= '0' && c <= '9' ? static_cast<char>(kDigitRaise + (c - '0')) : c);
  }
  return out;
}

}  // namespace

bool BuildMabnaRequest(ByteWriter& out, CodePage& cp, int32_t version, const MabnaRequest& request) {
  out.Bytes(kOpening);
  if (const auto code = MabnaTypeCode(request.Trans_Type)) out.Bytes(*code);
  out.Bytes(PadAndCut(cp.FromUnicode(request.Terminal_NO), kTerminalWidth, '0', Align::Right));
  out.Bytes(PadAndCut(cp.FromUnicode(request.Amount), kAmountWidth, '0', Align::Right));
  out.Bytes(PadAndCut(cp.FromUnicode(request.Trans_NO), kTransWidth, '0', Align::Right));
  if (version == kVersion310) {
    out.Bytes(PadAndCut(cp.FromUnicode(request.Text), kTextWidth, ' ', Align::Left));
    out.Repeat(0x00, 2).Bytes(kClosing310);
  } else {
    out.Bytes(kDataBlockLength).Bytes(SentDataBlock());
    out.Repeat(0x00, 2).Bytes(kClosingOlder);
  }
  return out.ok();
}

std::u16string MabnaCodeText(std::u16string_view application_code, std::u16string_view switch_code) {
  // The switch code is read only when the application code is 0.
  const auto application = ParseDecimal(application_code);
  if (!application) return std::u16string(kMabnaSendErrorText);
  if (*application != 0) return kMabnaApplicationCodes.TextOr(*application, application_code);
  const auto switch_number = ParseDecimal(switch_code);
  if (!switch_number) return std::u16string(kMabnaSendErrorText);
  return kMabnaSwitchCodes.TextOr(*switch_number, switch_code);
}

ParseOutcome ParseMabnaAnswer(std::string_view answer, MabnaFields& fields, CodePage& cp) {
  std::string_view a = answer;
  if ((a.size() >= 1 && a[0] == kLeadingR && (a.size() == 1 || a[1] == kRecordStart)) || a.size() == 1)
    a.remove_prefix(1);
  if (a.size() <= 1) return {};
  if (a[0] != kRecordStart) return ParseOutcome{cp.ToUnicode(a), false};
  if (a.size() < kMinRecordLength) return {};

  a.remove_prefix(1);
  // A field is taken only while more than its width is left; otherwise it
  // keeps what it held and nothing is removed.
  auto take = [&a](size_t width) -> std::optional<std::string_view> {
    if (a.size() <= width) return std::nullopt;
    const std::string_view v = a.substr(0, width);
    a.remove_prefix(width);
    return v;
  };
  const auto texts = fields.Texts();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i == kSerialField) take(kSkippedBeforeSerial);
    if (const auto v = take(kRecordWidths[i])) *texts[i] = cp.ToUnicode(*v);
  }
  return ParseOutcome{MabnaCodeText(fields.ApplicationResponse_Code, fields.Switch_Response_code), false};
}

void NameMabnaMessageType(MabnaFields& fields) {
  if (const auto name = kMabnaMessageTypes.Find(fields.Message_Type)) fields.Message_Type = std::u16string(*name);
}

}  // namespace qz
