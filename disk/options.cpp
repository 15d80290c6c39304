/*
 * Stores TOptions in the registry and converts it to and from the dialog's control values.
 * ReadOptions and SaveOptions both walk the kValues table in order, so each value's name and
 * conversion are written once. Each entry either points at a bool field or carries get and set
 * functions for a DWORD or a text. Reading stops at the first failed value with an error box and
 * keeps what was already read; saving stops at the first failed write. FillDialogValues and
 * ApplyDialogValues map fields to controls one to one, and SaveFromDialog applies and saves only
 * after the user answers Yes.
 */
#include "disk/options.h"

#include <memory>

#include "disk/inttext.h"

namespace qz {
namespace {

// All boxes here use this caption; the read and write texts come before the registry layer's own
// description of the failure.
constexpr const char* kBoxCaption = "Error";
constexpr const char* kReadFailedText = "Could not read from registry: ";
constexpr const char* kWriteFailedText = "Could not write to registry: ";

// One stored value: its name, and how it is taken from and put into the
// options: a Boolean field (stored as the DWORD 1 or 0, read as True for any
// non-zero DWORD), another DWORD, or a text.
struct StoredValue {
  // The registry value name, used unchanged for both reading and writing.
  const char* name;
  // A non-null flag takes precedence over getDword and setDword in Dword and SetDword. An entry
  // with neither a flag nor getText must supply both DWORD functions, because they are called
  // without a check.
  bool TOptions::*flag = nullptr;
  uint32_t (*getDword)(const TOptions&) = nullptr;
  void (*setDword)(TOptions&, uint32_t) = nullptr;
  std::string (*getText)(const TOptions&) = nullptr;
  void (*setText)(TOptions&, const std::string&) = nullptr;

  // An entry counts as a text exactly when getText is set; ReadValue then calls setText and
  // SaveOptions calls getText, so every text entry needs both.
  bool IsText() const { return getText != nullptr; }
  // Example: a flag holding true is stored as 1. A stored 7 reads back as true and is therefore
  // saved again as 1.
  uint32_t Dword(const TOptions& o) const { return flag ? (o.*flag ? 1u : 0u) : getDword(o); }
  void SetDword(TOptions& o, uint32_t v) const {
    if (flag)
      o.*flag = v != 0;
    else
      setDword(o, v);
  }
};

// The values in the order of reading and of writing.
const StoredValue kValues[] = {
    {.name = "UseINT13", .flag = &TOptions::UseINT13},
    {.name = "UseINT13EXT", .flag = &TOptions::UseINT13EXT},
    {.name = "UseINT25", .flag = &TOptions::UseINT25},
    {.name = "EnableWinErrorMsg", .flag = &TOptions::EnableWinErrorMsg},
    {.name = "EnableCache", .flag = &TOptions::EnableCache},
    {.name = "FileListFontName",
     .getText = [](const TOptions& o) { return o.FileListFont.Name; },
     .setText =
         [](TOptions& o, const std::string& v) {
           // An empty text keeps the current font name. A missing FileListFontName, which
           // ReadValue turns into an empty text, therefore leaves the name as it was.
           if (!v.empty()) o.FileListFont.Name = v;
         }},
    // The size is applied with the pixels-per-inch the font has at that
    // moment; the stored height, applied next, decides the final height.
    {.name = "FileListFontSize",
     .getDword = [](const TOptions& o) { return static_cast<uint32_t>(o.FileListFont.Size()); },
     .setDword = [](TOptions& o, uint32_t v) { o.FileListFont.SetSize(static_cast<int32_t>(v)); }},
    {.name = "FileListFontColor",
     .getDword = [](const TOptions& o) { return o.FileListFont.Color; },
     .setDword = [](TOptions& o, uint32_t v) { o.FileListFont.Color = v; }},
    {.name = "FileListFontHeight",
     .getDword = [](const TOptions& o) { return static_cast<uint32_t>(o.FileListFont.Height); },
     .setDword = [](TOptions& o, uint32_t v) { o.FileListFont.Height = static_cast<int32_t>(v); }},
    // Taken as it is, without rescaling the height; a value that cannot be a
    // pixels-per-inch (0, or beyond 31 bits) reads as the default.
    {.name = "FileListFontPixelsPerInch",
     .getDword =
         [](const TOptions& o) { return static_cast<uint32_t>(o.FileListFont.PixelsPerInch); },
     .setDword =
         [](TOptions& o, uint32_t v) {
           o.FileListFont.PixelsPerInch = TFont::EffectivePixelsPerInch(static_cast<int32_t>(v));
         }},
    {.name = "LostDefaultSize",
     .getDword = [](const TOptions& o) { return o.LostDefaultSize; },
     .setDword = [](TOptions& o, uint32_t v) { o.LostDefaultSize = v; }},
    {.name = "DeletedCharAnsi",
     .getText = [](const TOptions& o) { return o.DeletedCharAnsi; },
     .setText = [](TOptions& o, const std::string& v) { o.DeletedCharAnsi = v; }},
    {.name = "DeletedCharMultibyte",
     .getText = [](const TOptions& o) { return o.DeletedCharMultibyte; },
     .setText = [](TOptions& o, const std::string& v) { o.DeletedCharMultibyte = v; }},
    {.name = "DeletedUseMultiByte", .flag = &TOptions::DeletedUseMultiByte},
    {.name = "FindLostFiles", .flag = &TOptions::FindLostFiles},
};

// Shows a single error box with an OK button and the shared caption.
void ShowError(Prompt& prompt, const std::string& text) {
  prompt.Show(BoxIcon::Error, BoxButtons::Ok, kBoxCaption, text);
}

// Reads one value into the options; false (after the box) when the reading
// must stop.
bool ReadValue(const StoredValue& v, RegistryKey& key, TOptions& options, Prompt& prompt) {
  // DWORD entries use ReadDword, and any result other than Ok leaves the field untouched. Text
  // entries treat Missing as the empty text, so a missing text never stops the reading, while a
  // missing DWORD does.
  RegResult r;
  if (!v.IsText()) {
    uint32_t d = 0;
    r = key.ReadDword(v.name, d);
    if (r == RegResult::Ok) v.SetDword(options, d);
  } else {
    std::string s;
    r = key.ReadString(v.name, s);
    if (r == RegResult::Missing) {
      s.clear();  // a missing text reads as the empty text
      r = RegResult::Ok;
    }
    if (r == RegResult::Ok) v.setText(options, s);
  }
  if (r == RegResult::Ok) return true;
  // The box names the value and the registry result. Returning false makes ReadOptions stop, so
  // every later value keeps its current contents.
  ShowError(prompt, kReadFailedText + RegReadErrorText(v.name, r, key.LastErrorText()));
  return false;
}

}  // namespace

// The key is opened without being created and without an error string, so an absent key and an
// open that fails both end silently.
void TOptions::ReadOptions(Registry& registry, Prompt& prompt) {
  std::unique_ptr<RegistryKey> key =
      registry.OpenKey(kRoot, RelativeKeyPath(kKeyPath), /*create=*/false, nullptr);
  if (!key) return;  // no key: everything keeps its value, silently
  // Values are applied one by one. A failure part-way through leaves the earlier values applied
  // and the later ones unchanged.
  for (const StoredValue& v : kValues)
    if (!ReadValue(v, *key, *this, prompt)) return;
}

void TOptions::SaveOptions(Registry& registry, Prompt& prompt) const {
  const std::string path = RelativeKeyPath(kKeyPath);
  std::string error;
  // With create set, the key is made when it is absent. The open's error text is added to the box
  // only when the registry supplies one.
  std::unique_ptr<RegistryKey> key = registry.OpenKey(kRoot, path, /*create=*/true, &error);
  if (!key) {
    std::string text = "Failed to create key '" + path + "'";
    if (!error.empty()) text += ": " + error;
    ShowError(prompt, kWriteFailedText + text);
    return;
  }
  // Writes are not grouped into one step: values written before a failing one stay stored.
  for (const StoredValue& v : kValues) {
    // Flags go out as DWORD 1 or 0 through Dword, so a flag is never stored as text.
    bool ok = v.IsText() ? key->WriteString(v.name, v.getText(*this))
                         : key->WriteDword(v.name, v.Dword(*this));
    if (!ok) {
      ShowError(prompt, kWriteFailedText + RegWriteErrorText(v.name, key->LastErrorText()));
      return;
    }
  }
}

OptionsDialogValues FillDialogValues(const TOptions& options) {
  OptionsDialogValues v;
  v.CheckBoxUserINT13 = options.UseINT13;
  v.CheckBoxUserINT13EXT = options.UseINT13EXT;
  v.CheckBoxUserINT25 = options.UseINT25;
  v.CheckBoxEnableWinErrorMsg = options.EnableWinErrorMsg;
  v.CheckBoxEnableCache = options.EnableCache;
  v.PanelSampleFont = options.FileListFont;
  // Decimal text that ApplyDialogValues parses back, so an unedited round trip keeps the number:
  // 1474560 becomes "1474560" and then 1474560 again.
  v.EditLostDefaultSize = std::to_string(options.LostDefaultSize);
  v.EditDeletedCharAnsi = options.DeletedCharAnsi;
  v.EditDeletedCharMultibyte = options.DeletedCharMultibyte;
  v.RadioButtonCharMultibyte = options.DeletedUseMultiByte;
  v.CheckBoxFindLostFiles = options.FindLostFiles;
  return v;
}

void ApplyDialogValues(const OptionsDialogValues& values, TOptions& options) {
  options.UseINT13 = values.CheckBoxUserINT13;
  options.UseINT13EXT = values.CheckBoxUserINT13EXT;
  options.UseINT25 = values.CheckBoxUserINT25;
  options.EnableWinErrorMsg = values.CheckBoxEnableWinErrorMsg;
  options.EnableCache = values.CheckBoxEnableCache;
  // The whole font is taken from the sample panel, including its colour and pixels-per-inch.
  options.FileListFont = values.PanelSampleFont;
  // Example: "0x10" gives 16, "$FF" gives 255, and "abc" gives 0.
  options.LostDefaultSize = ParseLostDefaultSize(values.EditLostDefaultSize);
  options.DeletedCharAnsi = values.EditDeletedCharAnsi;
  options.DeletedCharMultibyte = values.EditDeletedCharMultibyte;
  options.DeletedUseMultiByte = values.RadioButtonCharMultibyte;
  options.FindLostFiles = values.CheckBoxFindLostFiles;
}

// Only the value field of the scan's result is used.
uint32_t ParseLostDefaultSize(std::string_view text) { return ScanIntegerText(text).value; }

bool SaveFromDialog(const OptionsDialogValues& values, TOptions& options, Registry& registry,
                    Prompt& prompt) {
  // Any answer other than Yes returns false and leaves the options untouched.
  if (prompt.Show(BoxIcon::Warning, BoxButtons::YesNo, "Warning", kSaveWarningText) !=
      BoxAnswer::Yes)
    return false;
  // The options are changed in memory before saving. If SaveOptions then fails with its box, the
  // object still holds the dialog's values and the function still returns true.
  ApplyDialogValues(values, options);
  options.SaveOptions(registry, prompt);
  return true;
}

}  // namespace qz
