// Every provider as a host drives it, one row a provider (and a row a
// terminal model where the control speaks two): the settings its purchase
// needs, the purchase itself, the result member that reads its answer back,
// the text of a purchase that went through, and its cancel; and what the
// contract suite (provider_contract_sim_test.cpp) expects of it on each box
// kind: the answered purchase's fields, a decline, a wait that the host's
// cancel ends, and the purchase and result members called late-bound.
// The suites that run a case for every provider take their rows from here.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "QZTALLIX_h.h"

namespace qz::win32::test {

// What a result member handed back: its HRESULT, its text and its in-out
// texts, which start as "host".
struct ResultRead {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::vector<std::u16string> fields;
};

// How late a terminal answers when a case wants the purchase to wait.
constexpr UINT kLateAnswerMs = 2500;

// An in-out text a case expects: the text at `index` is `text`, or, when
// `within`, holds it.
struct FieldIs {
  size_t index;
  const char16_t* text;
  bool within = false;
};
using Fields = std::vector<FieldIs>;

// Checks `fields` against what came back; `what` names the call.
void ExpectFields(const std::vector<std::u16string>& got, const Fields& fields, const char* what);

// The simulated box kinds a case runs on (QzSimBox values as bits).
enum BoxSet : unsigned {
  kOnFeatureBox = 1u << 0,
  kOnReportBox = 1u << 1,
  kOnStorageBox = 1u << 2,
  kOnEveryBox = kOnFeatureBox | kOnReportBox | kOnStorageBox,
};

// One argument of a late-bound call: a short or a text.
struct DispatchArg {
  bool is_text;
  SHORT value;
  const char16_t* text;
};
inline DispatchArg I2(SHORT value) { return {false, value, nullptr}; }
inline DispatchArg Text(const char16_t* text) { return {true, 0, text}; }

// A purchase the terminal answers as it should.
struct PurchaseAnswered {
  long amount = 1500;
  UINT requests = 1;  // the frames the terminal read for it
  Fields fields{};    // of the read-back
  // Checks of the provider's own on the read-back (other result members).
  void (*also)(IQZPOS* pos, const ResultRead& read) = nullptr;
};

// A purchase the terminal declines (of 2500, which goes through).
struct Declined {
  int fault = 0;  // the terminal's fault that declines; 0: no such case here
  const char16_t* res = nullptr;
  Fields fields{};
  unsigned boxes = kOnEveryBox;
};

// A purchase whose wait only the host's cancel member ends, from a timer.
struct WaitCancelled {
  int fault = 0;  // the terminal's fault; 0: no such case here
  UINT after_ms = 2500;
  VARIANT_BOOL bought = VARIANT_TRUE;
  // When set, the timer reads the result back before it cancels and finds
  // this text, the in-out texts left as the host's.
  const char16_t* busy = nullptr;
  Fields fields{};  // of the read-back, whose text is the cancel's
};

// A purchase (of "98000") and its result member called by name through
// IDispatch, as a script host calls them.
struct ThroughDispatch {
  const wchar_t* purchase = nullptr;  // nullptr: no such case here
  DISPID purchase_id = 0;             // 0: not checked
  std::vector<DispatchArg> args{};
  // A setting called by name first (nullptr: none) with its one short.
  const wchar_t* setting = nullptr;
  DISPID setting_id = 0;
  SHORT setting_value = 0;
  int fault = 0;
  UINT requests = 0;  // 0: not checked
  const wchar_t* result = nullptr;
  DISPID result_id = 0;
  size_t texts = 0;  // its in-out texts
  const char16_t* res = nullptr;
  Fields fields{};
  unsigned boxes = kOnEveryBox;
  // What the provider checks on the control afterwards (nullptr: nothing).
  void (*after)(IQZPOS* pos) = nullptr;
};

// The in-out texts of each provider's result member, in order (Sadad's:
// sadad_calls.h).
namespace field {
namespace sayan {
enum : size_t { kResponseCode, kRrn, kTraceNumber, kDateTime };
}
namespace arian {
enum : size_t {
  kResponseCode,
  kActionCode,
  kRrn,
  kTerminalId,
  kCardNumber,
  kTransactionTerminal,
  kDateTime,
  kAmount
};
}
namespace saman {
enum : size_t {
  kTransactionId,
  kAffectedAmount,
  kAmount,
  kTraceNumber,
  kRrn,
  kCardNumber,
  kTerminalId,
  kResponseCode,
  kDateTime,
  kBatchNumber,
  kSn
};
}
namespace parsian {  // R_Parsian_Buy2's
enum : size_t { kSerial, kTrace, kAffected, kAmount, kRrn, kCard, kTerminal, kResponseCode };
}
namespace fanava {
enum : size_t { kResponse, kAction, kRrn, kTerminal, kCard, kTrace, kDateTime, kAmount };
}
namespace pasargad {
enum : size_t {
  kRequestNumber,
  kStatus,
  kAmount,
  kCardNumber,
  kSerial,
  kDateTime,
  kRrn,
  kTerminalNumber,
  kMarketId,
  kSoftware,
  kUniqueSerial
};
}
namespace behpardakht {  // R_BehPardakht's
enum : size_t {
  kResponseCode,
  kTransactionSn,
  kAmount,
  kRrn,
  kTransDate,
  kTerminalId,
  kCardNumber,
  kTransTime,
  kShomareHesab,
  kTraceNumber,
  kFieldCount
};
}
namespace irankish {
enum : size_t {
  kTracking,
  kRrn,
  kResponseCode,
  kSn,
  kDate,
  kTime,
  kAmount,
  kAcceptor,
  kTerminal,
  kCard
};
}
namespace asan {
enum : size_t {
  kResponseCode,
  kAmount,
  kRrn,
  kTraceNo,
  kDateTime,
  kMerchantId,
  kTerminalId,
  kCardNumber,
  kMessageId
};
}
namespace mabna {
enum : size_t {
  kApplicationName,
  kMessageType,
  kApplicationCode,
  kSwitchCode,
  kTerminalId,
  kAmount,
  kStan,
  kPan,
  kTime,
  kDate,
  kTrace,
  kApproval,
  kSerial
};
constexpr char16_t kPurchase[] = u"خريد";
}  // namespace mabna
namespace navaco {
enum : size_t { kTransCode, kStan, kRrn, kTerminal, kMerchant, kPan, kAmount, kDat, kTim, kStatus };
}
}  // namespace field

// POS_Send's purchase by the company's number and POS_Response's read-back
// (company_numbers_sim_test.cpp), from one row of each company.
struct ByNumber {
  const char16_t* factor = nullptr;  // POS_Send's Factor_NO; nullptr: not from this row
  const char16_t* result = nullptr;  // POS_Response's text
  const char16_t* s_n = nullptr;     // what S_N holds after the answer; nullptr: the terminal's own
};

struct ProviderCase {
  const char* name;  // in test names
  int company;       // its company number
  int model;  // the simulated terminal's model (Sadad's POS type, Behpardakht's protocol); 0: its
              // only one
  // The settings of the purchase, once the control has selected its box.
  HRESULT (*prepare)(IQZPOS* pos);
  // The purchase of `amount` on port 1.
  HRESULT (*buy)(IQZPOS* pos, long amount, VARIANT_BOOL* res);
  // The member that reads the answer back.
  ResultRead (*read)(IQZPOS* pos);
  // Its text after a purchase that went through.
  const char16_t* success;
  HRESULT (STDMETHODCALLTYPE IQZPOS::*cancel)();
  ByNumber by_number{};
  // Its members that send a request to its terminal, by name.
  std::vector<std::u16string> purchases{};
  // How late its terminal can answer and the purchase still go through.
  UINT late_answer_ms = kLateAnswerMs;
  // The result member the contract suite reads every field with; nullptr:
  // `read`.
  ResultRead (*read_all)(IQZPOS* pos) = nullptr;
  PurchaseAnswered answered{};
  Declined declined{};
  WaitCancelled cancelled{};
  ThroughDispatch dispatch{};
};

const std::vector<ProviderCase>& ProviderCases();

// The row named `name`; a test failure and the first row when none is.
const ProviderCase& ProviderCaseNamed(std::string_view name);

// A simulated terminal's fault as the bench takes it.
template <typename Fault>
constexpr int FaultOf(Fault fault) {
  return static_cast<int>(fault);
}

// For INSTANTIATE_TEST_SUITE_P's names.
std::string ProviderCaseName(const ProviderCase& c);

}  // namespace qz::win32::test
