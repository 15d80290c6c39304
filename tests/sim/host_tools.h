// The build machine's disk tools (mkfs.fat, mtools, sfdisk, fsck.fat,
// sha1sum) as oracles: found on the path or in the system folders, run
// without a shell, their output captured. Tests skip when a tool is missing.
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

// Skips the running test, saying which tool is missing.
#define QZ_REQUIRE_TOOLS(...)                                                        \
  do {                                                                               \
    std::string qz_missing_tool = ::qz::sim::MissingTool({__VA_ARGS__});             \
    if (!qz_missing_tool.empty())                                                    \
      GTEST_SKIP() << "host tool '" << qz_missing_tool                               \
                   << "' is not installed (scripts/setup installs it)";              \
  } while (0)
