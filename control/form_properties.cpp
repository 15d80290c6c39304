#include "control/form_properties.h"

#include <cstring>

namespace qz {

bool IsValidBorderStyle(int32_t v) { return v >= 0 && v <= 3; }
bool IsValidPrintScale(int32_t v) { return v >= 0 && v <= 2; }
bool IsValidHelpType(int32_t v) { return v >= 0 && v <= 1; }

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'Z', 'F', 'S'};
constexpr uint16_t kFormatVersion = 1;

// Record tags. Never reuse a number: old documents keep their records.
enum Tag : uint16_t {
  kVisible = 1,
  kAutoScroll,
  kAutoSize,
  kBorderStyle,
  kCaption,
  kColor,
  kFontName,
  kFontSize,
  kFontWeight,
  kFontCharset,
  kFontItalic,
  kFontUnderline,
  kFontStrikethrough,
  kKeyPreview,
  kPixelsPerInch,
  kPrintScale,
  kScaled,
  kDropTarget,
  kHelpFile,
  kDoubleBuffered,
  kEnabled,
  kCursor,
  kHelpType,
  kHelpKeyword,
  kExtentX,
  kExtentY,
};

class Writer {
 public:
  void Bool(uint16_t tag, bool v) {
    Record(tag, 1);
    out_.push_back(v ? 1 : 0);
  }
  void I16(uint16_t tag, int16_t v) {
    Record(tag, 2);
    Le(static_cast<uint16_t>(v), 2);
  }
  void I32(uint16_t tag, int32_t v) {
    Record(tag, 4);
    Le(static_cast<uint32_t>(v), 4);
  }
  void I64(uint16_t tag, int64_t v) {
    Record(tag, 8);
    Le(static_cast<uint64_t>(v), 8);
  }
  void Text(uint16_t tag, const std::u16string& s) {
    // A record holds at most 65535 bytes; longer texts are cut at a whole
    // character.
    size_t chars = std::min<size_t>(s.size(), 0xFFFF / 2);
    Record(tag, static_cast<uint16_t>(chars * 2));
    for (size_t i = 0; i < chars; ++i) Le(s[i], 2);
  }
  std::vector<uint8_t> Finish() {
    std::vector<uint8_t> all(kMagic, kMagic + 4);
    all.push_back(kFormatVersion & 0xFF);
    all.push_back(kFormatVersion >> 8);
    uint32_t n = static_cast<uint32_t>(out_.size());
    for (int i = 0; i < 4; ++i) all.push_back(static_cast<uint8_t>(n >> (8 * i)));
    all.insert(all.end(), out_.begin(), out_.end());
    return all;
  }

 private:
  void Record(uint16_t tag, uint16_t len) {
    Le(tag, 2);
    Le(len, 2);
  }
  void Le(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> out_;
};

uint64_t ReadLe(const uint8_t* p, size_t bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<uint8_t> EncodeFormState(const FormProperties& p) {
  Writer w;
  w.Bool(kVisible, p.Visible);
  w.Bool(kAutoScroll, p.AutoScroll);
  w.Bool(kAutoSize, p.AutoSize);
  w.I32(kBorderStyle, static_cast<int32_t>(p.AxBorderStyle));
  w.Text(kCaption, p.Caption);
  w.I32(kColor, static_cast<int32_t>(p.Color));
  w.Text(kFontName, p.Font.Name);
  w.I64(kFontSize, p.Font.Size);
  w.I16(kFontWeight, p.Font.Weight);
  w.I16(kFontCharset, p.Font.Charset);
  w.Bool(kFontItalic, p.Font.Italic);
  w.Bool(kFontUnderline, p.Font.Underline);
  w.Bool(kFontStrikethrough, p.Font.Strikethrough);
  w.Bool(kKeyPreview, p.KeyPreview);
  w.I32(kPixelsPerInch, p.PixelsPerInch);
  w.I32(kPrintScale, static_cast<int32_t>(p.PrintScale));
  w.Bool(kScaled, p.Scaled);
  w.Bool(kDropTarget, p.DropTarget);
  w.Text(kHelpFile, p.HelpFile);
  w.Bool(kDoubleBuffered, p.DoubleBuffered);
  w.Bool(kEnabled, p.Enabled);
  w.I16(kCursor, p.Cursor);
  w.I32(kHelpType, static_cast<int32_t>(p.HelpType));
  w.Text(kHelpKeyword, p.HelpKeyword);
  w.I32(kExtentX, p.ExtentX);
  w.I32(kExtentY, p.ExtentY);
  return w.Finish();
}

std::optional<uint32_t> FormStatePayloadSize(std::span<const uint8_t> header) {
  if (header.size() < kFormStateHeaderSize) return std::nullopt;
  if (std::memcmp(header.data(), kMagic, 4) != 0) return std::nullopt;
  uint16_t version = static_cast<uint16_t>(ReadLe(header.data() + 4, 2));
  if (version < 1) return std::nullopt;
  uint32_t size = static_cast<uint32_t>(ReadLe(header.data() + 6, 4));
  if (size > kFormStateMaxPayload) return std::nullopt;
  return size;
}

bool DecodeFormState(std::span<const uint8_t> data, FormProperties& out) {
  auto size = FormStatePayloadSize(data);
  if (!size || data.size() - kFormStateHeaderSize < *size) return false;
  const uint8_t* p = data.data() + kFormStateHeaderSize;
  const uint8_t* end = p + *size;

  FormProperties v = out;
  while (p != end) {
    if (end - p < 4) return false;
    uint16_t tag = static_cast<uint16_t>(ReadLe(p, 2));
    uint16_t len = static_cast<uint16_t>(ReadLe(p + 2, 2));
    p += 4;
    if (end - p < len) return false;
    const uint8_t* value = p;
    p += len;

    auto boolean = [&](bool& field) {
      if (len != 1 || value[0] > 1) return false;
      field = value[0] == 1;
      return true;
    };
    auto i16 = [&](int16_t& field) {
      if (len != 2) return false;
      field = static_cast<int16_t>(ReadLe(value, 2));
      return true;
    };
    auto i32 = [&](int32_t& field) {
      if (len != 4) return false;
      field = static_cast<int32_t>(ReadLe(value, 4));
      return true;
    };
    auto text = [&](std::u16string& field) {
      if (len % 2 != 0) return false;
      field.clear();
      for (size_t i = 0; i < len; i += 2)
        field.push_back(static_cast<char16_t>(ReadLe(value + i, 2)));
      return true;
    };
    auto enumeration = [&](auto& field, bool (*valid)(int32_t)) {
      int32_t raw = 0;
      if (!i32(raw) || !valid(raw)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(raw);
      return true;
    };

    bool ok = true;
    switch (tag) {
      case kVisible:
        ok = boolean(v.Visible);
        break;
      case kAutoScroll:
        ok = boolean(v.AutoScroll);
        break;
      case kAutoSize:
        ok = boolean(v.AutoSize);
        break;
      case kBorderStyle:
        ok = enumeration(v.AxBorderStyle, IsValidBorderStyle);
        break;
      case kCaption:
        ok = text(v.Caption);
        break;
      case kColor: {
        int32_t c = 0;
        ok = i32(c);
        v.Color = static_cast<uint32_t>(c);
        break;
      }
      case kFontName:
        ok = text(v.Font.Name) && !v.Font.Name.empty();
        break;
      case kFontSize:
        if (len != 8) return false;
        v.Font.Size = static_cast<int64_t>(ReadLe(value, 8));
        ok = v.Font.Size > 0;
        break;
      case kFontWeight:
        ok = i16(v.Font.Weight);
        break;
      case kFontCharset:
        ok = i16(v.Font.Charset);
        break;
      case kFontItalic:
        ok = boolean(v.Font.Italic);
        break;
      case kFontUnderline:
        ok = boolean(v.Font.Underline);
        break;
      case kFontStrikethrough:
        ok = boolean(v.Font.Strikethrough);
        break;
      case kKeyPreview:
        ok = boolean(v.KeyPreview);
        break;
      case kPixelsPerInch:
        ok = i32(v.PixelsPerInch) && v.PixelsPerInch > 0;
        break;
      case kPrintScale:
        ok = enumeration(v.PrintScale, IsValidPrintScale);
        break;
      case kScaled:
        ok = boolean(v.Scaled);
        break;
      case kDropTarget:
        ok = boolean(v.DropTarget);
        break;
      case kHelpFile:
        ok = text(v.HelpFile);
        break;
      case kDoubleBuffered:
        ok = boolean(v.DoubleBuffered);
        break;
      case kEnabled:
        ok = boolean(v.Enabled);
        break;
      case kCursor:
        ok = i16(v.Cursor);
        break;
      case kHelpType:
        ok = enumeration(v.HelpType, IsValidHelpType);
        break;
      case kHelpKeyword:
        ok = text(v.HelpKeyword);
        break;
      case kExtentX:
        ok = i32(v.ExtentX) && v.ExtentX >= 0;
        break;
      case kExtentY:
        ok = i32(v.ExtentY) && v.ExtentY >= 0;
        break;
      default:
        break;  // written by a later version: skipped
    }
    if (!ok) return false;
  }
  out = std::move(v);
  return true;
}

}  // namespace qz
