// An in-memory registry: keys are created explicitly or by OpenKey(create).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "seams/registry.h"

namespace qz::sim {

class MemoryRegistry : public Registry {
 public:
  using Value = std::variant<uint32_t, std::string>;
  using KeyId = std::pair<RegRoot, std::string>;

  void CreateKey(RegRoot root, const std::string& path) { keys_.insert({root, Lower(path)}); }
  bool HasKey(RegRoot root, const std::string& path) const {
    return keys_.count({root, Lower(path)}) != 0;
  }
  void Set(RegRoot root, const std::string& path, const std::string& name, Value v) {
    CreateKey(root, path);
    values_[{root, Lower(path)}][name] = std::move(v);
  }
  void Remove(RegRoot root, const std::string& path, const std::string& name) {
    auto k = values_.find({root, Lower(path)});
    if (k != values_.end()) k->second.erase(name);
  }
  const Value* Get(RegRoot root, const std::string& path, const std::string& name) const {
    auto k = values_.find({root, Lower(path)});
    if (k == values_.end()) return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
  }
  size_t ValueCount(RegRoot root, const std::string& path) const {
    auto k = values_.find({root, Lower(path)});
    return k == values_.end() ? 0 : k->second.size();
  }
  // The next writes fail after this many have succeeded (-1: never).
  int failWritesAfter = -1;
  // OpenKey(create) of a key that does not exist fails, as without rights.
  bool refuseCreate = false;
  // Paths handed to OpenKey, as given.
  std::vector<std::string> openedPaths;

  std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& path, bool create,
                                       std::string* error) override;
  bool DeleteTree(RegRoot root, const std::string& path, std::string* error) override;

 private:
  friend class MemoryKey;
  static std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
  }
  std::set<KeyId> keys_;
  std::map<KeyId, std::map<std::string, Value>> values_;
};

class MemoryKey : public RegistryKey {
 public:
  MemoryKey(MemoryRegistry& reg, MemoryRegistry::KeyId id) : reg_(reg), id_(std::move(id)) {}
  RegResult ReadDword(const std::string& name, uint32_t& value) override {
    auto* v = Find(name);
    if (!v) return Fail(RegResult::Missing, "The system cannot find the file specified.");
    if (!std::holds_alternative<uint32_t>(*v))
      return Fail(RegResult::WrongType, "Invalid data type");
    value = std::get<uint32_t>(*v);
    return RegResult::Ok;
  }
  RegResult ReadString(const std::string& name, std::string& value) override {
    auto* v = Find(name);
    if (!v) return Fail(RegResult::Missing, "The system cannot find the file specified.");
    if (!std::holds_alternative<std::string>(*v))
      return Fail(RegResult::WrongType, "Invalid data type");
    value = std::get<std::string>(*v);
    return RegResult::Ok;
  }
  bool WriteDword(const std::string& name, uint32_t value) override { return Put(name, value); }
  bool WriteString(const std::string& name, const std::string& value) override {
    return Put(name, value);
  }
  std::string LastErrorText() override { return lastError_; }

 private:
  const MemoryRegistry::Value* Find(const std::string& name) {
    auto k = reg_.values_.find(id_);
    if (k == reg_.values_.end()) return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
  }
  RegResult Fail(RegResult r, const char* text) {
    lastError_ = text;
    return r;
  }
  bool Put(const std::string& name, MemoryRegistry::Value v) {
    if (reg_.failWritesAfter == 0) {
      lastError_ = "Access is denied.";
      return false;
    }
    if (reg_.failWritesAfter > 0) --reg_.failWritesAfter;
    reg_.values_[id_][name] = std::move(v);
    return true;
  }
  MemoryRegistry& reg_;
  MemoryRegistry::KeyId id_;
  std::string lastError_;
};

inline std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(RegRoot root, const std::string& path,
                                                            bool create, std::string* error) {
  openedPaths.push_back(path);
  KeyId id{root, Lower(path)};
  if (!path.empty() && path[0] == '\\') {
    // As Windows does: a key path never starts with a backslash.
    if (error) *error = "The parameter is incorrect.";
    return nullptr;
  }
  if (!keys_.count(id)) {
    if (!create) {
      if (error) *error = "The system cannot find the file specified.";
      return nullptr;
    }
    if (refuseCreate) {
      if (error) *error = "Access is denied.";
      return nullptr;
    }
    keys_.insert(id);
  }
  return std::make_unique<MemoryKey>(*this, id);
}

inline bool MemoryRegistry::DeleteTree(RegRoot root, const std::string& path, std::string* error) {
  if (path.empty() || path[0] == '\\') {
    if (error) *error = "The parameter is incorrect.";
    return false;
  }
  const std::string key = Lower(path);
  const std::string below = key + "\\";
  auto inTree = [&](const KeyId& id) {
    return id.first == root && (id.second == key || id.second.compare(0, below.size(), below) == 0);
  };
  std::erase_if(keys_, inTree);
  std::erase_if(values_, [&](const auto& entry) { return inTree(entry.first); });
  return true;
}

}  // namespace qz::sim
