// The swipe carousel driven by fingers through the input layer: where a release or a fling
// settles, the over-swipe cap, travel hints, block scaling, appending, and the grip it holds
// over the touch buttons (which it must give back however it stops running).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/layers.h"
#include "platform/touch/touch_area.h"
#include "core/notification_center.h"
#include "toolkit_fixture.h"

namespace {

using P = vr::TouchPhase;
using Got = std::vector<std::string>;

// Records the carousel's and the button's messages by name.
class SwipeProbe : public vr::Behaviour {
  VR_TYPE(SwipeProbe, vr::Behaviour)
 public:
  // The carousel and the button share this one list, so a test can tell which of the two answered
  // a finger and in what order.
  std::vector<std::string> got;
  void NTF_SWIPE_DOWN() { got.push_back("NTF_SWIPE_DOWN"); }
  void NTF_SWIPE_UP() { got.push_back("NTF_SWIPE_UP"); }
  void NTF_BUTTON_DOWN() { got.push_back("NTF_BUTTON_DOWN"); }
  void NTF_BUTTON_UP() { got.push_back("NTF_BUTTON_UP"); }
  static void declare(vr::TypeBuilder<SwipeProbe>& t) {
    t.handler<&SwipeProbe::NTF_SWIPE_DOWN>("NTF_SWIPE_DOWN")
        .handler<&SwipeProbe::NTF_SWIPE_UP>("NTF_SWIPE_UP")
        .handler<&SwipeProbe::NTF_BUTTON_DOWN>("NTF_BUTTON_DOWN")
        .handler<&SwipeProbe::NTF_BUTTON_UP>("NTF_BUTTON_UP");
  }
};

// Screen centre = world origin; 100 screen units per world unit through the menu camera.
constexpr vr::Vec2 kCentre{384, 512};
// Creation is expected to put the carousel's node on this layer, so SetUp defines it before a
// carousel is made.
constexpr int kSwipeLayer = 11;

class SwipeTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    vr::Layers::define(kSwipeLayer, "SwipeControl");
    vr::TypeRegistry::global().add<SwipeProbe>();
    probe = node("Probe")->addComponent<SwipeProbe>();
    for (const char* n : {"NTF_SWIPE_DOWN", "NTF_SWIPE_UP", "NTF_BUTTON_DOWN", "NTF_BUTTON_UP"})
      clNotificationCenter::AddObserver(probe, n);
  }
  void TearDown() override {
    // The engine is torn down first, so the layer definitions are cleared only once its nodes are
    // gone.
    ToolkitTest::TearDown();
    vr::Layers::reset();
  }

  // A carousel at the origin with an 8 x 3 touch area and `n` authored blocks of 2 x 2 with
  // spacing 1 (pitch 3: row block i is centred at cursor x = -3 i).
  clSwipeControl* makeCarousel(int n, const std::function<void(clSwipeControl&)>& configure = {},
                               const std::string& name = "Carousel") {
    vr::SceneNode* c = node(name);
    c->addComponent<vr::BoxTouchArea>()->size = {8, 3};
    std::vector<vr::Ref<clSwipeControlBlock>> blocks;
    // The blocks start as children of the carousel's own node; creation moves them under the
    // cursor node, which is what scrolls.
    for (int i = 0; i < n; ++i) blocks.emplace_back(node("Block" + std::to_string(i), c)->addComponent<clSwipeControlBlock>());
    return attach<clSwipeControl>(c, [&](clSwipeControl& s) {
      // The list is handed over before the carousel wakes, so creation finds the authored blocks
      // and can lay them out.
      s.blocks = blocks;
      s.blockSize = {2, 2};
      s.blockSpacing = {1, 1};
      s.touchEventsEnabled = true;
      s.touchDownNotification = "NTF_SWIPE_DOWN";
      s.touchUpNotification = "NTF_SWIPE_UP";
      // This runs last, so a test can override the defaults above and also reach the blocks
      // already in the list.
      if (configure) configure(s);
    });
  }
  // A 1 x 1 button in front of the carousel at world (x, 0).
  clMenuTouchComponent* makeButton(float x) {
    button = node("Button");
    // At z = -1 the button is nearer to the camera than the carousel at z = 0. An x of 2 puts its
    // centre at screen x 384 + 200 = 584.
    button->setPosition({x, 0, -1});
    button->addComponent<vr::BoxTouchArea>();
    return attach<clMenuTouchComponent>(button, [](clMenuTouchComponent& b) {
      b.touchEventsEnabled = true;
      b.touchDownNotification = "NTF_BUTTON_DOWN";
      b.touchUpNotification = "NTF_BUTTON_UP";
    });
  }
  void finger(P phase, vr::Vec2 at) {
    vr::Input::get().pushTouch(1, phase, at);
    frames(1);
  }
  // Presses at `from`, moves by `step` for `moves` frames, lifts there.
  vr::Vec2 drag(vr::Vec2 from, vr::Vec2 step, int moves) {
    // Each step takes one frame, so the step length is the speed of the drag and step times moves
    // its distance.
    finger(P::Began, from);
    for (int i = 0; i < moves; ++i) {
      from = from + step;
      finger(P::Moved, from);
    }
    // The lift repeats the last position, so it adds no movement of its own to the drag.
    finger(P::Ended, from);
    return from;
  }
  // Frames until the carousel rests (at least one, at most 5 s).
  void settle(clSwipeControl* s) {
    // The first frame runs unconditionally because isIdle may still be true from before a command
    // or a lift, and the loop would then end before the glide began.
    frames(1);
    for (int i = 0; i < 300 && !s->isIdle; ++i) frames(1);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(s->isIdle);
  }

  SwipeProbe* probe = nullptr;
  vr::SceneNode* button = nullptr;
};

TEST_F(SwipeTest, CreationLaysBlocksOutAndSettlesOnTheFirst) {
  clSwipeControl* s = makeCarousel(4);
  EXPECT_EQ(s->node().layer(), kSwipeLayer);
  EXPECT_EQ(clSwipeControl::lastKnownInstance.get(), s);
  ASSERT_NE(s->cursorNode(), nullptr);
  EXPECT_EQ(s->cursorNode()->name(), "Cursor");
  for (int i = 0; i < 4; ++i) {
    const clSwipeControlBlock* b = s->blocks[i].get();
    EXPECT_EQ(b->index, i);
    EXPECT_EQ(b->blockSize, vr::Vec2(2, 2));
    EXPECT_EQ(b->node().parent(), s->cursorNode());
    // The pitch is block size plus spacing, 2 + 1 = 3, so the blocks lie at 0, 3, 6 and 9.
    EXPECT_EQ(b->originalPosition, vr::Vec3(3.f * i, 0, 0));
  }
  EXPECT_FLOAT_EQ(s->cursorMaxBound(), 0);
  // Showing a block further right means moving the cursor left, so the last of four blocks gives
  // the lower bound: -3 * 3 = -9.
  EXPECT_FLOAT_EQ(s->cursorMinBound(), -9);
  // With this ratio a drag of 100 screen units moves the cursor by 0.75 world units; the distances
  // in the drag tests below follow from it.
  EXPECT_FLOAT_EQ(s->screenToSwipeRatio, 0.0075f) << "rescaled by 768 / screen height";
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 0);
  EXPECT_FLOAT_EQ(s->cursorCoordinate(), 0);
}

TEST_F(SwipeTest, AReleaseBetweenBlocksGlidesToTheNearestAndReportsIt) {
  struct Case {
    float start;  // cursor coordinate at release, no momentum
    int block;
  };
  // With centres 3 apart the halfway points are -1.5, -4.5 and -7.5. A start at -4 is 1 from block
  // 1 and 2 from block 2, while -4.6 is just past halfway and goes to block 2.
  const Case cases[] = {{-4.f, 1}, {-4.6f, 2}, {-8.f, 3}, {-1.4f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start);
    clSwipeControl* s = makeCarousel(4);
    // The cursor is moved before the first frame, so the settling glide that follows creation
    // starts from this spot without momentum.
    s->cursorNode()->setLocalPosition({c.start, 0, 0});
    settle(s);
    EXPECT_EQ(s->GetActiveIndex(), c.block);
    EXPECT_FLOAT_EQ(s->cursorCoordinate(), -3.f * c.block);
    world().destroyImmediate(&s->node());
  }
}

TEST_F(SwipeTest, AFlingCarriesTheGlideOnByItsMomentumButNotPastTheEnds) {
  // Every drag below stays on the carousel's area and, but for the two past the first block,
  // leaves the cursor nearest block 1.
  struct Case {
    const char* what;
    bool vertical;
    vr::Vec2 from;
    vr::Vec2 step;  // screen units per frame
    int moves;
    int block;
  };
  // The first three drags all cover 300 units, which moves the cursor to -2.25, nearest to block
  // 1. Only the speed differs: 2, 10 and 60 units a frame end at blocks 1, 2 and 3.
  const Case cases[] = {
      {"a slow drag has no fling", false, kCentre, {-2, 0}, 150, 1},
      {"a steady drag flings one block on", false, kCentre, {-10, 0}, 30, 2},
      {"a quick flick flings two", false, kCentre, {-60, 0}, 5, 3},
      {"a harder flick stops at the last block", false, {700, 512}, {-100, 0}, 5, 3},
      {"back past the first block", false, kCentre, {60, 0}, 5, 0},
      {"a column follows the finger up", true, {384, 380}, {0, 10}, 24, 1},
      {"a column pulled down past the first", true, {384, 600}, {0, -40}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clSwipeControl* s = makeCarousel(4, [&](clSwipeControl& sc) { sc.verticalControl = c.vertical; });
    // The glide from creation has to end first, or its movement would mix with the drag's.
    settle(s);
    drag(c.from, c.step, c.moves);
    frames(1);
    EXPECT_TRUE(s->isGliding());
    settle(s);
    EXPECT_EQ(s->GetActiveIndex(), c.block);
    // A column lays its blocks downwards, so its cursor has to rise to show later ones and the
    // sign is the opposite of a row's.
    const float centre = c.vertical ? 3.f * c.block : -3.f * c.block;
    EXPECT_NEAR(s->cursorCoordinate(), centre, 1e-5);
    world().destroyImmediate(&s->node());
    // Clearing the input keeps the finger of one case from reaching the next carousel.
    vr::Input::get().reset();
  }
}

TEST_F(SwipeTest, DraggingPastTheLastBlockStopsAtTheToleranceAndGlidesBack) {
  // Pitch 1: the last block centres at -3, the cap lies at -4.5; the drag would reach -5.1.
  clSwipeControl* s = makeCarousel(4, [](clSwipeControl& sc) {
    sc.blockSize = {0.5f, 2};
    sc.blockSpacing = {0.5f, 0};
    sc.overSwipeTolerance = 1.5f;
  });
  settle(s);
  vr::Vec2 at{780, 512};
  finger(P::Began, at);
  // 34 moves of 20 units make 680 units, or 5.1 in the world. The finger ends at x = 100, still on
  // the area, which spans -16 to 784.
  for (int i = 0; i < 34; ++i) {
    at = at + vr::Vec2{-20, 0};
    finger(P::Moved, at);
  }
  EXPECT_FLOAT_EQ(s->cursorCoordinate(), -4.5f);
  EXPECT_EQ(s->currentMomentum(), 0.f) << "the cap zeroes the momentum";
  finger(P::Ended, at);
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 3);
  EXPECT_FLOAT_EQ(s->cursorCoordinate(), -3);
}

TEST_F(SwipeTest, HintsBoundTravelByBlockIndex) {
  clSwipeControl* s = makeCarousel(5, [](clSwipeControl& sc) {
    sc.hintMinIndex = 1;
    sc.hintMaxIndex = 3;
  });
  // The hints swap sides: the lowest index gives the upper bound, -3 * 1, and the highest the
  // lower one, -3 * 3 = -9.
  EXPECT_FLOAT_EQ(s->cursorMaxBound(), -3);
  EXPECT_FLOAT_EQ(s->cursorMinBound(), -9);
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 1) << "the first frame settles inside the hints";
  // Block 4 exists but lies outside the hints, so the request is not refused; it ends at the
  // nearest allowed block, 3. In the same way 0 ends at 1 below.
  s->TravelToBlockIndex(4);
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 3);
  s->TravelToBlockIndex(0);
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 1);
}

TEST_F(SwipeTest, TravelAndSnapIgnoreIndicesOutsideTheBlocks) {
  clSwipeControl* s = makeCarousel(3);
  settle(s);
  s->SnapToBlockIndex(2);
  // No frame has run since the call, so snapping must place the cursor at once, where travelling
  // would glide there.
  EXPECT_FLOAT_EQ(s->cursorCoordinate(), -6);
  settle(s);
  EXPECT_EQ(s->GetActiveIndex(), 2);
  // With three blocks the valid indices are 0 to 2. Both calls must change nothing: the carousel
  // stays idle at once and over the next five frames, and the cursor stays on block 2.
  s->TravelToBlockIndex(-1);
  s->SnapToBlockIndex(3);
  EXPECT_TRUE(s->isIdle);
  frames(5);
  EXPECT_TRUE(s->isIdle);
  EXPECT_FLOAT_EQ(s->cursorCoordinate(), -6);
}

TEST_F(SwipeTest, BlocksShrinkAndVanishWithDistanceByScaleMode) {
  using M = clSwipeControl::SCALE_MODE;
  // Unit blocks at pitch 1 and a pivot offset of 0.5: block i lies |i - 0.5| from the pivot.
  struct Case {
    M mode;
    std::vector<float> scales;  // per block, -1 for hidden
  };
  // In the default mode blocks 0 to 4 lose an eighth per unit of distance: block 2 lies 1.5 away
  // and gets 1 - 1.5 / 8 = 0.8125. Block 6, at 5.5, is hidden in every mode, even the one that
  // does no scaling.
  const Case cases[] = {
      {M::SCALE_DEFAULT, {0.9375f, 0.9375f, 0.8125f, 0.6875f, 0.5625f, 0.25f, -1}},
      {M::SCALE_BORDER, {1, 1, 1, 1, 1, 0.5f, -1}},
      {M::SCALE_NONE, {2, 2, 2, 2, 2, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode));
    clSwipeControl* s = makeCarousel(7, [&](clSwipeControl& sc) {
      sc.blockSize = {1, 1};
      sc.blockSpacing = {0, 0};
      sc.scaleMode = c.mode;
      sc.scalePivotOffset = {0.5f, 0};
      // An authored scale of 2 shows which modes write the scale: SCALE_NONE leaves the 2, the
      // others replace it.
      for (auto& b : sc.blocks) b->node().setLocalScale({2, 2, 2});
    });
    frames(1);  // the settling glide starts: the carousel is moving
    for (size_t i = 0; i < c.scales.size(); ++i) {
      const vr::SceneNode& b = s->blocks[i]->node();
      if (c.scales[i] < 0) {
        EXPECT_FALSE(b.activeSelf()) << "block " << i;
      } else {
        EXPECT_TRUE(b.activeSelf()) << "block " << i;
        EXPECT_FLOAT_EQ(b.localScale().x, c.scales[i]) << "block " << i;
      }
    }
    world().destroyImmediate(&s->node());
  }
}

TEST_F(SwipeTest, AppendedBlocksJoinTheLayoutAndBadOnesAreLogged) {
  // The capture has to exist before the calls that log, since the counts at the end are read from
  // it.
  vr::LogCapture log;
  clSwipeControl* s = makeCarousel(1, [](clSwipeControl& sc) { sc.verticalControl = true; });
  clSwipeControlBlock* b = s->AppendBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->node().name(), "SwipeBlock1");
  EXPECT_EQ(b->index, 1);
  EXPECT_EQ(b->node().parent(), s->cursorNode());
  EXPECT_EQ(b->originalPosition, vr::Vec3(0, -3, 0));
  // In a column the bound named min is the positive end: the second block lies at y = -3, so the
  // cursor must rise to 3 to centre it.
  EXPECT_FLOAT_EQ(s->cursorMinBound(), 3);

  vr::SceneNode* custom = node("Custom");
  custom->setLocalPosition({0, 0, 0.5f});
  // The block component has to be on the node already; a node without one is rejected, as "Plain"
  // shows below.
  custom->addComponent<clSwipeControlBlock>();
  ASSERT_NE(s->AppendCustomBlock(custom), nullptr);
  EXPECT_EQ(custom->localPosition(), vr::Vec3(0, -6, 0.5f)) << "its own z stays";
  EXPECT_FLOAT_EQ(s->cursorMinBound(), 6);

  EXPECT_EQ(s->AppendCustomBlock(nullptr), nullptr);
  EXPECT_EQ(s->AppendCustomBlock(node("Plain")), nullptr);
  EXPECT_EQ(log.count("ERROR: Cannot add a null object to the swipe control!"), 1);
  EXPECT_EQ(log.count("ERROR: Unable to get swipe control block script from object: Plain"), 1);
  // One authored block, one appended and one custom make three, so neither rejected call left an
  // entry behind.
  EXPECT_EQ(s->blocks.size(), 3u);
}

TEST_F(SwipeTest, APressPostsDownAndALiftOnTheCarouselPostsUp) {
  makeCarousel(3);
  finger(P::Began, kCentre);
  EXPECT_EQ(probe->got, Got{"NTF_SWIPE_DOWN"});
  EXPECT_TRUE(clSwipeControl::SwipeControlHasInputLock());
  finger(P::Ended, kCentre);
  EXPECT_EQ(probe->got, (Got{"NTF_SWIPE_DOWN", "NTF_SWIPE_UP"}));
  // The lock is checked only after a further frame, which gives the carousel its chance to let go
  // once the finger is gone.
  frames(1);
  EXPECT_FALSE(clSwipeControl::SwipeControlHasInputLock());
}

TEST_F(SwipeTest, WhileTheCarouselHoldsTheFingerAButtonOverItIgnoresIt) {
  makeCarousel(3);
  makeButton(2);
  const vr::Vec2 onButton{584, 512};
  // Ten steps of 40 lead from 184 to 584, the button's centre. The button is in front there, yet
  // it shows no rollover because the carousel took the finger first.
  drag({184, 512}, {40, 0}, 10);  // starts on the carousel, slides over the button, lifts there
  EXPECT_EQ(probe->got, (Got{"NTF_SWIPE_DOWN", "NTF_SWIPE_UP"}));
  EXPECT_FLOAT_EQ(button->localScale().x, 1.f);
  // This frame lets the grip end, so the next press is free to go to the button.
  frames(1);

  // A press that starts on the button is the button's.
  probe->got.clear();
  finger(P::Began, onButton);
  finger(P::Ended, onButton);
  EXPECT_EQ(probe->got, (Got{"NTF_BUTTON_DOWN", "NTF_BUTTON_UP"}));
}

TEST_F(SwipeTest, ACarouselThatStopsWhileHoldingTheGripGivesItBack) {
  struct Case {
    const char* what;
    std::function<void(clSwipeControl&)> stop;
  };
  const Case cases[] = {
      {"component disabled", [](clSwipeControl& s) { s.setEnabled(false); }},
      {"node hidden", [](clSwipeControl& s) { s.node().setActive(false); }},
      {"input disabled", [](clSwipeControl& s) { s.isInputEnabled = false; }},
      {"node destroyed", [this](clSwipeControl& s) { world().destroy(&s.node()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clSwipeControl* s = makeCarousel(3);
    // Being created last, this one becomes lastKnownInstance, so the carousel that holds the grip
    // is not the one the static reference names.
    clSwipeControl* later = makeCarousel(2, {}, "Later");  // the last created one
    // At y = 4 its area covers 2.5 to 5.5, clear of the first one, which ends at 1.5, so the
    // finger touches only the first.
    later->node().setPosition({0, 4, 0});
    makeButton(2);
    // References are kept instead of pointers because one case destroys its carousel itself; the
    // cleanup loop then skips the dead entry.
    const vr::NodeRef made[] = {s->node().ref(), later->node().ref(), button->ref()};
    finger(P::Began, kCentre);
    // The finger is held through frames in which the other carousel runs as well, and that one
    // must not clear a grip it does not own.
    frames(3);
    ASSERT_TRUE(clSwipeControl::SwipeControlHasInputLock()) << "an untouched carousel leaves the grip alone";
    c.stop(*s);
    frames(1);
    EXPECT_FALSE(clSwipeControl::SwipeControlHasInputLock());
    finger(P::Ended, kCentre);
    frames(1);

    probe->got.clear();
    // The flag alone is not enough: a real press has to reach the button again.
    finger(P::Began, {584, 512});
    finger(P::Ended, {584, 512});
    EXPECT_EQ(probe->got, (Got{"NTF_BUTTON_DOWN", "NTF_BUTTON_UP"}));
    frames(1);
    for (const vr::NodeRef& n : made)
      if (n) world().destroyImmediate(n.get());
    vr::Input::get().reset();
  }
}

}  // namespace
