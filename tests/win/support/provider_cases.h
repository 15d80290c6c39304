// Every provider as a host drives it early-bound, one row a provider (and a
// row a terminal model where the control speaks two): the settings its
// purchase needs, the purchase itself, the result member that reads its
// answer back, the text of a purchase that went through, and its cancel.
// The suites that run a case for every provider take their rows from here.
#pragma once

#include <windows.h>

#include <string>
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

struct ProviderCase {
  const char* name;  // in test names
  int company;       // its company number
  int model;         // the simulated terminal's model (Sadad's POS type, Behpardakht's protocol); 0: its only one
  // The settings of the purchase, once the control has selected its box.
  HRESULT (*prepare)(IQZPOS* pos);
  // The purchase of `amount` on port 1.
  HRESULT (*buy)(IQZPOS* pos, long amount, VARIANT_BOOL* res);
  // The member that reads the answer back.
  ResultRead (*read)(IQZPOS* pos);
  // Its text after a purchase that went through.
  const char16_t* success;
  HRESULT(STDMETHODCALLTYPE IQZPOS::*cancel)();
  // How late its terminal can answer and the purchase still go through.
  UINT late_answer_ms = kLateAnswerMs;
};

const std::vector<ProviderCase>& ProviderCases();

// For INSTANTIATE_TEST_SUITE_P's names.
std::string ProviderCaseName(const ProviderCase& c);

}  // namespace qz::win32::test
