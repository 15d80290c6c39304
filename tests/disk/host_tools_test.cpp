// A missing host tool: a failure where the tools are required (the test
// presets and scripts/test), a skip for a test run by hand without them.
#include "tests/sim/host_tools.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace qz {
namespace {

// Sets or clears QZ_REQUIRE_TOOLS for its life, then puts back what was.
class RequireToolsSetting {
 public:
  explicit RequireToolsSetting(const char* value) {
    if (const char* old = std::getenv("QZ_REQUIRE_TOOLS")) old_ = old;
    if (value) {
      ::setenv("QZ_REQUIRE_TOOLS", value, 1);
    } else {
      ::unsetenv("QZ_REQUIRE_TOOLS");
    }
  }
  ~RequireToolsSetting() {
    if (old_) {
      ::setenv("QZ_REQUIRE_TOOLS", old_->c_str(), 1);
    } else {
      ::unsetenv("QZ_REQUIRE_TOOLS");
    }
  }
  RequireToolsSetting(const RequireToolsSetting&) = delete;
  RequireToolsSetting& operator=(const RequireToolsSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

// Test bodies: one that needs a tool that exists nowhere, one that needs
// the shell. Each says whether it went on past the check.
void NeedsAMissingTool(bool* wentOn) {
  QZ_REQUIRE_TOOLS("sh", "qz-no-such-tool");
  *wentOn = true;
}
void NeedsTheShell(bool* wentOn) {
  QZ_REQUIRE_TOOLS("sh");
  *wentOn = true;
}

TEST(HostTools, AMissingToolFailsWhereToolsAreRequiredAndIsSkippedElsewhere) {
  struct Case {
    const char* setting;  // null: not set
    void (*body)(bool*);
    std::optional<testing::TestPartResult::Type> result;  // none: the body went on
  } cases[] = {
      {"1", NeedsAMissingTool, testing::TestPartResult::kFatalFailure},
      {nullptr, NeedsAMissingTool, testing::TestPartResult::kSkip},
      {"", NeedsAMissingTool, testing::TestPartResult::kSkip},
      {"0", NeedsAMissingTool, testing::TestPartResult::kSkip},
      {"1", NeedsTheShell, std::nullopt},
      {nullptr, NeedsTheShell, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(not set)") +
                 (c.body == NeedsTheShell ? ", shell" : ", missing tool"));
    testing::TestPartResultArray results;
    bool wentOn = false;
    {
      RequireToolsSetting setting(c.setting);
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      c.body(&wentOn);
    }
    EXPECT_EQ(wentOn, !c.result.has_value());
    ASSERT_EQ(results.size(), c.result ? 1 : 0);
    if (!c.result) continue;
    const testing::TestPartResult& r = results.GetTestPartResult(0);
    EXPECT_EQ(r.type(), *c.result);
    EXPECT_NE(std::string(r.message()).find("'qz-no-such-tool'"), std::string::npos) << r.message();
  }
}

}  // namespace
}  // namespace qz
