// Touch buttons driven through the input layer the way a player does: presses and releases by
// finger and mouse, rollover scale, message data, the two-level enabling and the carousel's
// input lock.
#include <string>
#include <vector>

#include "platform/base/platform_id.h"
#include "platform/touch/touch_area.h"
#include "core/notification_center.h"
#include "toolkit_fixture.h"

namespace {

// Records every button message it observes as "name" or "name:dataStr/dataStr2".
class ButtonProbe : public vr::Behaviour {
  VR_TYPE(ButtonProbe, vr::Behaviour)
 public:
  // Messages are kept in order of arrival, so comparing the whole list also proves that nothing
  // extra or repeated was posted.
  std::vector<std::string> got;
  void record(const clNotification& n) {
    std::string e(n.pName);
    // A message without data is recorded as its bare name, which keeps "no data" apart from "data
    // with empty strings", recorded as "name:/".
    if (n.pData) e += ":" + n.pData->getString("dataStr") + "/" + n.pData->getString("dataStr2");
    got.push_back(e);
  }
  void NTF_TEST_DOWN(const clNotification& n) { record(n); }
  void NTF_TEST_UP(const clNotification& n) { record(n); }
  static void declare(vr::TypeBuilder<ButtonProbe>& t) {
    // The names given here must match the strings passed to AddObserver in SetUp and the
    // notification names set in makeButton.
    t.handler<&ButtonProbe::NTF_TEST_DOWN>("NTF_TEST_DOWN").handler<&ButtonProbe::NTF_TEST_UP>("NTF_TEST_UP");
  }
};

constexpr vr::Vec2 kOn{384, 512};    // the button's centre on screen
constexpr vr::Vec2 kOff{100, 100};   // far from it

class TouchTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    vr::Platform::select(vr::PlatformChoice{});
    vr::TypeRegistry::global().add<ButtonProbe>();
    probe = node("Probe")->addComponent<ButtonProbe>();
    clNotificationCenter::AddObserver(probe, "NTF_TEST_DOWN");
    clNotificationCenter::AddObserver(probe, "NTF_TEST_UP");
  }
  // A 2 x 1 button at the overlay's centre (screen 284..484 x 462..562).
  clMenuTouchComponent* makeButton(bool events = true, std::string hash = "a", std::string hash2 = "b") {
    button = node("Button");
    auto* area = button->addComponent<vr::BoxTouchArea>();
    area->size = {2, 1};
    return attach<clMenuTouchComponent>(button, [&](clMenuTouchComponent& b) {
      // The notification names are set even when events is false, so a silent button in that case
      // is due to the flag and not to a missing name.
      b.touchEventsEnabled = events;
      b.touchDownNotification = "NTF_TEST_DOWN";
      b.touchUpNotification = "NTF_TEST_UP";
      b.touchNotificationHash = hash;
      b.touchNotificationHash2 = hash2;
    });
  }
  // One frame with a finger event queued before it.
  void finger(vr::TouchPhase phase, vr::Vec2 at) {
    // Every call uses finger id 1, so successive calls describe one finger pressing, moving and
    // lifting.
    vr::Input::get().pushTouch(1, phase, at);
    frames(1);
  }
  float scale() const { return button->localScale().x; }
  ButtonProbe* probe = nullptr;
  vr::SceneNode* button = nullptr;
};

using P = vr::TouchPhase;
using Got = std::vector<std::string>;

TEST_F(TouchTest, ATapPostsDownThenUpWithItsDataAndShowsTheRollover) {
  makeButton();
  finger(P::Began, kOn);
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
  EXPECT_FLOAT_EQ(scale(), 1.1f);
  finger(P::Ended, kOn);
  EXPECT_EQ(probe->got, (Got{"NTF_TEST_DOWN:a/b", "NTF_TEST_UP:a/b"}));
  frames(1);  // the finger is gone: the rollover ends
  EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(TouchTest, AReleaseInTheFrameThePressStartsSendsTheDownOnly) {
  makeButton();
  finger(P::Began, kOff);
  // The finger went down outside the button, so the lift is the first the button sees of it. That
  // frame yields the down message, and the two frames after it would reveal a late up.
  finger(P::Ended, kOn);
  frames(2);
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
}

TEST_F(TouchTest, AFingerThatSlidesOffSendsNoUpAndTheScaleReturns) {
  makeButton();
  finger(P::Began, kOn);
  finger(P::Moved, kOff);
  // The rollover ends in the very frame the finger leaves, while it is still pressed. The lift
  // then happens off the button, so no up follows.
  EXPECT_FLOAT_EQ(scale(), 1.f);
  finger(P::Ended, kOff);
  frames(1);
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
}

TEST_F(TouchTest, WithoutEventsTheRolloverStillShowsButNothingIsPosted) {
  makeButton(false);
  finger(P::Began, kOn);
  EXPECT_FLOAT_EQ(scale(), 1.1f);
  finger(P::Ended, kOn);
  EXPECT_TRUE(probe->got.empty());
}

TEST_F(TouchTest, AnEmptyFirstDataStringSendsNoDataAtAll) {
  // The second string is set to "b" on purpose: the first one alone decides whether data is
  // attached, so "b" is dropped too.
  makeButton(true, "", "b");
  finger(P::Began, kOn);
  finger(P::Ended, kOn);
  EXPECT_EQ(probe->got, (Got{"NTF_TEST_DOWN", "NTF_TEST_UP"}));
}

TEST_F(TouchTest, TheMouseClicksTheButtonItWasLastOver) {
  makeButton();
  vr::Input::get().pushMouseMove(kOn);
  vr::Input::get().pushMouseButton(0, true);
  frames(1);
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
  // No new move is queued with the release; the button is still the one the mouse was last over,
  // so it gets the up.
  vr::Input::get().pushMouseButton(0, false);
  frames(1);
  EXPECT_EQ(probe->got, (Got{"NTF_TEST_DOWN:a/b", "NTF_TEST_UP:a/b"}));
  EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST_F(TouchTest, AKeyPressClicksLikeTheMouseAndOnlyWhereTheMouseCould) {
  clMenuTouchComponent* b = makeButton();
  // One call plays a whole click over two frames: the down with the rollover in the first, the up
  // with the scale back at 1 in the second.
  b->mPressByKey();
  frames(1);
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
  EXPECT_FLOAT_EQ(scale(), 1.1f);
  frames(1);
  EXPECT_EQ(probe->got, (Got{"NTF_TEST_DOWN:a/b", "NTF_TEST_UP:a/b"}));
  EXPECT_FLOAT_EQ(scale(), 1.f);

  // Covered by a nearer area (a popup's blocker), or switched off: nothing at all.
  vr::SceneNode* blocker = node("Blocker");
  // The menu camera looks from z = -10, so z = -1 puts the blocker in front of the button at z =
  // 0.
  blocker->setPosition({0, 0, -1});
  blocker->addComponent<vr::BoxTouchArea>()->size = {20, 20};
  probe->got.clear();
  b->mPressByKey();
  // A key click needs two frames, so three are enough for a wrongly accepted press to show up in
  // the probe.
  frames(3);
  // The blocker goes before the second half, leaving the disabled input as the only reason for
  // silence.
  world().destroyImmediate(blocker);
  b->SetInputEnabled(false);
  b->mPressByKey();
  frames(3);
  EXPECT_TRUE(probe->got.empty());
}

TEST_F(TouchTest, EnablingIsTwoLevelWithAOneDeepMemory) {
  clMenuTouchComponent* b = makeButton();
  b->SetInputEnabled(false);
  // The second call overwrites the remembered state: after the first the memory holds the earlier
  // state, after the second it holds false. Restoring therefore gives false, not the state from
  // before both calls.
  b->SetInputEnabled(false);
  b->RestorePreviousInputState();
  EXPECT_FALSE(b->isInputEnabled);
  EXPECT_FALSE(button->getComponent<vr::TouchArea>()->enabled()) << "the area follows the button";
  finger(P::Began, kOn);
  finger(P::Ended, kOn);
  EXPECT_TRUE(probe->got.empty());

  // The button's own switch is on again, so the global one alone has to silence it here.
  b->SetInputEnabled(true);
  clMenuTouchComponent::globalInputEnabled = false;
  finger(P::Began, kOn);
  finger(P::Ended, kOn);
  EXPECT_TRUE(probe->got.empty());
}

TEST_F(TouchTest, ACarouselGripFreezesEveryButtonUntilItEnds) {
  makeButton();
  clSwipeControl::lastKnownInstance = node("Carousel")->addComponent<clSwipeControl>();
  finger(P::Began, kOn);
  // The grip is set by hand because this carousel has no touch area through which a press could
  // take it.
  clSwipeControl::swipeControlHasGrip = true;
  finger(P::Moved, kOff);
  EXPECT_FLOAT_EQ(scale(), 1.1f) << "the press in progress keeps its rollover";
  finger(P::Ended, kOff);
  // The lift came while the grip was held, so the button posts no up for it, and its rollover
  // lasts until the grip is released.
  EXPECT_EQ(probe->got, Got{"NTF_TEST_DOWN:a/b"});
  clSwipeControl::swipeControlHasGrip = false;
  frames(1);
  EXPECT_FLOAT_EQ(scale(), 1.f);

  // A grip whose carousel is gone is let go.
  clSwipeControl::swipeControlHasGrip = true;
  world().destroyImmediate(clSwipeControl::lastKnownInstance->node().ref().get());
  // No frame runs in between: the query itself must notice that the last known carousel is dead,
  // although the flag is still set.
  EXPECT_FALSE(clSwipeControl::SwipeControlHasInputLock());
}

}  // namespace
