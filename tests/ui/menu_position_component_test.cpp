// The menu spring and the position component that drives it: the integration step and its
// frame step rules, settling, delays, snapping, the aspect correction of the places and the
// log lines for a missing spring or camera.
#include <cmath>

#include "ui/menu_position_component.h"
#include "ui/spring_2d.h"
#include "core/game_defs.h"
#include "toolkit_fixture.h"

namespace {

class PositionTest : public ToolkitTest {
 protected:
  // A panel node with its spring and position component, shown at (0, 2, 3) and hidden at
  // (-4, 7, 9); it starts hidden unless `startShown`.
  clMenuPositionComponent* makePanel(bool startShown = false, bool useWorldPosition = false) {
    panel = node("Panel");
    spring = attach<clSpring2D>(panel);
    return attach<clMenuPositionComponent>(panel, [&](clMenuPositionComponent& p) {
      p.showingPosition = {0, 2, 3};
      p.hiddenPosition = {-4, 7, 9};
      p.isHidding = !startShown;
      p.useWorldPosition = useWorldPosition;
    });
  }
  // Frames until the component is idle; -1 when it is not within `limit` frames.
  int framesUntilIdle(clMenuPositionComponent* p, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (p->IsIdle()) return i;
    }
    return -1;
  }
  vr::SceneNode* panel = nullptr;
  clSpring2D* spring = nullptr;
};

TEST_F(PositionTest, OneSpringStepByTheMenuFrameStep) {
  // First step from rest towards a target 1 unit away: f = 2, carried energy 0.8 * f, so the
  // end moves dt * (2 + 1.6). The step is the frame time, 0.016 s while paused, at most 0.1 s.
  struct Case {
    double frameTime;
    float timeScale;
    float step;
  };
  const Case cases[] = {{1.0 / 60, 1, 1.f / 60}, {0.05, 1, 0.05f}, {0.25, 1, 0.1f}, {1.0 / 30, 0, 0.016f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.frameTime << " scale " << c.timeScale);
    setFrameTime(c.frameTime);
    vr::Time::setTimeScale(c.timeScale);
    frames(1);
    vr::SceneNode* n = node("Spring");
    clSpring2D* s = attach<clSpring2D>(n);
    s->SetP1({0, 0});
    s->SetP0({1, 0});
    s->Process();
    EXPECT_NEAR(s->p1.x, 3.6f * c.step, 1e-5f);
    EXPECT_NEAR(s->carriedEnergy().x, 0.8f * 1.6f, 1e-5f);
    EXPECT_FALSE(s->IsIdle());
  }
}

TEST_F(PositionTest, TheSpringSettlesExactlyOnItsTargetAndFlagsTheNearRadiusFirst) {
  vr::SceneNode* n = node("Spring");
  clSpring2D* s = attach<clSpring2D>(n);
  s->SetP1({0, 0});
  s->SetP0({3, -4});
  bool nearSeen = false;
  int steps = 0;
  while (!s->IsIdle() && steps < 5000) {
    s->Process(1.f / 60);
    ++steps;
    if (!s->IsIdle() && s->IsInsideNearRadius()) nearSeen = true;
  }
  ASSERT_TRUE(s->IsIdle());
  EXPECT_TRUE(nearSeen) << "the near flag comes before the spring settles";
  EXPECT_EQ(s->p1, vr::Vec2(3, -4));
  EXPECT_EQ(s->carriedEnergy(), vr::Vec2(0, 0));
  s->Process(1.f / 60);  // idle: no step
  EXPECT_EQ(s->p1, vr::Vec2(3, -4));
}

TEST_F(PositionTest, StartsAtItsHiddenOrShowingPlaceAndIsIdleOnTheNextFrame) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    clMenuPositionComponent* p = makePanel(shown);
    // Depth is always the showing place's z.
    EXPECT_EQ(panel->localPosition(), shown ? vr::Vec3(0, 2, 3) : vr::Vec3(-4, 7, 3));
    EXPECT_FALSE(p->IsIdle());
    frames(1);
    EXPECT_TRUE(p->IsIdle());
  }
}

TEST_F(PositionTest, SpringWaitsOutItsDelayThenTravelsAndSettles) {
  clMenuPositionComponent* p = makePanel();
  frames(1);
  p->SpringToShowingPosition(0.5f);
  frames(29);  // 0.483 s: still waiting
  EXPECT_EQ(panel->localPosition(), vr::Vec3(-4, 7, 3));
  EXPECT_FALSE(p->IsIdle());
  frames(2);
  EXPECT_NE(panel->localPosition(), vr::Vec3(-4, 7, 3));
  const int more = framesUntilIdle(p);
  ASSERT_GT(more, 0);
  EXPECT_EQ(panel->localPosition(), vr::Vec3(0, 2, 3));
  EXPECT_TRUE(p->IsNearEnough());
}

TEST_F(PositionTest, ASpringToWhereTheNodeIsSettlesAtItsFirstStep) {
  clMenuPositionComponent* p = makePanel(true);
  frames(1);
  p->SpringToShowingPosition(0);
  frames(1);
  EXPECT_TRUE(p->IsIdle());
  EXPECT_EQ(panel->localPosition(), vr::Vec3(0, 2, 3));
}

TEST_F(PositionTest, ANewCommandDuringAMoveRetargetsAtOnce) {
  clMenuPositionComponent* p = makePanel();
  frames(1);
  p->SpringToShowingPosition(0);
  frames(10);
  p->SpringToHiddenPosition(0);
  EXPECT_EQ(spring->carriedEnergy(), vr::Vec2(0, 0));
  ASSERT_GT(framesUntilIdle(p), 0);
  EXPECT_EQ(panel->localPosition(), vr::Vec3(-4, 7, 3));
}

TEST_F(PositionTest, SnapPutsTheNodeAtTheWorkingPlaceAtOnce) {
  clMenuPositionComponent* p = makePanel(true);
  frames(2);
  p->SnapToHiddenPosition();
  EXPECT_EQ(panel->localPosition(), vr::Vec3(-4, 7, 3));
  frames(1);
  EXPECT_TRUE(p->IsIdle());
  p->ChangeShowingPosition({1, 1, 1});
  EXPECT_EQ(panel->localPosition(), vr::Vec3(-4, 7, 3)) << "a changed place waits for the next command";
  p->SnapToShowingPosition();
  EXPECT_EQ(panel->localPosition(), vr::Vec3(1, 1, 1));
}

TEST_F(PositionTest, WorldPositionsScaleTheHorizontalPlaceByTheCameraAspect) {
  clMenuPositionComponent* p = makePanel(false, true);
  // Authored for the reference aspect 0.7496617, shown through a camera of 0.75.
  const float k = menuCamera->aspect() / clGameDefs::cASPECT_RATIO;
  EXPECT_FLOAT_EQ(p->workingShowingPosition().x, 0.f);
  EXPECT_FLOAT_EQ(p->workingHiddenPosition().x, -4.f * k);
  EXPECT_NE(p->workingHiddenPosition().x, -4.f);
  EXPECT_FLOAT_EQ(p->workingHiddenPosition().y, 7.f) << "the vertical place is never scaled";
  EXPECT_FLOAT_EQ(panel->localPosition().x, -4.f * k);
}

TEST_F(PositionTest, MissingSpringOrCameraIsLoggedAndNothingFails) {
  vr::LogCapture log;
  vr::SceneNode* n = node("NoSpring");
  clMenuPositionComponent* p = attach<clMenuPositionComponent>(n, [](clMenuPositionComponent& c) {
    c.showingPosition = {1, 2, 0};
  });
  EXPECT_EQ(log.count("ERROR: No spring component attached!"), 1);
  p->SpringToHiddenPosition(0);
  frames(2);
  EXPECT_TRUE(p->IsIdle());

  world().destroyImmediate(menuCameraNode);
  attach<clMenuPositionComponent>(node("NoCamera"));
  EXPECT_EQ(log.count("ERROR: No menu Camera Found!"), 1);
}

}  // namespace
