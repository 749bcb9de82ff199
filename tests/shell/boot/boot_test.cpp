// The boot: one load step per frame with the audio load holding step 1, the managers made and
// registered, the warm-up particles, the localization line, the fade to black and the
// handover; the splash overlay; a boot without the race engine stops with one clear line.
#include <chrono>
#include <iostream>

#include "boot_fixture.h"
#include "platform/particles/particle_system.h"
#include "platform/render/overlay.h"
#include "progress/profile_manager.h"
#include "services/ad_manager.h"
#include "services/sound_manager.h"
#include "core/game_defs.h"
#include "shell/game_manager.h"
#include "core/playfield.h"
#include "shell/screen_fader.h"

namespace {

using T = clLoader::enTitleCtrl;

TEST_F(BootTest, OneLoadStepPerFrameWithTheAudioHoldingStepOne) {
  vr::LogCapture log;
  start(Race::Missing);
  struct Row {
    int frame;
    int outer, inner;  // the load step after that frame
    T title;
  };
  // The sound manager loads in three calls (music, sounds, settings): step 1 holds three frames.
  const Row rows[] = {
      {1, 1, 0, T::Load},  {2, 1, 1, T::Load},  {3, 1, 2, T::Load},  {4, 2, 0, T::Load},
      {5, 3, 0, T::Load},  {6, 4, 0, T::Load},  {7, 5, 0, T::Load},  {8, 6, 0, T::Load},
      {9, 7, 0, T::Load},  {10, 8, 0, T::Load}, {11, 9, 0, T::Load}, {12, 10, 0, T::FadeOut},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.frame);
    frames(1);
    EXPECT_EQ(loader->mLoadStep().pOuter, r.outer);
    EXPECT_EQ(loader->mLoadStep().pInner, r.inner);
    EXPECT_EQ(loader->mTitleCtrl(), r.title);
    switch (r.frame) {
      case 1:  // ad manager, then sound manager
        EXPECT_EQ(clGameRefs::pAdManager->node().name(), "AdManager");
        EXPECT_EQ(clGameRefs::pSoundManager->node().name(), "SoundManager");
        EXPECT_FALSE(clGameRefs::pProfileManager);
        break;
      case 4:
        EXPECT_GT(clGameRefs::pSoundManager->soundCount(), 0u);
        break;
      case 5:  // the profile store wrote a new profile into the empty save folder
        ASSERT_TRUE(clGameRefs::pProfileManager);
        EXPECT_FALSE(clGameRefs::pProfileManager->dataExists());
        EXPECT_EQ(fs::file_size(dir / "save" / "profiles.dat"), 102u);
        EXPECT_EQ(clGameRefs::pPlayfield->node().name(), "Playfield");
        EXPECT_FALSE(log.contains("Country: "));
        break;
      case 6:
        EXPECT_TRUE(log.contains("Country:  Europe: False Language: "));
        break;
      case 10:
        EXPECT_FALSE(clGameRefs::pGameManager);
        break;
      case 11:
        ASSERT_TRUE(clGameRefs::pGameManager);
        EXPECT_EQ(clGameRefs::pGameManager->node().name(), "GameManager");
        break;
    }
  }
  EXPECT_TRUE(fs::exists(dir / "save" / "sound.dat"));
  EXPECT_EQ(clGameRefs::pNewsManager.getBase(), nullptr);
}

// The interface language after a boot with the locale variables set as given (null: unset).
struct LocaleEnv {
  const char *lcAll, *lcMessages, *lang;
};

TEST_F(BootTest, AFirstStartTakesTheLanguageFromTheLocaleAndKeepsItLikeAChosenOne) {
  const struct {
    LocaleEnv env;
    int32_t expected;
  } cases[] = {
      {{nullptr, nullptr, "zh_CN.UTF-8"}, clGameData::cLANGUAGE_IDX_CN},
      {{nullptr, nullptr, "pt_PT.UTF-8"}, clGameData::cLANGUAGE_IDX_PT},
      {{"", "pt_BR.UTF-8", "zh_CN"}, clGameData::cLANGUAGE_IDX_BR},  // an empty LC_ALL counts as unset
      {{"es_ES", "fr_FR", "zh_CN"}, clGameData::cLANGUAGE_IDX_ES},
      {{nullptr, nullptr, "de_DE.UTF-8"}, clGameData::cLANGUAGE_IDX_EN},
      {{nullptr, nullptr, nullptr}, clGameData::cLANGUAGE_IDX_EN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env.lang ? c.env.lang : "no LANG") + " / " + (c.env.lcAll ? c.env.lcAll : "-"));
    fs::remove_all(dir / "save");
    fs::create_directories(dir / "save");
    bootWith(c.env);
    EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, c.expected);
    EXPECT_EQ(storedLanguage(), c.expected);
  }
}

TEST_F(BootTest, TheLanguageOfTheProfileIsTheOneTheNextStartShows) {
  bootWith(nullptr, nullptr, "zh_CN.UTF-8");
  EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, clGameData::cLANGUAGE_IDX_CN);
  // A restart in another locale: the profile's column stays.
  bootWith(nullptr, nullptr, "fr_FR.UTF-8");
  EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, clGameData::cLANGUAGE_IDX_CN);
  // The options page's switch stores the player's choice; the next start shows it.
  clGameRefs::pProfileManager->mSetPrefsLanguage(clGameData::cLANGUAGE_IDX_ES);
  bootWith(nullptr, nullptr, "zh_CN.UTF-8");
  EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, clGameData::cLANGUAGE_IDX_ES);
  EXPECT_EQ(fs::file_size(dir / "save" / "profiles.dat"), 102u);
}

TEST_F(BootTest, WarmUpParticlesLieUnderTheParticleFolderAwayFromTheRace) {
  start(Race::Missing);
  frames(5);
  vr::SceneNode* folder = clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE);
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->childCount(), clLoader::cWARM_UP_PARTICLES.size());
  for (size_t i = 0; i < folder->childCount(); ++i) {
    vr::SceneNode* p = folder->child(i);
    SCOPED_TRACE(p->name());
    EXPECT_EQ(p->name(), clLoader::cWARM_UP_PARTICLES[i]);
    vr::Vec3 at = p->position();
    EXPECT_FLOAT_EQ(at.x, 50);
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_FLOAT_EQ(at.z, -50);
    // A real effect that fires at once and is short.
    auto* ps = p->getComponentInChildren<vr::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->looping);
    EXPECT_LE(ps->duration, 2.f);
  }
  frames(1);
  int emitting = 0;
  for (vr::SceneNode* p : folder->children()) {
    std::vector<vr::ParticleSystem*> all;
    p->getComponentsInChildren(all);
    for (auto* ps : all) emitting += !ps->particles().empty();
  }
  EXPECT_GE(emitting, int(folder->childCount()));
  // The playfield's reset between races sweeps them away.
  clGameRefs::pPlayfield->mReset();
  frames(1);
  EXPECT_EQ(folder->childCount(), 0u);
}

TEST_F(BootTest, EmptyOrMissingParticleNamesAreSkipped) {
  vr::LogCapture log;
  start(Race::Missing);
  frames(5);
  EXPECT_EQ(clLoader::mFireParticle(""), nullptr);
  EXPECT_EQ(clLoader::mFireParticle("NoSuchEffect"), nullptr);
  EXPECT_TRUE(log.contains("PAR_NoSuchEffect"));
  EXPECT_FALSE(clFatalStop::mStopped());
}

TEST_F(BootTest, FadeToBlackThenHandOverAndTheSplashGoesOneFrameLater) {
  start(Race::StandIn);
  vr::NodeRef splash = world().findByPath("/Splash");
  ASSERT_TRUE(splash);
  // The splash shows the game's name on the overlay while the loader works.
  frames(1);
  bool titled = false;
  for (const auto& item : vr::Overlay::get().items()) titled |= item.text == "Velocrun";
  EXPECT_TRUE(titled);
  frames(11);
  ASSERT_EQ(loader->mTitleCtrl(), T::FadeOut);
  // The stand-in menu manager takes the place of the real one on the start scene's node.
  auto* menus = standInMenus();
  menus->pSubMenus = {"MainMenu", "Options", "GameOver"};
  int fade = framesUntilHandover();
  EXPECT_GE(fade, 30);  // half a second of fade to black
  EXPECT_LE(fade, 33);
  EXPECT_FLOAT_EQ(clScreenFader::mCurrent()->mFind(-10)->pGUI.pAlpha.pCurrent, 1.f);
  EXPECT_TRUE(splash);
  // Handed over: the ad pacing started, the race engine and the main menu asked for.
  EXPECT_TRUE(clGameRefs::pAdManager->pFirstRun);
  EXPECT_EQ(clGameRefs::pEngine.pObject->name(), "Engine");
  EXPECT_TRUE(menus->initialized);
  EXPECT_EQ(menus->requests, std::vector<int>{0});
  frames(1);
  EXPECT_FALSE(splash);
  // The race scene reports ready and the main menu fades in.
  frames(3);
  EXPECT_EQ(clGameRefs::pGameManager->mPrgCtrl(), clGameManager::enPrgCtrl::MainMenu);
  EXPECT_FALSE(clFatalStop::mStopped());
}

TEST_F(BootTest, WithoutTheRaceEngineTheGameStopsWithOneClearLine) {
  vr::LogCapture log;
  start(Race::Missing);
  int n = framesUntilHandover();
  ASSERT_GT(n, 0);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_TRUE(clFatalStop::mStopped());
  EXPECT_EQ(log.count("ERROR: clGameManager::mCreateEngine: the race engine's template \"Game/Engine\" is not installed"),
            1);
  EXPECT_FALSE(clGameRefs::pEngine.mIsSet());
  // Nothing else is attempted after the stop.
  EXPECT_FALSE(log.contains("MenuManager"));
}

TEST_F(BootTest, MissingManagerTemplateStopsTheBootAtItsStep) {
  vr::LogCapture log;
  const fs::path content = dir / "content";
  fs::create_directories(content / "Managers");
  for (const auto& e : fs::directory_iterator(VR_CONTENT_DIR))
    if (e.path().filename() != "Managers") fs::create_directory_symlink(e.path(), content / e.path().filename());
  // The idle manager is a node of the start scene, not one the loader creates.
  for (const char* m : {"AdManager", "SoundManager", "GameManager", "IdleManager"})
    fs::copy_file(fs::path(VR_CONTENT_DIR) / "Managers" / (std::string(m) + ".json"),
                  content / "Managers" / (std::string(m) + ".json"));
  vr::EngineConfig cfg;
  cfg.contentDir = content.string();
  engine = std::make_unique<vr::Engine>(cfg);
  ASSERT_TRUE(vr::loadStartScene("Scenes/Start"));
  frames(5);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_EQ(log.count("ERROR: clLoader: the template \"Managers/ProfileManager\" is not installed"), 1);
  frames(3);  // the loader does no further step
  EXPECT_FALSE(clGameRefs::pGameManager);
  EXPECT_FALSE(log.contains("Country: "));
}

// Not a timed test: prints what a headless boot from an empty save folder costs.
TEST_F(BootTest, ReportsFramesAndWallTimeToHandover) {
  start(Race::StandIn);
  standInMenus()->pSubMenus = {"MainMenu"};
  auto t0 = std::chrono::steady_clock::now();
  int n = framesUntilHandover();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_GT(n, 0);
  RecordProperty("handover_frames", n);
  RecordProperty("handover_wall_ms", std::to_string(ms));
  std::cout << "[ boot     ] handed over after " << n << " frames, " << ms << " ms wall time\n";
}

}  // namespace
