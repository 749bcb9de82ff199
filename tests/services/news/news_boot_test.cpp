// The game itself, headless: the news manager exists only when the feed's address is set,
// and then the main menu shows what it fetched.
#include "tests/services/news/news_fixture.h"
#include "tests/support/run_command.h"

namespace {

// Headless menu frames cost next to nothing (6,000 take about half a second), so a run that
// waits for downloads and the video's check gets many: a loaded machine (the suite runs in
// parallel, a sanitized build) may take seconds over them.
vrtest::CommandOutcome runGame(const std::string& saveDir, const std::string& extra, int frames = 6000) {
  return vrtest::runCommand(std::string(VR_BUILD_DIR) + "/velocrun --headless --frames " + std::to_string(frames) +
                            " --save-dir " + saveDir + " " + extra + " 2>&1");
}

TEST_F(NewsTest, TheShippedGameAsksForNoNewsAndASetAddressFetchesTheFeed) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 12, "A")}));
  server.setBody("/video/A", tinyVideo(1));

  const std::string quiet = dir.mkdir("shipped");
  vrtest::CommandOutcome r = runGame(quiet, "");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_FALSE(std::filesystem::exists(quiet + "/newsdata.dat"));
  EXPECT_EQ(server.connections(), 0);

  const std::string fed = dir.mkdir("fed");
  r = runGame(fed, "--set newsFeedUrl=" + server.base() + "/", 60000);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(server.hits(cINFO), 1);
  EXPECT_EQ(server.hits("/video/A"), 1);
  std::vector<uint8_t> state;
  ASSERT_TRUE(vr::Files::readAll(fed + "/newsdata.dat", state));
  // Downloaded, and already shown by the main menu's panel.
  EXPECT_EQ(state, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1})) << r.out;
}

}  // namespace
