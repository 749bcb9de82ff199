// The track assembler's join step: which connectors it takes, in which order it draws them
// (a lost generated level is replayed from a saved generator state, so every join must draw
// exactly as often and in the same order), and where the piece lands.
#include "director_fixture.h"
#include "platform/base/random.h"
#include "race/director/track_assembler.h"

namespace {

using Pick = clTrackAssembler::ePick;

// A piece at (5, 9, 40) with three entry connectors 1 unit apart in x and three exit
// connectors 30 further along, each at its own height.
clPlatformBase* makePiece(vr::World& w) {
  vr::SceneNode* n = w.createNode("Piece");
  n->setPosition({5, 9, 40});
  clPlatformBase* piece = n->addComponent<clPlatformBase>();
  for (int i = 0; i < 3; ++i) {
    vr::SceneNode* entry = w.createNode("Entry" + std::to_string(i), n);
    entry->setLocalPosition({static_cast<float>(i), 1, 0});
    piece->connectorEntry.emplace_back(entry);
    vr::SceneNode* exit = w.createNode("Exit" + std::to_string(i), n);
    exit->setLocalPosition({static_cast<float>(i), 2 + static_cast<float>(i), 30});
    piece->connectorExit.emplace_back(exit);
  }
  return piece;
}

}  // namespace

TEST_F(DirectorTest, JoinStepLandsTheEntryOnTheCurrentExitAndDrawsEntryThenExit) {
  struct Case {
    const char* what;
    clTrackAssembler::stJoin join;
    int draws;  // numbers taken from the global generator
  } cases[] = {
      {"drawn entry and exit", {}, 2},
      {"first entry and exit", {Pick::FIRST, Pick::FIRST}, 0},
      {"no entry (a start piece)", {Pick::NONE, Pick::DRAWN}, 1},
      {"no exit (an end piece)", {Pick::DRAWN, Pick::NONE}, 1},
      {"on-the-fly height", {Pick::FIRST, Pick::FIRST, 2.0f}, 0},
      {"parked", {Pick::DRAWN, Pick::NONE, 2.0f, -150.0f}, 1},
      {"moved again, connectors left as they are", {Pick::FIRST, Pick::FIRST, 2.0f, {}, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vr::SceneNode* previous = world().createNode("PreviousExit");
    previous->setPosition({-3, 4, 100});
    clPlatformBase* piece = makePiece(world());
    clTrackAssembler track;
    track.currentConnector = previous;

    vr::Random::seed(7);
    int expected[2] = {0, 0};  // the entry's and the exit's index, as the generator gives them
    if (c.join.entry == Pick::DRAWN) expected[0] = vr::Random::rangeInt(0, 3);
    if (c.join.exit == Pick::DRAWN) expected[1] = vr::Random::rangeInt(0, 3);
    const vr::RandomState after = vr::Random::state();
    vr::Random::seed(7);
    for (int i = 0; i < c.draws; ++i) vr::Random::rangeInt(0, 3);
    ASSERT_EQ(vr::Random::state(), after) << "the case's draw count is wrong";
    vr::Random::seed(7);

    const clTrackAssembler::stJoined done = track.mJoin(*piece, c.join);
    ASSERT_TRUE(done);
    EXPECT_EQ(vr::Random::state(), after) << "the join drew a different number of times";
    const vr::Vec3 landing{-3, c.join.y.value_or(4), c.join.z.value_or(100)};
    if (c.join.entry == Pick::NONE) {
      EXPECT_FALSE(done.entry);
      EXPECT_TRUE(nearPos(piece->node().position(), {5, 9, 40})) << "a piece without a joined entry stays put";
    } else {
      ASSERT_EQ(done.entry, piece->connectorEntry[static_cast<size_t>(expected[0])].get());
      EXPECT_TRUE(nearPos(done.entry->position(), landing));
      EXPECT_TRUE(nearPos(done.landing, landing));
      EXPECT_EQ(done.entry->activeSelf(), !c.join.hide);
    }
    if (c.join.exit == Pick::NONE) {
      EXPECT_EQ(track.currentConnector.get(), previous) << "the chain's end stays where it was";
    } else {
      const vr::SceneNode* exit = piece->connectorExit[static_cast<size_t>(expected[1])].get();
      EXPECT_EQ(track.currentConnector.get(), exit);
      EXPECT_EQ(exit->activeSelf(), !c.join.hide);
    }
    world().destroy(&piece->node());
    world().destroy(previous);
    frames(1);
  }
}
