// The dispenser: counts of the live hand-outs, the wave-cleared flag after a halt, the count
// going below zero, sending the actors in use under the track.
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

TEST_F(ActorsTest, DispenserCountsLiveActorsAndClearsTheWaveOnceHaltedAndEmpty) {
  buildProbePool({0, 0, 3});
  EXPECT_EQ(dispenser->currentState, clEnemyDispenser::STATE_IDLE);
  const int32_t a = dispenser->SpawnEnemy(2);
  const int32_t b = dispenser->SpawnEnemy(2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(actorAt<clProbeActor>(a)->currentState, 1);  // the hand-out ran the actor's Init
  factory->mEnemyAt(a)->Kill();
  EXPECT_EQ(dispenser->enemyCount, 1);

  dispenser->Halt();
  dispenser->Process();
  EXPECT_FALSE(dispenser->waveIsCleared);
  EXPECT_EQ(dispenser->SpawnEnemy(2), 0);  // spawning still works while halted
  factory->mEnemyAt(0)->Kill();
  factory->mEnemyAt(b)->Kill();
  EXPECT_FALSE(dispenser->waveIsCleared);  // set by the next step, not by the kill
  dispenser->Process();
  EXPECT_TRUE(dispenser->waveIsCleared);
  dispenser->Finish();
  EXPECT_EQ(dispenser->currentState, clEnemyDispenser::STATE_GAME_OVER);
}

TEST_F(ActorsTest, ClearedWaveNeedsTheHalt) {
  buildProbePool({1});
  dispenser->Process();
  EXPECT_FALSE(dispenser->waveIsCleared);  // nothing alive, but not halted
}

TEST_F(ActorsTest, KillWithNothingHandedOutLogsAndKeepsTheNegativeCount) {
  buildProbePool({1});
  dispenser->NotifyEnemyHasBeenKilled(7);
  EXPECT_EQ(dispenser->enemyCount, -1);
  EXPECT_EQ(log.count("Enemy count went bellow zero with enemy index 7"), 1);
}

TEST_F(ActorsTest, SendEnemiesUnderReachesOnlyActorsInUse) {
  buildProbePool({2, 2});
  dispenser->SpawnEnemy(1);
  dispenser->SpawnEnemy(0);
  dispenser->SpawnEnemy(1);
  factory->mEnemyAt(2)->Kill();  // handed out, then back
  dispenser->SendEnemiesUnder();
  const int expected[] = {1, 0, 0, 1};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actorAt<clProbeActor>(i)->goUnders, expected[i]);
  }
}

TEST_F(ActorsTest, DispenserTakesThePoolFromTheRaceEngine) {
  buildProbePool({1});
  dispenser->enemyFactory = {};
  dispenser->maestro = {};
  dispenser->Init();
  EXPECT_EQ(dispenser->enemyFactory.get(), factory);
  EXPECT_EQ(dispenser->maestro.get(), maestro);
  EXPECT_EQ(dispenser->SpawnEnemy(0), 0);
  // Without a race engine nothing is handed out, and nothing breaks.
  clGameRefs::pEngine.mClear();
  dispenser->enemyFactory = {};
  EXPECT_EQ(dispenser->SpawnEnemy(0), -1);
  dispenser->SendEnemiesUnder();
}

}  // namespace
}  // namespace actors_test
