// The three guns: fire rates from the idle manager's strength (and the log line), volleys per
// period from every barrel, a barrel skipped when the pool runs dry, the auto-aim that shoots
// only at what its search finds, the turret that needs its owner and a live race.
#include "platform/math/quat.h"
#include "race/actors/enemy_a.h"
#include "race/gear/weapon.h"
#include "race/gear/weapon_auto_aim.h"
#include "race/gear/weapon_directional.h"
#include "tests/race/gear/gear_fixture.h"

namespace gear_test {
namespace {

bool nearVec(vr::Vec3 a, vr::Vec3 b, float tol = 1e-4f) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

TEST_F(GearTest, FireRatesFollowTheStrengthOfTheCurrentLevel) {
  struct Case {
    const char* kind;
    int32_t strengthLevel;  // -1: no idle manager
    float rate;
    const char* logged;  // nullptr: the kind logs nothing
  } cases[] = {
      {"plain", 0, 0.5f, "Fire rate Updated to: 0.5"},
      {"plain", 50, 0.255f, "Fire rate Updated to: 0.255"},
      {"plain", 100, 0.01f, "Fire rate Updated to: 0.01"},
      {"plain", 250, 0.01f, "Fire rate Updated to: 0.01"},  // strength clamped to 1
      {"plain", -1, 0.5f, "Fire rate Updated to: 0.5"},     // no manager: strength 0
      {"auto", 0, 0.1f, "Fire rate Updated to: 0.1"},
      {"auto", 50, 0.055f, "Fire rate Updated to: 0.055"},
      {"auto", 100, 0.01f, "Fire rate Updated to: 0.01"},
      {"directional", 0, 0.2f, nullptr},
      {"directional", 40, 0.13f, nullptr},
      {"directional", 100, 0.025f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at strength level " << c.strengthLevel);
    clIdleManager* manager = c.strengthLevel >= 0 ? makeIdleManager(c.strengthLevel) : nullptr;
    vr::SceneNode* n = world().createNode("Gun");
    clWeaponBase* gun = nullptr;
    const std::string kind = c.kind;
    if (kind == "plain") gun = n->addComponent<clWeapon>();
    if (kind == "auto") gun = n->addComponent<clWeaponAutoAim>();
    if (kind == "directional") gun = n->addComponent<clWeaponDirectional>();
    log.clear();
    gun->UpdateFireRateToIdleManager();
    float rate = 0;
    if (auto* w = dynamic_cast<clWeapon*>(gun)) rate = w->fireRate;
    if (auto* w = dynamic_cast<clWeaponAutoAim*>(gun)) rate = w->fireRate;
    if (auto* w = dynamic_cast<clWeaponDirectional*>(gun)) rate = w->fireRate;
    EXPECT_NEAR(rate, c.rate, 1e-6f);
    if (c.logged) {
      EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
    } else {
      EXPECT_FALSE(log.contains("Fire rate"));
    }
    world().destroyImmediate(n);
    if (manager) world().destroyImmediate(&manager->node());
  }
}

TEST_F(GearTest, PlainGunFiresAVolleyFromEveryBarrelEachPeriodUntilThePoolRunsDry) {
  buildShotPool(5);
  setFrameTime(0.125);
  vr::SceneNode* n = world().createNode("Gun");
  n->setPosition({0, 1, 0});
  auto* gun = n->addComponent<clWeapon>();
  gun->fireRate = 0.5f;
  vr::SceneNode* left = world().createNode("BarrelL", n);
  left->setLocalPosition({-0.5f, 0, 1});
  vr::SceneNode* right = world().createNode("BarrelR", n);
  right->setLocalPosition({0.5f, 0, 1});
  right->setLocalEulerAngles({0, 90, 0});
  gun->barrels = {left, right};

  frames(8);  // not firing: nothing, and no time counted
  EXPECT_TRUE(shotsOut().empty());
  gun->StartFire();
  frames(3);
  EXPECT_TRUE(shotsOut().empty());
  frames(1);  // 0.5 s of firing
  std::vector<clShotProbe*> shots = shotsOut();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(nearVec(shots[0]->startPos, {-0.5f, 1, 1}));
  EXPECT_TRUE(nearVec(shots[0]->startDir, {0, 0, 1}));
  EXPECT_TRUE(nearVec(shots[1]->startPos, {0.5f, 1, 1}));
  EXPECT_TRUE(nearVec(shots[1]->startDir, {1, 0, 0}));
  for (const clShotProbe* s : shots) {
    EXPECT_EQ(s->param1, -1);
    EXPECT_EQ(s->param2, 60);
  }
  frames(4);
  EXPECT_EQ(shotsOut().size(), 4u);
  // The third volley finds one projectile left: the second barrel is skipped.
  frames(4);
  EXPECT_EQ(shotsOut().size(), 5u);
  EXPECT_EQ(dispenser->enemyCount, 5);
  frames(4);
  EXPECT_EQ(shotsOut().size(), 5u);

  // Stopped, it fires no more even with projectiles back in the pool.
  for (clShotProbe* s : shotsOut()) s->Kill();
  gun->StopFire();
  frames(8);
  EXPECT_TRUE(shotsOut().empty());
}

class AutoAimTest : public GearTest {
 protected:
  void SetUp() override {
    GearTest::SetUp();
    buildShotPool(4, 2);
    setFrameTime(0.125);
    carMesh = world().createNode("Mesh", &jumper->node());
    jumper->theMesh = carMesh;
    setCar({0, 0, 0});
    vr::SceneNode* n = world().createNode("AutoGun", &jumper->node());
    n->setLocalPosition({0, 1.5f, 0});
    gun = n->addComponent<clWeaponAutoAim>();
    gun->fireRate = 0.25f;
  }
  vr::SceneNode* carMesh = nullptr;
  clWeaponAutoAim* gun = nullptr;
};

TEST_F(AutoAimTest, ShootsOnlyWhenItsSearchFindsATarget) {
  placeTarget(0, {40, 0, 0});  // beyond the 30-unit search
  gun->StartFire();
  frames(6);
  EXPECT_TRUE(shotsOut().empty());
  EXPECT_FALSE(gun->isShootingNow);
  EXPECT_GE(gun->elapsedTime, gun->fireRate);  // still waiting for something to shoot at

  // A target comes within range to the car's left: the very next frame shoots at it.
  placeTarget(1, {-12, 0, 0});
  frames(1);
  std::vector<clShotProbe*> shots = shotsOut();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(gun->isShootingNow);
  EXPECT_TRUE(nearVec(shots[0]->startPos, {0, 1.5f, 0}));  // from the gun, not the car
  EXPECT_TRUE(nearVec(shots[0]->startDir, {-1, 0, 0}));
  EXPECT_TRUE(nearVec(gun->lastFireDirection, {-1, 0, 0}));
  EXPECT_EQ(shots[0]->param1, -1);
  EXPECT_EQ(shots[0]->param2, 60);

  // The timer restarted: the next shot comes a period later.
  frames(1);
  EXPECT_FALSE(gun->isShootingNow);
  EXPECT_EQ(shotsOut().size(), 1u);
  frames(1);
  EXPECT_TRUE(gun->isShootingNow);
  EXPECT_EQ(shotsOut().size(), 2u);
}

TEST_F(AutoAimTest, SearchStartsFromTheCarMeshsForward) {
  // 24 rays fan out from the mesh's forward: turned by 7.5 degrees, the first ray hits a
  // target that lies 7.5 degrees off the car's z axis, and its direction is that ray's.
  carMesh->setLocalEulerAngles({0, 7.5f, 0});
  const vr::Vec3 dir = vr::Quat::euler({0, 7.5f, 0}) * vr::Vec3(0, 0, 1);
  placeTarget(0, dir * 20.f);
  gun->StartFire();
  frames(2);
  ASSERT_EQ(shotsOut().size(), 1u);
  EXPECT_TRUE(nearVec(shotsOut()[0]->startDir, dir));
}

TEST_F(AutoAimTest, NeedsTheCarAndTheFiringFlag) {
  placeTarget(0, {0, 0, 10});
  frames(4);  // not firing
  EXPECT_TRUE(shotsOut().empty());
  gun->StartFire();
  gun->node().setParent(nullptr);
  world().destroyImmediate(&jumper->node());  // the car is gone
  frames(4);
  EXPECT_TRUE(shotsOut().empty());
}

class DirectionalTest : public GearTest {
 protected:
  void SetUp() override {
    GearTest::SetUp();
    buildShotPool(6);
    setFrameTime(0.125);
    vr::SceneNode* n = world().createNode("Turret");
    gun = n->addComponent<clWeaponDirectional>();
    gun->fireRate = 0.25f;
    rootNode = world().createNode("Root", n);
    vr::SceneNode* barrel = world().createNode("Barrel", rootNode);
    barrel->setLocalPosition({0, 0, 1});
    gun->root = rootNode;
    gun->barrels = {barrel};
    mesh = world().createNode("Mesh", n);
    gun->weaponMesh = mesh;
    mesh->setActive(false);
  }
  clWeaponDirectional* gun = nullptr;
  vr::SceneNode* rootNode = nullptr;
  vr::SceneNode* mesh = nullptr;
};

TEST_F(DirectionalTest, FiresAlongItsOwnersHeadingOnlyWhileTheRaceIsLive) {
  jumper->node().setEulerAngles({0, 90, 0});
  gun->RegisterOwner(clWeaponBase::eOwnerType::PLAYER, jumper, nullptr);
  gun->StartFire();
  EXPECT_TRUE(mesh->activeSelf());
  frames(4);  // the race is not live
  EXPECT_TRUE(shotsOut().empty());

  clEngine::gameIsLive = true;
  frames(2);
  std::vector<clShotProbe*> shots = shotsOut();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(nearVec(rootNode->eulerAngles(), {0, 90, 0}, 1e-3f));
  EXPECT_TRUE(nearVec(shots[0]->startPos, {1, 0, 0}));
  EXPECT_TRUE(nearVec(shots[0]->startDir, {1, 0, 0}));
  EXPECT_EQ(shots[0]->param1, -1);
  EXPECT_EQ(shots[0]->param2, 250);

  gun->StopFire();
  EXPECT_FALSE(mesh->activeSelf());
  frames(4);
  EXPECT_EQ(shotsOut().size(), 1u);
}

TEST_F(DirectionalTest, ABotOwnersShotsCarryItsPlayerId) {
  clEngine::gameIsLive = true;
  vr::SceneNode* botNode = world().createNode("Bot");
  auto* bot = botNode->addComponent<clEnemy_A>();
  bot->setEnabled(false);
  bot->ioPlayerID = 3;
  gun->RegisterOwner(clWeaponBase::eOwnerType::BOT, nullptr, bot);
  EXPECT_EQ(gun->ownerType, clWeaponBase::eOwnerType::BOT);
  EXPECT_EQ(gun->ownerBot.get(), bot);
  gun->StartFire();
  frames(2);
  ASSERT_EQ(shotsOut().size(), 1u);
  EXPECT_EQ(shotsOut()[0]->param1, 3);
  EXPECT_EQ(shotsOut()[0]->param2, 250);

  // Without its owner it holds fire.
  world().destroyImmediate(botNode);
  frames(4);
  EXPECT_EQ(shotsOut().size(), 1u);
}

}  // namespace
}  // namespace gear_test
