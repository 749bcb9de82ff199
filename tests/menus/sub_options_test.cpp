// The options page on its real template, over the real sound, profile and idle managers:
// the language button relabelling the page, the switches kept in sound.dat, profiles.dat and
// ghosts.dat across a restart, the tutorial re-arm, the debug commands, the hidden debug panel with its
// popup, the privacy page and the back button.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "menus/popups.h"
#include "menus/sub_main.h"
#include "platform/device/browser.h"
#include "platform/render/sprite_renderer.h"
#include "platform/base/files.h"
#include "race/car/main_camera.h"
#include "race/ghost/ghost_store.h"
#include "services/service_settings.h"
#include "core/game_defs.h"
#include "sub_options_fixture.h"

namespace {

class OptionsTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    page = openOptions();
    ASSERT_NE(page, nullptr);
  }
  // Null when the button has no Icon node. An Icon that exists must carry a SpriteRenderer, as the
  // result of getComponent is used directly.
  const vr::Texture* icon(const char* button) const {
    vr::SceneNode* n = find(std::string("Pivot/") + button + "/Icon");
    return n ? n->getComponent<vr::SpriteRenderer>()->drawTexture() : nullptr;
  }
  // False for a missing node as well as for one that is inactive itself or sits under an inactive
  // parent.
  bool shown(const char* path) const {
    vr::SceneNode* n = find(path);
    return n && n->activeInHierarchy();
  }
  // Writes the four levels straight into the running manager, so a debug command that skips one of
  // them shows up as a difference.
  void setIdleLevels(int32_t v) { idle->strengthLevel = idle->speedLevel = idle->skippingLevel = idle->offlineLevel = v; }

  clSubOptions* page = nullptr;
};

TEST_F(OptionsTest, LanguageButtonStepsThroughTheSixColumnsRelabelsThePageAndStoresTheColumn) {
  struct Column {
    int32_t idx;
    const char* title;
    const char* language;
    const char* back;
  };
  // Rows follow the order of the presses from column 0, and the last one wraps from 5 to 0. Some
  // columns share a title, such as 1 and 2 or 4 and 0, so the language name is what tells them all
  // apart.
  const Column after[] = {
      {1, "OPÇÕES", "PORTUGUÊS", "VOLTAR"},  {2, "OPÇÕES", "PORTUGUÊS (BRASIL)", "VOLTAR"},
      {3, "OPCIONES", "ESPAÑOL", "VOLVER"},  {4, "OPTIONS", "FRANÇAIS", "RETOUR"},
      {5, "设置", "中文", "返回"},            {0, "OPTIONS", "ENGLISH", "BACK"},
  };
  EXPECT_EQ(labelText("Pivot/Title"), "OPTIONS");
  EXPECT_EQ(labelText("Pivot/BtnLanguage/Text"), "ENGLISH");
  for (const Column& c : after) {
    tap("Pivot/BtnLanguage");
    // tap() has already stepped two frames; one more lets the labels take up the new column before
    // they are read.
    frames(1);
    SCOPED_TRACE(c.language);
    EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, c.idx);
    EXPECT_EQ(labelText("Pivot/Title"), c.title);
    EXPECT_EQ(labelText("Pivot/BtnLanguage/Text"), c.language);
    EXPECT_EQ(labelText("Pivot/BtnBack/Text"), c.back);
    const std::vector<uint8_t> file = bytes("profiles.dat");
    // The size is asserted first so that reading byte 5, where the language column is kept, stays
    // inside the buffer.
    ASSERT_EQ(file.size(), 102u);
    EXPECT_EQ(file[5], uint8_t(c.idx)) << "the column is saved at once";
  }
}

TEST_F(OptionsTest, SwitchesAndTutorialSurviveARestart) {
  // Cleared and saved first, so a tutorial flag that is true after the restart can only come from
  // the button.
  profile->mSetTutorial(false);
  ASSERT_TRUE(profile->mSaveData());
  const bool vibration = profile->mGetVibration();
  // Both have to be on at the start, otherwise the two zero bytes expected in sound.dat would not
  // show a switch.
  ASSERT_TRUE(sound->mGetSoundCapabilities() && sound->mGetMusicCapabilities());

  tap("Pivot/BtnSound");
  tap("Pivot/BtnHaptic");
  tap("Pivot/BtnLanguage");
  tap("Pivot/BtnTutorial");
  EXPECT_EQ(bytes("sound.dat"), (std::vector<uint8_t>{0, 0})) << "music and effects switch together";

  // The old managers are destroyed and new ones read the files, so the checks below see what was
  // saved and not what was left in memory.
  restartManagers();
  EXPECT_FALSE(sound->mGetSoundCapabilities());
  EXPECT_FALSE(sound->mGetMusicCapabilities());
  EXPECT_EQ(profile->mGetVibration(), !vibration);
  EXPECT_TRUE(profile->mGetTutorial());
  EXPECT_EQ(profile->mGetPrefsLanguage(), 1);

  // A new options page shows the restored switches.
  for (int32_t id = 1; id <= menus->pPopupManager->mLastId(); ++id)
    if (menus->pPopupManager->GetPopupInstanceByID(id)) menus->pPopupManager->RequestDismissPopUp(id);
  // The trip through the main menu takes the old options page off, so the one opened next has to
  // set its icons from the restored managers.
  menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
  frames(5);
  page = openOptions();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(icon("BtnSound"), page->sprSoundOff.get());
  // `vibration` is the value from before the tap: if it was on, the restored setting is off and
  // the off icon is expected.
  EXPECT_EQ(icon("BtnHaptic"), (vibration ? page->sprHapticOff : page->sprHapticOn).get());
}

TEST_F(OptionsTest, SoundOffStopsPlayingEffectsAndSoundOnPlaysTheClick) {
  EXPECT_EQ(icon("BtnSound"), page->sprSoundOn.get());
  sound->mPlaySound(clGameDefs::cSOUND_COIN, true);
  // Asserted so that the later "not playing" means the switch stopped the sound, not that it never
  // started.
  ASSERT_TRUE(sound->mIsSoundPlaying(clGameDefs::cSOUND_COIN));

  tap("Pivot/BtnSound");
  EXPECT_FALSE(sound->mGetSoundCapabilities());
  EXPECT_FALSE(sound->mIsSoundPlaying(clGameDefs::cSOUND_COIN));
  // Turning sound off must leave no click either, so the page's own click depends on the new
  // setting and not on the old one.
  EXPECT_FALSE(sound->mIsSoundPlaying(clGameDefs::cSOUND_CLICK_TAP));
  EXPECT_EQ(icon("BtnSound"), page->sprSoundOff.get());

  tap("Pivot/BtnSound");  // silent at the press: only the page's own click can sound
  EXPECT_TRUE(sound->mGetSoundCapabilities());
  EXPECT_TRUE(sound->mIsSoundPlaying(clGameDefs::cSOUND_CLICK_TAP));
  EXPECT_EQ(icon("BtnSound"), page->sprSoundOn.get());
}

TEST_F(OptionsTest, VibrationButtonFlipsTheSavedSettingAndItsIcon) {
  const bool before = profile->mGetVibration();
  tap("Pivot/BtnHaptic");
  EXPECT_EQ(profile->mGetVibration(), !before);
  // Byte 9 of the file holds the vibration flag. at() throws on a file that is too short, which
  // fails the test instead of reading past the end.
  EXPECT_EQ(bytes("profiles.dat").at(9), uint8_t(!before));
  EXPECT_EQ(icon("BtnHaptic"), (before ? page->sprHapticOff : page->sprHapticOn).get());
  // The second tap has to bring back both the setting and the icon, so a button that can only
  // switch one way fails here.
  tap("Pivot/BtnHaptic");
  EXPECT_EQ(profile->mGetVibration(), before);
  EXPECT_EQ(icon("BtnHaptic"), (before ? page->sprHapticOn : page->sprHapticOff).get());
}

TEST_F(OptionsTest, GhostButtonFlipsTheSwitchKeptInTheGhostFileAndItsIcon) {
  EXPECT_EQ(icon("BtnGhost"), page->sprGhostOn.get()) << "ghosts are on without a file";
  tap("Pivot/BtnGhost");
  EXPECT_FALSE(clGhostStore::mEnabled());
  // The fresh save folder starts without this file, so its presence shows that the flip was
  // written at once.
  EXPECT_TRUE(vr::Files::exists(clGhostStore::mPath()));
  EXPECT_EQ(icon("BtnGhost"), page->sprGhostOff.get());
  tap("Pivot/BtnGhost");
  EXPECT_TRUE(clGhostStore::mEnabled());
  EXPECT_EQ(icon("BtnGhost"), page->sprGhostOn.get());
}

TEST_F(OptionsTest, TutorialResetArmsTheTutorialAndConfirmsInTheChosenLanguage) {
  profile->mSetTutorial(false);
  ASSERT_TRUE(profile->mSaveData());
  clGameData::pLocalization.pLanguageIdx = 5;
  tap("Pivot/BtnTutorial");
  EXPECT_TRUE(profile->mGetTutorial());
  // Byte 4 of the file holds the tutorial flag, so the button saves as well as changing the
  // running profile.
  EXPECT_EQ(bytes("profiles.dat").at(4), 1);
  ASSERT_EQ(openPopupsOfKind(clPopupManager::POPUP_ID_OK_A), 1u);
  auto* box = dynamic_cast<clPopupOk*>(menus->pPopupManager->GetPopupInstanceByID(menus->pPopupManager->mLastId()));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption->text(), "");
  EXPECT_EQ(box->message->text(), "The tutorial will show\nnext time you play.");
  EXPECT_EQ(box->buttonAText->text(), "OK");
}

TEST_F(OptionsTest, DebugCommandsChangeLevelsMoneyAndRace) {
  struct Case {
    const char* message;
    int32_t idleBefore, idleAfter;
    int32_t raceBefore, raceAfter;
    int64_t moneyAdded;
    bool saves;
  };
  // Idle levels stay within 0 to 100: 98 + 5 stops at 100 and 3 - 5 stops at 0. The race index
  // does not go below 0. Of these commands only a changed race reaches the file; levels and money
  // change in memory alone. The last rows are commands that must leave all the watched values as
  // they are.
  const Case cases[] = {
      {"NTF_DBG_LVL_UP", 10, 11, 4, 4, 0, false},         {"NTF_DBG_LVL_DN", 10, 9, 4, 4, 0, false},
      {"NTF_DBG_LVL_DN", 0, 0, 4, 4, 0, false},           {"NTF_DBG_LVL_UP5", 98, 100, 4, 4, 0, false},
      {"NTF_DBG_LVL_DN5", 3, 0, 4, 4, 0, false},          {"NTF_DBG_LVL_UP", 100, 100, 4, 4, 0, false},
      {"NTF_DBG_MONEY1000", 10, 10, 4, 4, 1000, false},    {"NTF_DBG_MONEY10K", 10, 10, 4, 4, 1000000, false},
      {"NTF_DBG_MAZE_UP", 10, 10, 4, 5, 0, true},          {"NTF_DBG_MAZE_DN", 10, 10, 4, 3, 0, true},
      {"NTF_DBG_MAZE_DN", 10, 10, 0, 0, 0, false},         {"NTF_DBG_CHAR_UNLOCK", 10, 10, 4, 4, 0, false},
      {"NTF_DBG_COHORTS", 10, 10, 4, 4, 0, false},         {"NTF_DBG_NEXT_MISSION", 10, 10, 4, 4, 0, false},
      {"NTF_QUALITY_BTN", 10, 10, 4, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " from " + std::to_string(c.idleBefore) + " / race " +
                 std::to_string(c.raceBefore));
    // Levels and race are set again for each row, so rows do not depend on one another. Money runs
    // on from row to row and is therefore compared as a difference.
    setIdleLevels(c.idleBefore);
    profile->mSetLevel(c.raceBefore);
    // Saved before the snapshot is taken: otherwise a save made by the command would also write
    // this row's starting race, and the file would differ for the wrong reason.
    ASSERT_TRUE(profile->mSaveData());
    const std::vector<uint8_t> file = bytes("profiles.dat");
    const int64_t money = profile->mGetShopTokens();

    post(c.message);
    for (int32_t level : {idle->strengthLevel, idle->speedLevel, idle->skippingLevel, idle->offlineLevel})
      EXPECT_EQ(level, c.idleAfter);
    EXPECT_EQ(profile->mGetLevel(), c.raceAfter);
    EXPECT_EQ(profile->mGetShopTokens(), money + c.moneyAdded);
    // Compares contents, so `saves` means that the file's bytes changed.
    EXPECT_EQ(bytes("profiles.dat") != file, c.saves);
  }
}

TEST_F(OptionsTest, CameraCommandAsksTheRaceCameraForItsNextMode) {
  vr::SceneNode* n = world().createNode("MainCamera");
  n->addComponent<vr::Camera>();
  clMainCamera* cam = n->addComponent<clMainCamera>();
  // Nothing here assigns the reference, so this also checks that the camera component registers
  // itself when it is added.
  ASSERT_EQ(clGameRefs::pMainCamera.script(), cam);
  post("NTF_DBG_CAM");
  // Read without stepping a frame, so the request is seen before the camera has had a chance to
  // use it up.
  EXPECT_TRUE(cam->DEBUG_NEXT_CAM_MODE);
}

TEST_F(OptionsTest, CountedPressesOpenTheDebugPopupAndPanelAndTheLeaderboardRestartsTheCount) {
  EXPECT_FALSE(shown("Pivot/DebugPanel"));
  EXPECT_FALSE(shown("Pivot/BtnGameCenter"));
  EXPECT_TRUE(shown("Pivot/BtnPrivacy"));
  EXPECT_NE(labelText("Pivot/Copyright").find("v1.0"), std::string::npos);

  const int32_t count = page->pDebugPressCount;
  // One press short of the count, twice, with the leaderboard press between. With a count of 5
  // that makes 4, back to 0, then 4 again; without the restart the panel would already open in the
  // second round.
  for (int i = 0; i < count - 1; ++i) post("NTF_BTN_SOUND");
  post("NTF_BTN_GAME_CENTER");
  for (int i = 0; i < count - 1; ++i) post("NTF_BTN_SOUND");
  EXPECT_EQ(openPopupsOfKind(clPopupManager::POPUP_ID_DEBUG_FEATURES), 0u);
  EXPECT_FALSE(shown("Pivot/DebugPanel"));

  post("NTF_RESET_TUTORIAL_BTN");  // the tutorial button counts too
  EXPECT_EQ(openPopupsOfKind(clPopupManager::POPUP_ID_DEBUG_FEATURES), 1u);
  EXPECT_TRUE(shown("Pivot/DebugPanel"));
  // Opening the panel sets the count back, so another full round is needed to trigger it again.
  EXPECT_EQ(page->mCheatCount(), 0);

  // Once the boxes are closed, the panel's buttons post their commands.
  for (int32_t id = 1; id <= menus->pPopupManager->mLastId(); ++id)
    if (menus->pPopupManager->GetPopupInstanceByID(id)) menus->pPopupManager->RequestDismissPopUp(id);
  // Lets the dismissals go through before a real touch is sent to the panel.
  frames(2);
  const int32_t race = profile->mGetLevel();
  tap("Pivot/DebugPanel/Dbg7");  // RACE +1
  EXPECT_EQ(profile->mGetLevel(), race + 1);
}

TEST_F(OptionsTest, PrivacyButtonOpensThePolicyPageInTheBrowser) {
  // A small script takes the browser's place and writes down its first argument. It writes to a
  // temporary name and then renames it, so once `opened` exists its content is complete.
  const std::string opened = folder + "/opened.txt", opener = folder + "/opener.sh";
  {
    // The inner scope closes the stream, so the script is fully written before anything tries to
    // run it.
    std::ofstream f(opener);
    f << "#!/bin/sh\necho \"$1\" > " << opened << ".tmp && mv " << opened << ".tmp " << opened << "\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  vr::setBrowserCommand(opener);
  tap("Pivot/BtnPrivacy");
  // The command runs in another process, so the test polls for up to 300 times 10 ms, about three
  // seconds, and goes on as soon as the file is there.
  for (int i = 0; i < 300 && !std::filesystem::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  vr::setBrowserCommand("");
  std::ifstream in(opened);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), clServiceSettings::mPrivacyPolicyUrl() + "\n");
  // Needed beside the comparison above: with an empty address the script would write just a
  // newline and the two sides would still match.
  EXPECT_FALSE(clServiceSettings::mPrivacyPolicyUrl().empty());
}

TEST_F(OptionsTest, BackLeavesForTheMainMenuOnceAndLaterPressesDoNothing) {
  const bool vibration = profile->mGetVibration();
  tap("Pivot/BtnBack");
  // From here to the late posts no frame is stepped, so the page is still listening while it is
  // already marked as leaving.
  EXPECT_TRUE(page->mWillExit());
  // Still listening until the manager takes it off: every late press must be dropped.
  for (const char* late : {"NTF_BTN_SOUND", "NTF_BTN_HAPTIC", "NTF_RESET_TUTORIAL_BTN", "NTF_BACK_BTN_PRESSED"})
    post(late);
  EXPECT_TRUE(sound->mGetSoundCapabilities());
  EXPECT_EQ(profile->mGetVibration(), vibration);
  // The late tutorial press would have opened its confirmation box, so a count of zero shows that
  // it was dropped too.
  EXPECT_EQ(menus->pPopupManager->mOpenCount(), 0u);
  frames(5);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
  EXPECT_EQ(menus->mPreviousSubMenuIndex(), clMenuManager::SUB_IDX_OPTIONS);
  auto* main = dynamic_cast<clSubMain*>(menus->mSubMenu());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->springInExecuted()) << "the main menu comes back without waiting for the race camera";
}

}  // namespace
