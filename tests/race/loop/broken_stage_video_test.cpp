// Whole races in the built game on a content folder whose stage videos are damaged: a stage
// whose video does not play is named and the level is raced on one that does; with none that
// plays the game stops at once, before a race is lost or an upgrade bought.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/templates/value.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game as a separate process on a content folder with damaged stage videos and
// judges it by its exit code, its log and its JSON summary. A test has contentWith build the
// folder, passes it to run, and reads the returned GameRun. The shipped content is only linked and
// read; damaged videos are new files in a temporary folder that is removed after each test.
// Folders must be complete before the game starts on them, and each run has its own save folder.
struct GameRun {
  int exitCode = -1;
  std::string out;
  vr::Value summary;
};

// A missing or non-numeric entry gives -1, so a run without a summary fails the checks for 0 as
// well as those for 1.
double number(const vr::Value& json, const char* key) {
  const vr::Value* v = json.find(key);
  return v && v->isNumber() ? v->asNumber() : -1;
}

// How a stage video is damaged.
enum class Damage { Missing, Empty, Noise, Picture, ZeroedFrames };

class BrokenStageVideoTest : public ::testing::Test {
 protected:
  const fs::path shipped = VR_CONTENT_DIR;
  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("vr_broken_stage_" + std::to_string(::getpid()));
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(VR_BUILD_DIR) + "/velocrun")) << "build the velocrun target";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A content folder `name` linked to the shipped one, with the videos of `stages` damaged.
  fs::path contentWith(const std::string& name, const std::vector<std::string>& stages, Damage damage) {
    const fs::path out = dir / name;
    // Stages is a real folder with one link per video. A link to the whole folder would make the
    // damaged files land in the shipped content.
    fs::create_directories(out / "Stages");
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "Stages") fs::create_directory_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "Stages")) {
      const std::string file = e.path().filename().string();
      bool damaged = false;
      for (const std::string& s : stages) damaged = damaged || file == s + ".mp4";
      if (!damaged) fs::create_symlink(e.path(), out / "Stages" / file);
    }
    // No link was made for these names, so writing creates a new file and leaves the shipped video
    // as it is.
    for (const std::string& s : stages) damage_(out / "Stages" / (s + ".mp4"), shipped / "Stages" / (s + ".mp4"), damage);
    return out;
  }

  GameRun run(const fs::path& content, const std::string& save) {
    // The frame limit ends a run whose race never finishes. Error output is merged into the same
    // text, because the tests look for the error line there.
    auto o = vrtest::runCommand(std::string(VR_BUILD_DIR) + "/velocrun --headless --summary --frames 20000 " +
                                "--autoplay best --races 1 --seed 3 --content " + content.string() + " --save-dir " +
                                (dir / save).string() + " 2>&1");
    GameRun r{o.exitCode, o.out, {}};
    std::istringstream lines(o.out);
    std::string line, error;
    // The summary is the line that starts with a brace; log lines around it are skipped.
    while (std::getline(lines, line))
      if (!line.empty() && line.front() == '{') vr::Value::parse(line, r.summary, error);
    return r;
  }

 private:
  static void damage_(const fs::path& file, const fs::path& good, Damage damage) {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    switch (damage) {
      // The video was never linked, so it is already missing. Going on to the write at the end
      // would create an empty file instead.
      case Damage::Missing: return;
      case Damage::Empty: bytes.clear(); break;
      case Damage::Noise:
        bytes.assign(8192, '\0');
        // Computed from the index rather than drawn at random, so every run gets the same noise.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
        break;
      case Damage::Picture: {
        // The format and codec are forced because the file name ends in .mp4 and would otherwise
        // make ffmpeg write a video. ffmpeg writes the file itself, hence the return.
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i color=red:size=64x64 -frames:v 1 -f image2 -c:v png '" +
                                file.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "the ffmpeg tool is needed";
        return;
      }
      case Damage::ZeroedFrames: {
        // The header (index and codec set-up) stays; every frame's data is zeros.
        const size_t data = bytes.find("mdat");
        ASSERT_NE(data, std::string::npos);
        std::fill(bytes.begin() + std::ptrdiff_t(data + 4), bytes.end(), '\0');
        break;
      }
    }
    std::ofstream(file, std::ios::binary) << bytes;
  }
};

TEST_F(BrokenStageVideoTest, ALevelWhoseStageDoesNotPlayIsRacedOnAnotherStage) {
  struct Case {
    const char* name;
    Damage damage;
    const char* why;  // in the error line
  };
  const Case cases[] = {
      {"missing", Damage::Missing, "cannot be opened"},
      {"empty", Damage::Empty, "is empty"},
      {"noise", Damage::Noise, "is not a video that can be decoded"},
      {"picture", Damage::Picture, "holds 1 frame(s): a picture, not a video"},
      {"zeroed frames", Damage::ZeroedFrames, "is not a video that can be decoded"},
  };
  // One whole race each, run side by side.
  std::vector<std::future<GameRun>> runs;
  for (const Case& c : cases) {
    // The number of runs started so far is this case's index, giving content0, content1 and so on,
    // each with its own save folder.
    const std::string name = "content" + std::to_string(runs.size());
    const fs::path content = contentWith(name, {"Countryside"}, c.damage);
    // Folder and name are captured by copy, since the loop's variables end before the run does. A
    // future from std::async waits in its destructor, so even a test that stops early outlasts its
    // runs before the folder is removed.
    runs.push_back(std::async(std::launch::async, [this, content, name] { return run(content, name + "-save"); }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    GameRun r = runs[i].get();
    // One damaged stage is no reason to stop: the game reports it and still ends normally.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("ERROR: clMaestro: the video of stage 'Countryside' ('Stages/Countryside.mp4') cannot be "
                         "played: it " + std::string(c.why)),
              std::string::npos)
        << r.out;
    EXPECT_EQ(number(r.summary, "races"), 1) << r.out;
    // Raced whole: the first level on any stage takes well over half a minute.
    const vr::Value* seconds = r.summary.find("race_seconds");
    // Checked before the first entry is read, as a run without a finished race may have none.
    ASSERT_TRUE(seconds && seconds->isArray() && seconds->items().size() == 1) << r.out;
    EXPECT_GT(seconds->items()[0].asNumber(), 30) << r.out;
  }
}

TEST_F(BrokenStageVideoTest, WithNoStageThatPlaysTheGameStopsBeforeARace) {
  std::vector<std::string> all;
  for (const auto& e : fs::directory_iterator(shipped / "Stages"))
    if (e.path().extension() == ".mp4") all.push_back(e.path().stem().string());
  // With a single shipped stage, this test could not show that the others were tried too.
  ASSERT_GE(all.size(), 2u);
  GameRun r = run(contentWith("none", all, Damage::Noise), "none-save");
  // A code of its own tells this stop from a normal end, which gives 0.
  EXPECT_EQ(r.exitCode, 3) << r.out;
  EXPECT_NE(r.out.find("no other stage has a video that plays - the game cannot go on and stops."),
            std::string::npos)
      << r.out;
  // The summary must be printed even on this stop; without it the value would be -1, not 0.
  EXPECT_EQ(number(r.summary, "races"), 0) << r.out;
  const vr::Value* upgrades = r.summary.find("upgrades");
  ASSERT_TRUE(upgrades) << r.out;
  for (const char* k : {"strength", "speed", "skipping", "offline"}) EXPECT_EQ(number(*upgrades, k), 0) << k;
}

}  // namespace
