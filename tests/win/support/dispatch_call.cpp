/*
 * Calls IDispatch members as a late-bound script host would. Arguments listed in declaration order
 * are reversed before Invoke, and results land in the Variant wrapper. For in-out texts, strings
 * are allocated, passed by reference and taken back after the call. The I2Arg and TextArg helpers
 * build VARIANTs that do not own what they point at.
 */
#include "tests/win/support/dispatch_call.h"

#include <gtest/gtest.h>

#include "tests/win/simdll/sim_hooks.h"

namespace qz::win32::test {

DISPID DispIdOf(IDispatch* disp, const wchar_t* name) {
  LPOLESTR n = const_cast<LPOLESTR>(name);
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  return id;
}

HRESULT InvokeMethod(IDispatch* disp, DISPID id, std::vector<VARIANT> args, Variant* result) {
  // Invoke expects the last parameter first: {1, "a", 2} is passed as {2, "a", 1}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                    static_cast<UINT>(reversed.size()), 0};
  return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                      result ? result->Put() : nullptr, nullptr, nullptr);
}

InOutTextsCall InvokeWithInOutTexts(IDispatch* disp, DISPID id, size_t count,
                                    const wchar_t* initial) {
  // texts is never resized after this, so the pointers stored in args stay valid through the call.
  std::vector<BSTR> texts(count);
  for (BSTR& t : texts) t = ::SysAllocString(initial);
  std::vector<VARIANT> args(count);
  for (size_t i = 0; i < count; ++i) {
    ::VariantInit(&args[i]);
    args[i].vt = VT_BSTR | VT_BYREF;
    args[i].pbstrVal = &texts[i];
  }
  Variant ret;
  InOutTextsCall call;
  call.hr = InvokeMethod(disp, id, std::move(args), &ret);
  // Each text, possibly replaced by the callee, is attached to a Bstr that frees it once its text
  // is copied.
  for (BSTR t : texts) call.texts.push_back(Bstr::Attach(t).Text());
  call.result_type = ret.Get().vt;
  if (call.result_type == VT_BSTR) call.result = FromBstr(ret.Get().bstrVal);
  return call;
}

HRESULT InvokeTextPurchase(IDispatch* disp, DISPID id, std::u16string_view first,
                           std::u16string_view second, std::u16string_view third, SHORT port,
                           VARIANT_BOOL* res) {
  const Bstr a(first), b(second), c(third);
  Variant ret;
  const HRESULT hr =
      InvokeMethod(disp, id, {I2Arg(1), TextArg(a), TextArg(b), TextArg(c), I2Arg(port)}, &ret);
  *res = VARIANT_FALSE;
  if (hr != S_OK) return hr;
  EXPECT_EQ(ret.Get().vt, VT_BOOL);
  if (ret.Get().vt == VT_BOOL) *res = ret.Get().boolVal;
  return hr;
}

VARIANT I2Arg(SHORT value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

VARIANT TextArg(const Bstr& text) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  // The VARIANT borrows the BSTR; clearing it would free a string the Bstr still owns.
  v.bstrVal = text.Get();
  return v;
}

std::string BoxCaseName(int box) {
  // Any value other than the feature and report boxes maps to "storage_box".
  return box == QzSimFeatureBox  ? "feature_box"
         : box == QzSimReportBox ? "report_box"
                                 : "storage_box";
}

}  // namespace qz::win32::test
