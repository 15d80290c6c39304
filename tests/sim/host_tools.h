// The build machine's disk tools (mkfs.fat, mtools, sfdisk, fsck.fat,
// sha1sum) as oracles: found on the path or in the system folders, run
// without a shell, their output captured. A test whose tool is missing
// fails when the environment requires the tools (QZ_REQUIRE_TOOLS=1, set
// by the test presets and scripts/test, which install them); otherwise,
// for a test run by hand on a machine without them, it is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qz::sim {

// Full path of a tool, or empty when it is not installed.
std::string FindTool(const std::string& name);

struct ToolResult {
  int status = -1;  // exit status; -1 when it could not run
  std::string out;  // standard output
  std::string err;  // standard error
  bool ok() const { return status == 0; }
};

// Runs argv[0] (looked up with FindTool) with the other arguments, stdin
// from `input`; LC_ALL=C.UTF-8 and MTOOLS_SKIP_CHECK=1 are set.
ToolResult RunTool(const std::vector<std::string>& argv, const std::string& input = "");

// The first of the named tools that is missing, or empty when all exist.
std::string MissingTool(const std::vector<std::string>& names);

// True when QZ_REQUIRE_TOOLS is set to anything but empty or "0".
bool ToolsRequired();

// A fresh folder removed with everything in it at the end of its life.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace qz::sim

// Ends the running test when one of the named tools is missing: a failure
// when the tools are required, else a skip. Either way it names the tool.
#define QZ_REQUIRE_TOOLS(...)                                                              \
  do {                                                                                     \
    std::string qz_missing_tool = ::qz::sim::MissingTool({__VA_ARGS__});                   \
    if (!qz_missing_tool.empty()) {                                                        \
      if (::qz::sim::ToolsRequired())                                                      \
        GTEST_FAIL() << "host tool '" << qz_missing_tool                                   \
                     << "' is not installed, and QZ_REQUIRE_TOOLS asks for every tool "    \
                        "(run scripts/setup)";                                             \
      GTEST_SKIP() << "host tool '" << qz_missing_tool                                     \
                   << "' is not installed: this test did not run (scripts/setup installs " \
                      "it)";                                                               \
    }                                                                                      \
  } while (0)
