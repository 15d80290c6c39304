// Iran Kish's purchase, result and settings methods over the simulated
// exchange, which talks straight to the simulated terminal in virtual time.
#include <gtest/gtest.h>

#include <optional>

#include "control/exchange/exchange_types.h"
#include "control/providers/irankish/irankish_exchange.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/irankish_terminal.h"

namespace qz {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شده است";

// The fixture is the same as Fan Ava's, with ten result texts and a request built straight from
// text.
class IranKishPurchaseTest : public ::testing::Test {
 protected:
  // Builds the request directly with a text amount. The default port is 2, unlike the end-to-end
  // file's port 1.
  static IranKishRequest Request(std::u16string amount = u"1500", int16_t port = 2) {
    return IranKishRequest{std::move(amount), u"123", u"456", u"789", port};
  }
  bool Buy(const IranKishRequest& r = Request()) {
    return IranKishPurchase(ctx, buffer, results, r);
  }
  // Points each of the ten out slots at the method so it writes the texts in place.
  std::u16string ResultMethod(std::array<std::u16string, 10>& out) {
    std::array<std::u16string*, 10> params;
    for (size_t i = 0; i < 10; ++i) params[i] = &out[i];
    return IranKishResultMethod(ctx, results, params);
  }

  ProviderResults results;
  MessageBuffer buffer;
  sim::SimIranKishTerminal terminal;
  sim::IconvCodePage cp{"CP1256"};
  sim::TerminalExchange ctx{terminal, results, kIranKishProvider.company, cp};
};

TEST_F(IranKishPurchaseTest, PurchaseAnsweredByTheTerminalAndReadBack) {
  const uint32_t start = ctx.clock.TickCount();
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  const sim::IranKishSeenRequest& seen = terminal.seen()[0];
  ASSERT_TRUE(seen.readable) << seen.problem;
  EXPECT_EQ(seen.serial, "123");
  EXPECT_EQ(seen.terminal, "456");
  EXPECT_EQ(seen.acceptor, "789");
  EXPECT_EQ(seen.amount, "1500");
  EXPECT_EQ(ctx.sent.back().port, 2);
  EXPECT_EQ(ctx.sent.back().message.size(), 129u);
  EXPECT_TRUE(ctx.pauses.empty());
  // The status line before the answer did not end the wait.
  EXPECT_GE(TickDiff(ctx.clock.TickCount(), start), ctx.answer_delay_ms + terminal.answer_after_ms);
  EXPECT_EQ(ctx.tags.front(), "IRANKISH");
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kSuccess);

  std::array<std::u16string, 10> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 10>{u"000123456789", u"123456789012", u"00", u"123",
                                                 u"2024/08/02", u"10:20:30", u"000000001500",
                                                 u"789", u"456", u"603799******1234"}));
}

// StoreIranKishIds replaces all three ids on each call, and the provider-table purchase sends the
// stored ids.
TEST_F(IranKishPurchaseTest, SettingsAreWhatThePurchaseOfTheProviderTableSends) {
  StoreIranKishIds(results, u"S1", u"T1", u"A1");
  StoreIranKishIds(results, u"S2", u"T2", u"A2");  // each call replaces all three
  const ProviderEntry& entry = *kIranKishProvider.entry;
  ASSERT_NE(entry.purchase, nullptr);
  ProviderCall call{ctx, buffer, results};
  ASSERT_TRUE(entry.purchase(call, CommonPurchase{u"2500", u"77", u"text", 3}));
  const sim::IranKishSeenRequest& seen = terminal.seen().back();
  EXPECT_EQ(seen.serial, "S2");
  EXPECT_EQ(seen.terminal, "T2");
  EXPECT_EQ(seen.acceptor, "A2");
  EXPECT_EQ(seen.amount, "2500");
  EXPECT_EQ(ctx.sent.back().port, 3);

  // A purchase method sends the ids it is given, not the stored ones.
  ASSERT_TRUE(Buy());
  EXPECT_EQ(terminal.seen().back().serial, "123");
  EXPECT_EQ(results.Of<IranKishSlots>().serial, u"S2");

  // POS_Response's seven texts: Action_Code emptied.
  std::array<std::u16string, 7> out;
  out.fill(u"host");
  CommonFieldTexts texts;
  for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
  entry.copy_common(results, texts);
  // The third text is Action_Code, and it comes back empty.
  EXPECT_EQ(out, (std::array<std::u16string, 7>{u"00", u"603799******1234", u"", u"123456789012",
                                                u"000123456789", u"456", u"123"}));
  // Clearing the code first shows that the parser itself stores "-100", the same code and text as
  // the InvalidData fault.
  results.Of<IranKishSlots>().result.Response_Code.clear();
  ASSERT_NE(entry.parser, nullptr);
  EXPECT_EQ(entry.parser(call)("-100|").text, u"داده نامعتبراست");
  EXPECT_EQ(results.Of<IranKishSlots>().result.Response_Code, u"-100");
}

// Each case first runs a clean purchase, so the card and code are set, and then a faulted one with
// a cancel 60000 ms away. A card of " ", or of "" for ShortAnswer, and an always-empty
// Transaction_Date show that no earlier values carried over.
TEST_F(IranKishPurchaseTest, AnswersThatEndOrKeepTheWait) {
  const std::u16string b = u" ";
  struct Case {
    sim::IranKishFault fault;
    std::u16string text;
    std::u16string code, card;  // the fields after the purchase
  };
  const Case cases[] = {
      {sim::IranKishFault::Decline, u"موجودي کافي نيست", u"51", b},
      {sim::IranKishFault::InvalidData, u"داده نامعتبراست", u"-100", b},
      {sim::IranKishFault::UnknownCode, u" خطا در تراکنش کد خطا:7", u"7", b},
      {sim::IranKishFault::EmptyField, u" خطا در تراکنش کد خطا:123", u"123",
       b},  // the serial moved up
      {sim::IranKishFault::ShortAnswer, std::u16string(kCancelWaitText), u"",
       u""},  // never complete
  };
  for (const Case& c : cases) {
    // A successful purchase first: its code and card are not this one's.
    terminal.fault = sim::IranKishFault::None;
    ASSERT_TRUE(Buy());
    ASSERT_EQ(results.Of<IranKishSlots>().result.Card_NO, u"603799******1234");
    terminal.fault = c.fault;
    ctx.CancelAt(ctx.clock.TickCount() + 60000);
    EXPECT_TRUE(Buy()) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<IranKishSlots>().last_text, c.text) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<IranKishSlots>().result.Response_Code, c.code)
        << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<IranKishSlots>().result.Card_NO, c.card) << static_cast<int>(c.fault);
    EXPECT_EQ(results.Of<IranKishSlots>().result.Transaction_Date, u"")
        << static_cast<int>(c.fault);
    ctx.on_pump = nullptr;
  }
}

// Each case must return false, send nothing and leave last_text as it was.
TEST_F(IranKishPurchaseTest, RefusedPurchasesSendNothing) {
  struct Case {
    const char* name;
    IranKishRequest request;
    bool device_ready;
  };
  IranKishRequest too_long = Request(u"1", 1);
  // The base message is 129 bytes with the 3-character serial "123". A 388-character serial
  // therefore gives 129 + 385 = 514 bytes.
  too_long.SerialNO = std::u16string(388, u'1');  // 514 bytes
  const Case cases[] = {
      {"port 0", Request(u"1", 0), true},
      {"port 4", Request(u"1", 4), true},
      {"port 516: its low byte is 4", Request(u"1", 516), true},
      {"no box found yet", Request(u"1", 1), false},
      {"beyond the message buffer", too_long, true},
  };
  results.Of<IranKishSlots>().last_text = u"earlier";
  for (const Case& c : cases) {
    ctx.device_ready = c.device_ready;
    EXPECT_FALSE(Buy(c.request)) << c.name;
    EXPECT_TRUE(ctx.sent.empty()) << c.name;
    EXPECT_EQ(results.Of<IranKishSlots>().last_text, u"earlier") << c.name;
  }
  ctx.device_ready = true;
  // One character less gives 513 bytes, which is sent.
  too_long.SerialNO.pop_back();
  EXPECT_TRUE(Buy(too_long));
  EXPECT_EQ(ctx.sent.back().message.size(), 513u);
}

TEST_F(IranKishPurchaseTest, FailedDeliveryAndAPurchaseInsideAWait) {
  // A failed delivery returns false, and no exchange tag is logged.
  ctx.delivery_fails = true;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(ctx.tags.empty());
  ctx.delivery_fails = false;

  terminal.fault = sim::IranKishFault::ShortAnswer;
  std::optional<bool> nested;
  const uint32_t start = ctx.clock.TickCount();
  // Fires during the outer wait. The `nested` guard allows only one inner purchase, 3000 ms after
  // start, and then cancels. The inner purchase is refused and only one message is sent.
  ctx.on_pump = [&] {
    if (nested || TickDiff(ctx.clock.TickCount(), start) < 3000) return;
    nested = Buy();
    ctx.Cancel();
  };
  EXPECT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(ctx.sent.size(), 1u);
  EXPECT_EQ(results.Of<IranKishSlots>().last_text, kCancelWaitText);
}

}  // namespace
}  // namespace qz
