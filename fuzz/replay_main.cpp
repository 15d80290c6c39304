// The native build's main for a fuzz target: hands every file under the
// folder given (the target's seeds, fuzz/corpus/<target>/) to the target's
// LLVMFuzzerTestOneInput once, in name order, each from storage of exactly
// its size as libFuzzer does. A target that aborts (its own checks, an
// escaping exception) or that the sanitizers stop ends the run with the
// file's name on stderr; a folder with no files fails as well, so that every
// target keeps seeds.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The sanitizers' runtime, when the program has one.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The file being replayed, for the handlers below, which only write it out.
std::string g_current;

void WriteStderr(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void NameFailedInput() {
  if (g_current.empty()) return;
  WriteStderr("\nfuzz replay: failed on ");
  WriteStderr(g_current.c_str());
  WriteStderr("\n");
}

// abort(): the target's own checks, std::terminate.
void OnAbort(int sig) {
  NameFailedInput();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

bool ReadFile(const std::filesystem::path& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) {
    std::fprintf(stderr, "fuzz replay: cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  if (files.empty()) {
    std::fprintf(stderr, "fuzz replay: no seeds in %s; every fuzz target keeps some there\n",
                 folder.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  // The sanitizers' reports end here (as does UBSan's, which does not
  // recover in this build).
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(NameFailedInput);
  std::signal(SIGABRT, OnAbort);

  size_t bytes = 0;
  std::vector<char> content;
  for (const std::filesystem::path& path : files) {
    if (!ReadFile(path, content)) {
      std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
      return 1;
    }
    g_current = path.string();
    // A fresh allocation of exactly the file's size (never null, even when
    // empty), so that a read past it is caught.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[content.size()]);
    std::copy(content.begin(), content.end(), data.get());
    const int result = LLVMFuzzerTestOneInput(data.get(), content.size());
    if (result != 0 && result != -1) {
      std::fprintf(stderr, "fuzz replay: %s: the target returned %d (0 or -1 expected)\n",
                   path.c_str(), result);
      return 1;
    }
    bytes += content.size();
  }
  g_current.clear();
  std::printf("fuzz replay: %zu files, %zu bytes from %s\n", files.size(), bytes, folder.c_str());
  return 0;
}
