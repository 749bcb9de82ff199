// Text particles (fade in, stay, fade out, removal), the manual line trail and the animation
// event relay.
#include "ui/menu_color_fader.h"
#include "platform/math/quat.h"
#include "platform/render/line_renderer.h"
#include "platform/text/text_label.h"
#include "race/effects/animation_event_relay.h"
#include "race/effects/manual_trail.h"
#include "race/effects/text_particle.h"
#include "effects_fixture.h"

namespace {

// Counts the two relayed animation events.
class EventListener : public vr::Behaviour {
  VR_TYPE(EventListener, vr::Behaviour)
 public:
  int ended = 0, stage = 0;
  void ANIM_EV_ANIMATION_ENDED() { ++ended; }
  void ANIM_EV_ANIMATION_STAGE() { ++stage; }
  static void declare(vr::TypeBuilder<EventListener>& t) {
    // The relay tests raise events by string, so each name here has to match the string given to
    // callHandlers exactly.
    t.handler<&EventListener::ANIM_EV_ANIMATION_ENDED>("ANIM_EV_ANIMATION_ENDED")
        .handler<&EventListener::ANIM_EV_ANIMATION_STAGE>("ANIM_EV_ANIMATION_STAGE");
  }
};

class TextAndTrailTest : public EffectsTest {
 protected:
  // Takes one engine step before a test creates its nodes, so the frame counts in the tests leave
  // it out.
  void SetUp() override {
    EffectsTest::SetUp();
    frames(1);
  }
  // A text particle with defaults (2.5 s, 2 s fade-out), faded by a fader of 0.5 s.
  clTextParticle* makeText() {
    // The three members set here point into the one text node and are only good while it lives; a
    // particle that runs to its end takes that node with it.
    textNode = world().createNode("Text");
    label = textNode->addComponent<vr::TextLabel>();
    // The fader starts idle, which leaves the start of the fade-in to the particle's activation.
    fader = attach<clMenuColorFader>(textNode, [](clMenuColorFader& f) {
      f.initialState = clMenuColorFader::STATE::STATE_IDLE;
      f.interpolationTime = 0.5f;
    });
    // The label and fader are handed over in the configure step because attach runs it before the
    // component wakes.
    return attach<clTextParticle>(textNode, [&](clTextParticle& t) {
      t.txtText = label;
      t.colorFader = fader;
    });
  }
  vr::SceneNode* textNode = nullptr;
  vr::TextLabel* label = nullptr;
  clMenuColorFader* fader = nullptr;
};

TEST_F(TextAndTrailTest, ATextParticleFadesInStaysFadesOutAndGoes) {
  clTextParticle* t = makeText();
  // Taken while the node is alive: the reference turns false once the node is gone, when textNode
  // itself may no longer be used.
  vr::NodeRef ref = textNode->ref();
  // One second at 60 frames a second. It must not count towards the 2.5 s, or the times checked
  // below would all come a second early.
  frames(60);
  EXPECT_EQ(t->currentState, clTextParticle::STATE_IDLE) << "nothing happens before activation";
  t->ActivateWithText("+25");
  EXPECT_EQ(label->text(), "+25");
  // 1 s after activation, twice the fader's 0.5 s, so the fade-in is complete.
  frames(60);
  EXPECT_FLOAT_EQ(label->color().a, 1.f);
  // If this restarted the time, the fade-out would begin at 3.5 s and the check at 2.58 s would
  // still find the text staying.
  t->Activate();  // a second activation keeps the running time
  frames(95);     // 2.58 s: fading out
  EXPECT_EQ(fader->currentState, clMenuColorFader::STATE::STATE_FADE_OUT);
  // The end is due at 2.5 + 2 = 4.5 s. Frames 268 (4.47 s) and 271 (4.52 s) after activation
  // bracket it.
  frames(113);  // 4.47 s
  EXPECT_TRUE(ref);
  frames(3);    // 4.52 s
  EXPECT_FALSE(ref);
}

TEST_F(TextAndTrailTest, TheTrailLaysItsPointsOutAndFollowsTheNodeWithALag) {
  vr::SceneNode* n = world().createNode("Trail");
  auto* line = n->addComponent<vr::LineRenderer>();
  attach<clManualTrail>(n, [](clManualTrail& t) {
    t.trailResolution = 4;
    t.offset = 0.5f;
    t.lagTime = 0.1f;
    t.localDirectionToUse = clManualTrail::LocalDirections::ZAxis;
  });
  frames(1);
  ASSERT_EQ(line->positionCount(), 4);
  // Spacing is offset times index along the node's z axis: z = 0, 0.5, 1 and 1.5.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(line->positions[size_t(i)], vr::Vec3(0, 0, 0.5f * i));

  n->setPosition({2, 0, 0});
  // A single frame is much shorter than the 0.1 s lag, so the later points are caught part of the
  // way to x = 2.
  frames(1);
  EXPECT_EQ(line->positions[0], vr::Vec3(2, 0, 0)) << "point 0 sits on the node";
  EXPECT_GT(line->positions[1].x, 0.f);
  EXPECT_LT(line->positions[1].x, 2.f) << "later points lag";
  // The lag grows along the trail: the last point has covered less of the move than point 1.
  EXPECT_LT(line->positions[3].x, line->positions[1].x);

  n->setRotation(vr::Quat::euler({0, 90, 0}));  // forward is now +x
  // 2 s is twenty lag times, enough for the points to settle on the new line: x = 2, 2.5, 3 and
  // 3.5, with z back at 0.
  frames(120);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(line->positions[size_t(i)].x, 2.f + 0.5f * i, 1e-3f);
    EXPECT_NEAR(line->positions[size_t(i)].z, 0.f, 1e-3f);
  }
}

TEST_F(TextAndTrailTest, AnInvalidAxisIsReportedAndTheTrailCollapsesOnTheNode) {
  vr::LogCapture log;
  vr::SceneNode* n = world().createNode("BadTrail");
  n->setPosition({1, 1, 1});
  auto* line = n->addComponent<vr::LineRenderer>();
  attach<clManualTrail>(n, [](clManualTrail& t) {
    t.trailResolution = 3;
    // 7 is cast in to stand for a value outside the named axes.
    t.localDirectionToUse = static_cast<clManualTrail::LocalDirections>(7);
  });
  frames(30);
  // Only a lower bound, as the message may repeat during the 30 frames.
  EXPECT_GT(log.count("The variable 'localDirectionToUse' on the 'ManualTrail' script, located on object BadTrail, was "
                      "somehow invalid. Please investigate!"),
            0);
  for (const vr::Vec3& p : line->positions) EXPECT_NEAR((p - vr::Vec3(1, 1, 1)).length(), 0.f, 1e-3f);
}

TEST_F(TextAndTrailTest, TheRelayForwardsBothEventsToItsListener) {
  // This type exists only in this test, so the fixture's registration calls do not cover it.
  vr::TypeRegistry::global().add<EventListener>();
  vr::SceneNode* parent = world().createNode("Mover");
  auto* listener = parent->addComponent<EventListener>();
  vr::SceneNode* child = world().createNode("Animated", parent);
  attach<clAnimationEventRelay>(child, [&](clAnimationEventRelay& r) { r.listenerObj = parent; });
  // Events are raised on the child, while the listener sits on the parent and gets them through
  // the relay. The uneven counts, one and two, would expose swapped events.
  world().callHandlers(*child, "ANIM_EV_ANIMATION_ENDED");
  world().callHandlers(*child, "ANIM_EV_ANIMATION_STAGE");
  world().callHandlers(*child, "ANIM_EV_ANIMATION_STAGE");
  EXPECT_EQ(listener->ended, 1);
  EXPECT_EQ(listener->stage, 2);

  // Without a listener the events are dropped.
  vr::SceneNode* lonely = world().createNode("Lonely");
  attach<clAnimationEventRelay>(lonely);
  // The count of 1 is the relay's own handler, which still runs with no listener set.
  EXPECT_EQ(world().callHandlers(*lonely, "ANIM_EV_ANIMATION_ENDED"), 1);
}

}  // namespace
