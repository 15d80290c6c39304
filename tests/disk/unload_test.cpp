// Initialisation and exit of the two sector units.
#include <gtest/gtest.h>

#include "disk/diskio.h"
#include "tests/disk/sector_test_util.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/scripted_prompt.h"

namespace qz {
namespace {

using test::LogOf;

class SectorUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.AddDevice("\\\\.\\PhysicalDrive0", 100, 512, 12);
    platform.AddDevice("\\\\.\\E:", 100, 512, 11);
  }
  void HoldHandles() {
    std::vector<uint8_t> buf(512);
    ASSERT_TRUE(pdisk.PReadSectors(0x80, 0, 1, buf, false));
    ASSERT_TRUE(ldisk.LReadSectors(5, 0, 1, buf));
    ASSERT_EQ(platform.OpenHandles(), 2u);
  }
  size_t Closes() const { return LogOf(platform, {"close"}).size(); }

  sim::FakeDiskPlatform platform;
  sim::ScriptedPrompt prompt;
  UnloadList unload;
  PDiskIO pdisk{platform, prompt, unload};
  LDiskIO ldisk{platform, prompt, unload};
};

TEST_F(SectorUnits, TwoSearchesRegisterEachExitProcedureOnce) {
  for (int search = 0; search < 2; ++search) {
    pdisk.InitPDiskIO();
    ldisk.InitLDiskIO();
  }
  EXPECT_EQ(unload.size(), 2u);
  HoldHandles();
  platform.log.clear();
  unload.RunAll();
  EXPECT_EQ(platform.OpenHandles(), 0u);
  EXPECT_EQ(LogOf(platform, {"close"}),
            (std::vector<std::string>{"close \\\\.\\E:", "close \\\\.\\PhysicalDrive0"}));
  EXPECT_EQ(unload.size(), 0u);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SectorUnits, InitClosesHeldHandlesAndSetsTheSwitches) {
  pdisk.InitPDiskIO();
  ldisk.InitLDiskIO();
  HoldHandles();
  pdisk.PDiskUseINT13 = pdisk.PDiskUseINT13EXT = false;
  ldisk.LDiskUseINT25 = false;
  pdisk.InitPDiskIO();
  ldisk.InitLDiskIO();
  EXPECT_EQ(platform.OpenHandles(), 0u);
  EXPECT_TRUE(pdisk.PDiskUseINT13);
  EXPECT_TRUE(pdisk.PDiskUseINT13EXT);
  EXPECT_TRUE(ldisk.LDiskUseINT25);
  // The NT paths do not depend on the switches.
  pdisk.PDiskUseINT13EXT = false;
  ldisk.LDiskUseINT25 = false;
  HoldHandles();
}

TEST_F(SectorUnits, ExitClosesAndLaterUseReopens) {
  pdisk.InitPDiskIO();
  ldisk.InitLDiskIO();
  HoldHandles();
  pdisk.ExitPDiskIO();
  ldisk.ExitLDiskIO();
  EXPECT_EQ(platform.OpenHandles(), 0u);
  HoldHandles();
}

TEST(SectorUnitLifetime, AnExitProcedureOutlivingItsUnitDoesNothing) {
  sim::FakeDiskPlatform platform;
  platform.AddDevice("\\\\.\\PhysicalDrive0", 10, 512, 12);
  sim::ScriptedPrompt prompt;
  UnloadList unload;
  {
    PDiskIO pdisk(platform, prompt, unload);
    LDiskIO ldisk(platform, prompt, unload);
    pdisk.InitPDiskIO();
    ldisk.InitLDiskIO();
    std::vector<uint8_t> buf(512);
    ASSERT_TRUE(pdisk.PReadSectors(0x80, 0, 1, buf, false));
  }
  EXPECT_EQ(platform.OpenHandles(), 0u);  // the unit closed its own handle
  platform.log.clear();
  unload.RunAll();
  EXPECT_TRUE(platform.log.empty());
}

}  // namespace
}  // namespace qz
