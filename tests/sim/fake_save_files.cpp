#include "tests/sim/fake_save_files.h"

#include "tests/sim/utf8.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace qz::sim {

// A file being written: into its entry, or into a real file.
class FakeSaveFiles::File : public SaveFile {
 public:
  File(FakeSaveFiles& owner, std::string path, std::string key, std::FILE* host)
      : owner_(owner), path_(std::move(path)), key_(std::move(key)), host_(host) {}
  ~File() override {
    if (host_) std::fclose(host_);
  }
  bool Write(std::span<const uint8_t> bytes, uint32_t& written) override {
    written = 0;
    uint64_t room = bytes.size();
    if (owner_.capacity)
      room = owner_.bytesWritten >= *owner_.capacity
                 ? 0
                 : std::min<uint64_t>(room, *owner_.capacity - owner_.bytesWritten);
    bool ok = true;
    if (host_) {
      ok = std::fwrite(bytes.data(), 1, room, host_) == room;
    } else {
      auto it = owner_.entries_.find(key_);
      if (it == owner_.entries_.end() || it->second.folder)
        ok = false;  // deleted meanwhile
      else
        it->second.bytes.append(reinterpret_cast<const char*>(bytes.data()), room);
    }
    if (ok) {
      written = static_cast<uint32_t>(room);
      owner_.bytesWritten += room;
    }
    const bool all = ok && room == bytes.size();
    owner_.log.push_back("write " + path_ + " " + std::to_string(written) +
                         (all || (ok && owner_.shortWrites) ? " ok" : " failed"));
    return all || (ok && owner_.shortWrites);
  }
  bool Close() override {
    bool ok = !owner_.failClose.count(path_);
    if (host_) {
      ok = std::fclose(host_) == 0 && ok;
      host_ = nullptr;
    }
    owner_.Log("close", path_, ok);
    return ok;
  }

 private:
  FakeSaveFiles& owner_;
  std::string path_;
  std::string key_;
  std::FILE* host_;
};

FakeSaveFiles::FakeSaveFiles() {
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string root = std::string(1, c) + ":";
    entries_[root] = {root, true, {}};
  }
}

FakeSaveFiles::FakeSaveFiles(std::filesystem::path hostFolder, CodePage* codepage)
    : host_(std::move(hostFolder)), codepage_(codepage) {}

std::string FakeSaveFiles::Key(const std::string& path) {
  std::string k = path;
  while (!k.empty() && k.back() == '\\') k.pop_back();
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

std::string FakeSaveFiles::Parent(const std::string& key) {
  const size_t at = key.rfind('\\');
  return at == std::string::npos ? std::string() : key.substr(0, at);
}

void FakeSaveFiles::Log(const std::string& what, const std::string& path, bool ok) {
  log.push_back(what + " " + path + (ok ? " ok" : " failed"));
}

bool FakeSaveFiles::HostPath(const std::string& path, std::filesystem::path& out) const {
  // "X:\" and then parts that are names: nothing a host path would read
  // as something else.
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
  const char letter = path[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  out = host_ / std::string(1, letter);
  std::error_code ec;
  std::filesystem::create_directory(out, ec);
  size_t at = 3;
  while (at < path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part.empty() || part == "." || part == ".." ||
        part.find_first_of(std::string("/\0", 2)) != std::string::npos)
      return false;
    out /= codepage_ ? Utf8Of(codepage_->ToUnicode(part)) : part;
    at = end + 1;
  }
  return true;
}

bool FakeSaveFiles::Exists(const std::string& path) {
  paths.push_back(path);
  bool ok;
  if (!host_.empty()) {
    std::filesystem::path p;
    std::error_code ec;
    ok = HostPath(path, p) && std::filesystem::exists(p, ec);
  } else {
    ok = entries_.count(Key(path)) > 0;
  }
  Log("exists", path, ok);
  return ok;
}

bool FakeSaveFiles::MakeFolder(const std::string& path) {
  paths.push_back(path);
  bool ok = !failMakeFolder.count(path);
  if (ok && !host_.empty()) {
    std::filesystem::path p;
    std::error_code ec;
    ok = HostPath(path, p) && std::filesystem::create_directory(p, ec) && !ec;
  } else if (ok) {
    // One folder, in a folder there is, where nothing is yet.
    const std::string key = Key(path);
    auto parent = entries_.find(Parent(key));
    ok = parent != entries_.end() && parent->second.folder && !entries_.count(key);
    if (ok) entries_[key] = {path, true, {}};
  }
  Log("mkdir", path, ok);
  return ok;
}

std::unique_ptr<SaveFile> FakeSaveFiles::Create(const std::string& path) {
  paths.push_back(path);
  bool ok = !failCreate.count(path);
  std::FILE* host = nullptr;
  const std::string key = Key(path);
  if (ok && !host_.empty()) {
    std::filesystem::path p;
    ok = HostPath(path, p) && (host = std::fopen(p.string().c_str(), "wb")) != nullptr;
  } else if (ok) {
    auto parent = entries_.find(Parent(key));
    auto it = entries_.find(key);
    ok = parent != entries_.end() && parent->second.folder &&
         (it == entries_.end() || !it->second.folder);
    if (ok) {
      if (it == entries_.end()) {
        entries_[key] = {path, false, {}};
      } else {
        bytesWritten -= std::min<uint64_t>(bytesWritten, it->second.bytes.size());
        it->second.bytes.clear();
      }
    }
  }
  Log("create", path, ok);
  if (!ok) return nullptr;
  return std::make_unique<File>(*this, path, key, host);
}

bool FakeSaveFiles::Delete(const std::string& path) {
  paths.push_back(path);
  bool ok;
  if (!host_.empty()) {
    std::filesystem::path p;
    std::error_code ec;
    ok = HostPath(path, p) && std::filesystem::is_regular_file(p, ec) &&
         std::filesystem::remove(p, ec);
  } else {
    auto it = entries_.find(Key(path));
    ok = it != entries_.end() && !it->second.folder;
    if (ok) {
      // The room it took is free again.
      bytesWritten -= std::min<uint64_t>(bytesWritten, it->second.bytes.size());
      entries_.erase(it);
    }
  }
  Log("delete", path, ok);
  return ok;
}

std::optional<uint64_t> FakeSaveFiles::FreeSpace(const std::string& root) {
  Log("free", root, freeBytes.has_value());
  if (!freeBytes) return std::nullopt;
  const uint64_t used = capacity ? std::min(bytesWritten, *capacity) : 0;
  return capacity ? std::min(*freeBytes, *capacity - used) : *freeBytes;
}

std::map<std::string, std::string> FakeSaveFiles::Files() const {
  std::map<std::string, std::string> out;
  for (const auto& [key, e] : entries_)
    if (!e.folder) out[e.path] = e.bytes;
  return out;
}

bool FakeSaveFiles::IsFolder(const std::string& path) const {
  auto it = entries_.find(Key(path));
  return it != entries_.end() && it->second.folder;
}

void FakeSaveFiles::AddFolder(const std::string& path) {
  std::string key = Key(path);
  std::vector<std::string> chain;
  for (std::string k = key; !k.empty(); k = Parent(k)) chain.push_back(k);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!entries_.count(*it)) entries_[*it] = {*it, true, {}};
  entries_[key].path = path;
}

void FakeSaveFiles::AddFile(const std::string& path, const std::string& bytes) {
  entries_[Key(path)] = {path, false, bytes};
}

}  // namespace qz::sim
