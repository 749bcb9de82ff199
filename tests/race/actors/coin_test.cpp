// The coin: resting and arcing starts, the arc's shape, the payout on the car's solid touch
// (once, when a flying coin lands), damage that pays nothing, two coins in one frame.
#include <algorithm>

#include "platform/physics/physics.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

class CoinTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    buildPool({kCoin}, {4});
  }
  // One race frame: the engine's frame with the pool's step in it (the race engine is off).
  void raceFrame() {
    factory->Process();
    frames(1);
  }
  int particlesNamed(const char* name) const {
    int n = 0;
    for (vr::SceneNode* c : race->children()) n += c->name() == name && !c->isDestroying();
    return n;
  }
};

TEST_F(CoinTest, RestingCoinStandsAtItsPositionAndPaysOnTheCarsTouch) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {1, 1, 20}, {0, 0, 0}, -1);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->currentState, clCoin::STATE_IDLE);
  EXPECT_EQ(coin->node().position(), vr::Vec3(1, 1, 20));
  vr::SceneNode* mesh = coin->coinMesh.get();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->localPosition(), vr::Vec3(0, 0, 0));
  EXPECT_NEAR(mesh->localEulerAngles().x, 270, 0.05f);  // -90

  raceFrame();
  EXPECT_EQ(jumper->collectedGold, 0);
  setCar({1, 0, 20});
  raceFrame();  // the physics step reports the touch
  EXPECT_TRUE(coin->hasBeenCollected);
  raceFrame();  // the pool's step pays
  EXPECT_EQ(jumper->collectedGold, clCoin::cDEFAULT_GOLD_COIN_VALUE);
  EXPECT_EQ(coin->currentState, clEnemyBase::STATE_LIMBO);
  EXPECT_TRUE(coin->isAvailable);
  EXPECT_EQ(coin->node().localPosition(), coin->defaultFactoryPosition);
  EXPECT_EQ(particlesNamed("CollectCoin"), 1);
  EXPECT_EQ(dispenser->enemyCount, 0);
  raceFrame();
  EXPECT_EQ(jumper->collectedGold, 10);
}

TEST_F(CoinTest, ArcRisesToAboutFourAndAHalfAndLandsAfterAboutSixTenthsOfASecond) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0, 0, 50}, {0, 0, 3}, 1);
  ASSERT_EQ(coin->currentState, clCoin::STATE_ARCH);
  EXPECT_EQ(coin->newY, 1);
  EXPECT_EQ(coin->accel, 25);
  float peak = 0, peakAt = 0, t = 0;
  while (coin->currentState == clCoin::STATE_ARCH && t < 2) {
    raceFrame();
    t += 1.f / 60;
    if (coin->newY > peak) {
      peak = coin->newY;
      peakAt = t;
    }
  }
  EXPECT_NEAR(peak, 4.47f, 0.02f);
  EXPECT_NEAR(peakAt, 0.283f, 0.01f);
  EXPECT_NEAR(t, 0.617f, 0.01f);
  EXPECT_EQ(coin->currentState, clCoin::STATE_IDLE);  // untouched: it rests where it landed
  EXPECT_EQ(coin->newY, 0);
  EXPECT_EQ(coin->rotX, -90);
  EXPECT_NEAR(coin->node().position().z, 50 + 3 * t, 0.06f);  // drifted along dir while flying
  EXPECT_EQ(coin->coinMesh->localPosition().y, 0);
  EXPECT_EQ(jumper->collectedGold, 0);
}

TEST_F(CoinTest, CoinTouchedInFlightPaysOnceWhenItLands) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0, 1, 30}, {0, 0, 0}, 1);
  setCar({0, 0, 30});
  raceFrame();
  raceFrame();
  ASSERT_TRUE(coin->hasBeenCollected);
  EXPECT_EQ(coin->currentState, clCoin::STATE_ARCH);
  int paidAtFrame = -1;
  for (int f = 0; f < 60 && paidAtFrame < 0; ++f) {
    raceFrame();
    if (jumper->collectedGold) paidAtFrame = f;
    // Touching again while it flies changes nothing.
    setCar({0, 0, f % 2 ? 30.f : 40.f});
  }
  EXPECT_GE(paidAtFrame, 30);  // not before it lands
  EXPECT_EQ(jumper->collectedGold, 10);
  EXPECT_TRUE(coin->isAvailable);
  for (int f = 0; f < 10; ++f) raceFrame();
  EXPECT_EQ(jumper->collectedGold, 10);
}

TEST_F(CoinTest, DamageKillsTheCoinWithoutPayingEvenTwice) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0, 1, 30}, {0, 0, 0}, -1);
  EXPECT_EQ(coin->NotifyTakeDamage(1), 0);
  EXPECT_TRUE(coin->isAvailable);
  EXPECT_EQ(coin->currentState, clEnemyBase::STATE_LIMBO);
  EXPECT_EQ(coin->NotifyTakeDamage(1), 0);  // a second hit in the same frame
  EXPECT_EQ(dispenser->enemyCount, 0);
  EXPECT_FALSE(log.contains("bellow zero"));
  setCar({0, 0, 30});
  for (int f = 0; f < 3; ++f) raceFrame();
  EXPECT_EQ(jumper->collectedGold, 0);
  EXPECT_EQ(particlesNamed("CollectCoin"), 0);
}

TEST_F(CoinTest, TwoCoinsTouchedInOneFrameBothPay) {
  clCoin* a = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {-0.4f, 1, 30}, {0, 0, 0}, -1);
  clCoin* b = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0.4f, 1, 30}, {0, 0, 0}, -1);
  setCar({0, 0, 30});
  raceFrame();
  raceFrame();
  EXPECT_EQ(jumper->collectedGold, 20);
  EXPECT_TRUE(a->isAvailable);
  EXPECT_TRUE(b->isAvailable);
  EXPECT_EQ(particlesNamed("CollectCoin"), 2);
}

TEST_F(CoinTest, OnlyTheCarCollects) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0, 1, 30}, {0, 0, 0}, -1);
  vr::SceneNode* rock = world().createNode("Rock");
  rock->setPosition({0, 1, 30});
  rock->addComponent<vr::BoxVolume>();
  raceFrame();
  raceFrame();
  EXPECT_FALSE(coin->hasBeenCollected);
  EXPECT_EQ(coin->currentState, clCoin::STATE_IDLE);
}

TEST_F(CoinTest, RestingCoinSpinsVisibly) {
  clCoin* coin = spawn<clCoin>(clEnemyFactory::cENEMY_COIN, {0, 1, 30}, {0, 0, 0}, -1);
  vr::SceneNode* spinner = coin->coinMesh->child(0);
  ASSERT_NE(spinner, nullptr);
  const vr::Vec3 face0 = spinner->up();
  frames(20);
  const vr::Vec3 face1 = spinner->up();
  EXPECT_LT(vr::Vec3::dot(face0, face1), 0.9f);  // the face turned
  EXPECT_NEAR(face1.y, 0, 1e-3f);                // about the world's up axis
}

}  // namespace
}  // namespace actors_test
