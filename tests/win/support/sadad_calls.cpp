#include "tests/win/support/sadad_calls.h"

#include <gtest/gtest.h>

#include "control/win32/com_util.h"

namespace qz::win32::test {

SadadResult ReadSadadResult(IQZPOS* pos) {
  std::array<BSTR, kFieldCount> texts{};
  for (BSTR& t : texts) t = ::SysAllocString(L"host");
  BSTR res = nullptr;
  SadadResult r;
  r.hr = pos->R_Sadad_Buy(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5],
                          &texts[6], &texts[7], &texts[8], &texts[9], &texts[10], &res);
  for (int i = 0; i < kFieldCount; ++i) r.fields[i] = Bstr::Attach(texts[i]).Text();
  r.res = Bstr::Attach(res).Text();
  return r;
}

void ExpectTerminalSuccess(const SadadResult& r, const std::u16string& amount) {
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(r.fields[kResponseCode], u"00");
  EXPECT_EQ(r.fields[kAmount], amount);
  EXPECT_NE(r.fields[kCardNumber].find(u"6037991234567890"), std::u16string::npos);
  EXPECT_NE(r.fields[kRrn].find(u"123456789012"), std::u16string::npos);
  EXPECT_NE(r.fields[kMerchantId].find(u"987654321098765"), std::u16string::npos);
  EXPECT_NE(r.fields[kTerminalId].find(u"12345678"), std::u16string::npos);
}

}  // namespace qz::win32::test
