// The built executable with no display at all: the window backend falls back to SDL's
// offscreen driver and still draws and captures; when even that cannot start, the run stays
// headless with one ERROR line and exits cleanly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/image/image_codec.h"
#include "tests/platform/render/render_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using Outcome = vrtest::CommandOutcome;

// Runs velocrun with every display variable removed and `env` added.
Outcome runWithoutDisplay(const std::string& env, const std::string& args) {
  // The child draws through Mesa, whose unload-time leaks the sanitizer build cannot name.
  return vrtest::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LSAN_OPTIONS=detect_leaks=0 " +
                            env + " " + std::string(VR_BUILD_DIR) + "/velocrun " + args + " 2>&1");
}

int countLines(const std::string& out, const std::string& needle) {
  std::istringstream lines(out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) n += line.find(needle) != std::string::npos;
  return n;
}

class OffscreenDriverTest : public ::testing::Test {
 protected:
  vrtest::TempDir dir{"vr_offscreen_"};
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(VR_BUILD_DIR) + "/velocrun")) << "build the velocrun target";
    // A start scene of one camera clearing to a colour the capture can be checked for.
    dir.write("content/Scenes/Start.json", R"({"nodes": [{"name": "MainCamera", "tag": "MainCamera", "components": [
               {"type": "Camera", "fields": {"clearColor": [1, 0.5, 0, 1]}}]}]})");
  }
  std::string args(const fs::path& shot) const {
    return "--frames 5 --summary --screenshot " + shot.string() + " --at-frame 3 --content " +
           (dir / "content").string() + " --save-dir " + (dir / "save").string();
  }
};

TEST_F(OffscreenDriverTest, WithoutADisplayTheOffscreenDriverDrawsAndCaptures) {
  fs::path shot = dir / "shot.png";
  Outcome r = runWithoutDisplay("", args(shot));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(countLines(r.out, "no display: using SDL's offscreen video driver"), 1) << r.out;
  EXPECT_EQ(countLines(r.out, "ERROR"), 0) << r.out;
  EXPECT_NE(r.out.find("\"headless\":false"), std::string::npos) << r.out;
  ImageResult img = decodeImageFile(shot.string());
  ASSERT_TRUE(img.ok()) << img.error << "\n" << r.out;
  ASSERT_EQ(img.image.width(), 768);
  ASSERT_EQ(img.image.height(), 1024);
  EXPECT_TRUE(near(img.image.pixel(384, 512), {255, 128, 0}, 2)) << str(img.image.pixel(384, 512));
}

TEST_F(OffscreenDriverTest, WhenTheOffscreenDriverFailsTooTheRunStaysHeadless) {
  // No EGL vendor library: the offscreen driver has no GL to offer.
  fs::path shot = dir / "shot.png";
  Outcome r = runWithoutDisplay("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json", args(shot));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(countLines(r.out, "no display: using SDL's offscreen video driver"), 1) << r.out;
  EXPECT_EQ(countLines(r.out, "ERROR"), 1) << r.out;
  EXPECT_EQ(countLines(r.out, "ERROR: no window"), 1) << r.out;
  EXPECT_NE(r.out.find("\"headless\":true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stopped after 5 frames"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(OffscreenDriverTest, AChosenDriverIsLeftAlone) {
  // The user's choice wins, even a driver that cannot draw.
  Outcome r = runWithoutDisplay("SDL_VIDEODRIVER=dummy", args(dir / "shot.png"));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(countLines(r.out, "no display"), 0) << r.out;
  EXPECT_EQ(countLines(r.out, "ERROR: no window"), 1) << r.out;
}

}  // namespace
}  // namespace vr::test
