#pragma once
// The boot loader, on the start scene's root node "Loader". One load step per frame: it
// creates the managers from their templates and registers them, waits for the audio, warms up
// the particle effects, reads the device's localization, then fades to black, starts the ad
// pacing, asks the game manager for the race engine and the main menu, and destroys its node.
// A manager template that is missing or has no such manager stops the game with one log line.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {
class SceneNode;
}

class clLoader : public vr::Behaviour {
  VR_TYPE(clLoader, vr::Behaviour)

 public:
  static constexpr int32_t cLOAD_STEP_COUNT = 10;
  enum class enPrgCtrl : int32_t { Null = 0, Title = 1, Logo = 2 };
  enum class enTitleCtrl : int32_t { Null = 0, FadeIn = 1, Load = 2, FadeOut = 3 };
  struct stLoadStep {
    int32_t pInner = 0;  // frames spent in the current step
    int32_t pOuter = 0;  // the current step
  };

  // Where the warm-up clones go, away from the race.
  static constexpr float cPARTICLE_POS_X = 50, cPARTICLE_POS_Y = 0, cPARTICLE_POS_Z = -50;
  // The effects fired once at boot so their resources are loaded before the first race.
  static constexpr std::array<std::string_view, 13> cWARM_UP_PARTICLES = {
      "EnemyAExplodeLv1", "EnemyAExplodeLv2", "EnemyEExplodeLv1", "PlayerExplode", "Flash",
      "BulletHit",        "EnemyBulletHit",   "InventorySlotFlash", "CollectCoin", "BarrelExplode",
      "OpenChest",        "OpenDoor",         "PlayerKillLevelExplosion"};

  // Clones "Particles/PAR_" + name as a node of that name under the playfield's particle
  // folder at world (50, 0, -50). Nothing for an empty name; a template that does not load is
  // skipped (the store logs it). Returns the clone or null.
  static vr::SceneNode* mFireParticle(std::string_view aParticle);
  // mFireParticle for every warm-up effect, in order.
  static void mFireParticles();

  // The creators: clone "Managers/<Name>" (the playfield: "Playfield") at the root, name it,
  // register its manager. False after a fatal stop when that fails.
  bool mCreateAdManager();
  bool mCreateSoundManager();
  bool mCreateProfileManager();
  bool mCreatePlayfield();
  bool mCreateGameManager();
  // Step 4, only when the news feed's server address is set.
  bool mCreateNewsManager();

  // Runs the current load step.
  void mLoad();
  // After the device's localization: the interface language is the one the profile keeps; a
  // first start (no profile yet) takes it from the desktop's locale and keeps that instead.
  static void mApplyLanguage();
  // Runs the title control.
  void mTitle();

  enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
  enTitleCtrl mTitleCtrl() const { return pTitleCtrl; }
  const stLoadStep& mLoadStep() const { return pLoadStep; }

 protected:
  // Title / Load from step 0: the boot starts loading at once, without a fade-in.
  void onStart() override;
  void onUpdate() override;

 private:
  // Clones `aPath` at the root as `aName`; null after a fatal stop when it does not load.
  vr::SceneNode* mCloneManager(const char* aPath, const char* aName);
  bool mAudioLoaded();

  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  enTitleCtrl pTitleCtrl = enTitleCtrl::Null;
  stLoadStep pLoadStep;
};
