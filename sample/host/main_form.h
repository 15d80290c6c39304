// Orvalin's one window, TMainform: the form of the tables (rows.h) with the
// control hosted at QZ_I1, and the handlers, which are the patterns run
// over the rows. All of it runs on the UI thread; a purchase call returns
// only when its wait has ended, and the control keeps the message loop
// running meanwhile, so other handlers run nested inside it.
//
// Closing the window while a control call runs (a purchase waiting, with
// handlers nested in it) hides the window at once and cancels each
// waiting purchase through its cancel button, whose inputs take what the
// purchase read (the company it was sent to); the purchases then show
// nothing more, and the window and the control go when the outermost
// handler returns.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sample/binding/binding.h"
#include "sample/container/ax_container.h"
#include "sample/host/rows.h"
#include "sample/ui/form.h"

namespace qz::orvalin {

class MainForm {
 public:
  static constexpr std::u16string_view kWindowClass = u"TMainform";
  static constexpr std::u16string_view kCaption = u"TALLIX Sample Kastrelon ltd Co.";
  static constexpr SIZE kClient = {1183, 556};
  static constexpr std::u16string_view kSite = u"QZ_I1";

  explicit MainForm(std::span<const Tables* const> tables = FormTables());
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The window (hidden) and its components, then the control in QZ_I1:
  // created by its class identifier (in process) with the client site
  // first, its state new but for its size, activated in place. The first
  // failure; S_OK when the form stands with its control.
  HRESULT Create();
  // Shows the window; the start-up clicks follow from the message queue.
  void Show(int command = SW_SHOW);

  ui::Form& Form() { return form_; }
  HWND Window() const { return form_.Window(); }
  ui::Component* Find(std::u16string_view name) const { return form_.Find(name); }
  win32::AxHost* Host() const { return host_.get(); }

  // A click from code: the button's handler runs, and what it raises
  // comes out (a click on the window shows it in the error box instead).
  void Click(std::u16string_view button);
  // True once the window was closed while a call ran.
  bool Closing() const { return closing_; }

  // What is wrong with the tables: a row naming a component that is not
  // there or is of the wrong kind, an input or field that does not fit
  // its parameter. Empty when they are sound.
  std::vector<std::string> CheckTables() const;

 private:
  struct Handlers {
    const PurchaseRow* purchase = nullptr;
    const ResultRow* result = nullptr;
    std::vector<const CallRow*> calls;
  };
  // The components a purchase read, as it read them (text and selection).
  struct State {
    std::u16string text;
    int index = -1;
  };
  using ReadStates = std::map<std::u16string, State, std::less<>>;
  // A purchase in its control call, with what it read.
  struct Waiting {
    const PurchaseRow* row = nullptr;
    const ReadStates* read = nullptr;
  };
  class Nesting;

  static std::vector<std::span<const ui::ComponentRow>> ComponentTables(
      std::span<const Tables* const> tables);
  void Run(std::u16string_view button, const ReadStates* purchase);
  // Runs a handler started by the window: nested handlers counted, what it
  // raises shown in the error box (nothing while the form is closing).
  template <class F>
  void Guarded(F&& handler);
  void FormShow();
  bool CloseQuery();
  void Destroyed();
  void RunPurchase(const PurchaseRow& row);
  void RunResult(const ResultRow& row, const ReadStates* purchase);
  void RunCall(const CallRow& row, const ReadStates* purchase);
  std::vector<Value> ReadInputs(std::span<const Input> inputs, const CallInfo* call,
                                const ReadStates* purchase, ReadStates* read) const;
  ui::Component& Need(std::u16string_view name) const;

  std::span<const Tables* const> tables_;
  ui::Form form_;
  std::unique_ptr<win32::AxHost> host_;
  Binding binding_;
  std::map<std::u16string, Handlers, std::less<>> handlers_;
  int depth_ = 0;  // handlers running, nested
  bool closing_ = false;
  std::vector<Waiting> waiting_;  // purchases in their control call, innermost last
};

// The program: OLE on the UI thread, the form and its control, the message
// loop until the window is closed. Answers the exit code: 0, or 1 when the
// control could not be made (after one error box with the code and the
// system's text).
int RunOrvalin(int show);

}  // namespace qz::orvalin
