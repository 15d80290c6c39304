// Registration of QZTALLIX.dll through regsvr32, and its removal.
#include <windows.h>

#include <gtest/gtest.h>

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
  EXPECT_FALSE(ClassesRootKeyExists(L"CLSID\\" + GuidString(CLSID_QZPOS)));
  EXPECT_FALSE(ClassesRootKeyExists(L"QZTALLIX.QZPOS"));
  EXPECT_FALSE(ClassesRootKeyExists(L"TypeLib\\" + GuidString(LIBID_QZTALLIX)));
  EXPECT_FALSE(ClassesRootKeyExists(L"Interface\\" + GuidString(IID_IQZPOS)));
  EXPECT_FALSE(ClassesRootKeyExists(L"Interface\\" + GuidString(DIID_IQZPOSEvents)));
}

TEST(Registration, RegisteringAgainOverwritesAndUnregisteringTwiceSucceeds) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  EXPECT_TRUE(ClassesRootKeyExists(L"CLSID\\" + GuidString(CLSID_QZPOS) + L"\\Verb\\0"));
  ASSERT_EQ(RunRegsvr32(L"/u /s"), 0);
  EXPECT_EQ(RunRegsvr32(L"/u /s"), 0);
  EXPECT_FALSE(ClassesRootKeyExists(L"CLSID\\" + GuidString(CLSID_QZPOS)));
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

}  // namespace
}  // namespace qz::win32::test
