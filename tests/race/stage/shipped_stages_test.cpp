// The stages the levels race on, as the stage builder wrote them: each loads, is wired, has
// keyframes along its whole video, and its video prepares.
#include <vector>

#include "race/stage/video_actor.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

// The base set-up points the content root at a temporary clip folder, so the switch to the game's
// own folder has to come after it.
class ShippedStagesTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    useGameContent();
  }
};

TEST_F(ShippedStagesTest, EveryStageLoadsWiredWithKeyframesAlongItsVideo) {
  for (const char* name : {"Countryside", "DesertDusk", "CityNight", "SnowPass", "CoastSunset", "RainMotorway"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Stages/") + name;
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(path), nullptr);
    ASSERT_NE(n, nullptr);
    auto* s = n->getComponent<clVideoStage>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsUsable());
    EXPECT_TRUE(s->clockIsManual);
    // Fatal, like the checks on line ends below, because the player, cursor, markers and finish
    // line are dereferenced next.
    ASSERT_TRUE(s->videoPlayer);
    EXPECT_EQ(s->videoPlayer->clip, path + ".mp4");
    ASSERT_TRUE(s->cursor && s->gp.playerMin && s->gp.playerMax && s->gp.finishLine);
    EXPECT_LT(s->gp.playerMin->position().x, s->gp.playerMax->position().x);
    EXPECT_GT(s->gp.finishLine->position().z, 0);
    EXPECT_LT(s->gp.playerMinSpeed, s->gp.playerMaxSpeed);
    const std::vector<stStageKeyframe>& k = s->ep.keyframes;
    EXPECT_EQ(k.front().keyframeTime, 0.f);
    // Equal times pass, since two keyframes at one time make a cut; only a step back in time
    // fails.
    for (size_t i = 1; i < k.size(); ++i) EXPECT_LE(k[i - 1].keyframeTime, k[i].keyframeTime) << i;
    for (const stStageKeyframe& f : k) EXPECT_GT(f.cameraFarPlane, 0);

    std::vector<vr::SceneNode*> actors = n->findChildrenWithTag("VideoActor");
    EXPECT_FALSE(actors.empty());
    for (vr::SceneNode* a : actors) EXPECT_NE(a->getComponent<clVideoActor>(), nullptr) << a->name();

    // Frame count and video length are read only once the stage is READY, which may take many
    // steps while the video prepares.
    ASSERT_TRUE(ready(s));
    EXPECT_FALSE(s->videoPlayer->failed());
    EXPECT_GT(s->FrameCount(), 0);
    EXPECT_LE(k.back().keyframeTime, s->VideoLength());
    // With the check above, the last keyframe of a 60 s video must lie after 30 s and no later
    // than 60 s.
    EXPECT_GT(k.back().keyframeTime, s->VideoLength() * 0.5);
    EXPECT_FLOAT_EQ(s->trackLength, s->gp.finishLine->position().z);
    world().destroy(n);
    frames(1);
  }
}

}  // namespace
