/*
 * Implements the registry seam on the Win32 registry API. WinRegistry opens or creates keys in its
 * chosen view and hands each one out as a WinKey that holds the handle. WinKey reads and writes
 * DWORD and string values, converting names and texts between UTF-8 and UTF-16, and keeps a text
 * for its last failure in lastError_, which LastErrorText returns. Reads first query only a
 * value's type and size, so a missing value, a value of another type and any other failure come
 * back as distinct RegResults. DeleteTree removes a key and everything under it in the same view.
 */
#include "seams/win32/win_registry.h"

#include <windows.h>

#include "win32/text.h"
#include "win32/unique_any.h"

#include <climits>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::win32 {
namespace {

// False only when the text is too long for the conversion call.
bool Widen(std::string_view text, std::wstring& out) {
  // Callers turn a false result into ERROR_INVALID_PARAMETER.
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  out = WidenUtf8(text);
  return true;
}

std::string Narrow(std::wstring_view text) { return NarrowUtf8(text); }

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
  }
  // Reached only for a root value outside the enum.
  return HKEY_CURRENT_USER;
}

REGSAM ViewBits(RegView view) {
  switch (view) {
    case RegView::Default:
      return 0;
    case RegView::Force64:
      return KEY_WOW64_64KEY;
    case RegView::Force32:
      return KEY_WOW64_32KEY;
  }
  // Reached only for a view value outside the enum.
  return 0;
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_NONE:
      return "REG_NONE";
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN:
      return "REG_DWORD_BIG_ENDIAN";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_QWORD:
      return "REG_QWORD";
  }
  // Types without a name here come out as their number, e.g. 42 gives "registry type 42".
  return "registry type " + std::to_string(type);
}

class WinKey : public RegistryKey {
 public:
  explicit WinKey(UniqueKey key) : key_(std::move(key)) {}

  RegResult ReadDword(const std::string& name, uint32_t& value) override {
    std::wstring wname;
    // A name too long to convert fails with the system's text for an invalid parameter.
    if (!Widen(name, wname)) return Fail(RegResult::Failed, ERROR_INVALID_PARAMETER);
    DWORD type = 0;
    DWORD size = 0;
    // The first query fetches only the type and size, so a string or binary value is caught as
    // WrongType before any data is read.
    RegResult r = QueryType(wname, type, size);
    if (r != RegResult::Ok) return r;
    if (type != REG_DWORD) return WrongType(name, type, "REG_DWORD");
    // For example, a REG_DWORD stored with 8 bytes gives WrongType with the text "'x' holds 8
    // bytes, not a DWORD.".
    if (size != sizeof(DWORD)) return WrongSize(name, size);
    DWORD data = 0;
    // The first query overwrote size, and the second call reads it as the buffer's capacity, so it
    // is reset here.
    size = sizeof data;
    LONG rc = ::RegQueryValueExW(key_.Get(), wname.c_str(), nullptr, &type,
                                 reinterpret_cast<BYTE*>(&data), &size);
    // Each outcome is checked again, because the value can be deleted or rewritten between the two
    // queries.
    if (rc == ERROR_FILE_NOT_FOUND) return Fail(RegResult::Missing, rc);
    if (rc == ERROR_MORE_DATA) return WrongSize(name, size);  // changed meanwhile
    if (rc != ERROR_SUCCESS) return Fail(RegResult::Failed, rc);
    if (type != REG_DWORD) return WrongType(name, type, "REG_DWORD");
    if (size != sizeof data) return WrongSize(name, size);
    value = data;
    return RegResult::Ok;
  }

  RegResult ReadString(const std::string& name, std::string& value) override {
    std::wstring wname;
    if (!Widen(name, wname)) return Fail(RegResult::Failed, ERROR_INVALID_PARAMETER);
    DWORD type = 0;
    DWORD size = 0;
    RegResult r = QueryType(wname, type, size);
    if (r != RegResult::Ok) return r;
    // The value may grow between the calls: a few tries with the new size.
    for (int attempt = 0; attempt < 4; ++attempt) {
      // type comes from the latest query, which a retry may have changed.
      if (type != REG_SZ && type != REG_EXPAND_SZ) return WrongType(name, type, "REG_SZ");
      // Room for the data, rounded up to whole characters, and a terminator.
      std::vector<wchar_t> buf(size / sizeof(wchar_t) + 2, L'\0');
      // cb leaves out the last element, so a terminator always follows whatever the call writes;
      // e.g. size 10 gives 7 elements and cb 12.
      DWORD cb = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
      LONG rc = ::RegQueryValueExW(key_.Get(), wname.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buf.data()), &cb);
      if (rc == ERROR_MORE_DATA) {
        // On ERROR_MORE_DATA, cb holds the size now needed, and that size sets the next pass's
        // buffer.
        size = cb;
        continue;
      }
      if (rc == ERROR_FILE_NOT_FOUND) return Fail(RegResult::Missing, rc);
      if (rc != ERROR_SUCCESS) return Fail(RegResult::Failed, rc);
      if (type != REG_SZ && type != REG_EXPAND_SZ) return WrongType(name, type, "REG_SZ");
      // The stored data need not end in a terminator; the text ends at the
      // first one there is.
      size_t chars = cb / sizeof(wchar_t);
      // A cb larger than the buffer is clamped, so the view never runs past it.
      if (chars > buf.size() - 1) chars = buf.size() - 1;
      std::wstring_view text(buf.data(), chars);
      size_t end = text.find(L'\0');
      if (end != std::wstring_view::npos) text = text.substr(0, end);
      value = Narrow(text);
      return RegResult::Ok;
    }
    // Four passes that each found the value grown end as a failure, with the system's text for
    // ERROR_MORE_DATA.
    return Fail(RegResult::Failed, ERROR_MORE_DATA);
  }

  bool WriteDword(const std::string& name, uint32_t value) override {
    std::wstring wname;
    if (!Widen(name, wname)) return FailWrite(ERROR_INVALID_PARAMETER);
    DWORD data = value;
    LONG rc = ::RegSetValueExW(key_.Get(), wname.c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&data), sizeof data);
    // FailWrite records the text and returns false, so the result is true only on success.
    return rc == ERROR_SUCCESS || FailWrite(rc);
  }

  bool WriteString(const std::string& name, const std::string& value) override {
    std::wstring wname, wvalue;
    if (!Widen(name, wname) || !Widen(value, wvalue)) return FailWrite(ERROR_INVALID_PARAMETER);
    // For example, "ab" is 3 UTF-16 units with the terminator, which makes 6 bytes.
    const size_t bytes = (wvalue.size() + 1) * sizeof(wchar_t);  // with the terminator
    // RegSetValueExW takes a DWORD size, so a larger string is refused rather than cut short.
    if (bytes > MAXDWORD) return FailWrite(ERROR_INVALID_PARAMETER);
    LONG rc =
        ::RegSetValueExW(key_.Get(), wname.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(wvalue.c_str()), static_cast<DWORD>(bytes));
    return rc == ERROR_SUCCESS || FailWrite(rc);
  }

  std::string LastErrorText() override { return lastError_; }

 private:
  // The type and size of a value, without its data.
  RegResult QueryType(const std::wstring& wname, DWORD& type, DWORD& size) {
    // Null data asks only for the type and size; on success, size is the byte count of the data.
    LONG rc = ::RegQueryValueExW(key_.Get(), wname.c_str(), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return Fail(RegResult::Missing, rc);
    if (rc != ERROR_SUCCESS) return Fail(RegResult::Failed, rc);
    return RegResult::Ok;
  }
  RegResult Fail(RegResult r, LONG code) {
    // Only the text is kept; the code itself is not stored.
    lastError_ = SystemErrorText(static_cast<DWORD>(code));
    return r;
  }
  RegResult WrongType(const std::string& name, DWORD type, const char* wanted) {
    lastError_ = "'" + name + "' is " + TypeName(type) + ", not " + wanted + ".";
    return RegResult::WrongType;
  }
  RegResult WrongSize(const std::string& name, DWORD size) {
    lastError_ = "'" + name + "' holds " + std::to_string(size) + " bytes, not a DWORD.";
    return RegResult::WrongType;
  }
  bool FailWrite(LONG code) {
    lastError_ = SystemErrorText(static_cast<DWORD>(code));
    return false;
  }

  UniqueKey key_;
  // Every failure overwrites it and no success clears it, so it always describes the latest
  // failing call.
  std::string lastError_;
};

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::string SystemErrorText(unsigned long code) {
  wchar_t buf[512];
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buf, static_cast<DWORD>(std::size(buf)), nullptr);
  // No message for the code, or one that fills the 512-character buffer, falls back to the number,
  // e.g. "System error 5.".
  if (n == 0 || n >= std::size(buf)) return "System error " + std::to_string(code) + ".";
  std::wstring_view text(buf, n);
  // Trailing CR, LF and spaces, which system texts usually end with, are stripped.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.remove_suffix(1);
  return Narrow(text);
}

std::unique_ptr<RegistryKey> WinRegistry::OpenKey(RegRoot root, const std::string& path,
                                                  bool create, std::string* error) {
  std::wstring wpath;
  if (!Widen(path, wpath)) {
    SetError(error, SystemErrorText(ERROR_INVALID_PARAMETER));
    return nullptr;
  }
  // The view bits go into every access mask, so the create, the open and the read-only retry all
  // stay in one view.
  const REGSAM view = ViewBits(view_);
  UniqueKey key;
  LONG rc;
  if (create) {
    // Creating also opens a key that already exists; it asks for read and write access, with no
    // read-only fallback.
    rc = ::RegCreateKeyExW(RootKey(root), wpath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE | view, nullptr, key.Put(), nullptr);
  } else {
    rc = ::RegOpenKeyExW(RootKey(root), wpath.c_str(), 0, KEY_READ | KEY_WRITE | view, key.Put());
    // Only a refused read-write open is retried read-only; writes through that key then fail and
    // go through FailWrite.
    if (rc == ERROR_ACCESS_DENIED)
      rc = ::RegOpenKeyExW(RootKey(root), wpath.c_str(), 0, KEY_READ | view, key.Put());
  }
  if (rc != ERROR_SUCCESS) {
    SetError(error, SystemErrorText(static_cast<DWORD>(rc)));
    return nullptr;
  }
  return std::make_unique<WinKey>(std::move(key));
}

bool WinRegistry::DeleteTree(RegRoot root, const std::string& path, std::string* error) {
  std::wstring wpath;
  // An empty path would name the root itself, so it is refused before any system call.
  if (path.empty() || !Widen(path, wpath)) {
    SetError(error, SystemErrorText(ERROR_INVALID_PARAMETER));  // never the root itself
    return false;
  }
  const REGSAM view = ViewBits(view_);
  UniqueKey key;
  // The rights asked for let RegDeleteTreeW enumerate and remove the contents, and DELETE covers
  // the key itself.
  LONG rc = ::RegOpenKeyExW(
      RootKey(root), wpath.c_str(), 0,
      DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view, key.Put());
  // A key that does not exist counts as already deleted.
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  // Subkeys and values first (in the key's own view), then the key itself.
  if (rc == ERROR_SUCCESS) rc = ::RegDeleteTreeW(key.Get(), nullptr);
  // RegDeleteKeyExW takes the view as its own parameter, so the key is deleted in the same view it
  // was opened in.
  if (rc == ERROR_SUCCESS) rc = ::RegDeleteKeyExW(RootKey(root), wpath.c_str(), view, 0);
  // ERROR_FILE_NOT_FOUND here means the key vanished between the calls, which still leaves it
  // gone.
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) return true;
  SetError(error, SystemErrorText(static_cast<DWORD>(rc)));
  return false;
}

}  // namespace qz::win32
