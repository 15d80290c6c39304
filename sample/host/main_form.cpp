/*
 * Runs the host program's main window. MainForm builds the form from the component tables, embeds
 * the control in the site component through AxHost and binds to it. Clicks go through Guarded to
 * Run, which runs the button's purchase, result and call rows, in that order, gathered from all
 * tables; each row reads its inputs with ReadInputs and calls the control through binding_. A
 * purchase keeps a snapshot of its inputs for the result or cancel it leads to. Nesting and
 * CloseQuery hold off destroying the window while any handler runs.
 */
#include "sample/host/main_form.h"

#include <commctrl.h>

#include <climits>
#include <cstdio>
#include <string>

#include "control/typelib/qz_ids.h"
#include "sample/binding/guid_text.h"
#include "sample/ui/message_box.h"
#include "sample/ui/str_to_int.h"

namespace qz::orvalin {

namespace {

// The control's class id, parsed from its GUID text at compile time and passed to AxHost::Create.
constexpr CLSID kClsidQzpos = GuidFromText(QZ_GUID_TEXT(QZ_CLSID_QZPOS));

// The digits and minus sign are ASCII, so widening each byte gives the same text.
std::u16string Decimal(long long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  // Used only in messages; each character from 0x80 up becomes '?'.
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// What a conversion error calls an input: its label or caption, else its name.
std::u16string_view WhatIs(const ui::Component& c) {
  // Leading and trailing spaces are trimmed; a caption made only of spaces falls back to the name.
  std::u16string_view label = c.row.text;
  while (!label.empty() && label.front() == u' ') label.remove_prefix(1);
  while (!label.empty() && label.back() == u' ') label.remove_suffix(1);
  return label.empty() ? c.row.name : label;
}

bool IsList(ui::Kind k) {
  // Kinds that have items to read by index; CheckTables requires one of these for index reads.
  return k == ui::Kind::ComboBox || k == ui::Kind::EditComboBox || k == ui::Kind::RadioGroup;
}

// The inputs of a row, up to the first empty one.
template <std::size_t N>
std::span<const Input> InputsOf(const Input (&inputs)[N]) {
  // Input arrays have a fixed size, with unused slots holding an empty component name. The first
  // empty slot ends the list, so inputs after a gap are ignored.
  std::size_t n = 0;
  while (n < N && !inputs[n].component.empty()) ++n;
  return {inputs, n};
}

std::u16string CharCodes(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    // Each character becomes the separator followed by its decimal code: "AB" gives separator, 65,
    // separator, 66. Empty text gives an empty string.
    out += kSerialSeparator;
    out += Decimal(c);
  }
  return out;
}

}  // namespace

// Counts a running handler; the last one out lets a closed window go.
class MainForm::Nesting {
 public:
  // Every guarded handler raises depth_ for its whole run.
  explicit Nesting(MainForm& f) : f_(f) { ++f_.depth_; }
  ~Nesting() {
    // CloseQuery refuses to close while depth_ is above zero. The handler that brings it back to
    // zero destroys the window instead, if the window still exists.
    if (--f_.depth_ == 0 && f_.closing_ && f_.Window()) ::DestroyWindow(f_.Window());
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  MainForm& f_;
};

// Only the component spans, in table order; used in the member initializer of form_.
std::vector<std::span<const ui::ComponentRow>> MainForm::ComponentTables(
    std::span<const Tables* const> tables) {
  std::vector<std::span<const ui::ComponentRow>> rows;
  for (const Tables* t : tables) rows.push_back(t->components);
  return rows;
}

MainForm::MainForm(std::span<const Tables* const> tables)
    : tables_(tables), form_({kWindowClass, kCaption, kClient}, ComponentTables(tables)) {
  for (const Tables* t : tables_) {
    // Each button gets one purchase row and one result row, and a later table replaces an earlier
    // one; call rows accumulate. The pointers point into the tables, which must outlive the form.
    for (const PurchaseRow& r : t->purchases) handlers_[std::u16string(r.button)].purchase = &r;
    for (const ResultRow& r : t->results) handlers_[std::u16string(r.button)].result = &r;
    for (const CallRow& r : t->calls) handlers_[std::u16string(r.button)].calls.push_back(&r);
  }
  form_.onClick = [this](ui::Component& c) {
    const std::u16string button(c.row.name);
    // A click carries no purchase snapshot, so every input is read live from its component.
    Guarded([this, &button] { Run(button, nullptr); });
  };
  form_.onShow = [this] { Guarded([this] { FormShow(); }); };
  // Not guarded: CloseQuery catches the exceptions of its cancels itself.
  form_.onCloseQuery = [this] { return CloseQuery(); };
  form_.onDestroy = [this] { Destroyed(); };
}

MainForm::~MainForm() {
  // Cleared first, so tearing down the window during destruction neither calls Destroyed nor posts
  // a quit message.
  form_.onDestroy = nullptr;
  host_.reset();
  binding_.Release();
}

HRESULT MainForm::Create() {
  if (!form_.Create()) {
    // A GetLastError of 0 would map to S_OK, so that case becomes E_FAIL.
    const HRESULT hr = HRESULT_FROM_WIN32(::GetLastError());
    return FAILED(hr) ? hr : E_FAIL;
  }
  const ui::Component* site = Find(kSite);
  // The site component must be present in the tables.
  if (!site) return E_UNEXPECTED;
  win32::AmbientProperties ambient;
  ambient.DisplayName = std::u16string(kSite);
  // The host takes the site component's place. The site row's 265 by 51 then reaches the control
  // as 7011 by 1349 HIMETRIC through SetExtent at 96 ppi, whose result is not checked.
  HRESULT hr =
      win32::AxHost::Create(form_.Window(), form_.PlaceOf(*site), kClsidQzpos, ambient, host_);
  if (FAILED(hr)) {
    // host_ is null whenever Create fails.
    host_.reset();
    return hr;
  }
  // The persisted state is the control's defaults but for its size.
  host_->SetExtent({site->row.at.w, site->row.at.h}, 96);
  form_.AttachWindow(kSite, host_->Window());
  // A control that fails in-place activation leaves Create failed, with host_ null and binding_
  // unattached.
  hr = host_->DoVerb(OLEIVERB_INPLACEACTIVATE);
  if (FAILED(hr)) {
    host_.reset();
    return hr;
  }
  binding_.Attach(host_->Control());
  return S_OK;
}

void MainForm::Show(int command) { form_.Show(command); }

template <class F>
void MainForm::Guarded(F&& handler) {
  // A close requested while the handler runs is held off until the handler returns or throws.
  Nesting nesting(*this);
  try {
    handler();
  } catch (const HostError& e) {
    if (!closing_) ui::ShowError(Window(), e.Text());
  } catch (const std::exception& e) {
    if (!closing_) {
      const std::string what = e.what();
      ui::ShowError(Window(), std::u16string(what.begin(), what.end()));
    }
  }
}

void MainForm::Click(std::u16string_view button) { Run(button, nullptr); }

// Reached from onShow inside one Guarded call, so depth_ stays raised across all three clicks.
void MainForm::FormShow() {
  // A click from code, as on the buttons: the first that raises ends it.
  Click(u"SearchDevicesButton");
  Click(u"SelectDeviceButton");
  Click(u"SetBaudRateBitBtn");
}

bool MainForm::CloseQuery() {
  // No handler is running, so the window may close at once.
  if (depth_ == 0) return true;
  closing_ = true;
  ::ShowWindow(Window(), SW_HIDE);
  // A copy, since each cancel's Run can change waiting_. The newest purchase is cancelled first,
  // with its own snapshot as input.
  const std::vector<Waiting> waiting = waiting_;
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
    try {
      // The cancel of what this purchase was sent to (the company it read, say).
      Run(it->row->cancel, it->read);
    } catch (const std::exception&) {
      // Going away: nothing is shown.
    }
  }
  // Closing is refused here; the last Nesting to finish destroys the window.
  return false;
}

// Releases the control before posting the quit message that ends the message loop in RunOrvalin.
void MainForm::Destroyed() {
  host_.reset();
  binding_.Release();
  ::PostQuitMessage(0);
}

ui::Component& MainForm::Need(std::u16string_view name) const {
  ui::Component* c = Find(name);
  // A missing name is an error in the tables, reported as a logic_error, which Guarded shows.
  if (!c) throw std::logic_error("no component " + Narrow(name));
  return *c;
}

// With purchase set, rows run on behalf of a purchase read the same values the purchase read. An
// unknown button does nothing.
void MainForm::Run(std::u16string_view button, const ReadStates* purchase) {
  auto it = handlers_.find(button);
  if (it == handlers_.end()) return;
  const Handlers& h = it->second;
  if (h.purchase) RunPurchase(*h.purchase);
  if (h.result) RunResult(*h.result, purchase);
  for (const CallRow* r : h.calls) RunCall(*r, purchase);
}

std::vector<Value> MainForm::ReadInputs(std::span<const Input> inputs, const CallInfo* call,
                                        const ReadStates* purchase, ReadStates* read) const {
  // One slot per call parameter, or a single slot for a row without a call; slots no input fills
  // keep their default value.
  std::vector<Value> args(call ? call->params.size() : 1);
  for (const Input& in : inputs) {
    const ui::Component& c = Need(in.component);
    if (in.param < 0 || static_cast<std::size_t>(in.param) >= args.size())
      throw std::logic_error("no parameter for " + Narrow(in.component));
    State state;
    // A component the purchase read gives back its snapshot; any other component is read live.
    auto earlier = purchase ? purchase->find(in.component) : ReadStates::const_iterator();
    if (purchase && earlier != purchase->end()) {
      state = earlier->second;
    } else {
      state.text = c.Text();
      state.index = c.ItemIndex();
    }
    // Each input's state is recorded whenever read is given.
    if (read) (*read)[std::u16string(in.component)] = state;
    Value& v = args[static_cast<std::size_t>(in.param)];
    switch (in.read) {
      case Read::Number: {
        v.number = ui::StrToInt(state.text);
        const Param p = call ? call->params[static_cast<std::size_t>(in.param)] : Param::I4;
        // The limits follow the parameter. A short allows -32768 to 32767 and anything else the
        // int range, so 40000 into a short throws through ThrowOutOfRange, naming the input by
        // WhatIs.
        const long long low = p == Param::I2 ? SHRT_MIN : INT_MIN;
        const long long high = p == Param::I2 ? SHRT_MAX : INT_MAX;
        if (v.number < low || v.number > high) ui::ThrowOutOfRange(state.text, WhatIs(c));
        break;
      }
      case Read::Text:
        v.text = state.text;
        break;
      case Read::Index:
        v.number = state.index;
        break;
      case Read::IndexPlusOne:
        // An index of -1 gives 0.
        v.number = state.index + 1;
        break;
      case Read::IndexPlusOneText:
        v.text = Decimal(state.index + 1);
        break;
      case Read::ProtocolOfItem:
        // An item whose text is exactly "1" gives 1; any other item, or a negative index, gives 3.
        v.number = state.index >= 0 && c.Item(state.index) == u"1" ? 1 : 3;
        break;
    }
  }
  return args;
}

void MainForm::RunPurchase(const PurchaseRow& row) {
  form_.SetStatus(kWaitText);
  // Disables the component named by disables, or else the button itself.
  ui::Component& off = Need(row.disables.empty() ? row.button : row.disables);
  off.SetEnabled(false);
  // BackOn re-enables it on every exit, including a throw from ReadInputs or from the call.
  struct BackOn {
    ui::Component& c;
    ~BackOn() { c.SetEnabled(true); }
  } backOn{off};
  ReadStates read;
  const std::vector<Value> args = ReadInputs(InputsOf(row.inputs), row.call, nullptr, &read);
  // The entry points at the local snapshot. Done is declared after read, so it is destroyed first
  // and pops the entry before read goes away.
  waiting_.push_back({&row, &read});
  struct Done {
    std::vector<Waiting>& w;
    ~Done() { w.pop_back(); }
  } done{waiting_};
  const Outcome o = binding_.Call(*row.call, args);
  // After a close request the outcome is dropped; CloseQuery has already run the cancels.
  if (closing_) return;
  if (o.boolean) {
    Run(row.onTrue, &read);
  } else {
    ui::ShowMessage(Window(), kFailureText);
  }
}

void MainForm::RunResult(const ResultRow& row, const ReadStates* purchase) {
  // A purchase snapshot, if given, supplies the inputs, and nothing new is recorded.
  const std::vector<Value> args = ReadInputs(InputsOf(row.inputs), row.call, purchase, nullptr);
  const Outcome o = binding_.Call(*row.call, args);
  for (const Field& f : row.fields) {
    // Fields end at the first empty edit name. Each field shows the text output of its parameter;
    // at() throws if the outcome has no text at that index.
    if (f.edit.empty()) break;
    Need(f.edit).SetText(o.texts.at(static_cast<std::size_t>(f.param)));
  }
  form_.SetStatus(o.text);
  if (!row.alsoTo.empty()) Need(row.alsoTo).SetText(o.text);
}

void MainForm::RunCall(const CallRow& row, const ReadStates* purchase) {
  const std::vector<Value> args = ReadInputs(InputsOf(row.inputs), row.call, purchase, nullptr);
  std::u16string shown;
  // With a call, the call's last parameter decides what is shown: TextResult shows o.text,
  // ShortResult shows o.number in decimal. Any other kind, an empty target or a call without
  // parameters shows nothing, though the call has still run.
  if (row.call) {
    const Outcome o = binding_.Call(*row.call, args);
    if (row.to.empty() || row.call->params.empty()) return;
    switch (row.call->params.back()) {
      case Param::TextResult:
        shown = o.text;
        break;
      case Param::ShortResult:
        shown = Decimal(o.number);
        break;
      default:
        return;
    }
  } else {
    // Without a call, the row echoes its one input: text reads show the text, other reads the
    // number in decimal. CheckTables requires exactly one input here.
    if (row.to.empty()) return;
    const Read how = row.inputs[0].read;
    shown = how == Read::Text || how == Read::IndexPlusOneText ? args.front().text
                                                               : Decimal(args.front().number);
  }
  Need(row.to).SetText(row.show == Show::CharCodes ? CharCodes(shown) : shown);
}

// Collects each problem as "name: text" instead of throwing, so all problems are listed at once.
// The check needs the components built and handlers_ filled.
std::vector<std::string> MainForm::CheckTables() const {
  std::vector<std::string> problems;
  auto problem = [&](std::u16string_view where, const std::string& what) {
    problems.push_back(Narrow(where) + ": " + what);
  };
  auto kindOf = [&](std::u16string_view name) -> const ui::ComponentRow* {
    const ui::Component* c = Find(name);
    return c ? &c->row : nullptr;
  };
  // Radio groups count as buttons, since they can carry handler rows.
  auto checkButton = [&](std::u16string_view name, std::u16string_view where) {
    const ui::ComponentRow* r = kindOf(name);
    if (!r)
      problem(where, "no component " + Narrow(name));
    else if (r->kind != ui::Kind::Button && r->kind != ui::Kind::RadioGroup)
      problem(where, Narrow(name) + " is not a button");
  };
  auto checkInputs = [&](std::span<const Input> inputs, const CallInfo* call,
                         std::u16string_view where) {
    // One flag per parameter, or one flag without a call, matching the argument vector of
    // ReadInputs.
    std::vector<bool> filled(call ? call->params.size() : 1, false);
    for (const Input& in : inputs) {
      const ui::ComponentRow* r = kindOf(in.component);
      if (!r) {
        problem(where, "no component " + Narrow(in.component));
        continue;
      }
      if (in.param < 0 || static_cast<std::size_t>(in.param) >= filled.size()) {
        problem(where, Narrow(in.component) + " fills no parameter");
        continue;
      }
      // A second input for the same parameter is reported, then checked like the first.
      if (filled[static_cast<std::size_t>(in.param)]) problem(where, "parameter filled twice");
      filled[static_cast<std::size_t>(in.param)] = true;
      const bool list = IsList(r->kind);
      const bool byIndex = in.read == Read::Index || in.read == Read::IndexPlusOne ||
                           in.read == Read::IndexPlusOneText || in.read == Read::ProtocolOfItem;
      if (byIndex && !list) problem(where, Narrow(in.component) + " has no items");
      if (!call) continue;
      const Param p = call->params[static_cast<std::size_t>(in.param)];
      const bool text = in.read == Read::Text || in.read == Read::IndexPlusOneText;
      // Text reads need a Text parameter; every other read needs a number parameter.
      if (text ? p != Param::Text : !IsNumber(p))
        problem(where,
                Narrow(in.component) + " does not fit parameter " + std::to_string(in.param));
    }
    // Each input parameter of the call must be filled by some input.
    if (call)
      for (std::size_t i = 0; i < filled.size(); ++i)
        if (IsInput(call->params[i]) && !filled[i])
          problem(where, "parameter " + std::to_string(i) + " of " + std::string(call->name) +
                             " is not filled");
  };
  for (const Tables* t : tables_) {
    for (const ui::ComponentRow& r : t->components) {
      for (std::u16string_view parent : {r.page, r.box}) {
        const ui::ComponentRow* p = parent.empty() ? nullptr : kindOf(parent);
        if (!parent.empty() && !p) problem(r.name, "no container " + Narrow(parent));
      }
      if (!r.box.empty()) {
        const ui::ComponentRow* box = kindOf(r.box);
        if (box && box->kind != ui::Kind::GroupBox)
          problem(r.name, Narrow(r.box) + " is not a group box");
        // A component inside a box must name the same page as its box.
        if (box && box->page != r.page) problem(r.name, "not on the page of its box");
      }
      if (!r.page.empty()) {
        const ui::ComponentRow* page = kindOf(r.page);
        if (page && page->kind != ui::Kind::TabSheet)
          problem(r.name, Narrow(r.page) + " is not a tab sheet");
      }
    }
    for (const PurchaseRow& r : t->purchases) {
      checkButton(r.button, r.button);
      if (!r.disables.empty()) checkButton(r.disables, r.button);
      // A purchase's call must end in the ShortResult parameter that RunPurchase reads as its
      // Boolean.
      if (!r.call)
        problem(r.button, "no call");
      else if (r.call->params.empty() || r.call->params.back() != Param::ShortResult)
        problem(r.button, "the call has no Boolean result");
      checkInputs(InputsOf(r.inputs), r.call, r.button);
      // onTrue must lead to a result row, and cancel to call rows, since CloseQuery runs the
      // cancel.
      auto result = handlers_.find(r.onTrue);
      if (result == handlers_.end() || !result->second.result)
        problem(r.button, "no result button");
      auto cancel = handlers_.find(r.cancel);
      if (cancel == handlers_.end() || cancel->second.calls.empty())
        problem(r.button, "no cancel button");
    }
    for (const ResultRow& r : t->results) {
      checkButton(r.button, r.button);
      if (!r.call) {
        problem(r.button, "no call");
        continue;
      }
      checkInputs(InputsOf(r.inputs), r.call, r.button);
      if (r.call->params.empty() || r.call->params.back() != Param::TextResult)
        problem(r.button, "the call has no result text");
      for (const Field& f : r.fields) {
        if (f.edit.empty()) break;
        const ui::ComponentRow* e = kindOf(f.edit);
        if (!e || e->kind != ui::Kind::Edit) problem(r.button, "no edit " + Narrow(f.edit));
        // Each field must show an in-out text parameter that lies within the call's parameter
        // list.
        if (f.param < 0 || static_cast<std::size_t>(f.param) >= r.call->params.size() ||
            r.call->params[static_cast<std::size_t>(f.param)] != Param::TextOut)
          problem(r.button, Narrow(f.edit) + " shows no in-out text");
      }
      if (!r.alsoTo.empty() && !kindOf(r.alsoTo)) problem(r.button, "no edit " + Narrow(r.alsoTo));
    }
    for (const CallRow& r : t->calls) {
      checkButton(r.button, r.button);
      checkInputs(InputsOf(r.inputs), r.call, r.button);
      if (!r.to.empty() && !kindOf(r.to)) problem(r.button, "no edit " + Narrow(r.to));
      // A row without a call must have a target and exactly one input, which RunCall shows.
      if (!r.call && (r.to.empty() || InputsOf(r.inputs).size() != 1))
        problem(r.button, "a row without a call shows its one input");
    }
  }
  return problems;
}

namespace {

// The one error box of a program that cannot start: the code and the
// system's text for it.
void ShowStartFailure(HRESULT hr) {
  // Example: E_FAIL prints as 0x80004005; the 16 bytes hold its 10 characters and the terminator.
  char number[16];
  std::snprintf(number, sizeof(number), "0x%08lX", static_cast<unsigned long>(hr));
  std::u16string text = u"The QZTALLIX control could not be created (";
  for (const char* c = number; *c; ++c) text.push_back(static_cast<char16_t>(*c));
  const std::u16string system = SystemText(hr);
  // Without system text, the message simply closes the parenthesis.
  text += system.empty() ? u")." : u"): " + system;
  ui::ShowError(nullptr, text);
}

}  // namespace

int RunOrvalin(int show) {
  // OLE, and not just COM, is initialized for in-place activation; a failure here ends the program
  // with code 1.
  const HRESULT ole = ::OleInitialize(nullptr);
  if (FAILED(ole)) {
    ShowStartFailure(ole);
    return 1;
  }
  // Registers the tab, status bar and standard control classes the form's components use.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  int code = 0;
  {
    // The form lives in this block, so it and its control are gone before OleUninitialize.
    MainForm form;
    const HRESULT hr = form.Create();
    if (FAILED(hr)) {
      ShowStartFailure(hr);
      code = 1;
    } else {
      form.Show(show);
      MSG msg;
      // GetMessageW returns 0 on the quit message that Destroyed posts and -1 on error; both end
      // the loop.
      while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Dialog keys go to the form's controls; a message IsDialogMessageW handles is not
        // dispatched again.
        if (form.Window() && ::IsDialogMessageW(form.Window(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
  ::OleUninitialize();
  // 0 after a normal quit, 1 if the form could not be created.
  return code;
}

}  // namespace qz::orvalin
