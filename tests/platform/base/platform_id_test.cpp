/*
 * Checks how a platform name sets the kind and the editor flag, and how mobile follows from the
 * two. The choice is shared by the whole process, so the fixture selects a default PlatformChoice
 * after each test.
 */
#include "platform/base/platform_id.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace vr {
namespace {

class PlatformTest : public ::testing::Test {
 protected:
  void TearDown() override { Platform::select(PlatformChoice{}); }
};

TEST_F(PlatformTest, CommandLineNamesSelectKindEditorAndMobile) {
  struct Case {
    const char* name;
    PlatformKind kind;
    bool editor, mobile;
  } cases[] = {
      {"desktop", PlatformKind::Desktop, false, false},
      {"android", PlatformKind::Android, false, true},
      {"ios", PlatformKind::IOS, false, true},
      {"editor", PlatformKind::Desktop, true, false},
      {"Android", PlatformKind::Android, false, true},
  };
  for (const Case& c : cases) {
    // The order of cases matters: Android after editor also shows that a new choice clears the
    // editor flag.
    ASSERT_TRUE(Platform::select(c.name)) << c.name;
    EXPECT_EQ(Platform::kind(), c.kind) << c.name;
    EXPECT_EQ(Platform::isEditor(), c.editor) << c.name;
    EXPECT_EQ(Platform::isMobile(), c.mobile) << c.name;
  }
}

TEST_F(PlatformTest, EditorIsNeverMobileWhateverTheKind) {
  Platform::setKind(PlatformKind::Android);
  Platform::setEditor(true);
  // The kind is kept underneath, so mobile comes back once the editor flag is off.
  EXPECT_FALSE(Platform::isMobile());
  Platform::setEditor(false);
  EXPECT_TRUE(Platform::isMobile());
}

TEST_F(PlatformTest, UnknownNameIsLoggedAndChangesNothing) {
  Platform::select("ios");
  for (const char* bad : {"", "windows", "android ", "i os"}) {
    LogCapture log;
    EXPECT_FALSE(parsePlatform(bad).has_value()) << bad;
    EXPECT_FALSE(Platform::select(bad)) << bad;
    // One capture covers both parsePlatform and select, so the two together may log just one
    // warning.
    EXPECT_EQ(log.count("WARNING: unknown platform"), 1) << bad;
    EXPECT_EQ(Platform::kind(), PlatformKind::IOS);
  }
}

}  // namespace
}  // namespace vr
