// The company-number methods over the simulated exchange of each company's
// own simulated terminal, in virtual time: POS_Send's request as that
// terminal decodes it, POS_Response against the seven-column mapping of
// every company, the busy answer of company 1, the numbers that call
// nothing, and the company's cancel ending its wait.
#include "control/providers/common/company_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "control/providers/common/result_slots.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
#include "tests/control/providers/company_number_cases.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/purchase_unanswered.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz {
namespace {

// One company's terminal behind the simulated exchange.
struct CompanyBench {
  // Members are built in declaration order, not in the order of this list. That order is results,
  // cp, buffer, terminal, unanswered_terminal, ctx, call, so each member only uses ones already
  // built. Moving a field above one it depends on would hand it an unbuilt object.
  CompanyBench(int company, int model, bool unanswered = false)
      : terminal(sim::MakeTerminal(company, sim::TerminalOptions{model, 0})),
        unanswered_terminal(*terminal),
        ctx(unanswered_terminal, results, static_cast<Company>(company), cp) {
    // With `unanswered` set, the wrapper gives purchases no answer, so only the cancel set below
    // ends them.
    unanswered_terminal.silent = unanswered;
    // A lost answer ends as a cancel ten virtual minutes on, not as a hang.
    ctx.CancelAt(600000);
  }

  // The company text goes to PosSend as given, unparsed, so tests can pass texts that are not
  // numbers. The purchase is always 5000 with the message "abc" and a count of 1.
  PosSendOutcome Send(std::u16string company_text, std::u16string factor = u"77") {
    return PosSend(call, company_text, CommonPurchase{u"5000", std::move(factor), u"abc", 1});
  }
  // Points the seven field texts at the caller's array, so PosResponse writes straight into `out`.
  // Any text it does not set keeps the caller's value.
  std::u16string Response(int16_t company, std::array<std::u16string, 7>& out) {
    CommonFieldTexts texts;
    for (size_t i = 0; i < out.size(); ++i) texts[i] = &out[i];
    return PosResponse(call, company, texts);
  }

  ProviderResults results;
  sim::IconvCodePage cp{"CP1256"};
  MessageBuffer buffer;
  std::unique_ptr<sim::SimTerminal> terminal;
  sim::PurchaseUnanswered unanswered_terminal;
  sim::TerminalExchange ctx;
  ProviderCall call{ctx, buffer, results};
};

using test::CompanyNumberCase;
using test::CompanyNumberCases;

// The text is read as a 32-bit integer and its low 16 bits are kept as a signed value. For
// example, 65537 is 0x10001, which gives 1. -65535 is 0xFFFF0001, which also gives 1. 65535 and
// 2147483647 both end in 0xFFFF, which gives -1, and -2147483648 gives 0. Texts outside the 32-bit
// range, trailing blanks or stray characters give nothing, while leading blanks and a plus sign
// are accepted.
TEST(CompanyNumbers, TheCompanyIsTheLow16BitsOfADecimalNumber) {
  const struct {
    std::u16string text;
    std::optional<int16_t> number;
  } cases[] = {{u"1", 1},           {u"11", 11},         {u"65537", 1},       {u"-65535", 1},
               {u"  12", 12},       {u"+3", 3},          {u"0", 0},           {u"65535", -1},
               {u"2147483647", -1}, {u"-2147483648", 0}, {u"abc", {}},        {u"", {}},
               {u"12a", {}},        {u"1 ", {}},         {u"2147483648", {}}, {u"4294967297", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(CompanyNumberOf(c.text), c.number) << std::string(c.text.begin(), c.text.end());
  EXPECT_EQ(NotANumberText(u"abc"), u"'abc' is not a valid integer value");
  EXPECT_EQ(PosResponse2(), u"Test");
}

// A company with no row in the case table would be skipped silently by every loop over
// CompanyNumberCases below.
TEST(CompanyNumbers, EveryCompanyHasItsEntryPointsAndItsRows) {
  for (const CompanyInfo& c : Companies()) {
    EXPECT_TRUE(std::any_of(CompanyNumberCases().begin(), CompanyNumberCases().end(),
                            [&](const CompanyNumberCase& row) { return row.company == c.company; }))
        << c.name;
    EXPECT_NE(c.entry->purchase, nullptr) << c.name;
    EXPECT_NE(c.entry->parser, nullptr) << c.name;
    EXPECT_NE(c.entry->copy_common, nullptr) << c.name;
  }
}

// For each row, the purchase is sent by its number. The terminal must decode the request the row
// expects, and the response must give back the same last text while filling the caller's texts by
// the row's mapping.
TEST(CompanyNumbers, PosSendRunsTheCompanysRequestAndPosResponseItsRowOfTheMapping) {
  for (const CompanyNumberCase& c : CompanyNumberCases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(static_cast<int>(c.company), c.model);
    if (c.setup) c.setup(bench.results);
    const PosSendOutcome out = bench.Send(DecimalText(static_cast<int>(c.company)), c.factor);
    ASSERT_EQ(out.kind, PosSendOutcome::Kind::Called);
    // The request must have gone out, and its last message must have gone to port 1.
    ASSERT_FALSE(bench.ctx.sent.empty());
    EXPECT_EQ(bench.ctx.sent.back().port, 1);
    c.check_request(*bench.terminal);
    const std::u16string last = *bench.results.LastText(static_cast<int>(c.company));
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last, kCancelWaitText);

    std::array<std::u16string, 7> out_texts;
    out_texts.fill(u"host");
    // The number of waits is recorded first, to show that PosResponse ran exactly one wait of its
    // own.
    const size_t waits = bench.ctx.tags.size();
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out_texts), last);
    // One more wait, with the company's tag.
    ASSERT_EQ(bench.ctx.tags.size(), waits + 1);
    EXPECT_EQ(bench.ctx.tags.back(), CompanyOf(c.company).tag);
    size_t filled = 0;
    for (size_t i = 0; i < 7; ++i) {
      // A kept column yields nothing, so the caller's "host" must survive there.
      const std::optional<std::u16string> want = c.columns[i](bench.results);
      EXPECT_EQ(out_texts[i], want.value_or(u"host")) << "text " << i;
      // Blank and emptied columns do not count as filled.
      if (want && !want->empty() && *want != u" ") ++filled;
    }
    // The answer filled the fields the mapping takes.
    EXPECT_GE(filled, 3u);
  }
}

// With factor "123", the terminal answers with one trace number, and the mapping puts it in both
// the fourth and the fifth text.
TEST(CompanyNumbers, PosResponseOfMabnaGivesTheTraceNumberAsRrnAndTraceNo) {
  CompanyBench bench(11, 0);
  ASSERT_TRUE(bench.Send(u"11", u"123").res);
  std::array<std::u16string, 7> out;
  EXPECT_EQ(bench.Response(11, out), u"تراکنش با موفقيت انجام شد");
  EXPECT_EQ(out[3], u"123456789012");
  EXPECT_EQ(out[4], u"123456789012");
}

TEST(CompanyNumbers, PosResponseOfSamanKishAnswersItsLastTextNotItsWaitsText) {
  CompanyBench bench(3, 0);
  ASSERT_TRUE(bench.Send(u"3").res);
  ASSERT_EQ(bench.results.Of<SamanSlots>().last_text, u"تراکنش با موفقيت انجام شده است");
  // A declined answer comes in before POS_Response's own wait, whose parse
  // makes it Saman Kish's last text.
  auto& terminal = dynamic_cast<sim::SimSamanTerminal&>(*bench.terminal);
  terminal.fault = sim::SamanFault::Decline;
  // The last request is resent with the decline fault set. The clock then moves past the
  // exchange's delay plus the terminal's answer time, with 10 ms to spare, so the declined answer
  // is waiting before the response starts.
  ASSERT_TRUE(bench.ctx.SendToPort(1, bench.ctx.sent.back().message, 0, 0));
  bench.ctx.clock.Advance(bench.ctx.answer_delay_ms + terminal.answer_after_ms + 10);
  std::array<std::u16string, 7> out;
  const std::u16string declined = bench.Response(3, out);
  EXPECT_NE(declined, u"تراکنش با موفقيت انجام شده است");
  EXPECT_EQ(declined, bench.results.Of<SamanSlots>().last_text);
  EXPECT_EQ(out[0], u"51");  // the fields are the new answer's
  // A cancel ends POS_Response's wait: its text is "Cancel Wait", Saman
  // Kish's answer is still the last text.
  bench.ctx.CancelAt(bench.ctx.clock.TickCount());
  EXPECT_EQ(bench.Response(3, out), declined);
  // Mabna, cancelled the same way, gives the wait's own cancel text instead of a kept last text.
  CompanyBench mabna(11, 0);
  ASSERT_TRUE(mabna.Send(u"11", u"123").res);
  mabna.ctx.CancelAt(mabna.ctx.clock.TickCount());
  EXPECT_EQ(mabna.Response(11, out), kCancelWaitText);
}

TEST(CompanyNumbers, PosSendNumbersThatCallNothing) {
  CompanyBench bench(1, 0);
  // Not a number: the conversion error, nothing sent.
  for (const char16_t* text : {u"abc", u"", u"1.0", u"99999999999"}) {
    // "1.0" is not a whole number, and 99999999999 is beyond 32 bits.
    EXPECT_EQ(bench.Send(text).kind, PosSendOutcome::Kind::NotANumber);
  }
  // Outside 1 to 12 by the low 16 bits: nothing called.
  for (const char16_t* text : {u"13", u"0", u"-1", u"65536", u"65549"}) {
    // 65536 leaves 0 in its low 16 bits and 65549 (65536 + 13) leaves 13, so neither names a
    // company.
    EXPECT_EQ(bench.Send(text).kind, PosSendOutcome::Kind::NoCompany);
  }
  // Neither kind of outcome sent a message or reached the terminal.
  EXPECT_TRUE(bench.ctx.sent.empty());
  EXPECT_EQ(bench.terminal->Tally().requests, 0u);
  // 65537 is company 1.
  const PosSendOutcome out = bench.Send(u"65537");
  EXPECT_EQ(out.kind, PosSendOutcome::Kind::Called);
  EXPECT_EQ(bench.terminal->Tally().purchases, 1u);
}

TEST(CompanyNumbers, PosResponseOutsideOneToTwelvePollsAndCopiesNothing) {
  CompanyBench bench(11, 0);
  ASSERT_TRUE(bench.Send(u"11", u"123").res);
  // 32767 is the largest int16. A company number outside 1 to 12 returns an empty text, runs no
  // wait and writes no field.
  for (int16_t company : {13, 0, -1, 32767}) {
    std::array<std::u16string, 7> out;
    out.fill(u"host");
    const size_t waits = bench.ctx.tags.size();
    EXPECT_EQ(bench.Response(company, out), u"") << company;
    EXPECT_EQ(bench.ctx.tags.size(), waits);
    for (const auto& t : out) EXPECT_EQ(t, u"host");
  }
}

TEST(CompanyNumbers, PosResponseOfCompanyOneWhileItsPurchaseWaitsIsTheBusyText) {
  CompanyBench bench(1, 0);
  ASSERT_EQ(bench.Send(u"1").kind, PosSendOutcome::Kind::Called);
  bench.results.Of<SayanSlots>().done = false;  // as while its wait runs
  std::array<std::u16string, 7> out;
  out.fill(u"host");
  const size_t waits = bench.ctx.tags.size();
  // While company 1's purchase is not done, the response returns the busy text at once, without a
  // wait or a copy.
  EXPECT_EQ(bench.Response(1, out), kSayanBusyText);
  EXPECT_EQ(bench.ctx.tags.size(), waits);
  for (const auto& t : out) EXPECT_EQ(t, u"host");
  // Once it is done, the fields are copied.
  bench.results.Of<SayanSlots>().done = true;
  EXPECT_NE(bench.Response(1, out), kSayanBusyText);
  // Company 1's mapping sets the second text to a blank.
  EXPECT_EQ(out[1], u" ");
}

// With no purchase sent yet, each company's response gives an empty text and leaves every caller
// text as it was.
TEST(CompanyNumbers, PosResponseWithNothingKeepsTheCallersTexts) {
  for (const CompanyNumberCase& c : CompanyNumberCases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(static_cast<int>(c.company), c.model);
    std::array<std::u16string, 7> out;
    out.fill(u"host");
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out), u"");
    for (const auto& t : out) EXPECT_EQ(t, u"host");
  }
}

TEST(CompanyNumbers, TheCompanysCancelEndsItsWait) {
  for (const CompanyNumberCase& c : CompanyNumberCases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(static_cast<int>(c.company), c.model, /*unanswered=*/true);
    if (c.setup) c.setup(bench.results);
    // Cancel_Wait(company) from the host, well after any handshake.
    bench.ctx.CancelAt(bench.ctx.clock.TickCount() + 30000);
    const PosSendOutcome out = bench.Send(DecimalText(static_cast<int>(c.company)), c.factor);
    ASSERT_EQ(out.kind, PosSendOutcome::Kind::Called);
    // The purchase could only have ended by the cancel, so virtual time has reached it.
    EXPECT_GE(bench.ctx.clock.TickCount(), 30000u);
    EXPECT_EQ(*bench.results.LastText(static_cast<int>(c.company)), kCancelWaitText);
    // The cancel both sets the cancel text and marks the company done, and the later response
    // returns that same text.
    EXPECT_TRUE(*bench.results.DoneFlag(static_cast<int>(c.company)));
    std::array<std::u16string, 7> out_texts;
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out_texts), kCancelWaitText);
  }
}

}  // namespace
}  // namespace qz
