// Parsian's purchase and result methods over the simulated exchange, which
// talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include "control/providers/parsian/parsian_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/parsian_terminal.h"

namespace qz {
namespace {

// The success text of Parsian's result table.
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

class ParsianPurchaseTest : public ::testing::Test {
 protected:
  // Every argument is filled, including Date and FactorNO, which the first test shows are not
  // sent.
  ParsianPurchaseTest() {
    args.DeviceNO = u"1";
    args.PreCode = u"000000";
    args.Amount = u"1500";
    args.Currency = u"364";
    args.Date = u"1403/05/12";
    args.FactorNO = u"7";
    args.Customer = u"someone";
    args.PortNO = 2;
  }
  bool Buy() { return ParsianPurchase(ctx, buffer, results, args); }
  // Points N result parameters at out's slots so a result method writes into them.
  template <size_t N>
  std::array<std::u16string*, N> Params(std::array<std::u16string, N>& out) {
    std::array<std::u16string*, N> p;
    for (size_t i = 0; i < N; ++i) p[i] = &out[i];
    return p;
  }

  ParsianPurchaseArgs args;
  ProviderResults results;
  MessageBuffer buffer;
  sim::SimParsianTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  // Unlike NavaCo's fixture, ctx talks to the terminal directly with no timing wrapper.
  sim::TerminalExchange ctx{terminal, results, kParsianProvider.company, cp};
};

TEST_F(ParsianPurchaseTest, PurchaseIsAnsweredAndReadBackByBothResultMethods) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::ParsianSeenRequest& seen = terminal.seen()[0];
  EXPECT_EQ(seen.problem, "");
  EXPECT_EQ(seen.fields.at("AM"), "1500");
  EXPECT_EQ(seen.fields.at("PR"), "000000");
  EXPECT_EQ(seen.fields.at("CU"), "364");
  EXPECT_EQ(seen.fields.count("DA") + seen.fields.count("FN"),
            0u);  // date and invoice are not sent
  EXPECT_EQ(ctx.sent[0].port, 2);
  // No pauses: a single request with no ENQ before it.
  EXPECT_TRUE(ctx.pauses.empty());
  // Compared against a vector of the same length, so this holds for any number of tags, each being
  // "PARSIAN".
  EXPECT_EQ(ctx.tags, std::vector<std::string>(ctx.tags.size(), "PARSIAN"));
  EXPECT_EQ(results.Of<ParsianSlots>().last_text, kSuccess);

  std::array<std::u16string, 8> out2;
  out2.fill(u"host");
  // The eight-slot method includes the trace number 456789 as its second slot; the seven-slot
  // method below leaves it out.
  EXPECT_EQ(ParsianResultMethod(ctx, results, Params(out2)), kSuccess);
  EXPECT_EQ(out2,
            (std::array<std::u16string, 8>{u"000123", u"456789", u"1500", u"1500", u"987654321012",
                                           u"6221061234567890", u"PT001122", u"0"}));
  std::array<std::u16string, 7> out1;
  out1.fill(u"host");
  EXPECT_EQ(ParsianResultMethodWithoutTrace(ctx, results, Params(out1)), kSuccess);
  EXPECT_EQ(out1, (std::array<std::u16string, 7>{u"000123", u"1500", u"1500", u"987654321012",
                                                 u"6221061234567890", u"PT001122", u"0"}));
}

TEST_F(ParsianPurchaseTest, AnswersThatEndOrKeepTheWait) {
  struct Case {
    sim::ParsianFault fault;
    std::u16string text, code;
  };
  // Decline and NoNumber end the wait with a text, the NoNumber text carrying its code E1.
  // Incomplete and Silent wait for the cancel at 30 s.
  const Case cases[] = {
      {sim::ParsianFault::Decline, u"موجودي کافي نيست", u"51"},
      {sim::ParsianFault::NoNumber, u" خطا در تراکنش کد خطا:E1", u"E1"},
      {sim::ParsianFault::Incomplete, std::u16string(kCancelWaitText), u""},  // never complete
      {sim::ParsianFault::Silent, std::u16string(kCancelWaitText), u""},
  };
  for (const Case& c : cases) {
    terminal.fault = c.fault;
    const uint32_t start = ctx.clock.TickCount();
    ctx.CancelAt(start + 30000);
    EXPECT_TRUE(Buy());
    EXPECT_EQ(results.Of<ParsianSlots>().last_text, c.text);
    EXPECT_EQ(results.Of<ParsianSlots>().result.Response_Code, c.code);
    if (c.text == kCancelWaitText) {
      // TickDiff measures the elapsed ticks, which must reach the full 30000 before the cancel
      // text appears.
      EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), 30000u);
    }
  }
}

// A successful sale is followed by a silent one that is cancelled. The fields were emptied when
// the second request went out, so the result method shows none of the first sale.
TEST_F(ParsianPurchaseTest, CancelledPurchaseShowsNothingOfThePreviousSale) {
  ASSERT_TRUE(Buy());
  terminal.fault = sim::ParsianFault::Silent;
  ctx.CancelAt(ctx.clock.TickCount() + 5000);
  EXPECT_TRUE(Buy());
  ctx.on_pump = nullptr;
  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(ParsianResultMethod(ctx, results, Params(out)), kCancelWaitText);
  EXPECT_EQ(out, (std::array<std::u16string, 8>{}));
}

TEST_F(ParsianPurchaseTest, RefusedPurchasesSendNothing) {
  results.Of<ParsianSlots>().result.RRN = u"earlier";
  ctx.device_ready = false;
  EXPECT_FALSE(Buy());
  ctx.device_ready = true;
  for (int16_t port : {0, 4, 256}) {
    args.PortNO = port;
    EXPECT_FALSE(Buy()) << port;
  }
  args.PortNO = 1;
  args.Service = std::u16string(449, u's');  // one byte over the buffer
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.sent.empty());
  EXPECT_TRUE(ctx.tags.empty());
  // Every refusal came before anything was sent, so the earlier sale's RRN is untouched.
  EXPECT_EQ(results.Of<ParsianSlots>().result.RRN, u"earlier");

  // A failed delivery also returns false and records no tag.
  ctx.delivery_fails = true;
  args.Service.clear();
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
}

TEST_F(ParsianPurchaseTest, PurchaseInsideAWaitIsRefused) {
  terminal.fault = sim::ParsianFault::Silent;
  std::optional<bool> nested;
  ctx.on_pump = [&] {
    // Waits until at least 3000 ticks past tick 1000 before trying the nested purchase once, then
    // cancels the outer wait. Only the outer request is ever sent.
    if (nested || TickDiff(ctx.clock.TickCount(), 1000) < 3000) return;
    nested = Buy();
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(ctx.sent.size(), 1u);
}

TEST_F(ParsianPurchaseTest, ThroughTheProviderTable) {
  const ProviderEntry& entry = *kParsianProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  // Amount 5000, the text "abc" and port 3 come from CommonPurchase.
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"5000", u"42", u"abc", 3}));
  const sim::ParsianSeenRequest& seen = terminal.seen().back();
  const std::map<std::string, std::string> expected = {
      {"PR", "000000"}, {"AM", "5000"}, {"CU", "364"}, {"R1", "abc"}, {"R2", " "}, {"T1", " "},
      {"T2", " "},      {"SV", ""},     {"SG", ""},    {"AD", ""},    {"PD", "1"}};
  EXPECT_EQ(seen.fields, expected);
  EXPECT_EQ(ctx.sent.back().port, 3);

  std::array<std::u16string, 7> out;
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  entry.copy_common(results, texts);
  // The seven common slots in order: Response_Code, Card_Number, a single space, RRN, Trace_NO,
  // Terminal_ID, Transaction_SN.
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"0", u"6221061234567890", u" ", u"987654321012",
                                                u"456789", u"PT001122", u"000123"}));
  ASSERT_NE(entry.parser, nullptr);
  // The parser stores code 55 in Response_Code and returns that code's text.
  EXPECT_EQ(entry.parser(call)(terminal.Answer("1", "55")).text, u"رمز نادرست است");
  EXPECT_EQ(results.Of<ParsianSlots>().result.Response_Code, u"55");
}

}  // namespace
}  // namespace qz
