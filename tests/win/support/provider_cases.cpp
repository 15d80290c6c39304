/*
 * Holds the table of terminal cases that the simulated-terminal tests run on the control. Each
 * case says how to configure the control, start a purchase and read the result texts back. It also
 * gives what those texts and the result message must hold after an answer, a decline or a faulty
 * answer, and how the same purchase looks when called by name through IDispatch. MakeCases builds
 * the list, ProviderCases builds it once and keeps it, and ProviderCaseNamed finds a case by its
 * name. ExpectFields compares the texts a result member returned with a case's Fields, either
 * exactly or by substring.
 */
#include "tests/win/support/provider_cases.h"

#include <gtest/gtest.h>

#include "win32/com_util.h"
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
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sadad_calls.h"

namespace qz::win32::test {

// Each FieldIs names an index into `got`. An index past the texts that were read stops the check
// with a fatal failure, which returns from this function only. `within` checks for a substring, so
// an expected card number passes when it appears anywhere in the returned text; otherwise the text
// must match exactly.
void ExpectFields(const std::vector<std::u16string>& got, const Fields& fields, const char* what) {
  for (const FieldIs& f : fields) {
    ASSERT_LT(f.index, got.size()) << what;
    if (f.within) {
      EXPECT_NE(got[f.index].find(f.text), std::u16string::npos) << what << " text " << f.index;
    } else {
      EXPECT_EQ(got[f.index], f.text) << what << " text " << f.index;
    }
  }
}

namespace {

// These result messages are expected by more than one case, so each case refers to the same
// spelling. kDone and kDoneIs are different strings, and a case names the one its terminal gives.
constexpr char16_t kDone[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDoneIs[] = u"تراکنش با موفقيت انجام شده است";
constexpr char16_t kNoBalance[] = u"عدم موجودي کافي";
constexpr char16_t kNotEnough[] = u"موجودي کافي نيست";
constexpr char16_t kNotEnoughIs[] = u"موجودي کافي نمي باشد";

// A result member of N in-out texts, called as `method(texts, &res)`.
template <size_t N, typename Method>
ResultRead Read(Method&& method) {
  // CallResult<N> hands the method an array of N in-out BSTRs and a result BSTR. The texts are
  // copied into a vector so that every case's read has the same ResultRead shape, whatever N is.
  const ResultCall<N> r = CallResult<N>(std::forward<Method>(method));
  return ResultRead{r.hr, r.res, std::vector<std::u16string>(r.fields.begin(), r.fields.end())};
}

// The prepare step for cases that need no setting before a purchase.
HRESULT Nothing(IQZPOS*) { return S_OK; }

HRESULT SadadBuy(IQZPOS* pos, long amount, VARIANT_BOOL* res) {
  // Only the amount comes from the test; both models pass the same other arguments.
  return pos->Sadad_Buy(1, amount, 7, 1, 1, res);
}
ResultRead SadadRead(IQZPOS* pos) {
  // The result member takes eleven in-out texts, t[0] to t[10], in the order of its parameters.
  return Read<11>([pos](BSTR* t, BSTR* res) {
    return pos->R_Sadad_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9],
                            &t[10], res);
  });
}
// The expected texts after a purchase. The cases that leave answered.amount unset all expect 1500,
// which this terminal pads to thirteen digits. The entries marked true are matched as substrings.
const Fields kSadadAnswered = {{kResponseCode, u"00"},
                               {kAmount, u"0000000001500"},
                               {kCardNumber, u"6037991234567890", true},
                               {kRrn, u"123456789012", true},
                               {kMerchantId, u"987654321098765", true},
                               {kTerminalId, u"12345678", true}};
// Date and time of the purchase come from the machine's clock.
void SadadClockFields(IQZPOS*, const ResultRead& r) {
  // The size is checked first so that the indexing below stays within the texts that were read.
  ASSERT_EQ(r.fields.size(), static_cast<size_t>(kFieldCount));
  EXPECT_FALSE(r.fields[kTransactionDate].empty());
  // The date must be present and must not be the text "host"; the time must contain a colon, as in
  // "10:20:30".
  EXPECT_NE(r.fields[kTransactionDate], u"host");
  EXPECT_NE(r.fields[kTransactionTime].find(u':'), std::u16string::npos);
}
ThroughDispatch SadadDispatch() {
  // The purchase is called by name and by dispatch ID, with its amount passed as the text "98000",
  // as a script host does. The answer pads that amount to thirteen digits, the same as 1500 above.
  // Both models share this description.
  return {.purchase = L"Sadad_Buy2",
          .purchase_id = 246,
          .args = {I2(1), Text(u"98000"), Text(u"12"), Text(u"3"), I2(1)},
          .result = L"R_Sadad_Buy",
          .result_id = 226,
          .texts = kFieldCount,
          .res = kDone,
          .fields = {{kResponseCode, u"00"},
                     {kAmount, u"0000000098000"},
                     {kCardNumber, u"6037991234567890", true}}};
}

HRESULT BehpardakhtBuy(IQZPOS* pos, long amount, VARIANT_BOOL* res) {
  // The Bstr frees the message when the function returns, so the control sees the text only during
  // the call.
  const Bstr message(u"thanks");
  return pos->Behpardakht_Buy(1, amount, 7, message.Get(), 1, res);
}
ResultRead BehpardakhtRead(IQZPOS* pos) {
  // Ten in-out texts, which is the full set that BehpardakhtOtherResultMembers compares the
  // shorter members against.
  return Read<10>([pos](BSTR* t, BSTR* res) {
    return pos->R_BehPardakht(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9],
                              res);
  });
}
// The two other result members give the same answer: nine texts from
// Response_Code (Trace_Number is not one of them), and eight from
// Transaction_SN.
void BehpardakhtOtherResultMembers(IQZPOS* pos, const ResultRead& all) {
  // The size check guards the indexing into all.fields in both loops below.
  ASSERT_EQ(all.fields.size(), static_cast<size_t>(field::behpardakht::kFieldCount));
  const ResultRead nine = Read<9>([pos](BSTR* t, BSTR* res) {
    return pos->R_BehPardakht_Buy2(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8],
                                   res);
  });
  // The hr is asserted before any text is compared, so a failed call stops here instead of
  // comparing empty texts.
  ASSERT_EQ(nine.hr, S_OK);
  EXPECT_EQ(nine.res, all.res);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(nine.fields[i], all.fields[i]) << i;
  const ResultRead eight = Read<8>([pos](BSTR* t, BSTR* res) {
    return pos->R_BehPardakht_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], res);
  });
  ASSERT_EQ(eight.hr, S_OK);
  EXPECT_EQ(eight.res, all.res);
  // The eight-text member begins one text later than the full set: eight[0] is compared with
  // all[1], and so on up to eight[7] with all[8].
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(eight.fields[i], all.fields[i + 1]) << i;
}
// Any protocol other than 1 builds the same case as protocol 3, apart from its name and the value
// given to the protocol setting.
ProviderCase Behpardakht(int protocol) {
  namespace b = field::behpardakht;
  const bool first = protocol == 1;
  // Protocol 1 expects kDoneIs and protocol 3 expects kDone. The same text is checked after the
  // dispatch call.
  const char16_t* success = first ? kDoneIs : kDone;
  // Each prepare lambda is captureless and is turned into a function pointer with unary +, so both
  // arms of the conditional have one type. Protocol 1 pads the amount to twelve digits and reads a
  // trace number of "0", while protocol 3 gives "1500" and "789012". Only protocol 3 has a
  // by-number case.
  return {.name = first ? "behpardakht_protocol_1" : "behpardakht_protocol_3",
          .company = 7,
          .model = protocol,
          .prepare = first ? +[](IQZPOS* pos) { return pos->BehPardakht_Protochol(1); }
                           : +[](IQZPOS* pos) { return pos->BehPardakht_Protochol(3); },
          .buy = BehpardakhtBuy,
          .read = BehpardakhtRead,
          .success = success,
          .cancel = &IQZPOS::BehPardakht_Cancel,
          .by_number = first ? ByNumber{} : ByNumber{u"77", kDone, nullptr},
          .purchases = {u"Behpardakht_Buy", u"Behpardakht_Buy2"},
          // Its purchase gives up when the terminal is not ready within a
          // second, which a storage box's first poll must then find.
          .late_answer_ms = first ? 100u : kLateAnswerMs,
          .answered = {.requests = first ? 2u : 1u,  // protocol 1 asks whether it is ready first
                       .fields = {{b::kResponseCode, u"00"},
                                  {b::kTransactionSn, u"123456"},
                                  {b::kRrn, u"123456789012"},
                                  {b::kTerminalId, u"12345678"},
                                  {b::kAmount, first ? u"000000001500" : u"1500"},
                                  {b::kTraceNumber, first ? u"0" : u"789012"}},
                       .also = BehpardakhtOtherResultMembers},
          .declined = {.fault = FaultOf(sim::BehpardakhtFault::Decline),
                       .res = u"موجودي حساب کافي نيست",
                       .fields = {{b::kResponseCode, u"51"}},
                       .boxes = kOnFeatureBox},
          // Protocol 1: an answer that never completes; protocol 3: a code
          // without a row.
          .cancelled = {.fault = FaultOf(first ? sim::BehpardakhtFault::ShortAnswer
                                               : sim::BehpardakhtFault::UnknownCode)},
          .dispatch = {.purchase = L"Behpardakht_Buy2",
                       .purchase_id = 251,
                       .args = {I2(1), Text(u"98000"), Text(u"12"), Text(u"abc"), I2(1)},
                       .setting = L"BehPardakht_Protochol",
                       .setting_id = 264,
                       .setting_value = static_cast<SHORT>(protocol),
                       .result = L"R_BehPardakht_Buy2",
                       .result_id = 244,
                       .texts = 9,
                       .res = success,
                       // Protocol 3 echoes the BCD bytes: an odd count of
                       // digits got a "0" in front.
                       .fields = {{b::kResponseCode, u"00"},
                                  {b::kRrn, u"123456789012"},
                                  {b::kAmount, first ? u"000000098000" : u"098000"}},
                       .boxes = kOnFeatureBox}};
}

// Only model 1 has a by-number case, and model 1 makes two requests where model 2 makes one. Both
// models share the same fields, decline and dispatch description.
ProviderCase Sadad(int model) {
  // As in Behpardakht, the prepare lambdas get a unary + so that the conditional chooses between
  // two function pointers.
  return {.name = model == 1 ? "sadad_model_1" : "sadad_model_2",
          .company = 10,
          .model = model,
          .prepare = model == 1 ? +[](IQZPOS* pos) { return pos->Sadad_POS_Type(1); }
                                : +[](IQZPOS* pos) { return pos->Sadad_POS_Type(2); },
          .buy = SadadBuy,
          .read = SadadRead,
          .success = kDone,
          .cancel = &IQZPOS::Sadad_Cancel,
          .by_number = model == 1 ? ByNumber{u"77", kDone, nullptr} : ByNumber{},
          .purchases = {u"Sadad_Buy", u"Sadad_Buy2"},
          .answered = {.requests = model == 1 ? 2u : 1u,  // model 1 asks its status first
                       .fields = kSadadAnswered,
                       .also = SadadClockFields},
          .declined = {.fault = FaultOf(sim::SadadFault::Decline),
                       .res = u"موجودي کافي نيست51",
                       .fields = {{kResponseCode, u"-1"}}},
          // Bytes that are no answer.
          .cancelled = {.fault = FaultOf(sim::SadadFault::Garbage)},
          .dispatch = SadadDispatch()};
}

// Each case is built in its own block so that the alias `f` names only that terminal's field
// indices. The order of push_back is the order in which ProviderCases lists the cases. Members
// that a case leaves out of its designated initializer keep their defaults; for example, the
// parsian case sets no decline and no dispatch description.
std::vector<ProviderCase> MakeCases() {
  std::vector<ProviderCase> cases;
  {
    namespace f = field::sayan;
    // Sayan's purchase takes the amount between two fixed arguments and reads four texts back.
    cases.push_back(
        {.name = "sayan",
         .company = 1,
         .model = 0,
         .prepare = Nothing,
         .buy = [](IQZPOS* pos, long amount,
                   VARIANT_BOOL* res) { return pos->Sayan_Buy(1, amount, 1, res); },
         .read =
             [](IQZPOS* pos) {
               // Four in-out texts, the same count that its dispatch description gives in `texts`.
               return Read<4>([pos](BSTR* t, BSTR* res) {
                 return pos->R_SayanCard_Buy(&t[0], &t[1], &t[2], &t[3], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::Sayan_Cancel,
         .by_number = {u"77", kDone, u" "},
         .purchases = {u"Sayan_Buy", u"Sayan_Buy2"},
         .answered = {.requests = 3,  // the PING, the purchase, the acknowledgement
                      .fields = {{f::kResponseCode, u"0"},
                                 {f::kRrn, u"987654321098"},
                                 {f::kTraceNumber, u"123456"},
                                 {f::kDateTime, u"14/03/01 - 12:30:45"}}},
         // The answer is acknowledged.
         .declined = {.fault = FaultOf(sim::SayanFault::Decline),
                      .res = kNoBalance,
                      .fields = {{f::kResponseCode, u"51"}, {f::kRrn, u""}}},
         // No answer frame is acknowledged; meanwhile the result member
         // answers that the control waits.
         .cancelled = {.fault = FaultOf(sim::SayanFault::BadCode),
                       .after_ms = 5000,
                       .bought = VARIANT_FALSE,
                       .busy =
                           u"تاليکس منتظر دريافت پاسخ از دستگاه است لطفا ابتدا عمليات را لغو کنيد"},
         .dispatch = {.purchase = L"Sayan_Buy2",
                      .args = {I2(1), Text(u"98000"), I2(1)},
                      .result = L"R_SayanCard_Buy",
                      .texts = 4,
                      .res = kDone,
                      .fields = {{f::kTraceNumber, u"123456"}}}});
  }
  {
    namespace f = field::arian;
    // The purchase amount here is 15000, and the amount text reads it back unpadded as "15000".
    cases.push_back(
        {.name = "arian",
         .company = 2,
         .model = 0,
         .prepare = Nothing,
         .buy = [](IQZPOS* pos, long amount,
                   VARIANT_BOOL* res) { return pos->PardakhtNovinArian(1, amount, 1, res); },
         .read =
             [](IQZPOS* pos) {
               // Eight in-out texts, which is also the count its dispatch description expects.
               return Read<8>([pos](BSTR* t, BSTR* res) {
                 return pos->R_Pardakht_Novin_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                                                  &t[7], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::PardakhtNovin_Cancel,
         .by_number = {u"77", kDone, u" "},
         .purchases = {u"PardakhtNovinArian", u"Pardakht_Novin_Arian2"},
         .answered = {.amount = 15000,
                      .fields = {{f::kResponseCode, u"0"},
                                 {f::kActionCode, u"2"},
                                 {f::kRrn, u"123456789012"},
                                 {f::kTerminalId, u"12345678"},
                                 {f::kCardNumber, u"603799******7890"},
                                 {f::kTransactionTerminal, u"000123"},
                                 {f::kDateTime, u"14030512102030"},
                                 {f::kAmount, u"15000"}}},
         .declined = {.fault = FaultOf(sim::ArianFault::Decline),
                      .res = u"موجودي حساب کافي نيست - تراکنش لغو شد ",
                      .fields = {{f::kResponseCode, u"51"}}},
         // A code without a row: the answer's fields are stored.
         .cancelled = {.fault = FaultOf(sim::ArianFault::UnknownCode),
                       .after_ms = 3000,
                       .fields = {{f::kResponseCode, u"45"}}},
         // Its second form: the handshake and the purchase frame.
         .dispatch = {.purchase = L"Pardakht_Novin_Arian2",
                      .args = {I2(1), Text(u"98000"), I2(1)},
                      .requests = 2,
                      .result = L"R_Pardakht_Novin_Buy",
                      .texts = 8,
                      .res = kDone,
                      .fields = {{f::kAmount, u"98000"}, {f::kActionCode, u"2"}}}});
  }
  {
    namespace f = field::saman;
    // The saman case sets no cancelled answer, so that member keeps its default. Its success
    // message is kDoneIs, both for a purchase and when a purchase is found by number.
    cases.push_back({.name = "saman",
                     .company = 3,
                     .model = 0,
                     .prepare = Nothing,
                     .buy =
                         [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
                           // The date and customer texts are passed empty; the Bstrs free them
                           // when the lambda returns.
                           const Bstr date(u""), customer(u"");
                           return pos->SamanKish_Buy(1, amount, date.Get(), 7, customer.Get(), 1,
                                                     res);
                         },
                     .read =
                         [](IQZPOS* pos) {
                           // Eleven in-out texts. The transaction ID and the serial text both read
                           // "70012345".
                           return Read<11>([pos](BSTR* t, BSTR* res) {
                             return pos->R_Samankish_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                                                         &t[6], &t[7], &t[8], &t[9], &t[10], res);
                           });
                         },
                     .success = kDoneIs,
                     .cancel = &IQZPOS::Saman_Cancel,
                     .by_number = {u"77", kDoneIs, nullptr},
                     .purchases = {u"SamanKish_Buy", u"SamanKish_Buy2"},
                     .answered = {.fields = {{f::kTransactionId, u"70012345"},
                                             {f::kAffectedAmount, u"1500"},
                                             {f::kAmount, u"1500"},
                                             {f::kRrn, u"123456789012"},
                                             {f::kCardNumber, u"6219861234567890"},
                                             {f::kResponseCode, u"0"},
                                             {f::kBatchNumber, u"17"},
                                             {f::kSn, u"70012345"}}},
                     .declined = {.fault = FaultOf(sim::SamanFault::Decline),
                                  .res = kNoBalance,
                                  .fields = {{f::kResponseCode, u"51"}, {f::kAmount, u"2500"}},
                                  .boxes = kOnFeatureBox},
                     // Its cancelled wait reads back differently on each box kind
                     // (saman_sim_test.cpp).
                     .dispatch = {.purchase = L"SamanKish_Buy2",
                                  .purchase_id = 248,
                                  .args = {I2(1), Text(u"98000"), Text(u"1403/05/12"), Text(u"12"),
                                           Text(u"\u0639\u0644\u064a"), I2(1)},
                                  .result = L"R_Samankish_Buy",
                                  .result_id = 217,
                                  .texts = 11,
                                  .res = kDoneIs,
                                  .fields = {{f::kAmount, u"98000"}, {f::kSn, u"70012345"}},
                                  .boxes = kOnReportBox}});
  }
  {
    namespace f = field::parsian;
    // Three purchase members are listed, and `read_all` reads the eight-text result member beside
    // the seven-text one used by `read`.
    cases.push_back(
        {.name = "parsian",
         .company = 4,
         .model = 0,
         .prepare = Nothing,
         .buy =
             [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
               // `blank` is a single space and is passed for several parameters; `none` is empty.
               // All five are freed when the lambda returns.
               const Bstr pre(u"000000"), cur(u"364"), receipt(u"\u0645\u0634\u062a\u0631\u064a"),
                   blank(u" "), none(u"");
               return pos->Parsian_Buy(1, pre.Get(), amount, cur.Get(), receipt.Get(), blank.Get(),
                                       blank.Get(), blank.Get(), none.Get(), none.Get(),
                                       blank.Get(), 7, blank.Get(), 1, res);
             },
         .read =
             [](IQZPOS* pos) {
               // The shorter result member, with seven in-out texts.
               return Read<7>([pos](BSTR* t, BSTR* res) {
                 return pos->R_Parsian_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::Parsian_Cancel,
         .by_number = {u"77", kDone, nullptr},
         .purchases = {u"Parsian_Buy", u"Parsian_Buy2", u"Parsian_Buy3"},
         .read_all =
             [](IQZPOS* pos) {
               // The longer result member, with one in-out text more than `read`.
               return Read<8>([pos](BSTR* t, BSTR* res) {
                 return pos->R_Parsian_Buy2(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7],
                                            res);
               });
             },
         .answered = {.fields = {{f::kSerial, u"000123"},
                                 {f::kTrace, u"456789"},
                                 {f::kAffected, u"1500"},
                                 {f::kAmount, u"1500"},
                                 {f::kRrn, u"987654321012"},
                                 {f::kCard, u"6221061234567890"},
                                 {f::kTerminal, u"PT001122"},
                                 {f::kResponseCode, u"0"}}},
         // Its decline and its late-bound members: parsian_sim_test.cpp.
         // An answer that never completes; emptied as the request went out.
         .cancelled = {.fault = FaultOf(sim::ParsianFault::Incomplete),
                       .fields = {{f::kRrn, u""}}}});
  }
  {
    namespace f = field::fanava;
    // The amount here is 5000, and the amount text reads it back unpadded. In a decline, both the
    // response and action texts change.
    cases.push_back({.name = "fanava",
                     .company = 5,
                     .model = 0,
                     .prepare = Nothing,
                     .buy =
                         [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
                           // The fixed text passed with each purchase; it is freed when the lambda
                           // returns.
                           const Bstr text(u"\u0645\u0645\u0646\u0648\u0646");
                           return pos->Fanava_Buy(1, amount, 12, text.Get(), 1, res);
                         },
                     .read =
                         [](IQZPOS* pos) {
                           // Eight in-out texts, the same count its dispatch description expects.
                           return Read<8>([pos](BSTR* t, BSTR* res) {
                             return pos->R_Fanava_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                                                      &t[6], &t[7], res);
                           });
                         },
                     .success = kDoneIs,
                     .cancel = &IQZPOS::FanAva_Cancel,
                     .by_number = {u"77", kDoneIs, u"host"},
                     .purchases = {u"Fanava_Buy", u"Fanava_Buy2"},
                     .answered = {.amount = 5000,
                                  .fields = {{f::kResponse, u"0"},
                                             {f::kAction, u"1"},
                                             {f::kRrn, u"432109876543"},
                                             {f::kTerminal, u"FA778899"},
                                             {f::kCard, u"5041721234567890"},
                                             {f::kTrace, u"112233"},
                                             {f::kDateTime, u"14030512102030"},
                                             {f::kAmount, u"5000"}}},
                     .declined = {.fault = FaultOf(sim::FanavaFault::Decline),
                                  .res = kNoBalance,
                                  .fields = {{f::kResponse, u"202"}, {f::kAction, u"4"}},
                                  .boxes = kOnReportBox},
                     // An answer without codes, read again: still no codes, the fields
                     // it carried.
                     .cancelled = {.fault = FaultOf(sim::FanavaFault::NoCodes),
                                   .fields = {{f::kResponse, u""},
                                              {f::kAction, u""},
                                              {f::kRrn, u"432109876543"}}},
                     .dispatch = {.purchase = L"Fanava_Buy2",
                                  .purchase_id = 249,
                                  .args = {I2(1), Text(u"98000"), Text(u"12"), Text(u""), I2(1)},
                                  .result = L"R_Fanava_Buy",
                                  .result_id = 218,
                                  .texts = 8,
                                  .res = kDoneIs,
                                  .fields = {{f::kAmount, u"98000"}, {f::kAction, u"1"}},
                                  .boxes = kOnStorageBox}});
  }
  {
    namespace f = field::pasargad;
    // The request number passed to the purchase, 1245, reads back in the request-number text and
    // is the number the by-number case uses. In the dispatch description, the request text "0077"
    // comes back in the same field.
    cases.push_back(
        {.name = "pasargad",
         .company = 6,
         .model = 0,
         .prepare = Nothing,
         .buy =
             [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
               const Bstr empty(u"");
               // The same empty Bstr is passed for all five text parameters.
               return pos->Pasargad_Buy(1, 0, 0, 0, 1245, amount, empty.Get(), empty.Get(),
                                        empty.Get(), empty.Get(), empty.Get(), 1, res);
             },
         .read =
             [](IQZPOS* pos) {
               // Eleven in-out texts, which matches `texts` in its dispatch description.
               return Read<11>([pos](BSTR* t, BSTR* res) {
                 return pos->R_Pasargad_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7],
                                            &t[8], &t[9], &t[10], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::Pasargad_Cancel,
         .by_number = {u"1245", kDone, u"host"},
         .purchases = {u"Pasargad_Buy", u"Pasargad_Buy2", u"Pasargad_Cancel_Transaction"},
         .answered = {.fields = {{f::kRequestNumber, u"1245"},
                                 {f::kStatus, u"000"},
                                 {f::kAmount, u"000000001500"},
                                 {f::kCardNumber, u"603799******1234"},
                                 {f::kRrn, u"123456789012345"},
                                 {f::kUniqueSerial, u"98765"}}},
         .declined = {.fault = FaultOf(sim::PasargadFault::Decline),
                      .res = kNoBalance,
                      .fields = {{f::kStatus, u"051"}}},
         // Only messages the control does not act on; the status was emptied
         // when the request went out.
         .cancelled = {.fault = FaultOf(sim::PasargadFault::OtherCode),
                       .fields = {{f::kStatus, u""}}},
         // A charge purchase: DeviceNO, ProcessType, Transaction_Type,
         // Estelam_Type, RequestNO, Amount_Charge, Sharge_Code, four texts
         // more, PortNO. The terminal answers with the first four characters
         // of field 1.
         .dispatch = {.purchase = L"Pasargad_Buy2",
                      .purchase_id = 250,
                      .args = {I2(1), I2(0), I2(1), I2(0), Text(u"0077"), Text(u"98000"),
                               Text(u"99"), Text(u""), Text(u""), Text(u""), Text(u""), I2(1)},
                      .result = L"R_Pasargad_Buy",
                      .result_id = 221,
                      .texts = 11,
                      .res = kDone,
                      .fields = {{f::kRequestNumber, u"0077"}, {f::kAmount, u"000000098000"}}}});
  }
  // Two cases, one for each protocol, that differ in name as well as in setting.
  cases.push_back(Behpardakht(1));
  cases.push_back(Behpardakht(3));
  {
    namespace f = field::irankish;
    // The three texts passed to the purchase come back in the result texts: "123" in the serial,
    // "456" in the terminal and "789" in the acceptor. The dispatch description checks the same
    // echo with "SN7", "T8" and "A9".
    cases.push_back(
        {.name = "irankish",
         .company = 8,
         .model = 0,
         .prepare = Nothing,
         .buy =
             [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
               // The Bstrs free these texts when the lambda returns.
               const Bstr serial(u"123"), terminal(u"456"), acceptor(u"789");
               return pos->IranKish_Buy(1, amount, serial.Get(), terminal.Get(), acceptor.Get(), 1,
                                        res);
             },
         .read =
             [](IQZPOS* pos) {
               // Ten in-out texts, the same count its dispatch description expects.
               return Read<10>([pos](BSTR* t, BSTR* res) {
                 return pos->R_IranKish_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7],
                                            &t[8], &t[9], res);
               });
             },
         .success = kDoneIs,
         .cancel = &IQZPOS::IranKish_Cancel,
         .by_number = {u"77", kDoneIs, nullptr},
         .purchases = {u"IranKish_Buy", u"IranKish_Buy2"},
         .answered = {.fields = {{f::kTracking, u"000123456789"},
                                 {f::kResponseCode, u"00"},
                                 {f::kSn, u"123"},
                                 {f::kDate, u"2024/08/02"},
                                 {f::kTime, u"10:20:30"},
                                 {f::kAmount, u"000000001500"},
                                 {f::kAcceptor, u"789"},
                                 {f::kTerminal, u"456"},
                                 {f::kCard, u"603799******1234"}}},
         .declined = {.fault = FaultOf(sim::IranKishFault::Decline),
                      .res = kNotEnough,
                      .fields = {{f::kResponseCode, u"51"}, {f::kCard, u" "}, {f::kDate, u""}}},
         // The answer is never complete; the code was emptied when the
         // request went out.
         .cancelled = {.fault = FaultOf(sim::IranKishFault::ShortAnswer),
                       .fields = {{f::kResponseCode, u""}}},
         // DeviceNO, Amount, SerialNO, TerminalID, ReceiptionID, PortNO.
         .dispatch = {.purchase = L"IranKish_Buy2",
                      .purchase_id = 259,
                      .args = {I2(1), Text(u"98000"), Text(u"SN7"), Text(u"T8"), Text(u"A9"),
                               I2(1)},
                      .result = L"R_IranKish_Buy",
                      .result_id = 222,
                      .texts = 10,
                      .res = kDoneIs,
                      .fields = {{f::kSn, u"SN7"},
                                 {f::kTerminal, u"T8"},
                                 {f::kAcceptor, u"A9"},
                                 {f::kAmount, u"000000098000"}}}});
  }
  {
    namespace f = field::asan;
    // The third purchase argument, 10, reads back as the message ID. In the dispatch description,
    // the message number 12 is answered with 129, and the result message names both numbers.
    cases.push_back(
        {.name = "asan",
         .company = 9,
         .model = 0,
         .prepare = Nothing,
         .buy = [](IQZPOS* pos, long amount,
                   VARIANT_BOOL* res) { return pos->Asanpardakht_Buy(1, amount, 10, 11, 1, res); },
         .read =
             [](IQZPOS* pos) {
               // Nine in-out texts, the same count its dispatch description expects.
               return Read<9>([pos](BSTR* t, BSTR* res) {
                 return pos->R_AsanPardakht_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                                                &t[7], &t[8], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::Asan_Cancel,
         .by_number = {u"77", kDone, u""},
         .purchases = {u"Asanpardakht_Buy", u"Asanpardakht_Buy2"},
         // Its line and check read as sent.
         .answered = {.fields = {{f::kResponseCode, u"0"},
                                 {f::kAmount, u"1500"},
                                 {f::kRrn, u"123456789012"},
                                 {f::kTraceNo, u"654321"},
                                 {f::kMerchantId, u"987654321"},
                                 {f::kTerminalId, u"12345678"},
                                 {f::kCardNumber, u"6037991234567890"},
                                 {f::kMessageId, u"10"}}},
         .declined = {.fault = FaultOf(sim::AsanFault::Decline),
                      .res = kNotEnough,
                      .fields = {{f::kResponseCode, u"51"}},
                      .boxes = kOnFeatureBox},
         // An answer whose fields never end; the fields read before the wait
         // ended.
         .cancelled = {.fault = FaultOf(sim::AsanFault::Unterminated),
                       .fields = {{f::kResponseCode, u"0"}}},
         // Answered with another message number: a mismatch ends the wait too.
         .dispatch = {.purchase = L"Asanpardakht_Buy2",
                      .purchase_id = 245,
                      .args = {I2(1), Text(u"98000"), Text(u"12"), Text(u"3"), I2(1)},
                      .fault = FaultOf(sim::AsanFault::WrongMessageId),
                      .result = L"R_AsanPardakht_Buy",
                      .result_id = 225,
                      .texts = 9,
                      .res = u"Message ID PC is: 12 ,but Message ID that POS send to PC is: 129",
                      .fields = {{f::kAmount, u"98000"}, {f::kMessageId, u"129"}},
                      .boxes = kOnFeatureBox}});
  }
  // One case for each model, each with its own name and setting.
  cases.push_back(Sadad(1));
  cases.push_back(Sadad(2));
  {
    namespace f = field::mabna;
    // The dispatch description sets the version to 0 before the purchase. Its `after` step sets
    // 310 again, and asserts inside the lambda that this worked, so cases that run later see the
    // newer layout.
    cases.push_back(
        {.name = "mabna",
         .company = 11,
         .model = 0,
         .prepare = Nothing,
         .buy =
             [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
               const Bstr text(u"abc");
               // The 123 passed here reads back in the terminal-ID text as "00000123", and
               // by_number uses the same number.
               return pos->Mabna_Card(1, 0, 123, amount, 1, text.Get(), 1, res);
             },
         .read =
             [](IQZPOS* pos) {
               // Thirteen in-out texts, the largest set in this table.
               return Read<13>([pos](BSTR* t, BSTR* res) {
                 return pos->R_Mabna_Card(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7],
                                          &t[8], &t[9], &t[10], &t[11], &t[12], res);
               });
             },
         .success = kDone,
         .cancel = &IQZPOS::Mabna_Cancel,
         .by_number = {u"123", kDone, u"PS0000012345"},
         .purchases = {u"Mabna_Card", u"Mabna_Card2", u"Mabna_Card3"},
         .answered = {.amount = 5000,
                      .fields = {{f::kMessageType, f::kPurchase},
                                 {f::kApplicationCode, u"00"},
                                 {f::kSwitchCode, u"00"},
                                 {f::kTerminalId, u"00000123"},
                                 {f::kAmount, u"000000005000"},
                                 {f::kStan, u"000001"},
                                 {f::kTrace, u"123456789012"},
                                 {f::kSerial, u"PS0000012345"}}},
         .declined = {.fault = FaultOf(sim::MabnaFault::Decline),
                      .res = kNotEnoughIs,
                      .fields = {{f::kSwitchCode, u"51"}}},
         // A switch code without a row: the record's fields are stored.
         .cancelled = {.fault = FaultOf(sim::MabnaFault::UnknownSwitch),
                       .after_ms = 1500,
                       .fields = {{f::kSwitchCode, u"02"}}},
         // In the older layout, which the terminal reads as a purchase; the
         // newer one set again afterwards.
         .dispatch = {.purchase = L"Mabna_Card3",
                      .args = {I2(1), I2(0), Text(u"123"), Text(u"98000"), Text(u"1"),
                               Text(u"receipt"), I2(1)},
                      .setting = L"Set_Mabna_Version",
                      .setting_value = 0,
                      .result = L"R_Mabna_Card",
                      .texts = 13,
                      .res = kDone,
                      .fields = {{f::kMessageType, f::kPurchase}, {f::kAmount, u"000000098000"}},
                      .after = [](IQZPOS* pos) { ASSERT_EQ(pos->Set_Mabna_Version(310), S_OK); }}});
  }
  {
    namespace f = field::navaco;
    // The only case with a single purchase member. Its purchase takes the amount as text, and its
    // dispatch description passes four arguments.
    cases.push_back(
        {.name = "navaco",
         .company = 12,
         .model = 0,
         .prepare = Nothing,
         .buy =
             [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
               // The amount becomes its decimal digits, so 1500 is passed as "1500", which is the
               // amount text the answer expects. Each ASCII digit is widened on its own into the
               // char16_t text.
               const std::string digits = std::to_string(amount);
               const Bstr text(std::u16string(digits.begin(), digits.end())), merchant(u"shop"),
                   customer(u"cust");
               return pos->NavaCo(text.Get(), merchant.Get(), customer.Get(), 1, res);
             },
         .read =
             [](IQZPOS* pos) {
               // Ten in-out texts, which matches the dispatch description's `texts`.
               return Read<10>([pos](BSTR* t, BSTR* res) {
                 return pos->R_NavaCo(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8],
                                      &t[9], res);
               });
             },
         .success = u"تراکنش موفق",
         .cancel = &IQZPOS::Navaco_Cancel,
         .by_number = {u"77", u"تراکنش موفق", nullptr},
         .purchases = {u"NavaCo"},
         .answered = {.requests = 2,  // the ENQ and the request
                      .fields = {{f::kTransCode, u"0"},
                                 {f::kStan, u"123456"},
                                 {f::kRrn, u"987654321098"},
                                 {f::kAmount, u"1500"},
                                 {f::kPan, u"603799******1234"},
                                 {f::kStatus, u"1"}}},
         .declined = {.fault = FaultOf(sim::NavacoFault::Decline),
                      .res = kNotEnoughIs,
                      .fields = {{f::kTransCode, u"51"}}},
         // A code without a row: the answer's fields are stored.
         .cancelled = {.fault = FaultOf(sim::NavacoFault::UnknownCode),
                       .after_ms = 3000,
                       .fields = {{f::kTransCode, u"2"}}},
         .dispatch = {.purchase = L"NavaCo",
                      .args = {Text(u"98000"), Text(u"receipt"), Text(u"receipt"), I2(1)},
                      .result = L"R_NavaCo",
                      .texts = 10,
                      .res = u"تراکنش موفق",
                      .fields = {{f::kAmount, u"98000"}, {f::kMerchant, u"M00098765"}}}});
  }
  return cases;
}

}  // namespace

const std::vector<ProviderCase>& ProviderCases() {
  // The function-local static is built on the first call only, and C++ makes that first build
  // thread-safe. The references handed out stay valid for the rest of the run.
  static const std::vector<ProviderCase> cases = MakeCases();
  return cases;
}

// The search is linear, and if two cases shared a name the first would win.
const ProviderCase& ProviderCaseNamed(std::string_view name) {
  for (const ProviderCase& c : ProviderCases()) {
    if (c.name == name) return c;
  }
  // An unknown name records a non-fatal failure. The first case is returned so that the caller
  // still gets a valid reference; this relies on MakeCases never returning an empty list, which it
  // does not.
  ADD_FAILURE() << "no provider case " << name;
  return ProviderCases().front();
}

// Returns a copy of the case's name as a std::string.
std::string ProviderCaseName(const ProviderCase& c) { return c.name; }

}  // namespace qz::win32::test
