// The obstacles: every kind takes its HP, mass, contact damage, material, gravity and look
// from the table and its place from the spawn rule; an unknown kind is a crate; hits sound by
// kind (the barrel and the saw change their mesh on the first hit instead); each kind dies with
// its own effects and sound; an obstacle left 50 behind the car goes.
#include <cmath>
#include <set>

#include "hostile_fixture.h"
#include "platform/physics/rigid_body.h"

namespace hostile_test {
namespace {

using eType = clEnemy_G::eType;

// The pool has three obstacles and the car stands at the origin. The race is not live unless a
// test makes it so.
class ObstacleTest : public HostileTest {
 protected:
  void SetUp() override {
    HostileTest::SetUp();
    buildHostilePool({0, 0, 0, 0, 0, 0, 0, 3});
    setCar({0, 0, 0});
  }
  // Starts an obstacle of the given kind, -1 leaving the choice to the obstacle, and drops the
  // sounds of the spawn. It returns null when the pool has none left, so tests that spawn many
  // must kill each one before the next.
  clEnemy_G* spawnKind(int32_t kind, vr::Vec3 at = {0, 0, 40}) {
    auto* g = take<clEnemy_G>(clEnemyFactory::cENEMY_G);
    if (g) g->StartEnemy(at, {0, 0, 0}, kind, -1);
    clearSounds();
    return g;
  }
};

TEST_F(ObstacleTest, EveryKindTakesItsValuesLookAndPlaceFromTheTable) {
  struct Case {
    eType kind;
    float hp, mass, damage;
    clEnemyBase::eMetaImpactMaterial material;
    bool falls, exactPlace;
  };
  using M = clEnemyBase::eMetaImpactMaterial;
  // The last two columns tell whether gravity acts on the kind and whether it stays exactly where
  // it was asked for; only the plate and the splitter do.
  const Case cases[] = {
      {eType::CRATE, 4, 10, 3, M::WOOD, true, false},
      {eType::BARREL, 8, 80, 5, M::METAL, true, false},
      {eType::PLATE, 99999, 99999, 99999, M::METAL, false, true},
      {eType::LAND_MINE, 1, 5, 99999, M::METAL, true, false},
      {eType::AIR_MINE, 12, 9999, 99999, M::METAL, false, false},
      {eType::SAW_BLADE, 9, 9999, 500, M::METAL, false, false},
      {eType::FENCE, 3, 9999, 19, M::ELECTRIC, false, false},
      {eType::SPLITTER, 99999, 99999, 99999, M::METAL, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    clEnemy_G* g = spawnKind(int32_t(c.kind), {1, 0.5f, 40});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->theType, c.kind);
    EXPECT_FLOAT_EQ(g->GetCurrentHP(), c.hp);
    EXPECT_FLOAT_EQ(g->GetMaxHP(), c.hp);
    EXPECT_FLOAT_EQ(g->GetDamagePower(), c.damage);
    EXPECT_EQ(g->metaMaterial, c.material);
    EXPECT_FLOAT_EQ(g->rb->mass, c.mass);
    EXPECT_EQ(g->rb->useGravity, c.falls);
    vr::SceneNode* looks = g->skinRoot.get();
    ASSERT_TRUE(looks);
    // The kind's number is also the index of its look under skinRoot, so exactly one child may be
    // active. Reordering either the enum or the children in the content breaks this match.
    for (size_t i = 0; i < looks->childCount(); ++i) EXPECT_EQ(looks->child(i)->activeSelf(), i == size_t(c.kind));
    const vr::Vec3 p = g->node().position();
    // Other kinds may be moved sideways by up to 3: asked for x 1, they must land between -2 and
    // 4, with z still at 40.
    if (c.exactPlace)
      EXPECT_TRUE(nearPos(p, {1, 0.5f, 40}));
    else
      EXPECT_TRUE(p.x >= -2 - 1e-3f && p.x <= 4 + 1e-3f && std::abs(p.z - 40) < 1e-3f) << p.x;
    // Eight kinds pass through a pool of three, so each obstacle has to go back before the next is
    // taken.
    g->Kill();
  }
}

TEST_F(ObstacleTest, AnUnknownKindIsLoggedAndBecomesACrateAndMinusOneDrawsOne) {
  // 8 is not a valid kind. It is logged once and replaced, and the spawn still succeeds.
  clEnemy_G* g = spawnKind(8);
  EXPECT_EQ(log.count("ERROR: trying to spawn an invalid EnemyG type. reverting to crate"), 1);
  EXPECT_EQ(g->theType, eType::CRATE);
  g->Kill();
  std::set<int> kinds;
  // Enough draws to see all eight kinds: if each were equally likely, 80 draws would miss some
  // kind about once in 5000 runs.
  for (int i = 0; i < 80; ++i) {
    clEnemy_G* r = spawnKind(-1);
    kinds.insert(int(r->theType));
    r->Kill();
  }
  EXPECT_EQ(kinds.size(), size_t(clEnemy_G::cTYPE_COUNT));
  // The count is still the one from kind 8, so a drawn kind is never reported as invalid.
  EXPECT_EQ(log.count("invalid EnemyG type"), 1);
}

TEST_F(ObstacleTest, ACrateSurvivesAHitOfThreeAndTheSecondHitBreaksIt) {
  clEnemy_G* crate = spawnKind(int32_t(eType::CRATE));
  // A crate has 4 HP, so a hit of 3 is absorbed in full and leaves 1.
  EXPECT_FLOAT_EQ(crate->NotifyTakeDamage(3), 3.f);
  EXPECT_FLOAT_EQ(crate->GetCurrentHP(), 1.f);
  EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{clGameFx::cMANAGED_SOUND_BULLET_ON_WOOD});
  // Without this the wood impact of the first hit would still be listed beside the sound of the
  // crate breaking.
  clearSounds();
  EXPECT_FLOAT_EQ(crate->NotifyTakeDamage(3), 1.f) << "only the HP it had left";
  EXPECT_TRUE(crate->isAvailable);
  EXPECT_EQ(effectsNamed("EN_G_ExplosionSmall"), 1);
  EXPECT_EQ(effectsNamed("WoodShards"), 1);
  EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{clGameFx::cMANAGED_SOUND_WOOD_DESTROYED});
  EXPECT_EQ(crate->NotifyTakeDamage(3), 0.f) << "back in the pool it takes nothing";
}

TEST_F(ObstacleTest, TheFirstHitOnABarrelOrASawChangesItsMeshWithOnlyItsOwnSound) {
  struct Case {
    eType kind;
    int32_t sound;
  };
  for (const Case& c : {Case{eType::BARREL, clGameFx::cMANAGED_SOUND_METAL_BARREL_IMPACT},
                        Case{eType::SAW_BLADE, clGameFx::cMANAGED_SOUND_BULLET_ON_METAL_HEAVY}}) {
    SCOPED_TRACE(int(c.kind));
    clEnemy_G* g = spawnKind(int32_t(c.kind));
    // The barrel and the saw each have their own pair of meshes, one for the intact look and one
    // for the damaged; exactly one of the pair shows at a time.
    vr::SceneNode* intact = c.kind == eType::BARREL ? g->mrBarrelIntact.get() : g->mrSawIntact.get();
    vr::SceneNode* damaged = c.kind == eType::BARREL ? g->mrBarrelDamaged.get() : g->mrSawDamaged.get();
    ASSERT_TRUE(intact && damaged);
    EXPECT_TRUE(intact->activeSelf());
    EXPECT_FALSE(damaged->activeSelf());
    // Hits of 1 keep both kinds alive: the barrel has 8 HP and the saw 9, so after two hits they
    // still have 6 and 7.
    g->NotifyTakeDamage(1);
    EXPECT_FALSE(intact->activeSelf());
    EXPECT_TRUE(damaged->activeSelf());
    EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{c.sound});
    // Cleared so that the list below holds the second hit alone.
    clearSounds();
    g->NotifyTakeDamage(1);
    ASSERT_EQ(soundsPlayed().size(), 1u);
    EXPECT_NE(soundsPlayed()[0], c.sound) << "the second hit sounds as metal";
    g->Kill();
    // A reused obstacle is intact again.
    clEnemy_G* again = spawnKind(int32_t(c.kind));
    EXPECT_TRUE((c.kind == eType::BARREL ? again->mrBarrelIntact : again->mrSawIntact)->activeSelf());
    again->Kill();
  }
}

TEST_F(ObstacleTest, EachKindDiesWithItsEffectsAndSound) {
  struct Case {
    eType kind;
    std::vector<std::string> effects;
    int32_t sound;
  };
  const Case cases[] = {
      {eType::BARREL, {"EN_G_GenericExplosion"}, clGameFx::cMANAGED_SOUND_EXPLOSION_SMALL},
      {eType::LAND_MINE, {"EN_G_LandMineExplode"}, clGameFx::cMANAGED_SOUND_EXPLOSION_SMALL},
      {eType::AIR_MINE, {"EN_G_ExplosionStarSmoke"}, clGameFx::cMANAGED_SOUND_EXPLOSION_BIG},
      {eType::SAW_BLADE, {"BrokenSaw"}, clGameFx::cMANAGED_SOUND_JUNK_DESTROYED},
      {eType::FENCE, {"EN_G_ExplosionSmall"}, clGameFx::cMANAGED_SOUND_ELECTRIC},
      {eType::PLATE, {}, clGameFx::cMANAGED_SOUND_JUNK_DESTROYED},
      {eType::SPLITTER, {}, clGameFx::cMANAGED_SOUND_JUNK_DESTROYED},
  };
  // Every effect in this list is checked for every kind, so an effect shown by the wrong kind
  // fails as surely as a missing one. The crate has its own test above.
  const std::vector<std::string> all = {"EN_G_GenericExplosion", "EN_G_LandMineExplode", "EN_G_ExplosionStarSmoke",
                                        "BrokenSaw", "EN_G_ExplosionSmall", "WoodShards"};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // A fresh scene removes the effects of the previous kind, which would otherwise still be
    // counted under the race engine's node.
    TearDown();
    SetUp();
    clEnemy_G* g = spawnKind(int32_t(c.kind));
    // Set directly because the plate and the splitter start with 99999 HP and a hit of 5 would not
    // kill them.
    g->hp = 1;  // one hit from death, whatever the kind
    // Marks the mesh change as already done, so the killing hit on a barrel or a saw is not taken
    // as its first hit, with that hit's own sound.
    g->barrelSwitchedToDamaged = g->sawSwitchedToDamaged = true;
    g->NotifyTakeDamage(5);
    EXPECT_TRUE(g->isAvailable);
    for (const std::string& e : all) {
      const bool expected = std::find(c.effects.begin(), c.effects.end(), e) != c.effects.end();
      EXPECT_EQ(effectsNamed(e), expected ? 1 : 0) << e;
    }
    // The whole list must match, so the killing hit may not add an impact sound to that of the
    // death.
    EXPECT_EQ(soundsPlayed(), std::vector<int32_t>{c.sound});
  }
}

TEST_F(ObstacleTest, AnObstacleFiftyBehindTheCarGoesOnceTheRaceIsLive) {
  // A plate suits the measurement: it appears exactly where asked and does not fall, so it stays
  // at z 40.
  clEnemy_G* g = spawnKind(int32_t(eType::PLATE), {0, 0, 40});
  // 89 - 40 is 49, one short of the limit.
  setCar({0, 0, 89});
  raceFrame(2);
  EXPECT_FALSE(g->isAvailable) << "the race is not live";
  clEngine::gameIsLive = true;
  raceFrame(2);
  EXPECT_FALSE(g->isAvailable) << "49 behind";
  // 90.5 - 40 is 50.5, just past the limit, and a single frame is enough to send it back.
  setCar({0, 0, 90.5f});
  raceFrame();
  EXPECT_TRUE(g->isAvailable);
}

}  // namespace
}  // namespace hostile_test
