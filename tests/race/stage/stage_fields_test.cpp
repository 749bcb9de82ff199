// A stage template's numbers that no race can run on (keyframes out of time order, a negative
// far plane, a playback rate that stops the video, a wait without bound) fail the load with the
// file and the field.
#include <gtest/gtest.h>

#include <string>

#include "tests/race/stage/stage_fixture.h"

namespace {

TEST_F(StageTest, StageNumbersOutsideTheirRangeFailTheLoadNamingTheField) {
  vr::TemplateStore& store = vr::TemplateStore::global();
  struct Case {
    const char* keyframes;  // the second keyframe's fields (the first is at 0 s)
    const char* gp;
    const char* player;
    const char* error;      // null: loads
  };
  const Case cases[] = {
      {R"("keyframeTime": 5, "cameraFarPlane": 600)", R"("playerMinSpeed": 0.7)", R"("frameWait": 0.1)", nullptr},
      {R"("keyframeTime": 0)", "", "", nullptr},  // two keyframes at one time: a cut
      {R"("keyframeTime": -1)", "", "", "clVideoStage.ep.keyframes[1].keyframeTime: -1 is outside the field's limits"},
      {R"("keyframeTime": 5}, {"keyframeTime": 2)", "", "",
       "clVideoStage.ep.keyframes[2].keyframeTime: 2 is before the previous keyframe's time (5)"},
      {R"("cameraFarPlane": -5)", "", "", "clVideoStage.ep.keyframes[1].cameraFarPlane: -5 is outside the field's limits"},
      {"", R"("playerMinSpeed": 0)", "", "clVideoStage.gp.playerMinSpeed: 0 is outside the field's limits"},
      {"", R"("playerMaxSpeed": -1)", "", "clVideoStage.gp.playerMaxSpeed: -1 is outside the field's limits"},
      {"", "", R"("frameWait": 30)", "VideoPlayerComponent.frameWait: 30 is outside the field's limits"},
      {"", "", R"("prepareTimeout": 1e9)", "VideoPlayerComponent.prepareTimeout: 1e+09 is outside the field's limits"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error ? c.error : "loads");
    const std::string path = "Stages/Checked" + std::to_string(i++);
    store.putText(path, std::string(R"({"name": "Stage", "components": [)") +
                            R"({"type": "VideoPlayerComponent", "fields": {"clip": "clip.mp4")" +
                            (*c.player ? ", " : "") + c.player + "}}," +
                            R"({"type": "clVideoStage", "fields": {"ep": {"keyframes": [{"keyframeTime": 0}, {)" +
                            c.keyframes + "}]}, " + R"("gp": {)" + c.gp + "}}}]}");
    std::string error;
    const bool loaded = store.load(path, &error) != nullptr;
    EXPECT_EQ(loaded, c.error == nullptr) << error;
    if (c.error) {
      EXPECT_NE(error.find(path + ".json: node 'Stage': " + c.error), std::string::npos) << error;
    }
  }
  store.dropTexts();
  store.clear();
}

}  // namespace
