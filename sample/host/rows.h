// The tables of Orvalin's form, besides its components (sample/ui/form.h):
// what each button does, as rows. A purchase button follows the purchase
// pattern, a result button the result pattern, and every other button
// (device panel, cancels, settings) makes plain calls; the handlers are
// these patterns, run over the rows.
//
// An input names the component it is read from, how it is read and the
// parameter of the call (its position, from 0) that it fills. Inputs are
// read in the row's order, which is not the parameters' order: the first
// that cannot be read stops the handler with its conversion error.
#pragma once

#include <span>
#include <string_view>

#include "sample/binding/binding.h"
#include "sample/ui/form.h"

namespace qz::orvalin {

enum class Read : unsigned char {
  Number,            // the text as a whole number, checked against the parameter's range
  Text,              // the text as typed
  Index,             // a list's or radio group's selected item, from 0; -1 when none
  IndexPlusOne,      // the selected item, from 1 (a port, a model, a company); 0 when none
  IndexPlusOneText,  // the same, as decimal text ("0" when none)
  ProtocolOfItem,    // 1 when the selected item is "1", else 3
};

struct Input {
  std::u16string_view component = {};  // empty: the end of the inputs
  Read read = Read::Number;
  int param = 0;
};

inline constexpr int kMostInputs = 16;
inline constexpr int kMostFields = 16;

// A purchase button: wait text in panel 0, `disables` (the button itself
// when empty) off, the inputs read, the call made; True: the result
// button `onTrue` clicked; False: the failure box; the button back on in
// every case. `cancel` is the button that ends this purchase's wait when
// the form is closed during it; an input of it that the purchase read
// takes the purchase's value, as a result's does.
struct PurchaseRow {
  std::u16string_view button = {};
  std::u16string_view disables = {};
  Input inputs[kMostInputs] = {};
  const CallInfo* call = nullptr;
  std::u16string_view onTrue = {};
  std::u16string_view cancel = {};
};

// Where a result method's in-out text goes: the edit, and the text's
// parameter position.
struct Field {
  std::u16string_view edit = {};  // empty: the end of the fields
  int param = 0;
};

// A result button: the call with every in-out text starting empty, each
// listed text into its edit (listed in display order), the result text
// into panel 0 and into `alsoTo` when given. An input of the result that
// the purchase which clicked the button read as well takes the purchase's
// value: the result is asked for what was bought.
struct ResultRow {
  std::u16string_view button = {};
  const CallInfo* call = nullptr;
  Input inputs[2] = {};
  Field fields[kMostFields] = {};
  std::u16string_view alsoTo = {};
};

// How a plain call's result is shown.
enum class Show : unsigned char {
  AsIs,       // texts as returned, numbers in decimal
  CharCodes,  // "," and the decimal code of each character, in order
};

// Any other button: the inputs read, the call made, its result (if it has
// one and `to` is given) shown in the edit `to`. Without a call, the first
// input is what `to` shows. A button with several rows runs them in order.
struct CallRow {
  std::u16string_view button = {};
  const CallInfo* call = nullptr;
  Input inputs[kMostInputs] = {};
  std::u16string_view to = {};
  Show show = Show::AsIs;
};

struct Tables {
  std::span<const ui::ComponentRow> components = {};
  std::span<const PurchaseRow> purchases = {};
  std::span<const ResultRow> results = {};
  std::span<const CallRow> calls = {};
};

// Fixed texts of the host.
inline constexpr std::u16string_view kWaitText = u"لطفا صبر کنيد تا پاسخ از دستگاه دريافت شود";
inline constexpr std::u16string_view kFailureText = u"خطا در برقراري ارتباط با دستگاه پوز";
inline constexpr std::u16string_view kSerialSeparator = u",";

// The form's tables: its own (the window, the device panel, the port
// speeds, the status bar and the thirteen tabs) and each tab's.
std::span<const Tables* const> FormTables();

}  // namespace qz::orvalin
