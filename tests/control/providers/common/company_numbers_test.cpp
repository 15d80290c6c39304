// The company-number methods over the simulated exchange of each company's
// own simulated terminal, in virtual time: POS_Send's request as that
// terminal decodes it, POS_Response against the seven-column mapping of
// every company, the busy answer of company 1, the numbers that call
// nothing, and the company's cancel ending its wait.
#include "control/providers/common/company_numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/result_slots.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/purchase_unanswered.h"
#include "tests/sim/terminal_exchange.h"
#include "tests/sim/terminals/arian_terminal.h"
#include "tests/sim/terminals/asan_terminal.h"
#include "tests/sim/terminals/behpardakht_terminal.h"
#include "tests/sim/terminals/fanava_terminal.h"
#include "tests/sim/terminals/irankish_terminal.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/terminals/parsian_terminal.h"
#include "tests/sim/terminals/pasargad_terminal.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/sim/terminals/sayan_terminal.h"
#include "tests/sim/terminals/terminal_table.h"

namespace qz {
namespace {

// One company's terminal behind the simulated exchange.
struct CompanyBench {
  CompanyBench(int company, int model, bool unanswered = false)
      : terminal(sim::MakeTerminal(company, sim::TerminalOptions{model, 0})),
        unanswered_terminal(*terminal),
        ctx(unanswered_terminal, results, static_cast<Company>(company), cp) {
    unanswered_terminal.silent = unanswered;
    // A lost answer ends as a cancel ten virtual minutes on, not as a hang.
    ctx.CancelAt(600000);
  }

  PosSendOutcome Send(std::u16string company_text, std::u16string factor = u"77") {
    return PosSend(call, company_text, CommonPurchase{u"5000", std::move(factor), u"abc", 1});
  }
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

std::string Unpadded(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

template <typename T>
T& As(sim::SimTerminal& t) {
  return dynamic_cast<T&>(t);
}

// What POS_Response puts in one of its seven texts, from the result slots;
// nothing: the text keeps what the caller passed.
using Column = std::function<std::optional<std::u16string>(ProviderResults&)>;

template <typename Slots, typename Fields>
Column Field(std::u16string Fields::*field) {
  return [field](ProviderResults& r) -> std::optional<std::u16string> {
    return r.Of<Slots>().result.*field;
  };
}
const Column kBlank = [](ProviderResults&) -> std::optional<std::u16string> { return u" "; };
const Column kEmptied = [](ProviderResults&) -> std::optional<std::u16string> { return u""; };
const Column kKept = [](ProviderResults&) -> std::optional<std::u16string> { return std::nullopt; };

using R = ProviderResults;

struct CompanyCase {
  const char* name;
  int company;
  int model;                      // the terminal's model or protocol
  std::u16string factor;          // POS_Send's Factor_NO
  std::function<void(R&)> setup;  // settings before the send
  std::function<void(sim::SimTerminal&)> check_request;
  std::array<Column, 7> columns;  // the company's row of the mapping
};

std::vector<CompanyCase> Cases() {
  using namespace sim;
  return {
      {"Sayan Card",
       1,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimSayanTerminal>(t).seen();
         ASSERT_FALSE(seen.empty());
         EXPECT_EQ(seen.front().kind, SayanSeenFrame::Kind::Ping);
         bool purchase = false;
         for (const auto& s : seen) {
           if (s.kind != SayanSeenFrame::Kind::Purchase) continue;
           purchase = true;
           EXPECT_EQ(Unpadded(s.amount), "5000");
         }
         EXPECT_TRUE(purchase);
       },
       {Field<SayanSlots>(&SayanFields::Response_Code), kBlank, kBlank,
        Field<SayanSlots>(&SayanFields::RRN), Field<SayanSlots>(&SayanFields::Trace_Number), kBlank,
        kBlank}},
      {"Pardakht Novin Arian",
       2,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimArianTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_EQ(seen[0].kind, ArianSeenRequest::Kind::Form1);
         EXPECT_EQ(seen[0].amount, "5000");
         EXPECT_EQ(seen[0].message, "abc");
       },
       {[](R& r) -> std::optional<std::u16string> {
          return DecimalText(r.Of<ArianSlots>().result.response_code);
        },
        Field<ArianSlots>(&ArianFields::Card_Number),
        [](R& r) -> std::optional<std::u16string> {
          return DecimalText(r.Of<ArianSlots>().result.action_code);
        },
        Field<ArianSlots>(&ArianFields::RRN), Field<ArianSlots>(&ArianFields::Transaction_Terminal),
        Field<ArianSlots>(&ArianFields::Terminal_ID), kBlank}},
      {"Saman Kish",
       3,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimSamanTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_TRUE(seen[0].ok) << seen[0].problem;
         EXPECT_EQ(seen[0].amount, "5000");
         // No date line: the invoice number, then the message as the customer.
         ASSERT_EQ(seen[0].lines.size(), 2u);
         EXPECT_EQ(seen[0].lines[0].second, "77");
         EXPECT_EQ(seen[0].lines[1].second, "abc");
       },
       {Field<SamanSlots>(&SamanFields::Response_Code), Field<SamanSlots>(&SamanFields::CardNumber),
        kBlank, Field<SamanSlots>(&SamanFields::RRN), Field<SamanSlots>(&SamanFields::Trace_Number),
        Field<SamanSlots>(&SamanFields::TerminalID),
        Field<SamanSlots>(&SamanFields::TransactionID)}},
      {"Parsian",
       4,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimParsianTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_TRUE(seen[0].ok) << seen[0].problem;
         const std::map<std::string, std::string> expected = {
             {"PR", "000000"}, {"AM", "5000"}, {"CU", "364"}, {"R1", "abc"},
             {"R2", " "},      {"T1", " "},    {"T2", " "},   {"SV", ""},
             {"SG", ""},       {"AD", ""},     {"PD", "1"}};
         EXPECT_EQ(seen[0].fields, expected);
       },
       {Field<ParsianSlots>(&ParsianFields::Response_Code),
        Field<ParsianSlots>(&ParsianFields::Card_Number), kBlank,
        Field<ParsianSlots>(&ParsianFields::RRN), Field<ParsianSlots>(&ParsianFields::Trace_NO),
        Field<ParsianSlots>(&ParsianFields::Terminal_ID),
        Field<ParsianSlots>(&ParsianFields::Transaction_SN)}},
      {"Fan Ava",
       5,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimFanavaTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_TRUE(seen[0].ok) << seen[0].problem;
         EXPECT_EQ(seen[0].additional.substr(0, 4), "abc ");
         EXPECT_EQ(seen[0].factor.substr(0, 3), "77 ");
       },
       {Field<FanavaSlots>(&FanavaFields::ResponseCode),
        Field<FanavaSlots>(&FanavaFields::Card_Number),
        Field<FanavaSlots>(&FanavaFields::ActionCode), Field<FanavaSlots>(&FanavaFields::RRN),
        Field<FanavaSlots>(&FanavaFields::Transaction_Terminal),
        Field<FanavaSlots>(&FanavaFields::Terminal_Code), kKept}},
      {"Pasargad",
       6,
       0,
       u"1245",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimPasargadTerminal>(t).seen();
         ASSERT_FALSE(seen.empty());
         EXPECT_EQ(seen[0].kind, PasargadSeenRequest::Kind::Transaction);
         EXPECT_EQ(seen[0].type, 0);
         EXPECT_EQ(seen[0].body[0], "1245");
         EXPECT_EQ(seen[0].body[1], "5000");
       },
       {Field<PasargadSlots>(&PasargadFields::Transaction_Status),
        Field<PasargadSlots>(&PasargadFields::Card_Number), kKept,
        Field<PasargadSlots>(&PasargadFields::RRN),
        Field<PasargadSlots>(&PasargadFields::Transaction_SN),
        Field<PasargadSlots>(&PasargadFields::Terminal_Number), kKept}},
      {"Behpardakht protocol 1",
       7,
       1,
       u"77",
       [](R& r) { r.Of<BehpardakhtSlots>().protocol = 1; },
       [](SimTerminal& t) {
         bool purchase = false;
         for (const auto& s : As<SimBehpardakhtTerminal>(t).seen()) {
           if (s.kind != BehpardakhtSeenRequest::Kind::Purchase1) continue;
           purchase = true;
           EXPECT_EQ(s.amount, "5000");
           EXPECT_EQ(s.request_no, "77");
           EXPECT_EQ(s.message, "abc");
         }
         EXPECT_TRUE(purchase);
       },
       {Field<BehpardakhtSlots>(&BehpardakhtFields::Response_Code),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Card_Number), kEmptied,
        Field<BehpardakhtSlots>(&BehpardakhtFields::RRN),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Trace_Number),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Terminal_ID),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Transaction_SN)}},
      {"Behpardakht protocol 3",
       7,
       3,
       u"77",
       [](R& r) { r.Of<BehpardakhtSlots>().protocol = 3; },
       [](SimTerminal& t) {
         const auto& seen = As<SimBehpardakhtTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_EQ(seen[0].kind, BehpardakhtSeenRequest::Kind::Purchase3);
         EXPECT_EQ(seen[0].amount, "5000");
       },
       {Field<BehpardakhtSlots>(&BehpardakhtFields::Response_Code),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Card_Number), kEmptied,
        Field<BehpardakhtSlots>(&BehpardakhtFields::RRN),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Trace_Number),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Terminal_ID),
        Field<BehpardakhtSlots>(&BehpardakhtFields::Transaction_SN)}},
      {"Iran Kish",
       8,
       0,
       u"77",
       [](R& r) {
         r.Of<IranKishSlots>().serial = u"S1";
         r.Of<IranKishSlots>().terminal = u"T1";
         r.Of<IranKishSlots>().acceptor = u"A1";
       },
       [](SimTerminal& t) {
         const auto& seen = As<SimIranKishTerminal>(t).seen();
         ASSERT_FALSE(seen.empty());
         EXPECT_TRUE(seen[0].readable);
         EXPECT_EQ(seen[0].serial, "S1");
         EXPECT_EQ(seen[0].terminal, "T1");
         EXPECT_EQ(seen[0].acceptor, "A1");
         EXPECT_EQ(seen[0].amount, "5000");
       },
       {Field<IranKishSlots>(&IranKishFields::Response_Code),
        Field<IranKishSlots>(&IranKishFields::Card_NO), kEmptied,
        Field<IranKishSlots>(&IranKishFields::RRN),
        Field<IranKishSlots>(&IranKishFields::Peygiri_NO),
        Field<IranKishSlots>(&IranKishFields::Terminal_ID),
        Field<IranKishSlots>(&IranKishFields::SN)}},
      {"Asan Pardakht",
       9,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimAsanTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_TRUE(seen[0].purchase);
         EXPECT_EQ(seen[0].message_id, "77");
         EXPECT_EQ(seen[0].factor, "1");
         EXPECT_EQ(seen[0].amount, "5000");
       },
       {Field<AsanSlots>(&AsanFields::Response_Code), Field<AsanSlots>(&AsanFields::Card_Number),
        kEmptied, Field<AsanSlots>(&AsanFields::RRN), Field<AsanSlots>(&AsanFields::Trace_NO),
        Field<AsanSlots>(&AsanFields::Terminal_ID), kEmptied}},
      {"Sadad",
       10,
       1,
       u"77",
       [](R& r) { r.Of<SadadSlots>().pos_type = 1; },
       [](SimTerminal& t) {
         const auto& seen = As<SimSadadTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 2u);
         EXPECT_EQ(seen[0].kind, SadadSeenRequest::Kind::Status);
         EXPECT_EQ(seen[1].kind, SadadSeenRequest::Kind::Type1Purchase);
         EXPECT_EQ(seen[1].amount, "5000");
         EXPECT_EQ(seen[1].factor, "77");
       },
       {Field<SadadSlots>(&SadadFields::Response_Code),
        Field<SadadSlots>(&SadadFields::Card_Number),
        Field<SadadSlots>(&SadadFields::Approval_Code), Field<SadadSlots>(&SadadFields::RRN),
        Field<SadadSlots>(&SadadFields::Transaction_Number),
        Field<SadadSlots>(&SadadFields::Terminal_ID),
        Field<SadadSlots>(&SadadFields::Proccessing_Code)}},
      {"Mabna Card",
       11,
       0,
       u"123",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimMabnaTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 1u);
         EXPECT_EQ(seen[0].kind, MabnaSeenRequest::Kind::Layout310);
         EXPECT_EQ(seen[0].type_code, "00");
         EXPECT_EQ(seen[0].terminal, "00000123");
         EXPECT_EQ(seen[0].amount, "000000005000");
         EXPECT_EQ(seen[0].trans, "000001");
         EXPECT_EQ(seen[0].text, "abc" + std::string(21, ' '));
       },
       {Field<MabnaSlots>(&MabnaFields::Switch_Response_code),
        Field<MabnaSlots>(&MabnaFields::Primary_Account_Number),
        Field<MabnaSlots>(&MabnaFields::ApplicationResponse_Code),
        Field<MabnaSlots>(&MabnaFields::System_Trace_Number),
        Field<MabnaSlots>(&MabnaFields::System_Trace_Number),
        Field<MabnaSlots>(&MabnaFields::Terminal_ID), Field<MabnaSlots>(&MabnaFields::Pos_Serial)}},
      {"NavaCo",
       12,
       0,
       u"77",
       nullptr,
       [](SimTerminal& t) {
         const auto& seen = As<SimNavacoTerminal>(t).seen();
         ASSERT_EQ(seen.size(), 2u);
         EXPECT_EQ(seen[0].kind, NavacoSeenMessage::Kind::Enq);
         EXPECT_EQ(seen[1].kind, NavacoSeenMessage::Kind::Purchase);
         EXPECT_EQ(seen[1].amount, "5000");
         EXPECT_EQ(seen[1].merchant, "abc");
         EXPECT_EQ(seen[1].customer, "abc");
       },
       {Field<NavacoSlots>(&NavacoFields::Trans_Code), Field<NavacoSlots>(&NavacoFields::PAN),
        Field<NavacoSlots>(&NavacoFields::transactionStatus),
        Field<NavacoSlots>(&NavacoFields::RRN), Field<NavacoSlots>(&NavacoFields::STAN),
        Field<NavacoSlots>(&NavacoFields::Terminal), Field<NavacoSlots>(&NavacoFields::Merchant)}},
  };
}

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

TEST(CompanyNumbers, EveryCompanyHasItsEntryPoints) {
  for (const CompanyInfo& c : Companies()) {
    EXPECT_NE(c.entry->purchase, nullptr) << c.name;
    EXPECT_NE(c.entry->parser, nullptr) << c.name;
    EXPECT_NE(c.entry->copy_common, nullptr) << c.name;
  }
}

TEST(CompanyNumbers, PosSendRunsTheCompanysRequestAndPosResponseItsRowOfTheMapping) {
  for (const CompanyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(c.company, c.model);
    if (c.setup) c.setup(bench.results);
    const PosSendOutcome out = bench.Send(DecimalText(c.company), c.factor);
    ASSERT_EQ(out.kind, PosSendOutcome::Kind::Called);
    ASSERT_FALSE(bench.ctx.sent.empty());
    EXPECT_EQ(bench.ctx.sent.back().port, 1);
    c.check_request(*bench.terminal);
    const std::u16string last = *bench.results.LastText(c.company);
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last, kCancelWaitText);

    std::array<std::u16string, 7> out_texts;
    out_texts.fill(u"host");
    const size_t waits = bench.ctx.tags.size();
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out_texts), last);
    // One more wait, with the company's tag.
    ASSERT_EQ(bench.ctx.tags.size(), waits + 1);
    EXPECT_EQ(bench.ctx.tags.back(), CompanyOf(static_cast<Company>(c.company)).tag);
    size_t filled = 0;
    for (size_t i = 0; i < 7; ++i) {
      const std::optional<std::u16string> want = c.columns[i](bench.results);
      EXPECT_EQ(out_texts[i], want.value_or(u"host")) << "text " << i;
      if (want && !want->empty() && *want != u" ") ++filled;
    }
    // The answer filled the fields the mapping takes.
    EXPECT_GE(filled, 3u);
  }
}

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
  CompanyBench mabna(11, 0);
  ASSERT_TRUE(mabna.Send(u"11", u"123").res);
  mabna.ctx.CancelAt(mabna.ctx.clock.TickCount());
  EXPECT_EQ(mabna.Response(11, out), kCancelWaitText);
}

TEST(CompanyNumbers, PosSendNumbersThatCallNothing) {
  CompanyBench bench(1, 0);
  // Not a number: the conversion error, nothing sent.
  for (const char16_t* text : {u"abc", u"", u"1.0", u"99999999999"}) {
    EXPECT_EQ(bench.Send(text).kind, PosSendOutcome::Kind::NotANumber);
  }
  // Outside 1 to 12 by the low 16 bits: nothing called.
  for (const char16_t* text : {u"13", u"0", u"-1", u"65536", u"65549"}) {
    EXPECT_EQ(bench.Send(text).kind, PosSendOutcome::Kind::NoCompany);
  }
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
  EXPECT_EQ(bench.Response(1, out), kSayanBusyText);
  EXPECT_EQ(bench.ctx.tags.size(), waits);
  for (const auto& t : out) EXPECT_EQ(t, u"host");
  // Once it is done, the fields are copied.
  bench.results.Of<SayanSlots>().done = true;
  EXPECT_NE(bench.Response(1, out), kSayanBusyText);
  EXPECT_EQ(out[1], u" ");
}

TEST(CompanyNumbers, PosResponseWithNothingKeepsTheCallersTexts) {
  for (const CompanyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(c.company, c.model);
    std::array<std::u16string, 7> out;
    out.fill(u"host");
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out), u"");
    for (const auto& t : out) EXPECT_EQ(t, u"host");
  }
}

TEST(CompanyNumbers, TheCompanysCancelEndsItsWait) {
  for (const CompanyCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CompanyBench bench(c.company, c.model, /*unanswered=*/true);
    if (c.setup) c.setup(bench.results);
    // Cancel_Wait(company) from the host, well after any handshake.
    bench.ctx.CancelAt(bench.ctx.clock.TickCount() + 30000);
    const PosSendOutcome out = bench.Send(DecimalText(c.company), c.factor);
    ASSERT_EQ(out.kind, PosSendOutcome::Kind::Called);
    EXPECT_GE(bench.ctx.clock.TickCount(), 30000u);
    EXPECT_EQ(*bench.results.LastText(c.company), kCancelWaitText);
    EXPECT_TRUE(*bench.results.DoneFlag(c.company));
    std::array<std::u16string, 7> out_texts;
    EXPECT_EQ(bench.Response(static_cast<int16_t>(c.company), out_texts), kCancelWaitText);
  }
}

}  // namespace
}  // namespace qz
