/*
 * Tests TOptions::Execute by running the options dialog against fakes. ScriptedForms builds a
 * ScriptedForm whose ShowModal runs a lambda that plays the user, while the fake platform, the
 * in-memory registry and the scripted prompt stand in for the system. Each test sets forms.user,
 * and optionally forms.fontUser, before calling Execute. It then checks three things: the values
 * the form was filled with, the resulting TOptions, and any prompt or registry side effects. The
 * Record lives in the factory, so tests can still read it after the form is gone.
 */
#include "disk/optdlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/sim/fake_disk.h"
#include "tests/sim/memory_registry.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using sim::FakeDiskPlatform;
using sim::MemoryRegistry;
using sim::ScriptedPrompt;

// The registry key under CurrentUser that a save writes to; tests check whether it exists and what
// values it holds.
const std::string kPath = "SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";

// A form that holds the controls' values and runs a script as its modal
// loop: the script plays the user, and answers whether OK closed the form.
class ScriptedForm : public OptionsForm {
 public:
  // Each form keeps a reference to this Record, which the factory owns, so it outlives the form
  // that Execute destroys.
  struct Record {
    std::optional<OptionsDialogValues> shown;  // what the form was filled with
    bool groupsEnabled = true;
    bool destroyed = false;
    int fontDialogs = 0;
    int fontMin = 0, fontMax = 0;
    TFont fontOffered;
  };
  ScriptedForm(TOptionsDialog& dialog, Record& record,
               std::function<bool(ScriptedForm&, TOptionsDialog&)> user,
               std::function<bool(TFont&)> fontUser)
      : dialog_(dialog), record_(record), user_(std::move(user)), fontUser_(std::move(fontUser)) {}
  // Setting this lets tests confirm that Execute releases the form after both OK and Cancel.
  ~ScriptedForm() override { record_.destroyed = true; }

  void SetValues(const OptionsDialogValues& v) override {
    values = v;
    record_.shown = v;
  }
  OptionsDialogValues Values() override { return values; }
  // The sample font lives inside values, so a chosen font reaches the dialog through Values like
  // any other control.
  void SetSampleFont(const TFont& font) override { values.PanelSampleFont = font; }
  void SetWin9xGroupsEnabled(bool enabled) override { record_.groupsEnabled = enabled; }
  bool ExecuteFontDialog(TFont& font, int minSize, int maxSize) override {
    ++record_.fontDialogs;
    record_.fontMin = minSize;
    record_.fontMax = maxSize;
    record_.fontOffered = font;
    // With no fontUser set, the font dialog counts as cancelled. The lambda edits font in place,
    // and the dialog reads its choice back from there.
    return fontUser_ && fontUser_(font);
  }
  // The script also receives the dialog, so it can click Save or Select Font while the form is
  // "open".
  bool ShowModal() override { return user_(*this, dialog_); }

  OptionsDialogValues values;

 private:
  TOptionsDialog& dialog_;
  Record& record_;
  std::function<bool(ScriptedForm&, TOptionsDialog&)> user_;
  std::function<bool(TFont&)> fontUser_;
};

class ScriptedForms : public OptionsFormFactory {
 public:
  std::unique_ptr<OptionsForm> CreateForm(TOptionsDialog& dialog) override {
    ++created;
    // The count rises even when creation fails, so NoFormNoChange can check that exactly one form
    // was requested.
    if (fail) return nullptr;
    return std::make_unique<ScriptedForm>(dialog, record, user, fontUser);
  }
  ScriptedForm::Record record;
  std::function<bool(ScriptedForm&, TOptionsDialog&)> user;
  std::function<bool(TFont&)> fontUser;
  bool fail = false;
  int created = 0;
};

class OptionsDialogTest : public ::testing::Test {
 protected:
  bool Execute() { return options.Execute(services); }

  TOptions options;
  ScriptedForms forms;
  FakeDiskPlatform platform;  // NT unless told otherwise
  MemoryRegistry registry;
  ScriptedPrompt prompt;
  OptionsDialogServices services{forms, platform, registry, prompt};
};

// The edit "  $1F xyz" becomes 31 (0x1F). Leading spaces and trailing text do not stop the parse.
// The form is first filled with "4096" and the default list font.
TEST_F(OptionsDialogTest, OkHandsTheControlsBack) {
  options.LostDefaultSize = 4096;
  forms.user = [](ScriptedForm& f, TOptionsDialog&) {
    f.values.CheckBoxEnableCache = false;
    f.values.EditLostDefaultSize = "  $1F xyz";
    f.values.EditDeletedCharAnsi = "#";
    f.values.RadioButtonCharMultibyte = true;
    return true;
  };
  EXPECT_TRUE(Execute());
  ASSERT_TRUE(forms.record.shown.has_value());
  TOptions before;
  before.LostDefaultSize = 4096;
  EXPECT_EQ(forms.record.shown->EditLostDefaultSize, "4096");
  EXPECT_EQ(forms.record.shown->PanelSampleFont, before.FileListFont);

  TOptions expected = before;
  expected.EnableCache = false;
  expected.LostDefaultSize = 31;
  expected.DeletedCharAnsi = "#";
  expected.DeletedUseMultiByte = true;
  EXPECT_EQ(options, expected);
  EXPECT_TRUE(forms.record.destroyed);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(registry.HasKey(RegRoot::CurrentUser, kPath));  // OK does not save
}

TEST_F(OptionsDialogTest, CancelKeepsTheOptions) {
  forms.user = [](ScriptedForm& f, TOptionsDialog&) {
    f.values.CheckBoxUserINT13 = false;
    f.values.EditLostDefaultSize = "1";
    return false;
  };
  EXPECT_FALSE(Execute());
  EXPECT_EQ(options, TOptions());
  EXPECT_TRUE(forms.record.destroyed);
}

// After Yes, Save applies and writes the controls as they are at that moment. FindLostFiles is
// still true then, so it is stored as 1. The later change is dropped by Cancel. The edit "-1" ends
// up as 4294967295.
TEST_F(OptionsDialogTest, SaveYesThenCancelKeepsTheSavedValues) {
  forms.user = [](ScriptedForm& f, TOptionsDialog& d) {
    f.values.CheckBoxEnableCache = false;
    f.values.EditLostDefaultSize = "-1";
    d.ButtonSaveClick();                     // answered Yes: applied and saved, the form stays
    f.values.CheckBoxFindLostFiles = false;  // changed after the save, then cancelled
    return false;
  };
  prompt.Script({BoxAnswer::Yes});
  EXPECT_FALSE(Execute());
  TOptions saved;
  saved.EnableCache = false;
  saved.LostDefaultSize = 4294967295u;
  EXPECT_EQ(options, saved);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kSaveWarningText);
  EXPECT_EQ(*registry.Get(RegRoot::CurrentUser, kPath, "EnableCache"), MemoryRegistry::Value(0u));
  EXPECT_EQ(*registry.Get(RegRoot::CurrentUser, kPath, "FindLostFiles"), MemoryRegistry::Value(1u));
}

// A No answer means Save neither applies the values nor creates the registry key.
TEST_F(OptionsDialogTest, SaveAnsweredNoChangesNothing) {
  forms.user = [](ScriptedForm& f, TOptionsDialog& d) {
    f.values.CheckBoxEnableCache = false;
    d.ButtonSaveClick();
    return false;
  };
  prompt.Script({BoxAnswer::No});
  EXPECT_FALSE(Execute());
  EXPECT_EQ(options, TOptions());
  EXPECT_FALSE(registry.HasKey(RegRoot::CurrentUser, kPath));
}

// Disabling the groups on NT does not hide their state: the checkboxes still show UseINT13 and
// UseINT25.
TEST_F(OptionsDialogTest, OnNtTheWin9xGroupsAreDisabledButShowTheValues) {
  struct Case {
    uint32_t platformId;
    bool enabled;
  } cases[] = {{winval::kPlatformWin32Nt, false}, {winval::kPlatformWin32Windows, true}};
  for (const Case& c : cases) {
    platform.version.PlatformId = c.platformId;
    // Reset so that groupsEnabled, which defaults to true, is not carried over from the previous
    // platform.
    forms.record = {};
    options.UseINT13 = false;
    options.UseINT25 = true;
    forms.user = [](ScriptedForm&, TOptionsDialog&) { return false; };
    Execute();
    EXPECT_EQ(forms.record.groupsEnabled, c.enabled) << c.platformId;
    ASSERT_TRUE(forms.record.shown.has_value());
    EXPECT_FALSE(forms.record.shown->CheckBoxUserINT13);
    EXPECT_TRUE(forms.record.shown->CheckBoxUserINT25);
  }
}

// The font dialog is bounded to sizes 8 through 14 and starts from the current list font, Tahoma
// by default. Name and height are taken from the result, and the colour is kept. A Height of -16
// reads back as Size 12.
TEST_F(OptionsDialogTest, SelectFontOffersEightToFourteenAndKeepsTheColour) {
  options.FileListFont.Color = 0x0000FF;
  forms.fontUser = [](TFont& f) {
    f.Name = "Courier New";
    f.Height = -16;
    f.Color = 0;  // the dialog offers no colour: this is not taken
    return true;
  };
  forms.user = [](ScriptedForm& f, TOptionsDialog& d) {
    d.ButtonSelectFontClick();
    return true;
  };
  EXPECT_TRUE(Execute());
  EXPECT_EQ(forms.record.fontDialogs, 1);
  EXPECT_EQ(forms.record.fontMin, 8);
  EXPECT_EQ(forms.record.fontMax, 14);
  EXPECT_EQ(forms.record.fontOffered.Name, "Tahoma");
  EXPECT_EQ(options.FileListFont.Name, "Courier New");
  EXPECT_EQ(options.FileListFont.Height, -16);
  EXPECT_EQ(options.FileListFont.Size(), 12);
  EXPECT_EQ(options.FileListFont.Color, 0x0000FFu);

  // Cancelled: the sample stays.
  forms.fontUser = [](TFont& f) {
    f.Name = "Arial";
    return false;
  };
  // This second run starts from options that already hold Courier New, so a cancelled font dialog
  // must leave it as it is.
  EXPECT_TRUE(Execute());
  EXPECT_EQ(options.FileListFont.Name, "Courier New");
}

// When the factory returns null, Execute returns false and leaves the options as they were.
TEST_F(OptionsDialogTest, NoFormNoChange) {
  forms.fail = true;
  options.EnableCache = false;
  EXPECT_FALSE(Execute());
  EXPECT_EQ(forms.created, 1);
  EXPECT_FALSE(options.EnableCache);
}

}  // namespace
}  // namespace qz
