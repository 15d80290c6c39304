// Running Windows programs from a suite, and Wine's script host with a
// VBScript of the suite's: the program's exit code and everything it wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz::win32::test {

struct ProgramRun {
  unsigned long exitCode = 0;
  std::string output;  // standard output and standard error, in the order written
};

// Runs `exe` with `args`, its output on a pipe; nothing when it could not be
// run or did not end within `timeoutMs` (it is then ended).
std::optional<ProgramRun> RunProgram(const std::wstring& exe, const std::wstring& args,
                                     unsigned long timeoutMs = 60000);

// Writes `script` (8-bit text, as cscript reads it) to a file of the temp
// folder named after `name` and this process, runs it with the system's
// cscript.exe //nologo, and deletes the file.
std::optional<ProgramRun> RunVbScript(std::string_view script, const std::wstring& name);

}  // namespace qz::win32::test
