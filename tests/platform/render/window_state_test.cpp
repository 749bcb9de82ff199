// The window's remembered size and fullscreen flag: written and read back, and every file that
// is not one of ours reads as nothing remembered, with the reason.
#include "platform/window/window_state.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace vr {
namespace {

TEST(WindowStateTest, WhatIsSavedIsReadBack) {
  vrtest::TempDir dir;
  const std::string path = (dir / "window.json").string();
  std::string error;
  WindowState s;
  // A false return has two meanings, told apart by the error text: empty when there is no file
  // yet, filled when a file was refused.
  EXPECT_FALSE(loadWindowState(path, s, error));
  EXPECT_TRUE(error.empty()) << "no file is no fault";
  ASSERT_TRUE(saveWindowState(path, {640, 900, true}, error)) << error;
  ASSERT_TRUE(loadWindowState(path, s, error)) << error;
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 900);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(saveWindowState((dir / "no/such/folder/window.json").string(), s, error));
  EXPECT_FALSE(error.empty());
}

TEST(WindowStateTest, FilesThatAreNotOursAreRefusedWithTheReason) {
  // Each reason is a piece of text the error must contain. Key names carry their JSON quotes, so
  // the message has to name the offending field itself. The huge case ends in valid JSON after
  // 5000 spaces, so only its size can get it refused.
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"not JSON", "{ width: 3", ""},
      {"no height", R"({"width": 500})", "\"height\""},
      {"too small", R"({"width": 20, "height": 500})", "\"width\""},
      {"too large", R"({"width": 500, "height": 99999})", "\"height\""},
      {"a fraction", R"({"width": 500.5, "height": 700})", "\"width\""},
      {"fullscreen not a flag", R"({"width": 500, "height": 700, "fullscreen": 1})", "fullscreen"},
      {"huge", std::string(5000, ' ') + R"({"width": 500, "height": 700})", "larger than"},
  };
  vrtest::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.write("window.json", c.text);
    // Sentinel values: a loader that filled fields before finishing its checks would overwrite the
    // 1.
    WindowState s{1, 2, true};
    std::string error;
    EXPECT_FALSE(loadWindowState(path, s, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // Needed for the not JSON case: its reason is empty, and find("") matches at 0 even in an
    // empty error.
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(s.width, 1) << c.name << ": left as it was";
  }
}

}  // namespace
}  // namespace vr
