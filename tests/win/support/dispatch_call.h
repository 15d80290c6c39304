// Calls through IDispatch as a script host makes them: a member's dispid by
// name, a method with its arguments in parameter order, and a result
// method's in-out texts passed by reference. Also the case name of a
// simulated box kind, for the suites that run on each.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <vector>

#include "win32/com_util.h"

namespace qz::win32::test {

// The dispid of `name`; DISPID_UNKNOWN (and a test failure) when there is none.
DISPID DispIdOf(IDispatch* disp, const wchar_t* name);

// Invokes method `id` with `args` in parameter order (Invoke takes them
// reversed); its result lands in `result` when given.
HRESULT InvokeMethod(IDispatch* disp, DISPID id, std::vector<VARIANT> args,
                     Variant* result = nullptr);

// A method whose parameters are `count` in-out texts, each passed in as
// `initial`: the texts it handed back and its result text.
struct InOutTextsCall {
  HRESULT hr = E_FAIL;
  std::vector<std::u16string> texts;
  VARTYPE result_type = VT_EMPTY;
  std::u16string result;
};
InOutTextsCall InvokeWithInOutTexts(IDispatch* disp, DISPID id, size_t count,
                                    const wchar_t* initial = L"host");

// A purchase method of the form (DeviceNO, three texts, PortNO) with
// DeviceNO 1: its Boolean result in *res (VARIANT_FALSE and a test failure
// when the result is no Boolean).
HRESULT InvokeTextPurchase(IDispatch* disp, DISPID id, std::u16string_view first,
                           std::u16string_view second, std::u16string_view third, SHORT port,
                           VARIANT_BOOL* res);

// Arguments for InvokeMethod.
VARIANT I2Arg(SHORT value);
VARIANT TextArg(const Bstr& text);  // the text stays the caller's

// "feature_box", "report_box" or "storage_box" for a QzSimBox.
std::string BoxCaseName(int box);

}  // namespace qz::win32::test
