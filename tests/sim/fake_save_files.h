// The saving files seam for tests: a fake in memory that records every
// call and every path, with a scripted free space and scripted failures;
// or the same over a real folder of the build machine, where "X:\a\b" is
// <folder>/X/a/b and the names are UTF-8 (through the code page).
//
// Paths compare as Windows compares them: A to Z and a to z alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "seams/codepage.h"
#include "disk/savefiles.h"

namespace qz::sim {

class FakeSaveFiles : public SaveFiles {
 public:
  // In memory, with the drive roots A: to Z: as folders.
  FakeSaveFiles();
  // Over a real folder (which must exist); every drive root is one of its
  // folders, made on first use.
  FakeSaveFiles(std::filesystem::path hostFolder, CodePage* codepage);

  bool Exists(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  std::unique_ptr<SaveFile> Create(const std::string& path) override;
  bool Delete(const std::string& path) override;
  std::optional<uint64_t> FreeSpace(const std::string& root) override;

  // In memory: the files by path (as given first) and their bytes.
  std::map<std::string, std::string> Files() const;
  bool IsFolder(const std::string& path) const;
  // A folder made beforehand, with the folders above it.
  void AddFolder(const std::string& path);
  // A file put there beforehand (its folder must exist).
  void AddFile(const std::string& path, const std::string& bytes);

  // "exists P", "mkdir P", "create P", "write P N", "close P", "delete P",
  // "free R", each with the outcome appended (" ok" or " failed").
  std::vector<std::string> log;
  // Every path a call named, roots of free-space queries aside.
  std::vector<std::string> paths;

  // The answer of every free-space query; none: the query fails.
  std::optional<uint64_t> freeBytes = uint64_t{1} << 40;
  // Calls that fail for these paths.
  std::set<std::string> failMakeFolder, failCreate, failClose;
  // The bytes the medium takes in all; a write past them takes what fits
  // and fails (shortWrites: answers success with the short count).
  std::optional<uint64_t> capacity;
  bool shortWrites = false;
  uint64_t bytesWritten = 0;

 private:
  class File;
  struct Entry {
    std::string path;  // as first given
    bool folder = false;
    std::string bytes;
  };
  static std::string Key(const std::string& path);
  static std::string Parent(const std::string& key);
  bool HostPath(const std::string& path, std::filesystem::path& out) const;
  void Log(const std::string& what, const std::string& path, bool ok);

  std::filesystem::path host_;
  CodePage* codepage_ = nullptr;
  std::map<std::string, Entry> entries_;  // in memory, by key
};

}  // namespace qz::sim
