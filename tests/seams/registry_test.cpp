#include "seams/registry.h"

#include <gtest/gtest.h>

#include "tests/sim/memory_registry.h"

namespace qz {
namespace {

TEST(RegistryPaths, LeadingBackslashesAreDropped) {
  EXPECT_EQ(RelativeKeyPath("\\SOFTWARE\\A\\B"), "SOFTWARE\\A\\B");
  EXPECT_EQ(RelativeKeyPath("\\\\SOFTWARE"), "SOFTWARE");
  EXPECT_EQ(RelativeKeyPath("SOFTWARE\\A"), "SOFTWARE\\A");
  EXPECT_EQ(RelativeKeyPath("\\"), "");
  EXPECT_EQ(RelativeKeyPath(""), "");
}

TEST(RegistryErrorTexts, NameTheValueAndTheFailure) {
  EXPECT_EQ(RegReadErrorText("UseINT13EXT", RegResult::Missing, "The system cannot find it."),
            "Failed to get data for 'UseINT13EXT'");
  EXPECT_EQ(RegReadErrorText("UseINT13EXT", RegResult::WrongType, "Invalid data type"),
            "Invalid data type for 'UseINT13EXT'");
  EXPECT_EQ(RegReadErrorText("EnableCache", RegResult::Failed, "Access is denied."),
            "Failed to get data for 'EnableCache': Access is denied.");
  EXPECT_EQ(RegReadErrorText("EnableCache", RegResult::Failed, ""),
            "Failed to get data for 'EnableCache'");
  EXPECT_EQ(RegWriteErrorText("FindLostFiles", "Access is denied."),
            "Failed to set data for 'FindLostFiles': Access is denied.");
}

class NoDeleteRegistry : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegRoot, const std::string&, bool, std::string*) override {
    return nullptr;
  }
};

TEST(RegistryDeleteTree, BaseVersionRefusesWithAReason) {
  NoDeleteRegistry reg;
  std::string error;
  EXPECT_FALSE(reg.DeleteTree(RegRoot::CurrentUser, "Software\\X", &error));
  EXPECT_FALSE(error.empty());
}

TEST(RegistryDeleteTree, MemoryRegistryRemovesTheKeyAndEverythingBelow) {
  sim::MemoryRegistry reg;
  const RegRoot hkcr = RegRoot::ClassesRoot;
  reg.Set(hkcr, "CLSID\\{1}", "", std::string("Control"));
  reg.Set(hkcr, "CLSID\\{1}\\InprocServer32", "ThreadingModel", std::string("Apartment"));
  reg.Set(hkcr, "CLSID\\{12}", "", std::string("Neighbour"));  // same prefix, other key
  reg.Set(RegRoot::CurrentUser, "CLSID\\{1}", "", std::string("Other root"));

  std::string error;
  EXPECT_TRUE(reg.DeleteTree(hkcr, "clsid\\{1}", &error));
  EXPECT_FALSE(reg.HasKey(hkcr, "CLSID\\{1}"));
  EXPECT_FALSE(reg.HasKey(hkcr, "CLSID\\{1}\\InprocServer32"));
  EXPECT_EQ(reg.ValueCount(hkcr, "CLSID\\{1}\\InprocServer32"), 0u);
  EXPECT_TRUE(reg.HasKey(hkcr, "CLSID\\{12}"));
  EXPECT_TRUE(reg.HasKey(RegRoot::CurrentUser, "CLSID\\{1}"));

  EXPECT_TRUE(reg.DeleteTree(hkcr, "CLSID\\{1}", &error));  // already gone
  EXPECT_FALSE(reg.DeleteTree(hkcr, "", &error));           // never the root
  EXPECT_FALSE(reg.DeleteTree(hkcr, "\\CLSID", &error));
  EXPECT_TRUE(reg.HasKey(hkcr, "CLSID\\{12}"));
}

}  // namespace
}  // namespace qz
