// Saman Kish's own case through COM: a wait that only the host's cancel ends
// reads back as the box left it, which differs between a storage box and a
// HID box.
#include <windows.h>

#include <gtest/gtest.h>

#include "control/exchange/exchange_types.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/win/support/provider_sim.h"

namespace qz::win32::test {
namespace {

using SamanThroughCom = ProviderThroughCom;

TEST_P(SamanThroughCom, WaitWithoutAnswerEndsWithACancelFromTheHostsTimer) {
  const ProviderCase& saman = ProviderCaseNamed("saman");
  // The terminal only acknowledges: a cancel alone ends the wait.
  Start(saman, FaultOf(sim::SamanFault::AckOnly));
  {
    const HostCancelTimer cancel(pos_.Get(), 2000, saman.cancel);
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(saman.buy(pos_.Get(), 1500, &res), S_OK);
    EXPECT_EQ(res, VARIANT_TRUE);
    EXPECT_EQ(cancel.fired(), 1);
  }
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  const ResultRead r = saman.read(pos_.Get());
  ASSERT_EQ(r.hr, S_OK);
  if (GetParam() == QzSimStorageBox) {
    // The poll brings nothing: the last text, and the fields as the parse
    // of the acknowledgement left them.
    EXPECT_EQ(r.res, kCancelWaitText);
    EXPECT_EQ(r.fields[field::saman::kRrn], u"0");
  } else {
    // The acknowledgement is still the box's answer and is parsed again:
    // no text, so the host's texts stay.
    EXPECT_EQ(r.res, u"");
    EXPECT_EQ(r.fields[field::saman::kRrn], u"host");
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, SamanThroughCom, kSimBoxes, BoxName);

}  // namespace
}  // namespace qz::win32::test
