// No exception crosses the COM boundary: every IQZPOS method runs its work
// inside CallGuarded, which turns an escaping exception into a failing
// HRESULT and sets the thread's error information (description = the
// exception's message, source = the control's ProgID).
//
// A Win32 failure becomes an HRESULT only through HResultFromWin32 (or the
// helpers built on it), which never gives a success code: a failed call
// that left no last error (0) gives E_FAIL, not HRESULT_FROM_WIN32(0), S_OK.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <stdexcept>
#include <string>

namespace qz::win32 {

// An error with the HRESULT that the failing call returns; always a failing
// code (a success code given here becomes E_FAIL).
class ComError : public std::runtime_error {
 public:
  ComError(HRESULT hr, const std::string& message)
      : std::runtime_error(message), hr_(FAILED(hr) ? hr : E_FAIL) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// The HRESULT of a Win32 error code; E_FAIL for 0.
inline HRESULT HResultFromWin32(DWORD error) noexcept {
  const HRESULT hr = HRESULT_FROM_WIN32(error);
  return FAILED(hr) ? hr : E_FAIL;
}

// The HRESULT of the thread's last error, for a Win32 call that just failed.
inline HRESULT LastErrorHResult() noexcept { return HResultFromWin32(::GetLastError()); }

// Throws the failure of the Win32 call that just failed, with its last error.
[[noreturn]] inline void ThrowLastError(const char* text) {
  const HRESULT hr = LastErrorHResult();  // before anything else can change it
  throw ComError(hr, text);
}

// Throws a failing hr.
inline void ThrowIfFailed(HRESULT hr, const char* text) {
  if (FAILED(hr)) throw ComError(hr, text);
}

// Throws E_POINTER when any of a member's out pointers is null.
template <class... P>
void CheckOutPointer(const P*... out) {
  if ((!out || ...)) throw ComError(E_POINTER, "Invalid pointer");
}

// The message of an exception (UTF-8, or failing that the ANSI code page).
std::u16string Utf8Message(const char* what) noexcept;

// Sets the thread's error information for a failure of an IQZPOS member
// and answers hr.
HRESULT ReportError(HRESULT hr, const std::u16string& description) noexcept;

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
