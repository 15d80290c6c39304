// Sadad's purchase and result methods through COM, early-bound and through
// IDispatch: the purchases that must not wait (no box selected, a port that
// is not a bridge port, a terminal model the control does not speak, a
// request that does not fit) return False at once, and the result method
// with nothing to read leaves the host's texts as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

class SadadCom : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    pos_ = CreateControl();
    ASSERT_TRUE(pos_);
    ASSERT_EQ(pos_->Sadad_POS_Type(1), S_OK);
  }
  void TearDown() override {
    pos_ = nullptr;
    ComTest::TearDown();
  }
  VARIANT_BOOL Buy(long amount, short port) {
    VARIANT_BOOL res = VARIANT_TRUE;
    EXPECT_EQ(pos_->Sadad_Buy(1, amount, 7, 1, port, &res), S_OK);
    return res;
  }
  VARIANT_BOOL Buy2(const char16_t* amount, short port) {
    Bstr a(amount), f(u"12345"), m(u"1");
    VARIANT_BOOL res = VARIANT_TRUE;
    EXPECT_EQ(pos_->Sadad_Buy2(1, a.Get(), f.Get(), m.Get(), port, &res), S_OK);
    return res;
  }
  ComPtr<IQZPOS> pos_;
};

TEST_F(SadadCom, PurchasesThatCannotBeDeliveredReturnFalseAtOnce) {
  for (short model : {1, 2}) {
    SCOPED_TRACE(model);
    ASSERT_EQ(pos_->Sadad_POS_Type(model), S_OK);
    EXPECT_EQ(Buy(1500, 1), VARIANT_FALSE);  // no box selected
    EXPECT_EQ(Buy2(u"1500", 2), VARIANT_FALSE);
    EXPECT_EQ(Buy(1500, 0), VARIANT_FALSE);  // not a bridge port
    EXPECT_EQ(Buy(1500, 4), VARIANT_FALSE);
    EXPECT_EQ(Buy2(u"12345678901234", 1), VARIANT_FALSE);  // longer than its field
  }
  ASSERT_EQ(pos_->Sadad_POS_Type(3), S_OK);
  EXPECT_EQ(Buy(1500, 1), VARIANT_FALSE);
  EXPECT_EQ(pos_->Sadad_Buy(1, 1500, 7, 1, 1, nullptr), E_POINTER);
}

TEST_F(SadadCom, PurchaseThroughIDispatchReturnsFalseWithoutABox) {
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  LPOLESTR name = const_cast<LPOLESTR>(L"Sadad_Buy");
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 216);
  // Arguments in reverse order; the result comes back as the return value.
  VARIANT args[5];
  for (VARIANT& v : args) ::VariantInit(&v);
  args[4].vt = VT_I2, args[4].iVal = 1;     // DeviceNO
  args[3].vt = VT_I4, args[3].lVal = 1500;  // Amount
  args[2].vt = VT_I2, args[2].iVal = 7;     // FactorNO
  args[1].vt = VT_I2, args[1].iVal = 1;     // MessageID
  args[0].vt = VT_I2, args[0].iVal = 1;     // PortNO
  DISPPARAMS params{args, nullptr, 5, 0};
  Variant result;
  ASSERT_EQ(disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.Put(),
                         nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.Get().vt, VT_BOOL);
  EXPECT_EQ(result.Get().boolVal, VARIANT_FALSE);
}

TEST_F(SadadCom, ResultMethodWithNothingToReadKeepsTheHostsTexts) {
  std::array<Bstr, 11> texts;
  std::array<BSTR*, 11> p{};
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i] = Bstr(u"host");
    p[i] = texts[i].Put();
    *p[i] = ::SysAllocString(L"host");
  }
  Bstr res;
  ASSERT_EQ(pos_->R_Sadad_Buy(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                              res.Put()),
            S_OK);
  EXPECT_EQ(res.Text(), u"");
  for (Bstr& t : texts) EXPECT_EQ(t.Text(), u"host");
  EXPECT_EQ(pos_->R_Sadad_Buy(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], nullptr,
                              res.Put()),
            E_POINTER);
}

}  // namespace
}  // namespace qz::win32::test
