// The disk-access options: which Windows 9x sector services the sector units
// may use, whether Windows shows its critical-error boxes, whether the
// read-ahead cache is used, and the settings of the file-recovery functions.
// They persist under HKEY_CURRENT_USER; failures are told by an error box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "seams/prompt.h"
#include "seams/registry.h"

namespace qz {

struct OptionsDialogServices;

// A font as the class library keeps one: the height is what is held (negative:
// the character height in pixels), the size in points is derived from it
// through the pixels-per-inch value, with rounding to the nearest integer.
struct TFont {
  static constexpr int32_t kDefaultPixelsPerInch = 96;
  static constexpr int32_t kDefaultSize = 8;

  // The class library's colours: 0x800000nn is the system colour nn, any
  // other value an RGB value (red in the low byte).
  static constexpr uint32_t kColorWindowText = 0x80000008;

  std::string Name = "Tahoma";
  uint32_t Color = kColorWindowText;  // the colour value as stored
  int32_t Height = HeightForSize(kDefaultSize, kDefaultPixelsPerInch);
  int32_t PixelsPerInch = kDefaultPixelsPerInch;

  // size = -height * 72 / ppi, rounded.
  int32_t Size() const { return SizeForHeight(Height, PixelsPerInch); }
  // height = -size * ppi / 72, rounded.
  void SetSize(int32_t points) { Height = HeightForSize(points, PixelsPerInch); }

  // The conversions themselves. Every division goes through a checked
  // pixels-per-inch: 0 (or a negative value) stands for the default 96.
  // Results beyond 32 bits are clamped.
  static constexpr int32_t EffectivePixelsPerInch(int32_t ppi) {
    return ppi > 0 ? ppi : kDefaultPixelsPerInch;
  }
  static constexpr int32_t SizeForHeight(int32_t height, int32_t ppi) {
    return MulDivRounded(-static_cast<int64_t>(height), 72, EffectivePixelsPerInch(ppi));
  }
  static constexpr int32_t HeightForSize(int32_t points, int32_t ppi) {
    return MulDivRounded(-static_cast<int64_t>(points), EffectivePixelsPerInch(ppi), 72);
  }
  // a * b / c rounded half away from zero; c > 0.
  static constexpr int32_t MulDivRounded(int64_t a, int64_t b, int64_t c) {
    int64_t p = a * b;  // |a| <= 2^31, |b| < 2^31: no overflow
    int64_t q = (p < 0 ? -p + c / 2 : p + c / 2) / c;
    if (p < 0) q = -q;
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(q);
  }

  bool operator==(const TFont&) const = default;
};

class TOptions {
 public:
  // Where the options live; the leading backslash makes the path absolute
  // under the root and is dropped before the registry is called.
  static constexpr RegRoot kRoot = RegRoot::CurrentUser;
  static constexpr const char* kKeyPath = "\\SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";

  uint8_t DebugLevel = 3;  // neither stored nor read
  bool UseINT13 = true;
  bool UseINT13EXT = true;
  bool UseINT25 = true;
  bool EnableWinErrorMsg = true;
  bool EnableCache = true;
  TFont FileListFont;
  uint32_t LostDefaultSize = 1474560;
  std::string DeletedCharAnsi = "_";        // UTF-8
  std::string DeletedCharMultibyte = "__";  // UTF-8
  bool DeletedUseMultiByte = false;
  bool FindLostFiles = true;
  bool UseSystemIcons = false;  // neither stored nor read

  // Loads the fifteen stored values in order. No key: nothing changes and
  // nothing is shown. A missing or mistyped value stops the reading there
  // with an error box; the values read before it stay. A missing text value
  // reads as empty (an empty font name leaves the name as it is).
  void ReadOptions(Registry& registry, Prompt& prompt);
  // Stores the fifteen values in order, creating the key when absent. A
  // failing write stops there with an error box.
  void SaveOptions(Registry& registry, Prompt& prompt) const;
  // Shows the options dialog modally on this object (disk/optdlg.h). True
  // when it was closed with OK; the object then holds the dialog's values.
  bool Execute(OptionsDialogServices& services);

  bool operator==(const TOptions&) const = default;
};

// What the options dialog's controls hold, so that a dialog fills its
// controls from these and hands them back on OK or Save.
struct OptionsDialogValues {
  // "Drive access" page.
  bool CheckBoxUserINT13 = false;
  bool CheckBoxUserINT13EXT = false;
  bool CheckBoxUserINT25 = false;
  bool CheckBoxEnableWinErrorMsg = false;
  bool CheckBoxEnableCache = false;
  // "Display" page: PanelSample's font; EditFont shows its name.
  TFont PanelSampleFont;
  // "Files" page.
  std::string EditLostDefaultSize;
  std::string EditDeletedCharAnsi;
  std::string EditDeletedCharMultibyte;
  bool RadioButtonCharMultibyte = false;  // false: RadioButtonCharAnsi
  bool CheckBoxFindLostFiles = false;

  bool operator==(const OptionsDialogValues&) const = default;
};

// The controls' contents for an options object (the size in decimal).
OptionsDialogValues FillDialogValues(const TOptions& options);
// Copies the controls into the options object.
void ApplyDialogValues(const OptionsDialogValues& values, TOptions& options);

// The "Default file size:" text as a number: leading blanks skipped, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; the first other character ends it, no digits give 0, and
// the value is taken modulo 2^32 (so "-1" gives 4294967295).
uint32_t ParseLostDefaultSize(std::string_view text);

// The dialog's Save button: asks with a warning box first; on Yes the
// controls are applied to options and the options are saved. True on Yes.
bool SaveFromDialog(const OptionsDialogValues& values, TOptions& options, Registry& registry,
                    Prompt& prompt);

// The warning shown before saving from the dialog.
inline constexpr const char* kSaveWarningText =
    "If you save the options any lost or deleted data\ron the system drive may be "
    "overwritten!\r\rAre you sure to proceed?";

}  // namespace qz
