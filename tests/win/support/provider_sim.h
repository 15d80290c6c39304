// What the provider suites over the simulated-box DLL share: a test per box
// kind whose control has selected the bench's box, and the calls of a
// purchase or a result method as a host makes them: early-bound with N
// in-out texts the host set to "host", and late-bound through IDispatch by
// name, with in arguments or in-out texts passed by reference. Header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/win32/com_util.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {

// What a result method handed back: its HRESULT, its text and its in-out texts.
template <size_t N>
struct ResultCall {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, N> fields;
};

// Calls `method(texts, &res)` with N in-out texts that hold "host", and
// takes back what it left in them.
template <size_t N, typename Method>
ResultCall<N> CallResult(Method&& method) {
  std::array<BSTR, N> texts{};
  for (BSTR& t : texts) t = ::SysAllocString(L"host");
  BSTR res = nullptr;
  ResultCall<N> r;
  r.hr = method(texts.data(), &res);
  for (size_t i = 0; i < N; ++i) r.fields[i] = Bstr::Attach(texts[i]).Text();
  r.res = Bstr::Attach(res).Text();
  return r;
}

inline DISPID DispIdOf(IDispatch* disp, const wchar_t* name) {
  LPOLESTR n = const_cast<LPOLESTR>(name);
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
  return id;
}

// One in argument of a late-bound call.
inline VARIANT ShortArg(short v) {
  VARIANT x;
  ::VariantInit(&x);
  x.vt = VT_I2, x.iVal = v;
  return x;
}
inline VARIANT LongArg(long v) {
  VARIANT x;
  ::VariantInit(&x);
  x.vt = VT_I4, x.lVal = v;
  return x;
}
// The text stays the caller's (a Bstr that outlives the call).
inline VARIANT TextArg(const Bstr& text) {
  VARIANT x;
  ::VariantInit(&x);
  x.vt = VT_BSTR, x.bstrVal = text.Get();
  return x;
}

// Invokes a purchase by name with its arguments in parameter order; its
// Boolean result (VARIANT_FALSE, and a failure, when the call failed).
inline VARIANT_BOOL InvokePurchase(IDispatch* disp, const wchar_t* name, std::vector<VARIANT> args) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  Variant ret;
  const HRESULT hr = disp->Invoke(DispIdOf(disp, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  ret.Put(), nullptr, nullptr);
  EXPECT_EQ(hr, S_OK) << name;
  if (hr != S_OK) return VARIANT_FALSE;
  EXPECT_EQ(ret.Get().vt, VT_BOOL) << name;
  return ret.Get().boolVal;
}

// Invokes a result method by name with N in-out texts passed by reference.
template <size_t N>
ResultCall<N> InvokeResult(IDispatch* disp, const wchar_t* name) {
  return CallResult<N>([&](BSTR* texts, BSTR* res) {
    VARIANT args[N];
    for (size_t i = 0; i < N; ++i) {
      ::VariantInit(&args[i]);
      args[i].vt = VT_BSTR | VT_BYREF;
      args[i].pbstrVal = &texts[N - 1 - i];
    }
    DISPPARAMS params{args, nullptr, static_cast<UINT>(N), 0};
    Variant ret;
    const HRESULT hr = disp->Invoke(DispIdOf(disp, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                    &params, ret.Put(), nullptr, nullptr);
    if (hr == S_OK && ret.Get().vt == VT_BSTR) {
      *res = ::SysAllocStringLen(ret.Get().bstrVal, ::SysStringLen(ret.Get().bstrVal));
    }
    if (hr == S_OK && ret.Get().vt != VT_BSTR) ADD_FAILURE() << name << " answered no text";
    return hr;
  });
}

// A timer of the host's, on the test's thread, that calls one cancel method
// of the control once, `ms` after it is made (while a purchase waits). One
// at a time.
class HostCancel {
 public:
  using Method = HRESULT (STDMETHODCALLTYPE IQZPOS::*)();
  HostCancel(IQZPOS* pos, Method cancel, UINT ms) : pos_(pos), cancel_(cancel) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, ms, &Fire);
    EXPECT_NE(timer_, 0u);
  }
  ~HostCancel() {
    if (!fired_) ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  HostCancel(const HostCancel&) = delete;
  HostCancel& operator=(const HostCancel&) = delete;
  int fired() const { return fired_; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    HostCancel* self = current_;
    if (!self) return;
    ++self->fired_;
    EXPECT_EQ((self->pos_->*self->cancel_)(), S_OK);
  }
  static inline HostCancel* current_ = nullptr;
  IQZPOS* pos_;
  Method cancel_;
  UINT_PTR timer_ = 0;
  int fired_ = 0;
};

// A case on one kind of box (a QzSimBox), with the company's simulated
// terminal behind it.
class ProviderThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  // Begins the bench and makes a control that has selected its box.
  void Start(int company, int fault, int model = 0) {
    const QzSimSetup setup{GetParam(), company, model, fault, 50};
    ASSERT_EQ(Begin(setup), S_OK);
    pos_ = SimControlDll::NewControl();
    ASSERT_TRUE(pos_);
    // A feature box is read once per poll: poll it more often than the
    // default second, as a host may.
    ASSERT_EQ(pos_->Check_Interval(100), S_OK);
    ASSERT_TRUE(SelectBenchBox(pos_.Get(), GetParam()));
  }
  ComPtr<IDispatch> Dispatch() {
    ComPtr<IDispatch> disp;
    EXPECT_EQ(pos_.As(disp), S_OK);
    return disp;
  }
};

inline std::string BoxName(const testing::TestParamInfo<int>& info) {
  return info.param == QzSimFeatureBox ? "feature_box" : info.param == QzSimReportBox ? "report_box" : "storage_box";
}
inline const auto kSimBoxes = testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox);

}  // namespace qz::win32::test
