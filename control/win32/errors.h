// No exception crosses the COM boundary: every IQZPOS method runs its work
// inside CallGuarded, which turns an escaping exception into a failing
// HRESULT and sets the thread's error information (description = the
// exception's message, source = the control's ProgID).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <stdexcept>
#include <string>

namespace qz::win32 {

// An error with the HRESULT that the failing call returns.
class ComError : public std::runtime_error {
 public:
  ComError(HRESULT hr, const std::string& message) : std::runtime_error(message), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// The message of an exception (UTF-8, or failing that the ANSI code page).
std::u16string Utf8Message(const char* what) noexcept;

// Sets the thread's error information for a failure of an IQZPOS member
// and answers hr.
HRESULT ReportError(HRESULT hr, const std::u16string& description) noexcept;

// A method whose part of the control is not in this build: fails with
// E_NOTIMPL and error information naming the method.
HRESULT NotAvailable(const char16_t* method) noexcept;

// Runs f() and answers S_OK, or the failure of the exception it raised.
template <class F>
HRESULT CallGuarded(F&& f) noexcept {
  try {
    f();
    ::SetErrorInfo(0, nullptr);
    return S_OK;
  } catch (const ComError& e) {
    return ReportError(e.hr(), Utf8Message(e.what()));
  } catch (const std::bad_alloc&) {
    return ReportError(E_OUTOFMEMORY, u"Out of memory");
  } catch (const std::exception& e) {
    return ReportError(E_FAIL, Utf8Message(e.what()));
  } catch (...) {
    return ReportError(E_UNEXPECTED, u"Unexpected error");
  }
}

}  // namespace qz::win32
