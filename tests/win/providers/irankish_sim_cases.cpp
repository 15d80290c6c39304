// Iran Kish's own case through COM: the two settings methods store the ids
// for POS_Send and answer at once, and a purchase method still sends the ids
// it is given.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

using IranKishSettingsThroughCom = ProviderThroughCom;

TEST_P(IranKishSettingsThroughCom, StoredIdsLeaveThePurchaseMethodsOwnIds) {
  const ProviderCase& irankish = ProviderCaseNamed("irankish");
  Start(irankish, 0);
  Bstr s(u"S1"), t(u"T1"), a(u"A1");
  VARIANT_BOOL res = VARIANT_FALSE;
  EXPECT_EQ(pos_->IranKish_Initial(s.Get(), t.Get(), a.Get(), &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  EXPECT_EQ(pos_->Irankish_Setting(s.Get(), t.Get(), a.Get()), S_OK);
  EXPECT_EQ(pos_->IranKish_Initial(s.Get(), t.Get(), a.Get(), nullptr), E_POINTER);

  // The row's purchase sends serial 123, terminal 456.
  res = VARIANT_FALSE;
  EXPECT_EQ(irankish.buy(pos_.Get(), 700, &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  const ResultRead r = irankish.read(pos_.Get());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, irankish.success);
  EXPECT_EQ(r.fields[field::irankish::kSn], u"123");
  EXPECT_EQ(r.fields[field::irankish::kTerminal], u"456");
}

INSTANTIATE_TEST_SUITE_P(Boxes, IranKishSettingsThroughCom, testing::Values(QzSimFeatureBox),
                         BoxName);

}  // namespace
}  // namespace qz::win32::test
