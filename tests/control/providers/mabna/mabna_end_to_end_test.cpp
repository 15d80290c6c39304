// Mabna Card end to end: its row of the provider contract suite, and its own
// cases through a storage box alone (request file and reply): the request
// file's message of each layout, and a silent terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/providers/mabna/mabna_exchange.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/control/providers/end_to_end_cases.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

using test::EndToEndRun;

// The texts expected back for a completed purchase and for the decline fault.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";

// This file's row of the shared end-to-end suite. The read step fetches the 13 result texts
// through the result method. In the answered check, index 1 is the purchase name rather than a
// code, and index 12 is the serial.
const test::EndToEndRows kRows({{
    .name = "mabna",
    .company = kMabnaProvider.company,
    .terminal = test::TerminalOf<sim::SimMabnaTerminal>(),
    .buy =
        [](EndToEndRun& run, int32_t amount, int16_t port_no) {
          // Only amount and port come from the suite: trans type 0, terminal 123, number 1 and
          // text abc are fixed.
          return SendMabnaRequest(run.ctx(), run.results(),
                                  MabnaCardArgs(0, 123, amount, 1, u"abc", port_no));
        },
    .amount = 5000,
    .read = test::ReadWith<13, MabnaResultMethod>,
    .success = kSuccess,
    .answered = {.fields = {{1, u"خريد"}, {3, u"00"}, {12, u"PS0000012345"}},
                 .also =
                     [](EndToEndRun& run, const std::vector<std::u16string>&) {
                       // One 76-byte message is the 310 layout, and the terminal read id 123 as
                       // the eight digits 00000123.
                       ASSERT_EQ(run.line.messages.size(), 1u);
                       EXPECT_EQ(run.line.messages[0].size(), 76u);
                       EXPECT_EQ(run.Term<sim::SimMabnaTerminal>().seen()[0].terminal, "00000123");
                     }},
    .declined = {.fault = test::FaultOf(sim::MabnaFault::Decline),
                 .res = kDecline,
                 .fields = {{3, u"51"}}},
    // A switch code without a row: the record that is no end stays there,
    // the loop sleeps until news; the code is stored all the same.
    .cancelled = {.fault = test::FaultOf(sim::MabnaFault::UnknownSwitch),
                  .sleeps = true,
                  .also =
                      [](EndToEndRun& run) {
                        EXPECT_EQ(run.Of<MabnaSlots>().result.Switch_Response_code, u"02");
                      }},
    .no_way_out = true,
}});

// Hands the result method 13 pointers into out, so it fills the caller's array in parameter order
// and returns its text.
std::u16string ReadBack(ExchangeContext& ctx, ProviderResults& results,
                        std::array<std::u16string, 13>& out) {
  std::array<std::u16string*, 13> params;
  for (size_t i = 0; i < 13; ++i) params[i] = &out[i];
  return MabnaResultMethod(ctx, results, params);
}

// Runs requests through the storage bench's box, which records each port message, while the
// simulated terminal answers on the bench loop's clock.
class MabnaStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(timed); }
  // Card2 passes amount and number as texts and sends on port 3.
  bool Send() {
    return SendMabnaRequest(ctx, results, MabnaCard2Args(0, 123, u"5000", u"1", u"abc", 3));
  }

  sim::SimMabnaTerminal terminal;
  // The terminal's delays follow the bench loop's tick count, so waits and cancels run in the
  // loop's time.
  sim::TimedTerminal timed{terminal, [this] { return loop.TickCount(); }};
};

// The port message is a 9-byte header followed by the request, whose first 16 bytes are the bank
// prefix and the purchase type code 00.
TEST_F(MabnaStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Send());
  ASSERT_EQ(box.port_messages.size(), 1u);
  // 76 + 9 bytes for port 3 at 115200 baud, extra header bytes 0 and 0.
  EXPECT_EQ(box.port_messages[0].substr(0, 9),
            std::string("\x00\x55\x03\x00\x01\xC2\x00\x00\x00", 9));
  EXPECT_EQ(box.port_messages[0].substr(9, 16), "TEJARAT_BANK0200");
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
  std::array<std::u16string, 13> out;
  // Reading back gives the same stored text; index 10 holds System_Trace_Number.
  EXPECT_EQ(ReadBack(ctx, results, out), kSuccess);
  EXPECT_EQ(out[10], u"123456789012");
}

// The cancel after 20000 ticks ends the wait, so Send still returns true, with the cancel text and
// an empty serial because no record came.
TEST_F(MabnaStorage, SilentTerminalWaitsUntilACancel) {
  terminal.fault = sim::MabnaFault::Silent;
  CancelAfter(20000, kMabnaProvider.company);
  ASSERT_TRUE(Send());
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<MabnaSlots>().result.Pos_Serial, u"");
}

// Version 0 gives the 247-byte older layout, 256 bytes with the header, and the terminal receives
// the stored data block.
TEST_F(MabnaStorage, OlderLayoutThroughTheRequestFile) {
  results.Of<MabnaSlots>().version = 0;
  ASSERT_TRUE(Send());
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].size(), 247u + 9u);
  EXPECT_EQ(terminal.seen()[0].data_block, mabna::kDataBlock);
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
}

// Its rows of the company-number suites (company_number_cases.h).
const test::CompanyNumberRows kNumberRows({
    {"Mabna Card",
     kMabnaProvider.company,
     0,
     u"123",
     nullptr,
     [](sim::SimTerminal& t) {
       // The terminal saw exactly one 310-layout request, with id, amount and number padded to 8,
       // 12 and 6 digits and abc padded to 24 with spaces. The field list below follows the order
       // of the seven texts copy_common fills in mabna_purchase_test, with System_Trace_Number
       // standing twice.
       const auto& seen = test::As<sim::SimMabnaTerminal>(t).seen();
       ASSERT_EQ(seen.size(), 1u);
       EXPECT_EQ(seen[0].kind, sim::MabnaSeenRequest::Kind::Layout310);
       EXPECT_EQ(seen[0].type_code, "00");
       EXPECT_EQ(seen[0].terminal, "00000123");
       EXPECT_EQ(seen[0].amount, "000000005000");
       EXPECT_EQ(seen[0].trans, "000001");
       EXPECT_EQ(seen[0].text, "abc" + std::string(21, ' '));
     },
     {test::Field<MabnaSlots>(&MabnaFields::Switch_Response_code),
      test::Field<MabnaSlots>(&MabnaFields::Primary_Account_Number),
      test::Field<MabnaSlots>(&MabnaFields::ApplicationResponse_Code),
      test::Field<MabnaSlots>(&MabnaFields::System_Trace_Number),
      test::Field<MabnaSlots>(&MabnaFields::System_Trace_Number),
      test::Field<MabnaSlots>(&MabnaFields::Terminal_ID),
      test::Field<MabnaSlots>(&MabnaFields::Pos_Serial)}},
});

}  // namespace
}  // namespace qz
