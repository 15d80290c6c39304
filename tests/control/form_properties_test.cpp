// The form's published properties and the persisted form state.
#include "control/form_properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qz {
namespace {

// Builds the properties for the round-trip tests below; if the encoder dropped a record or the
// decoder misread one, the decoded copy would differ from this one.
FormProperties Changed() {
  FormProperties p;
  p.Visible = false;
  p.AutoScroll = true;
  p.AutoSize = true;
  p.AxBorderStyle = TxBorderStyle::Raised;
  p.Caption = u"\u0635\u0646\u062f\u0648\u0642 1";  // a Persian caption
  p.Color = 0x00336699;
  p.Font = {u"Tahoma", 120000, 700, 178, true, true, true};
  p.KeyPreview = true;
  p.PixelsPerInch = 120;
  p.PrintScale = TxPrintScale::PrintToFit;
  p.Scaled = false;
  p.DropTarget = true;
  p.HelpFile = u"C:\\pos.hlp";
  p.DoubleBuffered = true;
  p.Enabled = false;
  p.Cursor = -21;
  p.HelpType = TxHelpType::Keyword;
  p.HelpKeyword = u"till";
  p.ExtentX = 9000;
  p.ExtentY = 2000;
  return p;
}

TEST(FormProperties, DefaultsAreTheFormsSettings) {
  FormProperties p;
  EXPECT_TRUE(p.Visible);
  EXPECT_EQ(p.AxBorderStyle, TxBorderStyle::None);
  EXPECT_EQ(p.Caption, u"QZPOS");
  EXPECT_EQ(p.Color, kColorButtonFace);
  EXPECT_EQ(p.Font.Name, u"MS Sans Serif");
  // Eleven pixels at 96 per inch are 11 × 72 / 96 = 8.25 points, held as 82500, which is
  // ten-thousandths of a point; the 120000 in Changed is likewise 12 points.
  EXPECT_EQ(p.Font.Size, 82500);  // height -11 at 96 pixels per inch
  EXPECT_EQ(p.ExtentX, 7117);     // 269 pixels
  EXPECT_EQ(p.ExtentY, 1482);     // 56 pixels
}

TEST(FormProperties, PixelsToHimetricRoundsAndRefusesZeroDpi) {
  // One inch is 2540 hundredths of a millimetre. 269 × 2540 / 96 = 7117.3 gives 7117 and 56 × 2540
  // / 120 = 1185.3 gives 1185, while the default 56 × 2540 / 96 = 1481.7 gives 1482, so results
  // are rounded, not cut. A zero resolution gives 0 instead of a division.
  EXPECT_EQ(PixelsToHimetric(96, 96), 2540);
  EXPECT_EQ(PixelsToHimetric(269, 96), 7117);
  EXPECT_EQ(PixelsToHimetric(56, 120), 1185);
  EXPECT_EQ(PixelsToHimetric(56, 0), 0);
}

TEST(FormProperties, EnumerationRangesAreChecked) {
  EXPECT_TRUE(IsValidBorderStyle(0));
  EXPECT_TRUE(IsValidBorderStyle(3));
  EXPECT_FALSE(IsValidBorderStyle(4));
  EXPECT_FALSE(IsValidBorderStyle(-1));
  EXPECT_TRUE(IsValidPrintScale(2));
  EXPECT_FALSE(IsValidPrintScale(3));
  EXPECT_TRUE(IsValidHelpType(1));
  EXPECT_FALSE(IsValidHelpType(2));
}

TEST(FormState, EveryValueGoesThroughTheRecordAndComesBack) {
  FormProperties p = Changed();
  std::vector<uint8_t> bytes = EncodeFormState(p);
  FormProperties back;
  ASSERT_TRUE(DecodeFormState(bytes, back));
  // Equality compares whole FormProperties values, so every field set in Changed must survive the
  // encoding.
  EXPECT_EQ(back, p);
  // The header tells the payload's size.
  auto size = FormStatePayloadSize(bytes);
  ASSERT_TRUE(size);
  // The header is kFormStateHeaderSize bytes, so the header plus the payload size it reports must
  // equal the whole encoding.
  EXPECT_EQ(*size + kFormStateHeaderSize, bytes.size());
}

TEST(FormState, AnUnknownRecordOfALaterVersionIsSkipped) {
  std::vector<uint8_t> bytes = EncodeFormState(Changed());
  // Record 999 with three bytes, appended; the payload length grows by 7.
  const uint8_t extra[] = {0xE7, 0x03, 0x03, 0x00, 1, 2, 3};
  bytes.insert(bytes.end(), extra, extra + sizeof(extra));
  // Rewrites the little-endian payload length in header bytes 6 to 9 so that the appended record
  // lies inside the payload the header claims. The decoder must then step over tag 999 by its own
  // length and still give back Changed().
  uint32_t n = *FormStatePayloadSize(bytes) + sizeof(extra);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = static_cast<uint8_t>(n >> (8 * i));
  FormProperties back;
  ASSERT_TRUE(DecodeFormState(bytes, back));
  EXPECT_EQ(back, Changed());
}

TEST(FormState, MissingRecordsKeepTheValuesAlreadyThere) {
  // Only the header and the Caption record.
  std::vector<uint8_t> bytes = {'Q', 'Z', 'F', 'S', 1, 0, 8, 0, 0, 0, 5, 0, 4, 0, 'A', 0, 'B', 0};
  // The header claims 8 payload bytes: the Caption record's tag 5 and length 4, each two bytes
  // with the low byte first, then the UTF-16 text 'A', 'B'.
  FormProperties back;
  // Cursor has no record in these bytes, so the value set beforehand must come through.
  back.Cursor = -3;
  ASSERT_TRUE(DecodeFormState(bytes, back));
  EXPECT_EQ(back.Caption, u"AB");
  EXPECT_EQ(back.Cursor, -3);
}

struct Damage {
  const char* what;
  size_t offset;  // byte to change (from the start of the record)
  int value;      // -1: cut the record here instead
};

TEST(FormState, ARecordItCannotReadIsRefusedWhole) {
  const std::vector<uint8_t> good = EncodeFormState(Changed());
  // Offsets into the first records: header 10 bytes, then Visible
  // (tag 1, length 1, value) at 10..14, AutoScroll at 15..19, AutoSize at
  // 20..24, border style (length 4) at 25..32.
  const Damage cases[] = {
      {"empty", 0, -1},
      {"header cut", 5, -1},
      {"payload cut", 20, -1},
      {"other magic", 0, 'X'},
      {"version 0", 4, 0},
      {"boolean 2", 14, 2},
      {"boolean with length 2", 12, 2},
      {"border style 9", 29, 9},
      {"record longer than the payload", 27, 0xFF},
      {"huge payload", 9, 0x7F},
  };
  // Offset 14 is Visible's value byte and 12 the low byte of its length. Offset 29 is the first
  // border-style value byte and 27 the low byte of its length, which 0xFF makes claim 255 bytes.
  // Offset 9 is the payload length's high byte, so 0x7F claims far more bytes than follow.
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    // A negative value cuts the encoding at the offset instead of changing a byte; offset 0 leaves
    // it empty.
    if (d.value < 0) {
      bytes.resize(d.offset);
    } else {
      bytes[d.offset] = static_cast<uint8_t>(d.value);
    }
    FormProperties back;
    // Caption is set first so the check after a refusal shows the decoder left the target
    // unchanged, not partly filled.
    back.Caption = u"untouched";
    EXPECT_FALSE(DecodeFormState(bytes, back));
    EXPECT_EQ(back.Caption, u"untouched");
  }
}

TEST(FormState, OddTextLengthsAndBadFontSizesAreRefused) {
  FormProperties p;
  std::vector<uint8_t> bytes = {'Q', 'Z', 'F', 'S', 1, 0, 7, 0, 0, 0, 5, 0, 3, 0, 'A', 0, 'B'};
  // The Caption record claims 3 text bytes, an odd count that cannot hold whole UTF-16 units.
  EXPECT_FALSE(DecodeFormState(bytes, p));
  // Font size 0 (tag 8, length 8).
  std::vector<uint8_t> size = {'Q', 'Z', 'F', 'S', 1, 0, 12, 0, 0, 0, 8,
                               0,   8,   0,   0,   0, 0, 0,  0, 0, 0, 0};
  EXPECT_FALSE(DecodeFormState(size, p));
  // After both refusals p still equals a default FormProperties, so neither damaged record left a
  // partial value.
  EXPECT_EQ(p, FormProperties());
}

TEST(FormState, AVeryLongCaptionIsCutToOneRecord) {
  FormProperties p;
  // The record length field has 16 bits, so at most 65535 bytes fit. At two bytes per UTF-16 unit
  // that is 32767 of the 40000 characters, and the encoder keeps that many instead of failing.
  p.Caption.assign(40000, u'x');
  FormProperties back;
  ASSERT_TRUE(DecodeFormState(EncodeFormState(p), back));
  EXPECT_EQ(back.Caption.size(), 0xFFFFu / 2);
}

}  // namespace
}  // namespace qz
