// The main-menu page: which panels slide in and when, the upgrade tabs' texts, icons and badges,
// buying an upgrade with a finger on the real button (money, sound, labels and the saved file),
// the refusals that keep the money from going below zero, when the play button comes alive and
// what a press of play may do, and the trip to the options page and back.
#include <string>

#include "platform/text/font_set.h"
#include "platform/text/text_raster.h"
#include "sub_main_fixture.h"

namespace {

using P = clGameManager::enPrgCtrl;

// Both profiles boot the same way. After 60 frames the main panel must still be away, so the slide
// depends on the message and not on elapsed time. Once sprung in, level 0 shows the main panel
// alone, while level 3 also gets the top and bottom panels.
TEST_F(MainMenuTest, PanelsWaitForTheRaceCameraAndANewPlayerSeesOnlyTheMainPanel) {
  struct Case {
    int32_t level;
    bool barsShown;
  };
  for (const Case c : {Case{0, false}, Case{3, true}}) {
    SCOPED_TRACE("player level " + std::to_string(c.level));
    // The test framework has already run SetUp before the body, so each case first tears that
    // world down and builds a fresh one. The last case stays up for the framework's own closing
    // TearDown.
    TearDown();
    SetUp();
    boot(player(5000, c.level));
    frames(60);
    EXPECT_FALSE(atShowingPlace(*page->pMainPivot)) << "no slide before the race camera's message";
    springIn();
    EXPECT_TRUE(atShowingPlace(*page->pMainPivot));
    EXPECT_EQ(atShowingPlace(*page->pTopPivot), c.barsShown);
    EXPECT_EQ(atShowingPlace(*page->pivotBottom), c.barsShown);
  }
}

// The tab table: each row is a profile, the tab pressed and what the panel then shows.
TEST_F(MainMenuTest, TabsShowTheirFiguresIconsAndWhetherTheUpgradeIsOffered) {
  // The numbers up to the tab feed the profile and the press, and the rest is what the panel must
  // show. The badges are in tab order and cover all three tabs, whichever one is open.
  struct Case {
    const char* what;
    int64_t money;
    int32_t level;
    int32_t strength, speed, skipping, target;
    int32_t tab;
    const char* title;
    const char* desc;
    const char* lv;
    const char* cost;
    bool offered, coin, levelBadge;
    bool badges[3];
  };
  // Stored levels count from 0 and the label from 1, so strength 1 reads "Lv 2". The percentage is
  // ten times the stored level plus one: 2 gives 21, 30 gives 301, 100 gives 1001. At 100 the
  // label turns to "MAX" and the cost goes blank. Money decides the outer two badges: 231 misses
  // fire rate's 232 but still covers health's 200. The speed badge needs no money, only an
  // unlocked tab below the top.
  const Case cases[] = {
      {"money exactly the cost",
       232,
       4,
       1,
       0,
       0,
       0,
       0,
       "FIRE RATE",
       "Shoot 11 % faster",
       "Lv 2",
       "232",
       true,
       true,
       false,
       {true, true, true}},
      {"one short of the cost",
       231,
       4,
       1,
       0,
       0,
       0,
       0,
       "FIRE RATE",
       "Shoot 11 % faster",
       "Lv 2",
       "232",
       false,
       true,
       false,
       {false, true, true}},
      {"strength at the top",
       1000000,
       4,
       100,
       0,
       0,
       0,
       0,
       "FIRE RATE",
       "Shoot 1001 % faster",
       "MAX",
       "",
       false,
       false,
       false,
       {false, true, true}},
      {"skipping, grouped cost",
       5000,
       4,
       0,
       0,
       30,
       0,
       2,
       "HEALTH",
       "Withstand 301 % more damage",
       "Lv 31",
       "3,250",
       true,
       true,
       false,
       {true, true, true}},
      {"speed locked, target 3",
       0,
       2,
       0,
       0,
       0,
       1,
       1,
       "FIRE POWER",
       "Deliver 1 % more damage",
       "Lv 1",
       "Unlock at level 4",
       false,
       false,
       true,
       {false, false, false}},
      {"speed unlocked",
       0,
       3,
       0,
       2,
       0,
       1,
       1,
       "FIRE POWER",
       "Deliver 21 % more damage",
       "Lv 3",
       "",
       true,
       false,
       false,
       {false, true, false}},
      {"speed at the top",
       0,
       9,
       0,
       100,
       0,
       1,
       1,
       "FIRE POWER",
       "Deliver 1001 % more damage",
       "MAX",
       "",
       false,
       false,
       true,
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Data d = player(c.money, c.level);
    d.pIdleData.strengthLevel = c.strength;
    d.pIdleData.speedLevel = c.speed;
    d.pIdleData.skippingLevel = c.skipping;
    d.pIdleData.targetLevel = c.target;
    bootToMenu(d);
    tap(page->tcTabButtons[size_t(c.tab)].get());
    // The open tab is a static of the page class, so it outlives a single page object. The options
    // round trip below relies on that.
    EXPECT_EQ(clSubMain::activeTab, c.tab);
    EXPECT_EQ(text(page->txtTabTitle), c.title);
    EXPECT_EQ(text(page->txtTabDesc), c.desc);
    EXPECT_EQ(text(page->txtTabLevel), c.lv);
    EXPECT_EQ(text(page->txtTabUpgradeCost), c.cost);
    EXPECT_EQ(page->upgradeOffered(), c.offered);
    // The tab's colour paints the bar and the title even when nothing can be bought. Only the
    // button falls back to grey, so a refused upgrade still shows which tab is open.
    const vr::Rgba tabColor = c.tab == 0   ? page->colorTabStrenght
                              : c.tab == 1 ? page->colorTabSpeed
                                           : page->colorTabSkipping;
    EXPECT_EQ(page->srUpgradeButton->color, c.offered ? tabColor : page->colorGreyButton);
    EXPECT_EQ(page->srBaseBar->color, tabColor);
    EXPECT_EQ(page->txtTabTitle->color(), tabColor);
    EXPECT_EQ(shown(page->icoCostCoin), c.coin);
    EXPECT_EQ(shown(page->icoCostLevel), c.levelBadge);
    // The money icon is expected in every row, including the speed rows that have no price, and
    // the video icon in none.
    EXPECT_TRUE(shown(page->icoUpgradeMoney));
    EXPECT_FALSE(shown(page->icoUpgradeVideo));
    for (size_t b = 0; b < 3; ++b) EXPECT_EQ(shown(page->warningTabs[b]), c.badges[b]) << "badge " << b;
  }
}

// The profile's level counts from 0 while the label names the race to come, so level 11 reads
// "Race 12".
TEST_F(MainMenuTest, TopBarShowsGroupedMoneyAndTheNextRace) {
  bootToMenu(player(1234567, 11));
  EXPECT_EQ(text(page->txtCurrency), "1,234,567");
  EXPECT_EQ(text(page->txtCurrentLevel), "Race 12");
}

// The first fire rate level costs 200, so 400 leaves 200. The next one costs 232, which turns the
// same button off straight after the purchase.
TEST_F(MainMenuTest, BuyingTakesTheMoneyPlaysItsSoundUpdatesThePanelAndSavesAtOnce) {
  bootToMenu(player(400, 4));
  ASSERT_EQ(text(page->txtTabUpgradeCost), "200");
  tap(page->tcBtnUpgrade.get());

  EXPECT_EQ(profile->mGetShopTokens(), 200);
  EXPECT_EQ(idle->strengthLevel, 1);
  EXPECT_TRUE(sound->mIsSoundPlaying(clSubMain::cSOUND_UPGRADE));
  EXPECT_EQ(text(page->txtCurrency), "200");
  EXPECT_EQ(text(page->txtTabLevel), "Lv 2");
  EXPECT_EQ(text(page->txtTabUpgradeCost), "232");
  EXPECT_FALSE(page->upgradeOffered()) << "200 does not cover 232";
  EXPECT_FALSE(shown(page->warningTabs[0]));
  EXPECT_TRUE(shown(page->warningTabs[2])) << "200 still covers skipping's 200";

  // The file, read back as the next launch reads it, and its idle block byte for byte.
  const Data saved = savedData();
  EXPECT_EQ(saved.pShop.pTokens, 200);
  EXPECT_EQ(saved.pScore.pLevel, 4);
  EXPECT_EQ(saved.pIdleData.strengthLevel, 1);
  EXPECT_EQ(saved.pIdleData.lastSession, cNOW);
  const std::vector<uint8_t> b = fileBytes();
  // The size is asserted first because the iterators below would run past the end of a shorter
  // file.
  ASSERT_EQ(b.size(), clProfileFile::cFILE_SIZE);
  const std::vector<uint8_t> strengthThenSpeed(b.begin() + clProfileFile::cIDLE_BLOCK_OFFSET,
                                               b.begin() + clProfileFile::cIDLE_BLOCK_OFFSET + 8);
  // Two 32-bit levels, least significant byte first: strength 1, then speed 0. Swapped fields
  // would move the 1 to the fifth byte.
  EXPECT_EQ(strengthThenSpeed, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

// Refusals: never bought, money and file untouched, the button shakes and the refusal sounds.
TEST_F(MainMenuTest, AnUpgradeTheMoneyDoesNotCoverIsRefusedWithFeedback) {
  struct Case {
    const char* what;
    int64_t moneyAtBoot;
    int64_t spentBeforeThePress;  // taken behind the page's back after the tab was drawn
  };
  // The first upgrade costs 200. 199 is refused from the start, while 500 is drawn as affordable
  // and then drops to 50, so the press has to check the money again instead of relying on what the
  // panel showed.
  const Case cases[] = {
      {"one short", 199, 0},
      {"spent after the tab was drawn", 500, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    bootToMenu(player(c.moneyAtBoot, 4));
    if (c.spentBeforeThePress) {
      profile->mDecShopTokens(c.spentBeforeThePress);
      // Saving here puts the reduced money into the file before the snapshot below, so a later
      // difference can only come from the press.
      ASSERT_TRUE(profile->mSaveData());
    }
    const std::vector<uint8_t> before = fileBytes();
    const int64_t money = profile->mGetShopTokens();
    clMenuShaker* shaker = page->shUpgradeButton.get();
    ASSERT_NE(shaker, nullptr);

    tap(page->tcBtnUpgrade.get());

    EXPECT_EQ(profile->mGetShopTokens(), money);
    EXPECT_EQ(idle->strengthLevel, 0);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(shaker->currentState, clMenuShaker::eShakeState::SHAKING);
    EXPECT_TRUE(sound->mIsSoundPlaying(page->refusedSoundID));
    EXPECT_FALSE(sound->mIsSoundPlaying(clSubMain::cSOUND_UPGRADE));
    // In the second case this also shows that a refusal redraws the panel: the button is no longer
    // offered and the label reads 50. Plain to_string matches the label because both amounts stay
    // below 1,000 and need no grouping.
    EXPECT_FALSE(page->upgradeOffered());
    EXPECT_EQ(text(page->txtCurrency), std::to_string(money));
  }
}

TEST_F(MainMenuTest, PlayWaitsForTheLiftedFingerAndTheReadySceneThenStartsTheRace) {
  boot(player(0, 3));
  springIn();
  vr::SceneNode& play = page->tcBtnPlayGame->node();
  ASSERT_TRUE(atShowingPlace(*page->pMainPivot));

  // The race scene is not ready: a tap and a posted press leave page and flow as they are.
  tap(play);
  // The posted message asks for play without going through the button, so a disabled button is not
  // enough and the request itself has to be turned down.
  clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_BTN_PLAY);
  frames(3);
  EXPECT_FALSE(page->playButtonEnabled());
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
  EXPECT_EQ(game->mPrgCtrl(), P::Null);
  EXPECT_TRUE(log->contains("play ignored"));

  // Ready, but a finger is still down: the button stays off until it is lifted.
  fingerDown(play);
  // The finger goes down before the scene is ready, so the button has no frame in which it could
  // come alive. The 30 frames that follow show that it waits for the finger and not merely for a
  // short delay.
  raceSceneReady();
  frames(30);
  EXPECT_FALSE(page->playButtonEnabled());
  EXPECT_EQ(game->mPrgCtrl(), P::MainMenu);
  fingerUp(play);  // released over the button: it was off when pressed, so nothing starts
  frames(1);
  EXPECT_TRUE(page->playButtonEnabled());
  EXPECT_EQ(game->mPrgCtrl(), P::MainMenu);

  // This is a fresh press on a live button. The flow moves to Start within a frame, and the menu
  // page is given three more to go away.
  tap(play);
  frames(1);
  EXPECT_EQ(game->mPrgCtrl(), P::Start) << "the race starts";
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_NONE);
}

TEST_F(MainMenuTest, SettingsLeavesForTheOptionsAndTheWayBackKeepsTheTabAndSlidesInAtOnce) {
  bootToMenu(player(5000, 4));
  // Tab 2 is chosen so that a page falling back to the first tab would fail the check after the
  // return.
  tap(page->tcTabButtons[2].get());
  tap(page->tcSettingsButtons[0].get());
  // Input goes off with the press itself, before the menu has changed, so no upgrade or tab press
  // can slip in while the page is leaving.
  EXPECT_FALSE(page->tcBtnUpgrade->isInputEnabled);
  EXPECT_FALSE(page->tcTabButtons[0]->isInputEnabled);
  // The wait is capped at ten frames, so a page change that never comes fails the assert below
  // instead of hanging the test.
  for (int i = 0; i < 10 && menus->mActiveSubMenuIndex() != clMenuManager::SUB_IDX_OPTIONS; ++i) frames(1);
  ASSERT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_OPTIONS);

  // What the options page's back button does.
  clSubMain::imediateSpringIn = true;
  menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
  for (int i = 0; i < 10 && menus->mActiveSubMenuIndex() != clMenuManager::SUB_IDX_MAIN_MENU; ++i) frames(1);
  // Coming back builds a new page, so the fixture's pointer has to be fetched again before
  // anything is read through it.
  page = dynamic_cast<clSubMain*>(menus->mSubMenu());
  ASSERT_NE(page, nullptr);
  // The new page uses the flag up. Left set, it would make a later page skip the wait for the race
  // camera too.
  EXPECT_FALSE(clSubMain::imediateSpringIn);
  EXPECT_TRUE(page->springInExecuted()) << "no race camera message needed";
  settle();
  EXPECT_TRUE(atShowingPlace(*page->pivotBottom));
  EXPECT_EQ(clSubMain::activeTab, 2);
  EXPECT_EQ(text(page->txtTabTitle), "HEALTH");
  EXPECT_TRUE(page->tcTabButtons[0]->isInputEnabled);
}

// The page's own text tables: every column has all its numbers' places and glyphs to draw with,
// the Chinese column in the CJK font itself.
TEST(MainMenuTexts, EveryColumnHasItsPlaceholderAndItsGlyphs) {
  using T = clSubMain::Texts;
  // The flag says whether the text carries a number and so must contain "{0}".
  struct Named {
    const char* name;
    const T::T* table;
    bool number;
  };
  const Named tables[] = {
      {"title 0", &T::cTAB_TITLE[0], false}, {"title 1", &T::cTAB_TITLE[1], false},
      {"title 2", &T::cTAB_TITLE[2], false}, {"desc 0", &T::cTAB_DESC[0], true},
      {"desc 1", &T::cTAB_DESC[1], true},    {"desc 2", &T::cTAB_DESC[2], true},
      {"level", &T::cLEVEL, true},           {"max", &T::cMAX, false},
      {"unlock", &T::cUNLOCK_AT, true},      {"race", &T::cRACE, true},
      {"upgrade", &T::cUPGRADE, false},
  };
  vr::FontSet fonts({"/usr/share/fonts"});
  int cjk = -1;
  // The index stays -1 if no loaded file has this name, and the assert then stops the test with a
  // hint on what to install.
  for (size_t i = 0; i < fonts.files().size(); ++i)
    if (fonts.files()[i].ends_with("/wqy-microhei.ttc")) cjk = int(i);
  ASSERT_GE(cjk, 0) << "install fonts-wqy-microhei (tools/setup.sh)";
  std::string missing;
  for (const Named& t : tables)
    for (int col = 0; col < clLocStrings::cLANGUAGE_COUNT; ++col) {
      const std::string_view s = (*t.table)[size_t(col)];
      EXPECT_FALSE(s.empty()) << t.name << " column " << col;
      // Comparing with the flag catches both mistakes: a translation that lost its placeholder
      // would drop the number, and a stray one would show "{0}" to the player.
      EXPECT_EQ(s.find("{0}") != std::string_view::npos, t.number) << t.name << " column " << col;
      // The text is decoded first because glyphs belong to whole characters, and one Chinese
      // character takes several bytes in UTF-8.
      for (char32_t ch : vr::decodeUtf8(s)) {
        // The Chinese column has to be covered by that one font alone; for the other languages a
        // glyph in any of the loaded fonts will do.
        const bool ok = col == clGameData::cLANGUAGE_IDX_CN ? fonts.hasGlyph(cjk, ch) : fonts.fontIndexFor(ch) >= 0;
        // Misses are collected rather than failed one by one, with a line for each character, so a
        // column lacking three glyphs is listed three times in the final message.
        if (!ok) missing += std::string(t.name) + "[" + std::to_string(col) + "]\n";
      }
    }
  EXPECT_EQ(missing, "");
}

}  // namespace
