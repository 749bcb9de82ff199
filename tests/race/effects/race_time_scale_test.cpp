// The race registers where the time scale of its interpolators and rotating decorations comes
// from: after registerRaceTypes they follow clEngine::scrollFactor (slow motion, turbo) in
// the game, not only where a test installed a source.
#include <gtest/gtest.h>

#include "core/interpolator.h"
#include "race/director/engine.h"
#include "tests/race/effects/effects_fixture.h"
#include "ui/menu_support.h"
#include "ui/rotate_over_time.h"

namespace {

TEST_F(EffectsTest, InterpolatorsAndRotationsFollowTheRacesScrollFactor) {
  for (float factor : {1.f, 0.5f, 2.f}) {
    SCOPED_TRACE(factor);
    clEngine::scrollFactor = factor;
    EXPECT_FLOAT_EQ(clInterpolator::engineScrollFactor(), factor);

    clInterpolator scaled(1, 0, 100, true), plain(1, 0, 100, false);  // in the start delay
    frames(1);
    scaled.process();
    plain.process();
    EXPECT_NEAR(scaled.getElapsedTime(), plain.getElapsedTime() * factor, 1e-6);

    vr::SceneNode* n = world().createNode("Spinner");
    clRotateOverTime* r = attach<clRotateOverTime>(n, [](clRotateOverTime& k) { k.rotationVector = {0, 0, 40}; });
    frames(1);
    const float t0 = r->runningTime();
    frames(3);
    EXPECT_NEAR(r->runningTime() - t0, 3 * clMenuSupport::frameStep() * factor, 1e-4);
    world().destroyImmediate(n);
  }
}

}  // namespace
