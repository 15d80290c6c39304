// What Orvalin's suites share: the message boxes the form shows, recorded
// instead of shown; pumping the thread's messages until something holds;
// work run later from the message loop; and a fixture that hosts the form
// in process, with OLE on the test's thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sample/host/main_form.h"
#include "tests/win/orvalin/recording_pos.h"

namespace qz::win32::test {

struct ShownBox {
  std::u16string text;
  std::u16string caption;
  UINT flags = 0;
};

// While it lives, the form's message boxes are recorded (and answered OK).
class RecordedBoxes {
 public:
  RecordedBoxes();
  ~RecordedBoxes();
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;
  static std::vector<ShownBox>& Shown();
  // Runs inside each box, while it would show (a test acts from there).
  static std::function<void()>& OnShow();
};

// Pumps messages until done() or timeout_ms passed; false on timeout. A
// WM_QUIT that comes is noted (QuitSeen) and ends nothing.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 15000);
// Pumps what is queued now.
void PumpQueued();
bool QuitSeen();
void ForgetQuit();
// Runs f once, ms from now, from the message loop.
void After(DWORD ms, std::function<void()> f);

// The visible text of a component's window, of a status bar panel, of a window.
std::u16string TextOf(HWND window);

// What a test does to the form before a click: types a text into an edit
// or editable list, picks a list's item, or clicks a radio group's button
// as the user does.
struct FormStep {
  enum How { Type, Pick, Choose } how;
  const char16_t* component;
  const char16_t* text = u"";  // Type
  int index = 0;               // Pick: the item; Choose: the radio button
};
inline FormStep Typed(const char16_t* c, const char16_t* text) {
  return {FormStep::Type, c, text, 0};
}
inline FormStep Picked(const char16_t* c, int index) { return {FormStep::Pick, c, u"", index}; }
inline FormStep Chosen(const char16_t* c, int index) { return {FormStep::Choose, c, u"", index}; }

// A fixture with OLE and the common controls on the test's thread, the
// form's boxes recorded, and the form hosted in process.
class OrvalinTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the form and its control (found by class identifier) and shows
  // it; true when it stands. With startUp, pumps until its start-up
  // clicks have run.
  bool StartForm(bool startUp = true);

  orvalin::MainForm& Form() { return *form_; }
  orvalin::ui::Component& C(std::u16string_view name);
  std::u16string Text(std::u16string_view name) { return C(name).Text(); }
  void Type(std::u16string_view name, std::u16string_view text) { C(name).SetText(text); }
  void Pick(std::u16string_view name, int index) { C(name).SetItemIndex(index); }
  void Do(const FormStep& step);
  // A click on the window, as the user makes it: what the handler raises
  // shows in the error box.
  void UserClick(std::u16string_view name);
  std::vector<ShownBox>& Boxes() { return RecordedBoxes::Shown(); }

  std::unique_ptr<orvalin::MainForm> form_;

 private:
  bool oleInitialized_ = false;
  std::unique_ptr<RecordedBoxes> boxes_;
};

// The fixture with the recording fake registered as the control.
class FakeControlTest : public OrvalinTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Behaviours the fake starts with (set before StartForm).
  Behaviour& Start(const std::string& member) { return registered_->start[member]; }
  // The fake the form made.
  RecordingPos& Pos() { return *registered_->Last(); }
  Behaviour& Set(const std::string& member) { return Pos().behaviours[member]; }

 private:
  std::unique_ptr<RegisteredFake> registered_;
};

}  // namespace qz::win32::test
