// A whole tutorial race in the built game, headless, with the autoplay as the player: the car's
// finger down, bots passed or bumped and finger up walk the overlay through its four steps, and
// the first level ends on the tutorial's own (level 1 saved, back to the main menu). Without the
// setting a new profile's first race is a normal race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/files.h"
#include "progress/profile_file.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TutorialRaceTest, TheFirstRaceWalksThroughTheStepsWhenTheSettingIsOn) {
  const std::string exe = std::string(VR_BUILD_DIR) + "/velocrun";
  ASSERT_TRUE(vr::Files::exists(exe)) << "build the velocrun target";
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "tutorialRaces on" : "tutorialRaces off");
    vrtest::TempDir save("vr_tutorial_race_");
    const auto r = vrtest::runCommand(std::string("VELOCRUN_TUTORIAL_RACES=") + (on ? "1" : "0") + " " + exe +
                                      " --headless --verbose --frames 20000 --autoplay best --races 1 --seed 3"
                                      " --save-dir " + save.str() + " 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    size_t at = 0;
    for (const char* line : {"clTutorial: tutorial race", "clTutorial: step 1", "clTutorial: step 2",
                             "clTutorial: step 3", "clTutorial: step 4", "clTutorial: the first level is done"}) {
      const size_t found = r.out.find(line, at);
      if (on) {
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
        at = found;
      } else {
        EXPECT_EQ(found, std::string::npos) << line;
      }
    }
    std::vector<uint8_t> bytes;
    clProfileManagerDefs::clData d;
    std::string error;
    ASSERT_TRUE(vr::Files::readAll(save.str() + "/profiles.dat", bytes));
    ASSERT_TRUE(clProfileFile::mDecode(bytes, d, error)) << error;
    if (on) {
      EXPECT_EQ(d.pScore.pLevel, 1) << "the tutorial raised the level once";
    }
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  }
}

}  // namespace
