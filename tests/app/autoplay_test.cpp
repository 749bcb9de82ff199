// Where the autoplay taps a menu button: the centre of its touch area as the button's camera
// shows it, and only while a press there would reach the button.
#include <functional>

#include "app/autoplay.h"
#include "platform/touch/touch_area.h"
#include "tests/ui/toolkit_fixture.h"

namespace {

class AutoplayTapTest : public ToolkitTest {
 protected:
  // A 2 x 1 button whose area sits 0.5 right of its node at world (1, -2): 100 screen units per
  // world unit round the screen's centre (384, 512), y up.
  void SetUp() override {
    ToolkitTest::SetUp();
    button = node("Button");
    button->setPosition({1, -2, 0});
    area = button->addComponent<vr::BoxTouchArea>();
    area->size = {2, 1};
    area->offset = {0.5f, 0};
    touch = attach<clMenuTouchComponent>(button);
  }
  vr::SceneNode* button = nullptr;
  vr::BoxTouchArea* area = nullptr;
  clMenuTouchComponent* touch = nullptr;
};

TEST_F(AutoplayTapTest, AnAwakeButtonIsTappedAtTheCentreOfItsArea) {
  vr::Vec2 at;
  ASSERT_TRUE(clAutoplay::tapPoint(*touch, at));
  EXPECT_NEAR(at.x, 534.f, 0.01f);
  EXPECT_NEAR(at.y, 312.f, 0.01f);
  // It follows the button when the layout moves it.
  button->setPosition({-2, 3, 0});
  ASSERT_TRUE(clAutoplay::tapPoint(*touch, at));
  EXPECT_NEAR(at.x, 234.f, 0.01f);
  EXPECT_NEAR(at.y, 812.f, 0.01f);
}

TEST_F(AutoplayTapTest, AButtonThatWouldNotTakeThePressIsNotTapped) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"disabled", [this] { touch->SetInputEnabled(false); }},
      {"every button disabled", [] { clMenuTouchComponent::globalInputEnabled = false; }},
      {"hidden", [this] { button->setActive(false); }},
      {"off the screen", [this] { button->setPosition({9, -2, 0}); }},
      {"covered by a nearer area",
       [this] {
         vr::SceneNode* cover = node("Cover");
         cover->setPosition({1.5f, -2, -1});
         cover->addComponent<vr::BoxTouchArea>()->size = {0.5f, 0.5f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.change();
    vr::Vec2 at;
    EXPECT_FALSE(clAutoplay::tapPoint(*touch, at));
  }
}

}  // namespace
