// The modeless "Find" dialog of the file search: the mask to look for (with
// a tip on wildcards), the path being scanned, the number of hits and the
// names found, and Start and Cancel.
//
// The model holds what the dialog shows and tells its window each change;
// without a window the dialog cannot be asked, and a search does not start.
// Texts are 8-bit, in the system's code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "seams/clock.h"
#include "seams/codepage.h"

namespace qz {

// The dialog's window, as the dialog drives it.
class FindView {
 public:
  virtual ~FindView() = default;
  virtual void SetEditName(const std::u16string& text) = 0;
  // What the user typed into EditName.
  virtual std::u16string EditName() = 0;
  // EditName shows the window background colour while enabled and the
  // face colour while not.
  virtual void SetEditNameEnabled(bool enabled) = 0;
  virtual void SetStartEnabled(bool enabled) = 0;
  virtual void SetScanning(const std::u16string& text) = 0;
  virtual void SetHits(const std::u16string& text) = 0;
  virtual void ClearFound() = 0;
  virtual void AddFound(const std::u16string& line) = 0;
  // The first line of ListBoxFound in view.
  virtual void SetTopIndex(int index) = 0;
  // Modeless; the owner window takes no input while the dialog shows.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Waits, without using the processor, for the next message of the
  // program and runs it; false when the program is told to end.
  virtual bool WaitForInput() = 0;
  // Runs the messages waiting for the dialog and its controls, and no
  // others.
  virtual void PumpMessages() = 0;
};

class TFindDialog {
 public:
  // ListBoxFound scrolls so that this many of its last lines show.
  static constexpr int kVisibleLines = 5;
  // A running search lets the dialog's messages run at most this often.
  static constexpr uint32_t kPumpIntervalMs = 50;

  TFindDialog(TickClock& clock, CodePage& codepage) : clock_(clock), codepage_(codepage) {}
  TFindDialog(const TFindDialog&) = delete;
  TFindDialog& operator=(const TFindDialog&) = delete;

  // The window that shows this dialog; a new one is given what the model
  // holds.
  void SetView(FindView* view);
  FindView* View() const { return view_; }

  std::string FindMask = "*";  // the mask the search matches
  bool FindCancelled = false;
  bool FindStarted = false;

  // The handlers. Start takes the mask from EditName and sets FindStarted
  // (EditName and Start stay disabled while the search runs); Cancel, and
  // closing the dialog, set FindCancelled, which also ends a running search.
  void FormShow() {}
  void ButtonStartClick();
  void ButtonCancelClick() { FindCancelled = true; }

  void Show();
  void Hide();
  bool Visible() const { return visible_; }

  // ExecuteFindDialog's preparation: flags cleared, EditName and Start
  // enabled, the labels and the list emptied.
  void Reset();
  void SetEditName(std::string_view text);
  void SetScanning(std::string_view text);
  // Adds a line to ListBoxFound, keeps its last lines in view and counts
  // the hits.
  void AddFoundName(std::string_view text);
  // Lets the dialog's messages run, at most every kPumpIntervalMs.
  void PumpMessages();
  // One message of the program; false without a window or when the
  // program is told to end.
  bool WaitForInput();

  // What the dialog shows.
  const std::u16string& EditName() const { return editName_; }
  bool EditNameEnabled() const { return editEnabled_; }
  bool StartEnabled() const { return startEnabled_; }
  const std::u16string& LabelScanning() const { return scanning_; }
  const std::u16string& LabelHits() const { return hits_; }
  const std::vector<std::u16string>& ListBoxFound() const { return found_; }
  int TopIndex() const { return topIndex_; }

 private:
  void SetEnabled(bool enabled);

  TickClock& clock_;
  CodePage& codepage_;
  FindView* view_ = nullptr;
  std::u16string editName_ = u"*";
  bool editEnabled_ = true;
  bool startEnabled_ = true;
  std::u16string scanning_;
  std::u16string hits_;
  std::vector<std::u16string> found_;
  int topIndex_ = 0;
  bool visible_ = false;
  uint32_t lastPump_ = 0;
  bool pumped_ = false;
};

// Clears both flags, enables Start and EditName, empties the labels and
// the list, shows the dialog and runs the program's messages until Start
// or Cancel; hides the dialog when cancelled. The answer is FindStarted
// (false without a window: nothing can be asked).
bool ExecuteFindDialog(TFindDialog& dialog);

}  // namespace qz
