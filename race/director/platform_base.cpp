/*
 * Prepares a track piece for a race and places its bots. SetupPlaformsInitialization comes first:
 * it stores the director that SpawnEnemies later sends its placements to, picks the visible prop
 * and registers the piece's marks. SpawnEnemies takes its node indexes from
 * GenerateRandomSpawnListIndexes, which reseeds the global generator that the prop choice also
 * draws from. The tutorial and particle calls stand apart from this path.
 */
#include "race/director/platform_base.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "core/game_defs.h"

// maestro is left out because SetupPlaformsInitialization sets it at run time; botCount is
// declared with the bounds 0 and 100.
void clPlatformBase::declare(vr::TypeBuilder<clPlatformBase>& t) {
  t.field<&clPlatformBase::platformType>("platformType")
      .field<&clPlatformBase::connectorEntry>("connectorEntry")
      .field<&clPlatformBase::connectorExit>("connectorExit")
      .field<&clPlatformBase::enemySpawnNodes>("enemySpawnNodes")
      .field<&clPlatformBase::props>("props")
      .field<&clPlatformBase::tutorialRoot>("tutorialRoot")
      .field<&clPlatformBase::platformID>("platformID")
      .field<&clPlatformBase::playerStartPos>("playerStartPos")
      .field<&clPlatformBase::botStartPositions>("botStartPositions")
      .field<&clPlatformBase::respawnPoints>("respawnPoints")
      .field<&clPlatformBase::wayPoints>("wayPoints")
      .field<&clPlatformBase::upBoosters>("upBoosters")
      .field<&clPlatformBase::playerExitPos>("playerExitPos")
      .field<&clPlatformBase::available>("available")
      .field<&clPlatformBase::botCount>("botCount", 0, 100)
      .field<&clPlatformBase::stageIndex>("stageIndex");
}

void clPlatformBase::SetupPlaformsInitialization(clMaestro* aMaestro) {
  maestro = aMaestro;
  for (const vr::NodeRef& p : props)
    if (vr::SceneNode* n = p.get(); n && n->activeSelf()) n->setActive(false);
  const int32_t level = aMaestro ? aMaestro->currentLevel : 0;
  // The comparison is strict, so a level equal to cPROPS_FROM_LEVEL shows no prop, and neither
  // does an odd level above it.
  if (!props.empty() && level > clMaestro::cPROPS_FROM_LEVEL && level % 2 == 0) {
    const int idx = vr::Random::rangeInt(0, static_cast<int>(props.size()));
    if (vr::SceneNode* n = props[static_cast<size_t>(idx)].get()) n->setActive(true);
  }
  if (!aMaestro) return;
  for (const vr::NodeRef& r : respawnPoints)
    if (vr::SceneNode* n = r.get()) aMaestro->RegisterRespawnPoint(n);
  for (const vr::NodeRef& w : wayPoints)
    if (vr::SceneNode* n = w.get()) aMaestro->RegisterWayPoint(n);
  for (const vr::NodeRef& u : upBoosters)
    if (vr::SceneNode* n = u.get()) aMaestro->RegisterUpBooster(n);
}

void clPlatformBase::InitTutorial() {
  if (vr::SceneNode* n = tutorialRoot.get()) n->setActive(true);
}

void clPlatformBase::SpawnEnemies(int32_t targetCount) {
  if (targetCount == 0 || enemySpawnNodes.empty()) return;
  const int32_t nodeCount = static_cast<int32_t>(enemySpawnNodes.size());
  int32_t count = targetCount;
  if (count < 0) {
    // Every negative target means all nodes, not only -1.
    count = nodeCount;
  } else if (count > nodeCount) {
    vr::logLine("ERROR: attempting to generate more enemies at platform than available spawn nodes: " + node().name());
    return;
  }
  std::vector<int32_t> chosen;
  // This runs before the director is tested, so the generator is reseeded even when nothing is
  // placed.
  GenerateRandomSpawnListIndexes(count, nodeCount, chosen);
  clMaestro* m = maestro.get();
  if (!m) return;
  for (int32_t idx : chosen) {
    if (idx < 0 || idx >= nodeCount) continue;
    if (vr::SceneNode* n = enemySpawnNodes[static_cast<size_t>(idx)].get()) {
      const vr::Vec3 p = n->position();
      // Only x and z come from the node; y is cSPAWN_HEIGHT whatever the node's own height.
      m->PlaceEnemyAt({p.x, cSPAWN_HEIGHT, p.z});
    }
  }
}

void clPlatformBase::GenerateRandomSpawnListIndexes(int32_t finalArraySize, int32_t indexPoolMax,
                                                    std::vector<int32_t>& array) {
  if (indexPoolMax < finalArraySize) {
    vr::logLine("ERROR: index pool is smaller than the final array size. Fixing pool max to array size");
    // Raising the pool keeps the draws below from running out, but values may then lie past the
    // caller's own range.
    indexPoolMax = finalArraySize;
  }
  array.clear();
  if (finalArraySize < 1) {
    vr::logLine("ERROR: final array Size < 1");
    return;
  }
  std::vector<int32_t> pool(static_cast<size_t>(indexPoolMax));
  for (int32_t i = 0; i < indexPoolMax; ++i) pool[static_cast<size_t>(i)] = i;
  // The generator is shared, so this seed also decides the draws that follow elsewhere.
  vr::Random::seed(static_cast<uint32_t>(static_cast<uint64_t>(vr::Clock::localNowTicks())));
  array.reserve(static_cast<size_t>(finalArraySize));
  for (int32_t i = 0; i < finalArraySize; ++i) {
    // Taking each drawn value out of the pool keeps the results distinct. With the pool 0, 1, 2,
    // 3, position 1 gives 1 and leaves 0, 2, 3; position 1 again then gives 2.
    const int pos = vr::Random::rangeInt(0, static_cast<int>(pool.size()));
    array.push_back(pool[static_cast<size_t>(pos)]);
    pool.erase(pool.begin() + pos);
  }
}

void clPlatformBase::mFireParticle(const std::string& aParticle, vr::Vec3 aPosition) {
  if (aParticle.empty()) return;
  const std::string path = clGameDefs::mParticlePath(aParticle);
  if (!vr::TemplateStore::global().exists(path)) return;
  clEngine* engine = clEngine::instance();
  // Without an engine the clone is made with no parent.
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(path), engine ? &engine->node() : nullptr, aPosition, vr::Quat());
  if (n) n->setName(aParticle);
}
