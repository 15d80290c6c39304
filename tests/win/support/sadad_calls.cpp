/*
 * Reads a purchase's result back through R_Sadad_Buy and checks it against the simulated
 * terminal's success answer, so suites can call ReadSadadResult and pass what it returns to
 * ExpectTerminalSuccess.
 */
#include "tests/win/support/sadad_calls.h"

#include <gtest/gtest.h>

#include "win32/com_util.h"

namespace qz::win32::test {

SadadResult ReadSadadResult(IQZPOS* pos) {
  return CallResult<kFieldCount>([pos](BSTR* t, BSTR* res) {
    // The eleven text slots go in SadadField's order, so t[kAmount] is the second argument.
    return pos->R_Sadad_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9],
                            &t[10], res);
  });
}

void ExpectTerminalSuccess(const SadadResult& r, const std::u16string& amount) {
  // ASSERT returns at once on a failed call, so the field checks below never read an unfilled
  // result.
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(r.fields[kResponseCode], u"00");
  EXPECT_EQ(r.fields[kAmount], amount);
  // These four need only contain the expected digits, while the response code and amount must
  // match whole.
  EXPECT_NE(r.fields[kCardNumber].find(u"6037991234567890"), std::u16string::npos);
  EXPECT_NE(r.fields[kRrn].find(u"123456789012"), std::u16string::npos);
  EXPECT_NE(r.fields[kMerchantId].find(u"987654321098765"), std::u16string::npos);
  EXPECT_NE(r.fields[kTerminalId].find(u"12345678"), std::u16string::npos);
}

}  // namespace qz::win32::test
