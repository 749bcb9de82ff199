#pragma once
// The director's fixture on the shipped content and layers, with stage videos prepared when
// first asked about, so a whole race on the shipped engine runs frame for frame.
#include <string>

#include "platform/scene/layers.h"
#include "platform/video/video_player_component.h"
#include "tests/race/director/director_fixture.h"

class ShippedRaceTest : public DirectorTest {
 protected:
  std::string contentDir() const override { return VR_CONTENT_DIR; }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", error)) << error;
    vr::VideoPlayerComponent::setBlockingPreparation(true);
    DirectorTest::SetUp();
  }
  void TearDown() override {
    DirectorTest::TearDown();
    vr::VideoPlayerComponent::setBlockingPreparation(false);
    vr::Layers::reset();
  }
};
