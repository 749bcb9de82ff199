#pragma once
// The playfield: one folder node per game element kind, so created objects share a parent
// and can be swept away between races. Cloned at boot from the template "Playfield".
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clPlayfield : public vr::Behaviour {
  VR_TYPE(clPlayfield, vr::Behaviour)

 public:
  // The folder nodes, wired in the template.
  struct clTransform {
    vr::NodeRef pPlayers;
    vr::NodeRef pPlatforms;
    vr::NodeRef pItems;
    vr::NodeRef pBarriers;
    vr::NodeRef pHazards;
    vr::NodeRef pEnemies;
    vr::NodeRef pProps;
    vr::NodeRef pProjectiles;
    vr::NodeRef pParticles;
    static void declareFields(vr::RecordFields<clTransform>& f);
  };

  vr::NodeRef pTransform;  // the playfield's own node, taken at creation
  clTransform pFolder;

  // The folder of a game element kind, or null for a kind without one (-1, 7, ...).
  vr::SceneNode* mGetParentFolder(int32_t aType) const;
  // Destroys every child of the projectile folder, then of the particle folder (at the end
  // of the frame); the folders stay, the other folders are not touched.
  void mReset();
  // Shows or hides the playfield with everything under it.
  void mEnabled(bool aEnabled);

  static void declare(vr::TypeBuilder<clPlayfield>& t);

 protected:
  void onCreate() override;
};
