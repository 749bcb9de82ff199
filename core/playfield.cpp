/*
 * Maps game element kinds to the folder nodes wired into pFolder, and empties the two folders of
 * short-lived objects on mReset(). The nested record declares its folder fields one by one, and
 * the playfield exposes them to the template as the single field pFolder. Callers use
 * mGetParentFolder() to pick a parent for what they create.
 */
#include "core/playfield.h"

#include "platform/scene/world.h"
#include "core/game_defs.h"

void clPlayfield::clTransform::declareFields(vr::RecordFields<clTransform>& f) {
  f.add<&clTransform::pPlayers>("pPlayers");
  f.add<&clTransform::pPlatforms>("pPlatforms");
  f.add<&clTransform::pItems>("pItems");
  f.add<&clTransform::pBarriers>("pBarriers");
  f.add<&clTransform::pHazards>("pHazards");
  f.add<&clTransform::pEnemies>("pEnemies");
  f.add<&clTransform::pProps>("pProps");
  f.add<&clTransform::pProjectiles>("pProjectiles");
  f.add<&clTransform::pParticles>("pParticles");
}

void clPlayfield::declare(vr::TypeBuilder<clPlayfield>& t) { t.field<&clPlayfield::pFolder>("pFolder"); }

void clPlayfield::onCreate() { pTransform = &node(); }

// The result can be null for a known kind too, when its folder reference yields no node, so
// callers must check it.
vr::SceneNode* clPlayfield::mGetParentFolder(int32_t aType) const {
  switch (aType) {
    case clGameDefs::cGAME_ELEMENT_PLAYER: return pFolder.pPlayers.get();
    case clGameDefs::cGAME_ELEMENT_PLATFORM: return pFolder.pPlatforms.get();
    case clGameDefs::cGAME_ELEMENT_ITEM: return pFolder.pItems.get();
    case clGameDefs::cGAME_ELEMENT_BARRIER: return pFolder.pBarriers.get();
    case clGameDefs::cGAME_ELEMENT_HAZARD: return pFolder.pHazards.get();
    case clGameDefs::cGAME_ELEMENT_ENEMY: return pFolder.pEnemies.get();
    case clGameDefs::cGAME_ELEMENT_PROP: return pFolder.pProps.get();
    case clGameDefs::cGAME_ELEMENT_PROJECTILE: return pFolder.pProjectiles.get();
    case clGameDefs::cGAME_ELEMENT_PARTICLE: return pFolder.pParticles.get();
    default: return nullptr;
  }
}

namespace {
void destroyChildren(vr::SceneNode* folder) {
  // A missing folder is skipped, so mReset() still goes on to the other one.
  if (!folder) return;
  // destroy() is deferred, so the child list stays intact while we walk it.
  for (vr::SceneNode* c : folder->children()) folder->world().destroy(c);
}
}  // namespace

void clPlayfield::mReset() {
  destroyChildren(pFolder.pProjectiles.get());
  destroyChildren(pFolder.pParticles.get());
}

// Switches the playfield's own node, leaving the folders' own active settings untouched.
void clPlayfield::mEnabled(bool aEnabled) { node().setActive(aEnabled); }
