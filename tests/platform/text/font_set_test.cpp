// Font discovery and the per-glyph fallback chain, on the system folders and on folders that
// lack one font or all of them.
#include "platform/text/font_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/log.h"
#include "platform/text/text_raster.h"
#include "tests/support/temp_dir.h"
#include "text_test_util.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// Builds FontSet objects over the system font folder and over temporary folders holding chosen
// fonts, then checks which files form the chain, which of them serves a character and what is
// logged. fontIndexFor gives a position in files(), or -1 when no font has the character, and
// rasterizeText draws through the same chain. The fixture links installed fonts into a folder of
// its own, so a missing or broken font can be staged without touching the system.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kWqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

TEST(FontSetTest, SystemChainIsDejaVuThenMicroHei) {
  LogCapture log;
  FontSet fonts({"/usr/share/fonts"});
  // ASSERT, because the lines below index both entries.
  ASSERT_EQ(fonts.files().size(), 2u) << "install fonts-dejavu-core and fonts-wqy-microhei (tools/setup.sh)";
  EXPECT_EQ(fileName(fonts.files()[0]), "DejaVuSans.ttf");
  EXPECT_EQ(fileName(fonts.files()[1]), "wqy-microhei.ttc");
  EXPECT_TRUE(log.contains("Fonts: DejaVuSans.ttf at ")) << "one line names the fonts in use";
  // MicroHei has Latin letters too, as the test of it alone shows, so 0 here comes from the order
  // of the chain.
  EXPECT_EQ(fonts.fontIndexFor(U'é'), 0);
  EXPECT_EQ(fonts.fontIndexFor(U'冲'), 1);
  EXPECT_EQ(fonts.fontIndexFor(U'！'), 1);
  EXPECT_EQ(fonts.fontIndexFor(0x10FFFD), -1);
}

TEST(FontSetTest, SetupScriptInstallsTheFontPackages) {
  // A fresh machine gets the fonts from the setup script.
  std::ifstream in(fs::path(VR_TEST_FIXTURES).parent_path().parent_path() / "tools" / "setup.sh");
  // Two parent_path steps lead from tests/fixtures to the top folder that holds tools.
  ASSERT_TRUE(in.good());
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("fonts-dejavu-core"), std::string::npos);
  EXPECT_NE(ss.str().find("fonts-wqy-microhei"), std::string::npos);
}

class FontFolderTest : public ::testing::Test {
 protected:
  // Puts a link to a system font at `rel` below the test folder.
  void link(const char* target, const std::string& rel) {
    fs::path p = tmp_ / rel;
    // create_symlink does not make missing parent folders; for a bare file name the parent is the
    // test folder itself, which is no error.
    fs::create_directories(p.parent_path());
    fs::create_symlink(target, p);
  }
  vrtest::TempDir tmp_{"vr_fonts_"};
  // Initialised from tmp_, so it has to stay declared after it.
  std::string dir_ = tmp_.str();
};

TEST_F(FontFolderTest, MicroHeiAloneDrawsLatinAndChinese) {
  link(kWqy, "elsewhere/deep/wqy-microhei.ttc");  // not at the package's own path
  LogCapture log;
  FontSet fonts({dir_});
  ASSERT_EQ(fonts.files().size(), 1u);
  EXPECT_TRUE(log.contains("WARNING: Fonts: DejaVuSans.ttf (Latin) not found"));
  EXPECT_TRUE(log.contains("fonts-dejavu-core"));
  // The same font is index 1 in the system chain; alone it moves up to 0, so an index means
  // something only for its own FontSet.
  for (char32_t cp : decodeUtf8("Ação S'ARRÊTER 点击开始"))
    EXPECT_EQ(fonts.fontIndexFor(cp), 0) << std::hex << unsigned(cp);
  EXPECT_FALSE(rasterizeText("冲吧！ GO!", TextStyle{}, 1.0f, fonts).empty());
}

TEST_F(FontFolderTest, WithoutMicroHeiChineseIsReportedButLatinDraws) {
  link(kDejaVu, "truetype/dejavu/DejaVuSans.ttf");
  LogCapture log;
  FontSet fonts({dir_});
  ASSERT_EQ(fonts.files().size(), 1u);
  EXPECT_TRUE(log.contains("fonts-wqy-microhei"));
  EXPECT_EQ(fonts.fontIndexFor(U'冲'), -1);
  Image han = rasterizeText("冲", TextStyle{}, 1.0f, fonts);
  // These four bytes are U+10FFFD in UTF-8, the character that no font of the system chain has
  // either. Equal pixels therefore mean that the Chinese character got the same box.
  Image missing = rasterizeText("\xF4\x8F\xBF\xBD", TextStyle{}, 1.0f, fonts);
  EXPECT_FALSE(han.empty());
  EXPECT_EQ(han.pixels(), missing.pixels()) << "drawn as the missing-glyph box";
  EXPECT_TRUE(log.contains("no font of the chain has the character U+51B2"));
}

TEST_F(FontFolderTest, AnyOtherFontIsTheLastResort) {
  link("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "serif/DejaVuSerif.ttf");
  LogCapture log;
  FontSet fonts({dir_});
  // This font also lies under the system folder, yet the chain there holds just the two named
  // fonts; here neither of them is present.
  ASSERT_EQ(fonts.files().size(), 1u);
  EXPECT_EQ(fileName(fonts.files()[0]), "DejaVuSerif.ttf");
  EXPECT_TRUE(log.contains("Fonts: fallback "));
  EXPECT_FALSE(rasterizeText("GO!", TextStyle{}, 1.0f, fonts).empty());
}

TEST_F(FontFolderTest, NoFontAtAllLogsAndDrawsNothing) {
  LogCapture log;
  // One folder is empty and the other does not exist; neither may stop the constructor.
  FontSet fonts({dir_, dir_ + "/missing"});
  EXPECT_TRUE(fonts.empty());
  EXPECT_TRUE(log.contains("ERROR: Fonts: no font file found"));
  // Even the missing-glyph box needs a font, so here the image is empty.
  EXPECT_TRUE(rasterizeText("GO!", TextStyle{}, 1.0f, fonts).empty());
  EXPECT_EQ(fonts.fontIndexFor(U'G'), -1);
}

TEST_F(FontFolderTest, AFileThatIsNotAFontIsLoggedNotFatal) {
  {
    // The inner block closes the stream, so the text is on disk before FontSet looks at the
    // folder.
    std::ofstream bad(fs::path(dir_) / "DejaVuSans.ttf");
    bad << "not a font";
  }
  link(kWqy, "wqy-microhei.ttc");
  LogCapture log;
  FontSet fonts({dir_});
  // The bad file is found by name and keeps its place at index 0, which is why MicroHei answers
  // with 1 below.
  ASSERT_EQ(fonts.files().size(), 2u);
  EXPECT_EQ(fonts.fontIndexFor(U'A'), 1) << "the broken first font is skipped";
  EXPECT_FALSE(rasterizeText("GO 冲", TextStyle{}, 1.0f, fonts).empty());
  EXPECT_TRUE(log.contains("ERROR: Fonts: cannot open"));
}

}  // namespace
}  // namespace vr
