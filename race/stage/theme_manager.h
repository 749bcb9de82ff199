#pragma once
// The theme manager, one in the scene (the start scene holds "Game/ThemeManager"): applies a
// colour theme to the shared sky and floor materials, every four levels the next one, and hands
// out the bot bodies in turn. Lives for the process.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "core/flow_links.h"

namespace vr {
class Material;
}
class clTheme;

class clThemeManager : public vr::Behaviour, public clThemeLink {
  VR_TYPE(clThemeManager, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clThemeManager>& t);

  // Levels that share one theme.
  static constexpr int32_t cLEVELS_PER_THEME = 4;

  // ---- fields ----
  int32_t currentTheme = 0;                       // index of the applied theme
  int32_t defaultTheme = 0;                       // (scene) applied at creation and per race scene
  std::vector<vr::Ref<clTheme>> themes;           // (scene)
  std::shared_ptr<vr::Material> cameraQuadMaterial;  // (scene) sky backdrop
  std::shared_ptr<vr::Material> hubFloorMaterial;    // (scene)
  std::shared_ptr<vr::Material> linkFloorMaterial;   // (scene)
  bool DEBUG_DisableNextTheme = false;
  bool DEBUG_NextThemeTrigger = false;
  std::vector<vr::NodeTemplate> avatarArray;      // (scene) bot body templates, handed out in turn

  // ---- class-wide ----
  static inline vr::Ref<clThemeManager> instance;
  static inline int32_t currentAvatarIndex = 0;   // last avatar handed out; kept across races

  // The manager registered at creation, or null.
  static clThemeManager* GetInstance() { return instance.get(); }

  // Applies theme `themeID` to the sky and floor materials (a theme outside the list is
  // logged and changes nothing).
  void ApplyThemeID(int32_t themeID);
  // The default theme; by the game manager before each new race engine.
  void SetDefaultTheme() override;
  // Theme (index / 4) mod the number of themes; by the race director with the player's level.
  void ApplyThemeModulus(int32_t index);
  // The next theme, wrapping (unless DEBUG_DisableNextTheme).
  void NextTheme();
  // The next bot body in turn (wrapping), kept across races; empty without avatars.
  vr::NodeTemplate GetNextAvatar();

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;
};
