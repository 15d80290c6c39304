/*
 * Runs a program with its standard output and standard error on one pipe, gathers that output on a
 * reader thread until the pipe closes, and ends the program if it outlives the timeout.
 * RunVbScript writes the script to a temp file, runs it through the system's cscript.exe with
 * RunProgram, and deletes the file afterwards.
 */
#include "tests/win/support/script_host.h"

#include <windows.h>

#include <thread>
#include <vector>

#include "win32/unique_any.h"

namespace qz::win32::test {

std::optional<ProgramRun> RunProgram(const std::wstring& exe, const std::wstring& args,
                                     unsigned long timeoutMs) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  UniqueHandle readEnd, writeEnd;
  // Both ends start inheritable; the read end's inheritance is then removed so only the write end
  // reaches the child.
  if (!::CreatePipe(readEnd.Put(), writeEnd.Put(), &sa, 0)) return std::nullopt;
  ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  std::wstring cmd = L"\"" + exe + L"\" " + args;
  // CreateProcessW may write into its command line, so it gets a writable, null-terminated copy;
  // the quoted exe keeps a path with spaces as one argument.
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writeEnd.Get();
  si.hStdError = writeEnd.Get();
  PROCESS_INFORMATION pi{};
  const BOOL started = ::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &si, &pi);
  // The parent's write end must close now, or ReadFile would never see the pipe end because this
  // process would still hold a writer.
  writeEnd.Reset();
  if (!started) return std::nullopt;
  UniqueHandle process(pi.hProcess), thread(pi.hThread);
  ProgramRun run;
  // The reader ends when the program and its children close the pipe.
  std::thread reader([&] {
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd.Get(), buf, sizeof(buf), &got, nullptr) && got > 0) {
      run.output.append(buf, got);
    }
  });
  // After a timeout the program is terminated and then waited for without limit, so the reader can
  // finish and the exit code is final.
  const bool ended = ::WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(process.Get(), 1);
  ::WaitForSingleObject(process.Get(), INFINITE);
  // The reader writes run.output, so it must be joined before run is read or returned.
  reader.join();
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  run.exitCode = code;
  // A run that timed out returns nothing, even though its output and exit code were gathered.
  if (!ended) return std::nullopt;
  return run;
}

std::optional<ProgramRun> RunVbScript(std::string_view script, const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  if (::GetTempPathW(MAX_PATH, temp) == 0) return std::nullopt;
  // The process id in the name keeps test processes running at once from writing the same file.
  const std::wstring path =
      std::wstring(temp) + name + L"_" + std::to_wstring(::GetCurrentProcessId()) + L".vbs";
  {
    // The inner scope closes the file before cscript opens it.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD written = 0;
    if (!::WriteFile(file.Get(), script.data(), static_cast<DWORD>(script.size()), &written,
                     nullptr) ||
        written != script.size()) {
      // The handle is closed before DeleteFileW so the delete is not blocked by it.
      file.Reset();
      ::DeleteFileW(path.c_str());
      return std::nullopt;
    }
  }
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  // //nologo keeps cscript's banner out of the captured output.
  std::optional<ProgramRun> run =
      RunProgram(std::wstring(system) + L"\\cscript.exe", L"//nologo \"" + path + L"\"");
  ::DeleteFileW(path.c_str());
  return run;
}

}  // namespace qz::win32::test
