// The self-running effect components: how counted blinks end, shaking within its ranges and
// back, the fuse's delays and loops (with the frame's overshoot kept), the tall-screen offset,
// rotation over time and the fade shadow's order of fades. Frames of 0.25 s keep the timing
// exact in floats.
#include <functional>
#include <string>
#include <vector>

#include "ui/fade_shadow.h"
#include "ui/menu_blink.h"
#include "ui/menu_color_fader.h"
#include "ui/menu_fuse.h"
#include "ui/menu_offset_component.h"
#include "ui/menu_scaler.h"
#include "ui/menu_shaker.h"
#include "ui/rotate_over_time.h"
#include "platform/base/random.h"
#include "platform/particles/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_label.h"
#include "core/interpolator.h"
#include "toolkit_fixture.h"

namespace {

class EffectsTest : public ToolkitTest {
 protected:
  // The base set-up runs first so that the frame time chosen here is the one that stays. The fixed
  // seed makes the random shake offsets the same on each run.
  void SetUp() override {
    ToolkitTest::SetUp();
    setFrameTime(0.25);
    vr::Random::seed(7);
  }
  // Both sources are static hooks, so a function left installed would go on steering later tests.
  void TearDown() override {
    clMenuOffsetComponent::tallScreenSource = nullptr;
    clInterpolator::setScrollFactorSource(nullptr);
    ToolkitTest::TearDown();
  }
};

// ---- blink ----

TEST_F(EffectsTest, CountedBlinksStopOnTheFirstToggleThatShowsTheEndVisibility) {
  using M = clMenuBlink::eBlinkMode;
  struct Case {
    M mode;
    int target;
    bool startShown;
    int toggles;
    bool endShown;
  };
  // Each toggle flips the visibility, so ending as it started takes an even number of toggles and
  // ending the other way an odd one. With a target of 5, shown to shown runs on to 6 while shown
  // to hidden stops at 5. A target of 0 still gives 2, because the first toggle hides the sprite
  // and a second is needed to show it again.
  const Case cases[] = {
      {M::COUNT_START_ACTIVE_END_ACTIVE, 5, true, 6, true},
      {M::COUNT_START_ACTIVE_END_INACTIVE, 5, true, 5, false},
      {M::COUNT_START_INACTIVE_END_ACTIVE, 5, false, 5, true},
      {M::COUNT_START_INACTIVE_END_INACTIVE, 5, false, 6, false},
      {M::COUNT_START_ACTIVE_END_ACTIVE, 0, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " target " << c.target);
    vr::SceneNode* n = node("Blinker");
    auto* sprite = n->addComponent<vr::SpriteRenderer>();
    clMenuBlink* b = attach<clMenuBlink>(n, [&](clMenuBlink& k) {
      k.blinkMode = c.mode;
      k.targetBlinkCount = c.target;
      k.autoStart = true;
      k.frequency = 0.5f;
    });
    // The first frame must leave the start visibility in place; counting begins after it, so the
    // set-up is not taken for a toggle.
    frames(1);
    EXPECT_EQ(sprite->enabled(), c.startShown);
    int toggles = 0;
    bool was = sprite->enabled();
    // The limit of 100 frames makes a blinker that never ends fail the checks below instead of
    // hanging the run.
    for (int i = 0; i < 100 && b->currentState == clMenuBlink::eBlinkState::BLINKING; ++i) {
      frames(1);
      if (sprite->enabled() != was) ++toggles;
      was = sprite->enabled();
    }
    EXPECT_EQ(b->currentState, clMenuBlink::eBlinkState::IDLE);
    EXPECT_EQ(toggles, c.toggles);
    EXPECT_EQ(sprite->enabled(), c.endShown);
    EXPECT_EQ(b->isShowing, c.endShown);
    world().destroyImmediate(n);
  }
}

TEST_F(EffectsTest, EndlessBlinkingGoesOnAndBlinkRestartsFromTheStartVisibility) {
  vr::SceneNode* n = node("Blinker");
  auto* sprite = n->addComponent<vr::SpriteRenderer>();
  clMenuBlink* b = attach<clMenuBlink>(n, [](clMenuBlink& k) {
    k.blinkMode = clMenuBlink::eBlinkMode::ENDLESS_START_INACTIVE;
    k.frequency = 0.5f;
  });
  frames(3);
  EXPECT_EQ(b->currentState, clMenuBlink::eBlinkState::IDLE) << "no autoStart";
  // The start visibility is applied even though blinking has not begun, so a node that starts
  // inactive is hidden while it waits for Blink.
  EXPECT_FALSE(sprite->enabled());
  b->Blink();
  int toggles = 0;
  bool was = sprite->enabled();
  for (int i = 0; i < 40; ++i) {
    frames(1);
    if (sprite->enabled() != was) ++toggles;
    was = sprite->enabled();
  }
  // A frequency of 0.5 is the time between toggles in seconds, not a rate: 40 frames of 0.25 s are
  // 10 s, which makes 20 toggles.
  EXPECT_EQ(toggles, 20);
  EXPECT_EQ(b->currentState, clMenuBlink::eBlinkState::BLINKING);
}

TEST_F(EffectsTest, EachTargetTypeSwitchesItsOwnRendererOrLogsItsAbsence) {
  using T = clMenuBlink::eTargetType;
  struct Case {
    T type;
    std::function<vr::Component*(vr::SceneNode*)> add;  // null: nothing to switch
    const char* missing;
  };
  // TEXT_MESH and RICH_TEXT both switch a TextLabel, so the wording of the log line is what tells
  // the two cases apart.
  const Case cases[] = {
      {T::SPRITE_RENDERER, [](vr::SceneNode* n) { return n->addComponent<vr::SpriteRenderer>(); },
       "ERROR: No sprite renderer set or available on gameobject: Blinker"},
      {T::TEXT_MESH, [](vr::SceneNode* n) { return n->addComponent<vr::TextLabel>(); },
       "ERROR: No meshRenderer found on textMesh target or the object: Blinker"},
      {T::MESH, [](vr::SceneNode* n) { return n->addComponent<vr::MeshRenderer>(); },
       "ERROR: No meshRenderer found on target or the object: Blinker"},
      {T::RICH_TEXT, [](vr::SceneNode* n) { return n->addComponent<vr::TextLabel>(); },
       "ERROR: No meshRenderer found on richText target or the object: Blinker"},
  };
  for (const Case& c : cases) {
    for (bool present : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << (present ? " present" : " missing"));
      // A capture of its own for each pass, so that a message from the previous pass cannot be
      // counted again.
      vr::LogCapture log;
      vr::SceneNode* n = node("Blinker");
      vr::Component* r = present ? c.add(n) : nullptr;
      clMenuBlink* b = attach<clMenuBlink>(n, [&](clMenuBlink& k) {
        k.targetType = c.type;
        k.blinkMode = clMenuBlink::eBlinkMode::ENDLESS_START_INACTIVE;
        k.autoStart = true;
        k.frequency = 0.5f;
      });
      frames(1);
      EXPECT_EQ(log.count(c.missing), present ? 0 : 1);
      if (r) EXPECT_FALSE(r->enabled());
      // Three frames after attaching, the first toggle has happened. Without a renderer isShowing
      // is the only sign of it.
      frames(2);
      EXPECT_TRUE(b->isShowing) << "blinks on without a renderer too";
      if (r) EXPECT_TRUE(r->enabled());
      world().destroyImmediate(n);
    }
  }
}

// ---- shaker ----

TEST_F(EffectsTest, ACountedShakeStaysWithinItsRangesAndRestoresThePose) {
  // At 0.05 s a frame the 1 s shake lasts about 20 frames. The 15 checked in the loop lie inside
  // it, and the 10 that follow run past its end.
  setFrameTime(0.05);
  vr::SceneNode* n = node("Shaken");
  n->setLocalPosition({1, 2, 3});
  n->setLocalEulerAngles({0, 0, 30});
  clMenuShaker* s = attach<clMenuShaker>(n, [](clMenuShaker& k) {
    k.shakeMode = clMenuShaker::eShakeMode::COUNT;
    k.autoStart = true;
    k.shakeDuration = 1;
    k.xRange = 0.5f;
    k.doRotation = true;
    k.rotRangeZ = 10;
  });
  bool moved = false;
  for (int i = 0; i < 15; ++i) {
    frames(1);
    const vr::Vec3 p = n->localPosition();
    // The distance is measured from the resting x of 1, not from the previous frame, so offsets
    // that added up from frame to frame would break the limit.
    EXPECT_LE(std::fabs(p.x - 1), 0.5f);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_LE(std::fabs(n->localEulerAngles().z - 30), 10.01f);
    // At least one frame must differ from the resting place, otherwise a shaker that does nothing
    // would pass all the range checks.
    moved = moved || p.x != 1;
  }
  EXPECT_TRUE(moved);
  frames(10);
  EXPECT_EQ(s->currentState, clMenuShaker::eShakeState::IDLE);
  EXPECT_EQ(n->localPosition(), vr::Vec3(1, 2, 3));
  EXPECT_NEAR(n->localEulerAngles().z, 30, 1e-3);

  // A new shake keeps the pose remembered at first; stopping restores it.
  n->setLocalPosition({5, 5, 5});
  s->StartShaking();
  // Three frames are 0.15 s of a 1 s shake, so StopShaking is what ends it here and not the
  // duration. The pose restored is (1, 2, 3), not the (5, 5, 5) set just before.
  frames(3);
  s->StopShaking();
  EXPECT_EQ(n->localPosition(), vr::Vec3(1, 2, 3));
  EXPECT_EQ(s->currentState, clMenuShaker::eShakeState::IDLE);
}

// ---- fuse ----

class FuseTest : public EffectsTest {
 protected:
  // A fuse that emits one particle per firing and pops a scaler.
  clMenuFuse* makeFuse(const std::function<void(clMenuFuse&)>& configure) {
    vr::SceneNode* n = node("Fuse");
    particles = attach<vr::ParticleSystem>(n, [](vr::ParticleSystem& p) {
      // The system must not emit by itself, and the 100 s lifetime keeps each particle alive for
      // the whole test. Together they make the number of live particles equal to the number of
      // firings, which fired() relies on.
      p.playOnAwake = false;
      p.startLifetime = 100;
    });
    scaler = n->addComponent<clMenuScaler>();
    return attach<clMenuFuse>(n, [&](clMenuFuse& f) {
      f.particle = particles;
      f.scalerComponent = scaler;
      f.fuseAction = {clMenuFuse::eACTION::EMIT_PARTICLE, clMenuFuse::eACTION::SCALE_IN_TRIGGER};
      // Runs last, so a test can override anything set above, including the action list.
      configure(f);
    });
  }
  int fired() const { return int(particles->particles().size()); }
  vr::ParticleSystem* particles = nullptr;
  clMenuScaler* scaler = nullptr;
};

TEST_F(FuseTest, DelaysAndLoopsFireAtTheirTimes) {
  struct Case {
    const char* what;
    float start, fuse, loopDelay;
    bool loop;
    std::vector<int> firedAfterFrame;  // fired count after frames 1, 2, ...
  };
  // With frames of 0.25 s, a 0.5 s start delay and a 0.5 s fuse fire at 1 s, in frame 4. The 0.375
  // s loop is due at 0.375, 0.75, 1.125, 1.5 and 1.875 s, so it fires in frames 2, 3, 5, 6 and 8.
  // With a loop delay the next firing comes 0.5 + 0.5 s after the last, in frame 6.
  const Case cases[] = {
      {"a start delay then the fuse, once", 0.5f, 0.5f, 1, false, {0, 0, 0, 1, 1, 1}},
      {"a fuse without start delay, once", 0, 0.5f, 1, false, {0, 1, 1, 1}},
      // A 0.375 s fuse on 0.25 s frames: the overshoot carries (dropping it would fire every
      // second frame only).
      {"looping with no loop delay keeps the overshoot", 0, 0.375f, 0, true, {0, 1, 2, 2, 3, 4, 4, 5}},
      {"a loop delay between burns", 0, 0.5f, 0.5f, true, {0, 1, 1, 1, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clMenuFuse* f = makeFuse([&](clMenuFuse& k) {
      k.startDelay = c.start;
      k.fuseDelay = c.fuse;
      k.loopDelay = c.loopDelay;
      k.loop = c.loop;
    });
    std::vector<int> got;
    for (size_t i = 0; i < c.firedAfterFrame.size(); ++i) {
      frames(1);
      got.push_back(fired());
    }
    EXPECT_EQ(got, c.firedAfterFrame);
    // A fuse that does not loop also disables itself once it is dead.
    if (!c.loop) {
      EXPECT_EQ(f->currentState, clMenuFuse::eSTATE::STATE_DEAD);
      EXPECT_FALSE(f->enabled());
    }
    // Destroying the node takes its particles along; makeFuse then points particles at a new
    // system, so the next case counts from zero.
    world().destroyImmediate(&f->node());
  }
}

TEST_F(FuseTest, WithNoDelaysItFiresBeforeTheFirstFrameAndDies) {
  clMenuFuse* f = makeFuse([](clMenuFuse& k) { k.fuseDelay = 0; });
  frames(1);
  EXPECT_EQ(fired(), 1);
  EXPECT_EQ(scaler->currentState, clMenuScaler::STATE::STATE_SCALE_IN) << "the pop started";
  EXPECT_EQ(f->currentState, clMenuFuse::eSTATE::STATE_DEAD);
  EXPECT_FALSE(f->enabled());
  // Two more seconds without a second particle show that a dead fuse with zero delay does not fire
  // again each frame.
  frames(8);
  EXPECT_EQ(fired(), 1);
}

TEST_F(FuseTest, APausedFuseFreezesAndAnEmptyListIsLogged) {
  clMenuFuse* f = makeFuse([](clMenuFuse& k) { k.fuseDelay = 0.5f; });
  f->SetPause(true);
  // Six frames are 1.5 s, three times the fuse delay. Since elapsedTime stays 0, the full 0.5 s is
  // still to run after the pause, which is the two frames below.
  frames(6);
  EXPECT_EQ(fired(), 0);
  EXPECT_FLOAT_EQ(f->elapsedTime, 0);
  f->SetPause(false);
  frames(2);
  EXPECT_EQ(fired(), 1);

  vr::LogCapture log;
  // Attached without any configuration, so its action list is empty; the log line names the node.
  attach<clMenuFuse>(node("Empty"));
  frames(1);
  EXPECT_EQ(log.count("ERROR: Fuse action list length is zero on object: Empty"), 1);
}

// ---- offset, rotation ----

TEST_F(EffectsTest, TheTallScreenOffsetMovesOnceAlongTheNodesOwnAxes) {
  for (bool tall : {true, false}) {
    SCOPED_TRACE(tall ? "tall" : "not tall");
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the conditional needs a common one.
    clMenuOffsetComponent::tallScreenSource = tall ? +[] { return true; } : +[] { return false; };
    vr::SceneNode* n = node("Panel");
    n->setLocalPosition({1, 1, 0});
    n->setLocalEulerAngles({0, 0, 90});
    attach<clMenuOffsetComponent>(n, [](clMenuOffsetComponent& o) { o.iPhoneX = {0.5f, 0, 0}; });
    // Three frames rather than one: an offset added on each frame would move the panel by 1.5
    // instead of 0.5.
    frames(3);
    const vr::Vec3 p = n->localPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    // Turned 90 degrees about z, the node's own x axis points up, so the offset of 0.5 along x
    // raises y from 1 to 1.5 and leaves x at 1.
    EXPECT_NEAR(p.y, tall ? 1.5f : 1.f, 1e-5);
    world().destroyImmediate(n);
  }
}

TEST_F(EffectsTest, RotationRunsOnTheScrollFactorAndWritesLocalOrWorld) {
  // Half speed: the running time must grow by 4 * 0.25 * 0.5 = 0.5 s, not by the full second of
  // frame time.
  clInterpolator::setScrollFactorSource([] { return 0.5f; });
  vr::SceneNode* parent = node("Parent");
  parent->setLocalEulerAngles({0, 0, 45});
  // Same rotation either way, up to sign.
  auto same = [](vr::Quat a, vr::Quat b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) > 1 - 1e-5f; };
  for (bool local : {true, false}) {
    SCOPED_TRACE(local ? "local" : "world");
    vr::SceneNode* n = node("Spinner", parent);
    clRotateOverTime* r = attach<clRotateOverTime>(n, [&](clRotateOverTime& k) {
      k.rotationVector = {0, 0, 40};
      k.local = local;
    });
    frames(1);
    // Taken after the first frame, so the check does not depend on how much time that frame adds.
    const float t0 = r->runningTime();
    frames(4);  // 4 frames of 0.25 s at half speed
    EXPECT_FLOAT_EQ(r->runningTime(), t0 + 0.5f);
    // The start angles are the node's world ones (the parent's 45), written locally or in the world.
    const vr::Quat want = vr::Quat::euler({0, 0, 45 + 40 * (t0 + 0.5f)});
    EXPECT_TRUE(same(local ? n->localRotation() : n->rotation(), want));
    world().destroyImmediate(n);
  }
}

// ---- fade shadow ----

TEST_F(EffectsTest, AShadowAskedToFadeOutWhileFadingInFinishesTheFadeInFirst) {
  vr::SceneNode* manager = node("MenuManager");
  vr::SceneNode* n = node("Shadow");
  n->addComponent<vr::SpriteRenderer>();
  clMenuColorFader* fader = attach<clMenuColorFader>(n, [](clMenuColorFader& f) {
    // Both states are set to idle, because a fader left at its defaults fades in by itself. The
    // fade-in seen below is therefore the one the shadow started.
    f.initialState = clMenuColorFader::STATE::STATE_IDLE;
    f.currentState = clMenuColorFader::STATE::STATE_IDLE;
    f.interpolationTime = 0.5f;
  });
  clFadeShadow* s = attach<clFadeShadow>(n, [&](clFadeShadow& k) { k.fader = fader; });
  // The shadow destroys its own node, after which n, s and fader all dangle. The reference turns
  // false at that point and is what the loop may still ask.
  const vr::NodeRef ref = n->ref();
  frames(1);
  // The shadow was created without a parent, so it has put itself under the manager node by the
  // end of its first frame.
  EXPECT_EQ(n->parent(), manager);
  EXPECT_EQ(fader->currentState, clMenuColorFader::STATE::STATE_FADE_IN);
  s->RequestfadeOut();
  std::vector<int> shadow;
  std::vector<clMenuColorFader::STATE> fades;
  for (int i = 0; i < 12 && ref; ++i) {
    frames(1);
    // Checked again right after the frame, because the node may have gone during it and the two
    // reads below would then touch freed components.
    if (!ref) break;
    shadow.push_back(s->currentState);
    fades.push_back(fader->currentState);
  }
  EXPECT_FALSE(ref) << "destroyed after the fade-out";
  using F = clMenuColorFader::STATE;
  // Fade-in ends, the shadow notices, starts the fade-out, which ends; 0.1 s later it is gone.
  const std::vector<F> wantFades = {F::STATE_IDLE, F::STATE_FADE_OUT, F::STATE_FADE_OUT, F::STATE_IDLE};
  // One entry per 0.25 s frame. The request alone changes nothing until the fade-in is over; the
  // 0.5 s fade-out then ends in the fourth frame, and the 0.1 s wait is over by the fifth, which
  // records no entry.
  const std::vector<int> wantShadow = {clFadeShadow::STATE_IDLE, clFadeShadow::STATE_FADE_OUT,
                                       clFadeShadow::STATE_FADE_OUT, clFadeShadow::STATE_WAIT_DIE};
  EXPECT_EQ(fades, wantFades);
  EXPECT_EQ(shadow, wantShadow);
}

}  // namespace
