#pragma once
// The splash overlay shown while the boot loader works. clSplashScreen draws it: a full-screen
// backdrop with the game's name on the overlay, every frame. clSplashLoader removes the
// overlay's node in the first frame in which the root node "/Loader" no longer exists, that is
// one frame after the loader has destroyed itself.
#include <string>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clSplashLoader : public vr::Behaviour {
  VR_TYPE(clSplashLoader, vr::Behaviour)

 public:
  static constexpr const char* cLOADER_PATH = "/Loader";

 protected:
  void onUpdate() override;

 private:
  vr::NodeRef pLoader;
};

class clSplashScreen : public vr::Behaviour {
  VR_TYPE(clSplashScreen, vr::Behaviour)

 public:
  std::string title = "Velocrun";
  int fontSize = 96;                   // screen units
  vr::Rgba titleColor{1, 1, 1, 1};
  vr::Rgba backColor{0.06f, 0.07f, 0.1f, 1};
  float titleY = 560;                  // screen y of the title's top edge
  float depth = 0;                     // overlay depth; the boot's fade at -10 covers it
  vr::Rgba accentColor{0, 0, 0, 0};    // speed lines under the title; transparent: none

  static void declare(vr::TypeBuilder<clSplashScreen>& t);
  // Width of the title in screen units, measured once at start (0 without fonts).
  float titleWidth() const { return pTitleWidth; }

 protected:
  void onStart() override;
  void onLateUpdate() override;

 private:
  float pTitleWidth = 0;
};
