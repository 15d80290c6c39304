// The published properties of the control's form, their defaults and the
// persisted form state that a host keeps in its document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qz {

// Values of the type library's enumerations.
enum class TxBorderStyle : int32_t { None = 0, Single = 1, Sunken = 2, Raised = 3 };
enum class TxPrintScale : int32_t { None = 0, Proportional = 1, PrintToFit = 2 };
enum class TxHelpType : int32_t { Keyword = 0, Context = 1 };

bool IsValidBorderStyle(int32_t v);
bool IsValidPrintScale(int32_t v);
bool IsValidHelpType(int32_t v);

// OLE_COLOR of the system's button-face colour.
constexpr uint32_t kColorButtonFace = 0x8000000Fu;

// The form's size in pixels and, at 96 pixels per inch, in HIMETRIC units.
constexpr int32_t kFormWidth = 269;
constexpr int32_t kFormHeight = 56;
constexpr int32_t PixelsToHimetric(int32_t px, int32_t dpi) {
  return dpi > 0 ? static_cast<int32_t>((static_cast<int64_t>(px) * 2540 + dpi / 2) / dpi) : 0;
}

// A font as OLE describes it. Size is in points times 10000 (the CY of
// IFont::get_Size).
struct FontSpec {
  std::u16string Name = u"MS Sans Serif";
  int64_t Size = 82500;  // 8.25 pt: a character height of 11 pixels at 96 dpi
  int16_t Weight = 400;
  int16_t Charset = 1;  // DEFAULT_CHARSET
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;

  bool operator==(const FontSpec&) const = default;
};

struct FormProperties {
  bool Visible = true;
  bool AutoScroll = false;
  bool AutoSize = false;
  TxBorderStyle AxBorderStyle = TxBorderStyle::None;
  std::u16string Caption = u"QZPOS";
  uint32_t Color = kColorButtonFace;
  FontSpec Font;
  bool KeyPreview = false;
  int32_t PixelsPerInch = 96;
  TxPrintScale PrintScale = TxPrintScale::Proportional;
  bool Scaled = true;
  bool DropTarget = false;
  std::u16string HelpFile;
  bool DoubleBuffered = false;
  bool Enabled = true;
  int16_t Cursor = 0;
  TxHelpType HelpType = TxHelpType::Context;
  std::u16string HelpKeyword;
  // The extent that the container gave the control, in HIMETRIC.
  int32_t ExtentX = PixelsToHimetric(kFormWidth, 96);
  int32_t ExtentY = PixelsToHimetric(kFormHeight, 96);

  bool operator==(const FormProperties&) const = default;
};

// Persisted form state: a small tagged binary record. Encode writes every
// value; Decode reads a record written by any version of this control
// (unknown tags are skipped, missing ones keep their defaults) and refuses
// anything it cannot read, leaving `out` untouched.
std::vector<uint8_t> EncodeFormState(const FormProperties& props);
bool DecodeFormState(std::span<const uint8_t> data, FormProperties& out);

// The record's fixed header: magic, format version, payload length.
constexpr size_t kFormStateHeaderSize = 10;
// Payload length of a header, or nothing when the header is not ours.
std::optional<uint32_t> FormStatePayloadSize(std::span<const uint8_t> header);
// Largest payload Decode accepts.
constexpr uint32_t kFormStateMaxPayload = 1024 * 1024;

}  // namespace qz
