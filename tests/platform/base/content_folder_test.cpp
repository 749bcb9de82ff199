// Where the game finds its content from its executable's place: a build tree's content/ first,
// then the install prefix's data folder; a folder without the start scene does not count.
#include "platform/base/content_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vr {
namespace {

namespace fs = std::filesystem;

TEST(ContentFolderTest, CandidatesAreTheBuildTreeThenThePrefix) {
  struct Case {
    std::string executable;
    std::vector<std::string> expect;
  } cases[] = {
      {"/usr/bin/velocrun", {"/usr/bin/content", "/usr/share/velocrun"}},
      {"/home/p/velocrun/build/velocrun", {"/home/p/velocrun/build/content", "/home/p/velocrun/share/velocrun"}},
      {"/opt/games/vr/bin/velocrun", {"/opt/games/vr/bin/content", "/opt/games/vr/share/velocrun"}},
      {"/velocrun", {"/content", "/share/velocrun"}},
      {"", {"./content", "./../share/velocrun"}},  // the system did not say: the working folder's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    EXPECT_EQ(contentFolderCandidates(c.executable), c.expect);
  }
}

TEST(ContentFolderTest, TheFirstFolderHoldingTheStartSceneWins) {
  const fs::path dir = fs::temp_directory_path() / ("vr_content_folder_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto content = [&](const std::string& name, bool withStartScene) {
    fs::create_directories(dir / name / "Scenes");
    if (withStartScene) std::ofstream(dir / name / "Scenes" / "Start.json") << "{}";
    return (dir / name).string();
  };
  const std::string build = content("build", true), prefix = content("prefix", true);
  const std::string empty = content("empty", false), missing = (dir / "missing").string();
  fs::create_directories(dir / "folder" / "Scenes" / "Start.json");  // a folder, not the scene
  const std::string odd = (dir / "folder").string();

  EXPECT_EQ(firstContentFolder({build, prefix}), build);
  EXPECT_EQ(firstContentFolder({missing, prefix}), prefix);
  EXPECT_EQ(firstContentFolder({empty, odd, prefix}), prefix);
  EXPECT_EQ(firstContentFolder({missing, empty, odd}), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vr
