#include "tests/sim/fake_host_files.h"

namespace qz::sim {

FakeHostFile* FakeHostFiles::Find(const std::string& path) {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

bool FakeHostFiles::FileExists(const std::string& path) {
  log.push_back("exists " + path);
  return Find(path) != nullptr;
}

bool FakeHostFiles::Truncate(const std::string& path) {
  log.push_back("truncate " + path);
  FakeHostFile* f = Find(path);
  if (f == nullptr || f->fail_truncate) return false;
  f->data.clear();
  ++f->truncates;
  return true;
}

bool FakeHostFiles::Append(const std::string& path, std::string_view bytes) {
  log.push_back("append " + path + " " + std::to_string(bytes.size()));
  FakeHostFile* f = Find(path);
  if (f == nullptr || f->fail_append) return false;
  f->data.append(bytes);
  ++f->appends;
  // The hook may remove the file (a box pulled out): copy what it needs.
  auto hook = f->on_append;
  std::string content = f->data;
  if (hook) hook(content);
  return true;
}

}  // namespace qz::sim
