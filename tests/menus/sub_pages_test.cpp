// The small pages: shop and missions lead back to the main menu, the pause page hands a
// paused race back to the race engine, and without a paused race it leads to the main menu
// instead of leaving a page that nothing answers.
#include "menus/sub_main.h"
#include "menus/sub_pause.h"
#include "menus/sub_simple_page.h"
#include "race/director/engine.h"
#include "sub_options_fixture.h"

namespace {

using SmallPagesTest = PagesTest;

TEST_F(SmallPagesTest, ShopAndMissionsShowTheirTitleAndGoBackToTheMainMenu) {
  struct Case {
    int32_t idx;
    const char* title;
    const char* frenchTitle;
  };
  for (const Case& c : {Case{clMenuManager::SUB_IDX_SHOP, "SHOP", "BOUTIQUE"},
                        Case{clMenuManager::SUB_IDX_MISSIONS, "MISSIONS", "MISSIONS"}}) {
    SCOPED_TRACE(c.title);
    clGameData::pLocalization.pLanguageIdx = 0;
    clSubSimplePage* page = open<clSubSimplePage>(c.idx);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(labelText("TopBar/Title"), c.title);
    clGameData::pLocalization.pLanguageIdx = 4;
    frames(1);
    EXPECT_EQ(labelText("TopBar/Title"), c.frenchTitle);
    EXPECT_EQ(labelText("Main/BtnMain/Text"), "RETOUR");
    tap("Main/BtnMain");
    frames(5);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
    auto* main = dynamic_cast<clSubMain*>(menus->mSubMenu());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->springInExecuted()) << "the main menu slides in without waiting for the race camera";
  }
}

TEST_F(SmallPagesTest, ResumeHandsThePausedRaceBackToTheEngine) {
  vr::SceneNode* n = world().createNode("Engine");
  clEngine* engine = attach<clEngine>(n, [](clEngine& e) { e.currentState = clEngine::STATE_MANAGE; });
  clGameRefs::pEngine.mAssign(n);
  frames(1);
  engine->lauchManageStateAction = clEngine::MANAGE_ACTION_MENU;

  ASSERT_NE(open<clSubPause>(clMenuManager::SUB_IDX_PAUSE), nullptr);
  EXPECT_EQ(labelText("Pivot/BtnMain/Text"), "RESUME");
  tap("Pivot/BtnMain");
  EXPECT_EQ(engine->currentState, clEngine::STATE_IDLE);
  world().destroyImmediate(n);  // a bare engine cannot run a race
  frames(3);
  EXPECT_EQ(menus->mState(), clMenuManager::STATE::OFFLINE);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_NONE);
}

TEST_F(SmallPagesTest, ResumeWithoutAPausedRaceLeadsToTheMainMenu) {
  ASSERT_NE(open<clSubPause>(clMenuManager::SUB_IDX_PAUSE), nullptr);
  tap("Pivot/BtnMain");
  frames(5);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
  EXPECT_EQ(log->count("WARNING: clSubPause: no race is paused"), 1);
}

}  // namespace
