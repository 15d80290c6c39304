// Registration of QZTALLIX.dll through regsvr32, and its removal.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

struct ExpectedValue {
  std::wstring key;
  const wchar_t* name;  // null: the key's default value
  std::wstring value;
};

std::vector<ExpectedValue> ExpectedClassValues() {
  const std::wstring clsid = GuidString(CLSID_QZPOS);
  const std::wstring base = L"CLSID\\" + clsid;
  const std::wstring dll = ControlDllPath();
  return {
      {base, nullptr, L"QZPOS Control"},
      {base + L"\\InprocServer32", nullptr, dll},
      {base + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {base + L"\\ProgID", nullptr, L"QZTALLIX.QZPOS"},
      {L"QZTALLIX.QZPOS\\CLSID", nullptr, clsid},
      {base + L"\\Version", nullptr, L"1.0"},
      {base + L"\\TypeLib", nullptr, GuidString(LIBID_QZTALLIX)},
      {base + L"\\Control", nullptr, L""},
      {base + L"\\MiscStatus", nullptr, L"0"},
      {base + L"\\MiscStatus\\1", nullptr, L"205201"},
      {base + L"\\ToolboxBitmap32", nullptr, dll + L",1"},
      {base + L"\\Verb\\0", nullptr, L"Properties,0,2"},
  };
}

std::wstring TypeLibKey() {
  return L"TypeLib\\" + GuidString(LIBID_QZTALLIX) + L"\\1.0\\0\\" +
         (sizeof(void*) == 8 ? L"win64" : L"win32");
}

// The 32-bit registry view, where the 32-bit DLL registers on 64-bit
// Windows; 0 stands for this program's own (64-bit) view.
constexpr REGSAM kView32 = KEY_WOW64_32KEY;

void SetViewValue(REGSAM view, const std::wstring& path, const std::wstring& value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteViewTree(REGSAM view, const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS | view, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  ::RegDeleteTreeW(key, nullptr);
  ::RegCloseKey(key);
  ::RegDeleteKeyExW(HKEY_CLASSES_ROOT, path.c_str(), view, 0);
}

std::wstring ClassKey() { return L"CLSID\\" + GuidString(CLSID_QZPOS); }
std::wstring LibraryKey() { return L"TypeLib\\" + GuidString(LIBID_QZTALLIX); }
std::wstring InterfaceKey(REFIID iid) { return L"Interface\\" + GuidString(iid); }

// Every key of the class and its library, in both views.
void DeleteEveryRegistration() {
  for (REGSAM view : {REGSAM{0}, kView32}) {
    for (const std::wstring& path : {ClassKey(), std::wstring(L"QZTALLIX.QZPOS"), LibraryKey(),
                                     InterfaceKey(IID_IQZPOS), InterfaceKey(DIID_IQZPOSEvents)}) {
      DeleteViewTree(view, path);
    }
  }
}

TEST(Registration, Regsvr32WritesTheTypeLibraryAndTheClassAndUnregisterRemovesThem) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);

  for (const ExpectedValue& e : ExpectedClassValues()) {
    SCOPED_TRACE(U16ToUtf8(reinterpret_cast<const char16_t*>(e.key.c_str())));
    auto value = ClassesRootValue(e.key, e.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(SameText(*value, e.value))
        << U16ToUtf8(reinterpret_cast<const char16_t*>(value->c_str()));
  }
  // The type library, registered for this build's platform, and the
  // interfaces it describes.
  auto lib = ClassesRootValue(TypeLibKey());
  ASSERT_TRUE(lib.has_value());
  EXPECT_TRUE(SameText(*lib, ControlDllPath()));
  EXPECT_TRUE(ClassesRootKeyExists(L"Interface\\" + GuidString(IID_IQZPOS)));
  EXPECT_TRUE(ClassesRootKeyExists(L"Interface\\" + GuidString(DIID_IQZPOSEvents)));

  // The ProgID leads to the class.
  CLSID byProgId{};
  ASSERT_EQ(::CLSIDFromProgID(L"QZTALLIX.QZPOS", &byProgId), S_OK);
  EXPECT_TRUE(byProgId == CLSID_QZPOS);

  ASSERT_EQ(RunRegsvr32(L"/u /s"), 0);
  // Nothing is left in either view, the interface keys that the type
  // library's registration also wrote into the 32-bit view included.
  for (REGSAM view : {REGSAM{0}, kView32}) {
    SCOPED_TRACE(view == 0 ? "64-bit view" : "32-bit view");
    EXPECT_FALSE(ClassesRootKeyExists(ClassKey(), view));
    EXPECT_FALSE(ClassesRootKeyExists(L"QZTALLIX.QZPOS", view));
    EXPECT_FALSE(ClassesRootKeyExists(LibraryKey(), view));
    EXPECT_FALSE(ClassesRootKeyExists(InterfaceKey(IID_IQZPOS), view));
    EXPECT_FALSE(ClassesRootKeyExists(InterfaceKey(DIID_IQZPOSEvents), view));
  }
}

TEST(Registration, RegisteringAgainOverwritesAndUnregisteringTwiceSucceeds) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  EXPECT_TRUE(ClassesRootKeyExists(L"CLSID\\" + GuidString(CLSID_QZPOS) + L"\\Verb\\0"));
  // One registration in one view, however often written: one removal
  // takes all of it.
  ASSERT_EQ(RunRegsvr32(L"/u /s"), 0);
  EXPECT_FALSE(ClassesRootKeyExists(ClassKey()));
  EXPECT_FALSE(ClassesRootKeyExists(L"QZTALLIX.QZPOS"));
  EXPECT_FALSE(ClassesRootKeyExists(LibraryKey()));
  EXPECT_EQ(RunRegsvr32(L"/u /s"), 0);
  EXPECT_FALSE(ClassesRootKeyExists(ClassKey()));
}

TEST(Registration, UnregisteringLeavesAProgIdOfAnotherClassAlone) {
  // Another program took the name: its key stays.
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, L"QZTALLIX.QZPOS\\CLSID", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t other[] = L"{00000000-1111-2222-3333-444444444444}";
  ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof(other));
  ::RegCloseKey(key);
  EXPECT_EQ(RunRegsvr32(L"/u /s"), 0);
  auto value = ClassesRootValue(L"QZTALLIX.QZPOS\\CLSID");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(SameText(*value, other));
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QZTALLIX.QZPOS");
}

// The 32-bit DLL's registration beside this one: its class in the 32-bit
// view, its type-library entry under the shared TypeLib key, its ProgID
// (shared with the 64-bit view on Windows, a key of the 32-bit view under
// Wine). Which of them stand before the 64-bit DLL is unregistered, and
// what the unregistering must leave.
struct OtherBitnessCase {
  const char* name;
  bool classEntry;    // CLSID\{clsid}\InprocServer32 in the 32-bit view
  bool typeLibEntry;  // TypeLib\{libid}\1.0\0\win32
};

void PrintTo(const OtherBitnessCase& c, std::ostream* os) { *os << c.name; }

class RegistrationBesideTheOtherBitness : public testing::TestWithParam<OtherBitnessCase> {
 protected:
  void SetUp() override { DeleteEveryRegistration(); }
  void TearDown() override { DeleteEveryRegistration(); }
};

const std::wstring kDll32 = L"C:\\Program Files (x86)\\QZTALLIX\\QZTALLIX.dll";

TEST_P(RegistrationBesideTheOtherBitness,
       UnregisteringRemovesSharedKeysOnlyWhenNothingElseUsesThem) {
  const OtherBitnessCase& c = GetParam();
  const std::wstring clsid = GuidString(CLSID_QZPOS);
  const std::wstring win32Entry = LibraryKey() + L"\\1.0\\0\\win32";
  if (c.classEntry) {
    ASSERT_NO_FATAL_FAILURE(SetViewValue(kView32, ClassKey(), L"QZPOS Control"));
    ASSERT_NO_FATAL_FAILURE(SetViewValue(kView32, ClassKey() + L"\\InprocServer32", kDll32));
    // The views keep the class apart (checked rather than assumed): this
    // program's view does not see the 32-bit entry.
    ASSERT_FALSE(ClassesRootKeyExists(ClassKey()));
  }
  if (c.typeLibEntry) {
    ASSERT_NO_FATAL_FAILURE(SetViewValue(kView32, LibraryKey() + L"\\1.0", L"QZTALLIX Library"));
    ASSERT_NO_FATAL_FAILURE(SetViewValue(kView32, win32Entry, kDll32));
  }
  // The 32-bit ProgID stands in every case: where the 32-bit class is gone
  // it is a leftover that names this class.
  ASSERT_NO_FATAL_FAILURE(SetViewValue(kView32, L"QZTALLIX.QZPOS\\CLSID", clsid));

  // Registering writes every key of its own, whatever the other bitness
  // left, and leaves the other's entries alone.
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  for (const ExpectedValue& e : ExpectedClassValues()) {
    SCOPED_TRACE(U16ToUtf8(reinterpret_cast<const char16_t*>(e.key.c_str())));
    auto value = ClassesRootValue(e.key, e.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(SameText(*value, e.value));
  }
  auto win64 = ClassesRootValue(TypeLibKey());
  ASSERT_TRUE(win64.has_value());
  EXPECT_TRUE(SameText(*win64, ControlDllPath()));
  EXPECT_EQ(ClassesRootValue(ClassKey() + L"\\InprocServer32", nullptr, kView32),
            c.classEntry ? std::optional(kDll32) : std::nullopt);
  EXPECT_EQ(ClassesRootValue(win32Entry), c.typeLibEntry ? std::optional(kDll32) : std::nullopt);

  ASSERT_EQ(RunRegsvr32(L"/u /s"), 0);
  // This view's own keys go in every case.
  EXPECT_FALSE(ClassesRootKeyExists(ClassKey()));
  EXPECT_FALSE(ClassesRootKeyExists(TypeLibKey()));
  EXPECT_FALSE(ClassesRootKeyExists(InterfaceKey(IID_IQZPOS)));
  EXPECT_FALSE(ClassesRootKeyExists(InterfaceKey(DIID_IQZPOSEvents)));
  // The other bitness's entries stay.
  EXPECT_EQ(ClassesRootValue(ClassKey() + L"\\InprocServer32", nullptr, kView32),
            c.classEntry ? std::optional(kDll32) : std::nullopt);
  EXPECT_EQ(ClassesRootValue(win32Entry), c.typeLibEntry ? std::optional(kDll32) : std::nullopt);
  // The shared library key, while a platform's entry is left in it.
  EXPECT_EQ(ClassesRootValue(LibraryKey() + L"\\1.0"),
            c.typeLibEntry ? std::optional<std::wstring>(L"QZTALLIX Library") : std::nullopt);
  EXPECT_EQ(ClassesRootKeyExists(LibraryKey()), c.typeLibEntry);
  // The ProgID, in both views, while the other view still has the class;
  // else it goes from both.
  for (REGSAM view : {REGSAM{0}, kView32}) {
    SCOPED_TRACE(view == 0 ? "64-bit view" : "32-bit view");
    EXPECT_EQ(ClassesRootValue(L"QZTALLIX.QZPOS\\CLSID", nullptr, view),
              c.classEntry ? std::optional(clsid) : std::nullopt);
  }
  if (c.classEntry) {
    CLSID byProgId{};
    EXPECT_EQ(::CLSIDFromProgID(L"QZTALLIX.QZPOS", &byProgId), S_OK);
    EXPECT_TRUE(byProgId == CLSID_QZPOS);
  }
}

INSTANTIATE_TEST_SUITE_P(Registration, RegistrationBesideTheOtherBitness,
                         testing::Values(OtherBitnessCase{"ClassAndTypeLibrary", true, true},
                                         OtherBitnessCase{"TypeLibraryOnly", false, true},
                                         OtherBitnessCase{"NothingButAProgId", false, false}),
                         [](const testing::TestParamInfo<OtherBitnessCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace qz::win32::test
