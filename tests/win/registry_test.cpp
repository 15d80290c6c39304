/*
 * Runs the WinRegistry adapter against the real Windows registry and checks each result with
 * direct Win32 calls that do not go through the adapter. Each fixture deletes its key tree before
 * every test, so each case starts from an absent key. Most cases work under HKEY_CURRENT_USER. The
 * view tests use HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT through forced 32- and 64-bit views. The
 * options tests drive TOptions' save and read through the adapter, with a scripted prompt that
 * records each message shown.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "disk/options.h"
#include "seams/win32/win_registry.h"
#include "tests/sim/scripted_prompt.h"

namespace qz::win32 {
namespace {

const RegRoot kHkcu = RegRoot::CurrentUser;
// kTestKey and kTestKeyW must name the same key: the adapter is given the narrow path, while the
// raw checks read through the wide one.
const char* const kTestKey = "Software\\QZTest\\Registry";
const wchar_t* const kTestKeyW = L"Software\\QZTest\\Registry";

// "سلام دنیا" ("hello world" in Persian).
const char* const kPersianUtf8 =
    "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xAF\xD9\x86\xDB\x8C\xD8\xA7";
// The same text as UTF-16 code units; a raw read of what the adapter wrote must equal this, so the
// adapter converts UTF-8 to UTF-16 on write.
const wchar_t* const kPersianUtf16 = L"\x0633\x0644\x0627\x0645 \x062F\x0646\x06CC\x0627";

// Raw reads and writes through the API, to check the adapter against.
std::wstring RawString(HKEY root, const wchar_t* path, const wchar_t* name) {
  // cb is in bytes (512 here), as RegGetValueW expects; RRF_RT_REG_SZ makes a value of any other
  // type, or one too long, come back as the marker text.
  wchar_t buf[256] = {};
  DWORD cb = sizeof buf;
  if (::RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, buf, &cb) != ERROR_SUCCESS)
    return L"<unreadable>";
  return buf;
}
// view adds KEY_WOW64_32KEY or KEY_WOW64_64KEY to pick a registry view; 0 leaves the process's own
// view.
bool RawExists(HKEY root, const wchar_t* path, REGSAM view = 0) {
  HKEY h;
  if (::RegOpenKeyExW(root, path, 0, KEY_READ | view, &h) != ERROR_SUCCESS) return false;
  ::RegCloseKey(h);
  return true;
}
LONG RawSet(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* data,
            DWORD size) {
  HKEY h;
  // RegCreateKeyExW opens or creates the key, so RawSet can plant values before the adapter has
  // made it, and size is passed as given, which lets tests store malformed data.
  LONG rc = ::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = ::RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(h);
  return rc;
}

class WinRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // DeleteTree must return true even when the key is already absent, and the raw check confirms
    // nothing is left over from an earlier run.
    ASSERT_TRUE(reg.DeleteTree(kHkcu, kTestKey, &error)) << error;
    ASSERT_FALSE(RawExists(HKEY_CURRENT_USER, kTestKeyW));
  }
  // A failure here is ignored; the next SetUp asserts on it instead.
  void TearDown() override { reg.DeleteTree(kHkcu, kTestKey, nullptr); }
  WinRegistry reg;
};

TEST_F(WinRegistryTest, RoundTripsDwordsAndUnicodeTexts) {
  std::string error;
  // Without create, an absent key gives null and fills the error text.
  ASSERT_EQ(reg.OpenKey(kHkcu, kTestKey, false, &error), nullptr);
  EXPECT_FALSE(error.empty());

  auto key = reg.OpenKey(kHkcu, kTestKey, true, &error);
  ASSERT_NE(key, nullptr) << error;
  // 0xFFFFFFF5 has its top bit set, so a sign or width slip on the DWORD path would show on
  // read-back.
  EXPECT_TRUE(key->WriteDword("Count", 0xFFFFFFF5u));
  EXPECT_TRUE(key->WriteString("Greeting", kPersianUtf8));
  EXPECT_TRUE(key->WriteString("Empty", ""));
  // An empty name writes the key's default value, which the raw read with a null name sees below.
  EXPECT_TRUE(key->WriteString("", "default value"));
  // Closing the handle before the raw reads.
  key.reset();

  // Stored as UTF-16 for every other program.
  EXPECT_EQ(RawString(HKEY_CURRENT_USER, kTestKeyW, L"Greeting"), kPersianUtf16);
  EXPECT_EQ(RawString(HKEY_CURRENT_USER, kTestKeyW, nullptr), L"default value");

  key = reg.OpenKey(kHkcu, kTestKey, false, &error);
  ASSERT_NE(key, nullptr) << error;
  uint32_t d = 0;
  EXPECT_EQ(key->ReadDword("count", d), RegResult::Ok);  // names are case-blind
  EXPECT_EQ(d, 0xFFFFFFF5u);
  std::string s;
  EXPECT_EQ(key->ReadString("Greeting", s), RegResult::Ok);
  EXPECT_EQ(s, kPersianUtf8);
  EXPECT_EQ(key->ReadString("Empty", s), RegResult::Ok);
  EXPECT_EQ(s, "");
  EXPECT_EQ(key->ReadString("", s), RegResult::Ok);
  EXPECT_EQ(s, "default value");
}

TEST_F(WinRegistryTest, TellsAMissingValueFromOneOfAnotherType) {
  auto key = reg.OpenKey(kHkcu, kTestKey, true, nullptr);
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->WriteDword("Number", 5));
  ASSERT_TRUE(key->WriteString("Text", "5"));

  uint32_t d = 77;
  std::string s = "kept";
  // A missing value is reported as Missing, not WrongType, and still sets LastErrorText.
  EXPECT_EQ(key->ReadDword("Absent", d), RegResult::Missing);
  EXPECT_FALSE(key->LastErrorText().empty());
  EXPECT_EQ(key->ReadString("Absent", s), RegResult::Missing);

  EXPECT_EQ(key->ReadDword("Text", d), RegResult::WrongType);
  EXPECT_EQ(key->LastErrorText(), "'Text' is REG_SZ, not REG_DWORD.");
  EXPECT_EQ(key->ReadString("Number", s), RegResult::WrongType);
  EXPECT_EQ(key->LastErrorText(), "'Number' is REG_DWORD, not REG_SZ.");
  // Failed reads leave the caller's outputs untouched: 77 and "kept" survive all four calls.
  EXPECT_EQ(d, 77u);
  EXPECT_EQ(s, "kept");
}

TEST_F(WinRegistryTest, OddlyStoredValuesAreCheckedNotTrusted) {
  // A REG_DWORD of the wrong length, a QWORD, and a text without terminator.
  const uint8_t two[2] = {1, 2};
  const uint64_t eight = 1;
  const wchar_t unterminated[3] = {L'a', L'b', L'c'};
  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, kTestKeyW, L"Short", REG_DWORD, two, 2), ERROR_SUCCESS);
  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, kTestKeyW, L"Wide", REG_QWORD, &eight, 8), ERROR_SUCCESS);
  // Six bytes are three wchar_t with no terminating null; the read still yields exactly "abc".
  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, kTestKeyW, L"Bare", REG_SZ, unterminated, 6), ERROR_SUCCESS);
  auto key = reg.OpenKey(kHkcu, kTestKey, false, nullptr);
  ASSERT_NE(key, nullptr);
  uint32_t d = 0;
  // A 2-byte REG_DWORD and an 8-byte REG_QWORD are both refused, so ReadDword checks both the
  // stored type and the size.
  EXPECT_EQ(key->ReadDword("Short", d), RegResult::WrongType);
  EXPECT_EQ(key->ReadDword("Wide", d), RegResult::WrongType);
  std::string s;
  EXPECT_EQ(key->ReadString("Bare", s), RegResult::Ok);
  EXPECT_EQ(s, "abc");
}

TEST_F(WinRegistryTest, TheSystemRefusesALeadingBackslash) {
  std::string error;
  // Even with create set, a path starting with a backslash fails and leaves no key behind.
  EXPECT_EQ(reg.OpenKey(kHkcu, std::string("\\") + kTestKey, true, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, kTestKeyW));
}

TEST_F(WinRegistryTest, DeleteTreeRemovesSubkeysAndRefusesTheRoot) {
  // Creating A\B also creates the intermediate keys, so kTestKey exists for the plain open below.
  ASSERT_NE(reg.OpenKey(kHkcu, std::string(kTestKey) + "\\A\\B", true, nullptr), nullptr);
  auto key = reg.OpenKey(kHkcu, kTestKey, false, nullptr);
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->WriteDword("V", 1));
  key.reset();

  std::string error;
  EXPECT_TRUE(reg.DeleteTree(kHkcu, kTestKey, &error)) << error;
  EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, kTestKeyW));
  EXPECT_TRUE(RawExists(HKEY_CURRENT_USER, L"Software\\QZTest"));  // the parent stays
  // A second delete of a key that is gone still reports success, as SetUp relies on.
  EXPECT_TRUE(reg.DeleteTree(kHkcu, kTestKey, &error));            // gone already
  // An empty path would mean the root itself; it is refused, and Software is checked to survive.
  EXPECT_FALSE(reg.DeleteTree(kHkcu, "", &error));
  EXPECT_TRUE(RawExists(HKEY_CURRENT_USER, L"Software"));
}

TEST(WinRegistryViews, ThirtyTwoBitViewIsRedirected) {
  const char* path = "Software\\QZTestView";
  const wchar_t* pathW = L"Software\\QZTestView";
  WinRegistry view32(RegView::Force32), view64(RegView::Force64);
  // Both views are cleared first, since a leftover in either would change the existence checks
  // below.
  ASSERT_TRUE(view32.DeleteTree(RegRoot::LocalMachine, path, nullptr));
  ASSERT_TRUE(view64.DeleteTree(RegRoot::LocalMachine, path, nullptr));

  std::string error;
  auto key = view32.OpenKey(RegRoot::LocalMachine, path, true, &error);
  ASSERT_NE(key, nullptr) << error;
  EXPECT_TRUE(key->WriteString("Bits", "32"));
  key.reset();

  // The 32-bit write is seen in the 32-bit view only, and from the 64-bit view under Wow6432Node.
  EXPECT_TRUE(RawExists(HKEY_LOCAL_MACHINE, pathW, KEY_WOW64_32KEY));
  EXPECT_FALSE(RawExists(HKEY_LOCAL_MACHINE, pathW, KEY_WOW64_64KEY));
  EXPECT_TRUE(RawExists(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\QZTestView", KEY_WOW64_64KEY));
  EXPECT_EQ(view64.OpenKey(RegRoot::LocalMachine, path, false, nullptr), nullptr);

  EXPECT_TRUE(view32.DeleteTree(RegRoot::LocalMachine, path, &error)) << error;
  EXPECT_FALSE(RawExists(HKEY_LOCAL_MACHINE, pathW, KEY_WOW64_32KEY));
}

// Unlike the Software case, each view gets its own CLSID branch. A write through view64 does not
// change what view32 reads back.
TEST(WinRegistryViews, ClassesRootKeepsABranchPerBitness) {
  const char* path = "CLSID\\{6B1E0C52-0D00-4E7A-9D1B-000000000001}";
  const wchar_t* pathW = L"CLSID\\{6B1E0C52-0D00-4E7A-9D1B-000000000001}";
  WinRegistry view32(RegView::Force32), view64(RegView::Force64);
  std::string error;
  ASSERT_TRUE(view32.DeleteTree(RegRoot::ClassesRoot, path, &error)) << error;
  ASSERT_TRUE(view64.DeleteTree(RegRoot::ClassesRoot, path, &error)) << error;

  auto key = view32.OpenKey(RegRoot::ClassesRoot, path, true, &error);
  ASSERT_NE(key, nullptr) << error;
  EXPECT_TRUE(key->WriteString("", "32-bit server"));
  key.reset();
  EXPECT_TRUE(RawExists(HKEY_CLASSES_ROOT, pathW, KEY_WOW64_32KEY));
  EXPECT_FALSE(RawExists(HKEY_CLASSES_ROOT, pathW, KEY_WOW64_64KEY));

  key = view64.OpenKey(RegRoot::ClassesRoot, path, true, &error);
  ASSERT_NE(key, nullptr) << error;
  EXPECT_TRUE(key->WriteString("", "64-bit server"));
  key.reset();
  std::string s;
  key = view32.OpenKey(RegRoot::ClassesRoot, path, false, &error);
  ASSERT_NE(key, nullptr) << error;
  EXPECT_EQ(key->ReadString("", s), RegResult::Ok);
  EXPECT_EQ(s, "32-bit server");

  // Deleting one bitness's branch leaves the other.
  key.reset();
  EXPECT_TRUE(view32.DeleteTree(RegRoot::ClassesRoot, path, &error)) << error;
  EXPECT_FALSE(RawExists(HKEY_CLASSES_ROOT, pathW, KEY_WOW64_32KEY));
  EXPECT_TRUE(RawExists(HKEY_CLASSES_ROOT, pathW, KEY_WOW64_64KEY));
  EXPECT_TRUE(view64.DeleteTree(RegRoot::ClassesRoot, path, &error)) << error;
  EXPECT_FALSE(RawExists(HKEY_CLASSES_ROOT, pathW, KEY_WOW64_64KEY));
}

// The disk-access options through the real registry, at their own key path
// (written with its leading backslash).
class OptionsThroughWinRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // kKeyPath carries a leading backslash, which OpenKey refuses, so the path goes through
    // RelativeKeyPath before deletion.
    ASSERT_TRUE(reg.DeleteTree(kHkcu, RelativeKeyPath(TOptions::kKeyPath), nullptr));
  }
  WinRegistry reg;
  sim::ScriptedPrompt prompt;
  // Must name the same key as TOptions::kKeyPath without its leading backslash, or the raw checks
  // look elsewhere.
  const wchar_t* pathW = L"SOFTWARE\\K_Tesmel\\QZ_Device\\QZTALLIX";
};

TEST_F(OptionsThroughWinRegistry, NoKeyGivesTheDefaultsSilently) {
  TOptions o;
  // With no key, reading keeps the defaults, shows no message and creates nothing.
  o.ReadOptions(reg, prompt);
  EXPECT_EQ(o, TOptions());
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(RawExists(HKEY_CURRENT_USER, pathW));
}

TEST_F(OptionsThroughWinRegistry, SaveThenReadGivesTheSameValues) {
  TOptions saved;
  saved.UseINT25 = false;
  saved.EnableCache = false;
  saved.FileListFont.Name = "Courier New";
  saved.FileListFont.PixelsPerInch = 120;
  saved.FileListFont.SetSize(10);
  saved.FileListFont.Color = 0x00FF00;
  // 0xFFFFFFFF is the largest DWORD, checking the unsigned round trip.
  saved.LostDefaultSize = 0xFFFFFFFFu;
  saved.DeletedCharAnsi = "#";
  saved.DeletedCharMultibyte = "\xD8\xAE\xD8\xAE";  // two U+062E
  saved.DeletedUseMultiByte = true;
  saved.SaveOptions(reg, prompt);
  EXPECT_TRUE(prompt.shown.empty());
  ASSERT_TRUE(RawExists(HKEY_CURRENT_USER, pathW));

  DWORD d = 0, cb = sizeof d;
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, pathW, L"FileListFontSize", RRF_RT_REG_DWORD, nullptr,
                           &d, &cb),
            ERROR_SUCCESS);
  // The stored DWORD is the size passed to SetSize, 10, even with PixelsPerInch at 120.
  EXPECT_EQ(d, 10u);
  EXPECT_EQ(RawString(HKEY_CURRENT_USER, pathW, L"DeletedCharMultibyte"), L"\x062E\x062E");

  TOptions back;
  back.ReadOptions(reg, prompt);
  EXPECT_EQ(back, saved);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(OptionsThroughWinRegistry, AMistypedValueShowsWhichOne) {
  // Saving the defaults first makes every value exist. Then one value gets the wrong type, one is
  // deleted and one is changed.
  TOptions().SaveOptions(reg, prompt);
  const wchar_t text[] = L"yes";
  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, pathW, L"UseINT13EXT", REG_SZ, text, sizeof text),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegDeleteKeyValueW(HKEY_CURRENT_USER, pathW, L"UseINT25"), ERROR_SUCCESS);
  DWORD zero = 0;
  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, pathW, L"UseINT13", REG_DWORD, &zero, sizeof zero),
            ERROR_SUCCESS);

  TOptions o;
  o.ReadOptions(reg, prompt);
  // Although UseINT25 is also absent, this read shows one message, for the mistyped value only.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            "Could not read from registry: Invalid data type for 'UseINT13EXT'");
  TOptions expected;
  expected.UseINT13 = false;
  // The valid change to UseINT13 still applies, and the bad or missing values keep their defaults.
  EXPECT_EQ(o, expected);

  ASSERT_EQ(RawSet(HKEY_CURRENT_USER, pathW, L"UseINT13EXT", REG_DWORD, &zero, sizeof zero),
            ERROR_SUCCESS);
  // The prompt keeps earlier messages, so the second read's message is at index 1; with
  // UseINT13EXT now a DWORD, the missing UseINT25 is reported.
  o.ReadOptions(reg, prompt);
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text,
            "Could not read from registry: Failed to get data for 'UseINT25'");
}

}  // namespace
}  // namespace qz::win32
