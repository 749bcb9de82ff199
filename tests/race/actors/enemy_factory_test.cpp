// The actor pool: layout by type, hand-out of the lowest free slot, kill cycles, types without
// a template or without an actor behaviour, the two search helpers.
#include "platform/physics/physics.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

using Types = clEnemyFactory;

TEST_F(ActorsTest, PoolLaysOutCoinsThenBotsParkedInLimbo) {
  buildPool({kCoin, kBot}, {30, 8});
  ASSERT_EQ(factory->ENEMY_COUNT, 38);
  EXPECT_EQ(factory->enemyTypeStartingIndexes, (std::vector<int32_t>{0, 30}));
  for (int32_t i = 0; i < 38; ++i) {
    SCOPED_TRACE(i);
    clEnemyBase* e = factory->mEnemyAt(i);
    ASSERT_NE(e, nullptr);
    const bool coin = i < 30;
    const int32_t c = coin ? i : i - 30;
    EXPECT_EQ(e->id, i);
    EXPECT_EQ(e->factoryType, coin ? 0 : 1);
    EXPECT_EQ(e->currentState, clEnemyBase::STATE_LIMBO);
    EXPECT_TRUE(e->isAvailable);
    EXPECT_EQ(e->node().name(), (coin ? "Coin" : "BotCar") + std::to_string(c));
    EXPECT_EQ(e->node().parent(), &factory->node());
    EXPECT_EQ(e->node().localPosition(), vr::Vec3(30 + 15 * (coin ? 0 : 1), 0, -5000 + 4 * c));
    EXPECT_EQ(e->defaultFactoryPosition, e->node().localPosition());
    EXPECT_NE(coin ? static_cast<void*>(dynamic_cast<clCoin*>(e)) : dynamic_cast<clEnemy_A*>(e), nullptr);
  }
}

TEST_F(ActorsTest, HandOutTakesTheLowestFreeSlotAndKillReturnsIt) {
  buildPool({kCoin, kBot}, {30, 8});
  std::vector<int32_t> handed;
  for (int i = 0; i < 3; ++i) handed.push_back(dispenser->SpawnEnemy(Types::cENEMY_A));
  EXPECT_EQ(handed, (std::vector<int32_t>{30, 31, 32}));
  EXPECT_EQ(factory->mFreeCount(Types::cENEMY_A), 5);

  clEnemyBase* middle = factory->mEnemyAt(31);
  const int32_t guidBefore = middle->GUID;
  middle->Kill();
  EXPECT_TRUE(middle->isAvailable);
  EXPECT_EQ(middle->currentState, clEnemyBase::STATE_LIMBO);
  EXPECT_FALSE(middle->isDoneWithPlayer);
  EXPECT_EQ(dispenser->enemyCount, 2);

  // The freed slot is the lowest again; its id stays, its GUID is new.
  EXPECT_EQ(dispenser->SpawnEnemy(Types::cENEMY_A), 31);
  EXPECT_EQ(middle->id, 31);
  EXPECT_GT(middle->GUID, guidBefore);
  EXPECT_EQ(middle->GUID, factory->GUID_Generator);
  EXPECT_EQ(dispenser->SpawnEnemy(Types::cENEMY_A), 33);
}

TEST_F(ActorsTest, EveryHandOutDrawsANewGuidAcrossTypes) {
  buildPool({kCoin, kBot}, {2, 2});
  std::vector<int32_t> guids;
  for (int cycle = 0; cycle < 3; ++cycle)
    for (int32_t type : {Types::cENEMY_COIN, Types::cENEMY_A}) {
      clEnemyBase* e = factory->mEnemyAt(dispenser->SpawnEnemy(type));
      ASSERT_NE(e, nullptr);
      guids.push_back(e->GUID);
      e->Kill();
    }
  EXPECT_EQ(guids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(dispenser->enemyCount, 0);
  EXPECT_EQ(factory->mFreeCount(Types::cENEMY_COIN), 2);
}

TEST_F(ActorsTest, ExhaustedTypeAnswersMinusOneWarningOnlyWhenAsked) {
  buildPool({kCoin, kBot}, {1, 1});
  EXPECT_EQ(dispenser->SpawnEnemy(Types::cENEMY_COIN), 0);
  EXPECT_EQ(dispenser->SpawnEnemy(Types::cENEMY_COIN), -1);
  EXPECT_FALSE(log.contains("Out of enemy cache"));
  EXPECT_EQ(factory->GetEnemyOfTypeIndex(Types::cENEMY_COIN, true), -1);
  EXPECT_EQ(log.count("WARNING: Out of enemy cache for enemy index type 0"), 1);
  EXPECT_EQ(dispenser->enemyCount, 1);

  for (int32_t type : {-1, 2, 12}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(dispenser->SpawnEnemy(type), -1);
    EXPECT_TRUE(log.contains("ERROR -> unable to get enemy type: " + std::to_string(type)));
  }
}

// Types the pool cannot fill keep their own (empty) range: no type ever hands out another's
// instances, and every walk over the pool skips the empty slots.
TEST_F(ActorsTest, TypesWithoutInstancesNeverHandOutOtherTypes) {
  struct Case {
    const char* name;
    std::vector<std::string> templates;
    std::vector<int32_t> counts;
    int32_t emptyType;
    bool logsCreationError;
  };
  const Case cases[] = {
      {"list shorter than the types", {kCoin, kBot}, {2, 2, 3}, 2, false},
      {"null entry", {kCoin, "", kBot}, {2, 3, 2}, 1, true},
      {"template without an actor", {"Game/Avatars/BotBody0", kCoin, kBot}, {3, 2, 2}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    buildPool(c.templates, c.counts);
    int32_t total = 0;
    for (int32_t n : c.counts) total += n;
    EXPECT_EQ(factory->ENEMY_COUNT, total);
    EXPECT_EQ(factory->GetEnemyOfTypeIndex(c.emptyType, false), -1);
    EXPECT_EQ(log.count("ERROR: Unable to create enemy Type with index: " + std::to_string(c.emptyType)),
              c.logsCreationError ? 1 : 0);
    // The types that have templates fill their own ranges.
    for (int32_t t = 0; t < int32_t(c.counts.size()); ++t) {
      if (t == c.emptyType) continue;
      const int32_t idx = factory->GetEnemyOfTypeIndex(t, false);
      EXPECT_EQ(idx, factory->enemyTypeStartingIndexes[size_t(t)]);
      ASSERT_NE(factory->mEnemyAt(idx), nullptr);
      EXPECT_EQ(factory->mEnemyAt(idx)->factoryType, t);
    }
    // No stray clone is left behind by a failed type.
    EXPECT_EQ(int32_t(factory->node().childCount()), total - c.counts[size_t(c.emptyType)]);
    // Walking the pool with holes is harmless.
    factory->Process();
    dispenser->SendEnemiesUnder();
    factory->Finish();
    for (vr::SceneNode* n : std::vector<vr::SceneNode*>(factory->node().children())) world().destroy(n);
    frames(1);
  }
}

TEST_F(ActorsTest, PoolProcessStepsOnlyInstancesOutOfLimbo) {
  buildPool({kCoin}, {3});
  clCoin* flying = spawn<clCoin>(Types::cENEMY_COIN, {0, 1, 10}, {0, 0, 0}, 1);
  ASSERT_NE(flying, nullptr);
  clCoin* parked = actorAt<clCoin>(1);
  parked->dir = {1, 0, 0};  // would drift if it were stepped
  const vr::Vec3 parkedAt = parked->node().position();
  const float y0 = flying->newY;
  factory->Process();
  EXPECT_NE(flying->newY, y0);
  EXPECT_EQ(parked->node().position(), parkedAt);
}

TEST_F(ActorsTest, FinishReachesEveryInstanceAndRegionThenDropsTheRegions) {
  buildProbePool({2, 1});
  vr::SceneNode* regionNode = world().createNode("Region", race);
  auto* region = regionNode->addComponent<clSpawnRegion>();
  factory->RegisterSpawnRegion(region);
  auto* probe = actorAt<clProbeActor>(0);
  probe->spawnRegion = region;
  factory->Finish();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(actorAt<clProbeActor>(i)->finishes, 1);
  EXPECT_FALSE(probe->spawnRegion);
  EXPECT_TRUE(factory->spawnRegions.empty());
}

TEST_F(ActorsTest, NearestZSearchesLiveHostileBAheadOfThePlayer) {
  buildProbePool({1, 1, 4});
  const float zs[] = {30, 12, 5, 12};
  const int32_t states[] = {1, 1, 1, 1};
  for (int32_t i = 0; i < 4; ++i) {
    auto* a = actorAt<clProbeActor>(2 + i);
    a->node().setPosition({0, 0, zs[i]});
    a->currentState = states[i];
  }
  EXPECT_EQ(factory->GetEnemyWithNearestZ(10), 3);  // 12 beats 30; the first of two 12s wins
  actorAt<clProbeActor>(3)->currentState = 2;      // not live: skipped
  EXPECT_EQ(factory->GetEnemyWithNearestZ(10), 5);
  EXPECT_EQ(factory->GetEnemyWithNearestZ(5), 4);   // level with the player counts
  EXPECT_EQ(factory->GetEnemyWithNearestZ(31), -1);  // everything behind
  // Other types are never answered, whatever their z.
  actorAt<clProbeActor>(1)->currentState = 1;
  actorAt<clProbeActor>(1)->node().setPosition({0, 0, 40});
  EXPECT_EQ(factory->GetEnemyWithNearestZ(35), -1);
}

TEST_F(ActorsTest, RayFindAnswersTheNearestActorOnTheEnemyLayer) {
  buildProbePool({3});
  const int enemy = vr::Layers::nameToLayer("Enemy");
  // Each actor's volume sits on a child node, whose parent is the actor.
  auto place = [&](int32_t i, vr::Vec3 p, int layer, bool trigger) {
    clProbeActor* a = actorAt<clProbeActor>(i);
    a->node().setPosition(p);
    vr::SceneNode* hitbox = world().createNode("Hitbox", &a->node());
    hitbox->setLayer(layer);
    hitbox->addComponent<vr::SphereVolume>()->isTrigger = trigger;
  };
  place(0, {0, 0, 8}, enemy, false);                                  // ahead, 8 away
  place(1, {-5, 0, 0}, enemy, false);                                 // left, 5 away
  place(2, {3, 0, 0}, enemy, true);                                   // right, 3 away, a trigger
  vr::SceneNode* wall = world().createNode("Wall");
  wall->setLayer(vr::Layers::nameToLayer("PlayerWalls"));
  wall->setPosition({0, 0, -4});
  wall->addComponent<vr::BoxVolume>()->size = {4, 4, 1};
  vr::Physics::syncTransforms();

  clEnemyFactory::stRayFoundNearestEnemy found;
  EXPECT_TRUE(factory->RayfindNearestEnemy(found, {0, 0, 1}, 4, {0, 0, 0}, 20));
  EXPECT_EQ(found.enemyID, 1);
  EXPECT_NEAR(found.foundDirection.x, -1, 1e-4f);  // the ray that hit it points at it
  // A single ray sees only what lies ahead; too short a ray finds nothing.
  EXPECT_TRUE(factory->RayfindNearestEnemy(found, {0, 0, 1}, 0, {0, 0, 0}, 20));
  EXPECT_EQ(found.enemyID, 0);
  EXPECT_FALSE(factory->RayfindNearestEnemy(found, {0, 0, 1}, 1, {0, 0, 0}, 5));
  EXPECT_EQ(found.enemyID, -1);
}

}  // namespace
}  // namespace actors_test
