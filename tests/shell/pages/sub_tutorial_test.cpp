// The tutorial page: its panel slides in, its texts follow the language, and only the first
// press of go freezes the animation, clears the menu and starts a tutorial race through the
// game manager's play-again reset.
#include "menus/sub_tutorial.h"
#include "ui/menu_position_component.h"
#include "platform/anim/animator.h"
#include "race/tutorial/tutorial.h"
#include "shell/game_manager.h"
#include "shell/register_types.h"
#include "tests/menus/sub_options_fixture.h"

namespace {

class TutorialPageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    registerShellTypes();
    gm = world().createNode("GameManager")->addComponent<clGameManager>();
    frames(1);  // registers itself
    gm->setEnabled(false);  // its reset steps would build a race: only its events are wanted
    page = open<clSubTutorial>(clMenuManager::SUB_IDX_TUTORIAL);
    ASSERT_NE(page, nullptr);
  }
  clGameManager* gm = nullptr;
  clSubTutorial* page = nullptr;
};

TEST_F(TutorialPageTest, ThePageShowsItsGestureAndTextsInTheLanguage) {
  ASSERT_NE(page->tutorialAnimator.get(), nullptr);
  EXPECT_GT(page->tutorialAnimator->speed, 0);
  EXPECT_TRUE(page->tutorialAnimator->isPlaying()) << "the gesture loops";
  EXPECT_EQ(labelText("Pivot/BtnGo/Text"), "GO!");
  EXPECT_EQ(labelText("Pivot/TxtHold"), "HOLD");
  clGameData::pLocalization.pLanguageIdx = clGameData::cLANGUAGE_IDX_FR;
  frames(1);
  EXPECT_EQ(labelText("Pivot/BtnGo/Text"), "PARTEZ !");
  EXPECT_EQ(labelText("Pivot/TxtTouchAnd"), "Toucher et");
}

TEST_F(TutorialPageTest, OnlyTheFirstGoStartsATutorialRace) {
  tap("Pivot/BtnGo");
  EXPECT_TRUE(page->isDone);
  EXPECT_EQ(page->tutorialAnimator->speed, 0) << "the animation freezes";
  EXPECT_TRUE(clTutorial::raceRequested);
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Reset);
  EXPECT_EQ(gm->mResetTarget(), clGameManager::enResetGame::PlayLevel);

  clTutorial::raceRequested = false;
  gm->mInitiate();
  page->NTF_GO_GAME_BTN();
  EXPECT_FALSE(clTutorial::raceRequested) << "a second press does nothing";
  EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Null);

  frames(60);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_NONE) << "the page does not stay over the race";
}

}  // namespace
