// The host-files seam in memory: files by exact path, each with its bytes,
// switches to make its operations fail, and a hook that sees every append
// (a simulated box reads its request file there).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control/host_files.h"

namespace qz::sim {

struct FakeHostFile {
  std::string data;
  bool fail_truncate = false;
  bool fail_append = false;
  int truncates = 0;
  int appends = 0;
  // Runs after each successful append, with the file's whole content.
  std::function<void(const std::string& content)> on_append;
};

class FakeHostFiles : public HostFiles {
 public:
  FakeHostFile& Add(const std::string& path) { return files_[path]; }
  void Remove(const std::string& path) { files_.erase(path); }
  FakeHostFile* Find(const std::string& path);

  bool FileExists(const std::string& path) override;
  bool Truncate(const std::string& path) override;
  bool Append(const std::string& path, std::string_view bytes) override;

  // "exists PATH", "truncate PATH", "append PATH N".
  std::vector<std::string> log;

 private:
  std::map<std::string, FakeHostFile> files_;
};

}  // namespace qz::sim
