/*
 * These tests check the Windows host-file helper against a real file in a per-process temporary
 * folder. The helper empties and appends to a file that exists, never creates one that does not,
 * and treats a folder as no file. Each test starts with the folder made and the file absent, and
 * TearDown removes both.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "control/win32/host_files_win.h"

namespace qz::win32 {
namespace {

class WinHostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    // The process ID keeps concurrent runs in separate folders, and a folder left over from an
    // earlier run is accepted.
    dir = std::string(temp) + "qz_host_files_" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(dir.c_str(), nullptr) ||
                ::GetLastError() == ERROR_ALREADY_EXISTS);
    path = dir + "\\QZTALLIX.TXT";
  }
  void TearDown() override {
    ::DeleteFileA(path.c_str());
    ::RemoveDirectoryA(dir.c_str());
  }
  void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string Read() {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  WinHostFiles files;
  std::string dir;
  std::string path;
};

TEST_F(WinHostFilesTest, ExistingFileIsEmptiedAndAppendedTo) {
  Write("an old request");
  EXPECT_TRUE(files.FileExists(path));
  EXPECT_TRUE(files.Truncate(path));
  EXPECT_EQ(Read(), "");
  // The explicit length of 8 keeps the embedded zero byte, which the constructor taking only a
  // literal would end the string at.
  const std::string frame("\x01\x11\x00\x01\x00\x7F\xFF\xFF", 8);
  EXPECT_TRUE(files.Append(path, frame));
  EXPECT_TRUE(files.Append(path, "more"));
  EXPECT_EQ(Read(), frame + "more");
}

TEST_F(WinHostFilesTest, NothingIsEverCreated) {
  EXPECT_FALSE(files.FileExists(path));
  EXPECT_FALSE(files.Truncate(path));
  EXPECT_FALSE(files.Append(path, "frame"));
  EXPECT_FALSE(files.FileExists(path));
  EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WinHostFilesTest, AFolderIsNoFile) {
  EXPECT_FALSE(files.FileExists(dir));
  EXPECT_FALSE(files.Append(dir, "frame"));
}

}  // namespace
}  // namespace qz::win32
