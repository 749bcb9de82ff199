// The callback button and the control box: a press by the mouse, a finger or a key runs Down
// then Up (a release off the button runs neither), nothing while no race runs; the box's keys
// (and the pad's d-pad), regions and its disabled answers.
#include "ui/button.h"

#include <string>
#include <vector>

#include "platform/base/platform_id.h"
#include "platform/touch/touch_area.h"
#include "core/game_data.h"
#include "toolkit_fixture.h"
#include "ui/control_box.h"

namespace {

constexpr vr::Vec2 kOn{384, 512};
constexpr vr::Vec2 kOff{100, 100};

// Drives one button through real queued input and logs its callbacks as strings, so a test can
// compare the exact sequence, not just whether something fired.
class ButtonTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    vr::Platform::select(vr::PlatformChoice{});
    clGameData::mRestoreDefaults();
    // Set after the defaults are restored, so the restore cannot undo it; with the flag false,
    // presses on the button run no callback.
    clGameData::pGame.pRunning = true;
    vr::SceneNode* n = node("Button");
    n->addComponent<vr::BoxTouchArea>()->size = {2, 1};
    button = n->addComponent<clButton>();
    button->mOnEventDown = [this] { got.push_back("down"); };
    button->mOnEventUp = [this] { got.push_back("up"); };
    // The state is logged as its number, so a press reads "down", "event 1" and a release on the
    // button "up", "event 2": the specific callback runs before the general one.
    button->mOnEvent = [this](enControlState s) { got.push_back("event " + std::to_string(int(s))); };
    frames(1);
  }
  void TearDown() override {
    // The game data is static and outlives the fixture, so it is reset here to keep one test's
    // running flag out of the next.
    clGameData::mRestoreDefaults();
    ToolkitTest::TearDown();
  }
  // One frame of the owner stepping the button, with a mouse event queued before it.
  void mouse(bool down, vr::Vec2 at) {
    // The move is queued ahead of the button change so the press or release happens at the given
    // point. The frame must then run before mInput, which reads the input that frame took in.
    vr::Input::get().pushMouseMove(at);
    vr::Input::get().pushMouseButton(0, down);
    frames(1);
    button->mInput();
  }
  clButton* button = nullptr;
  // Grows across calls until a test clears it, so each comparison covers everything since the last
  // clear.
  std::vector<std::string> got;
};

using Got = std::vector<std::string>;

TEST_F(ButtonTest, MouseAndKeyPressesRunDownThenUpAndAReleaseOffRunsNothing) {
  EXPECT_EQ(button->pControl.pType, clButton::enControlType::Mouse);
  mouse(true, kOn);
  EXPECT_FLOAT_EQ(button->node().localScale().x, 1.1f);
  mouse(false, kOn);
  EXPECT_EQ(got, (Got{"down", "event 1", "up", "event 2"}));
  got.clear();
  mouse(true, kOn);
  // Leaving the button cancels the press: no "up" is logged, yet the state returns to Null and the
  // scale drops from 1.1 back to 1.
  mouse(false, kOff);
  EXPECT_EQ(got, (Got{"down", "event 1"}));
  EXPECT_EQ(button->pControl.pState, enControlState::Null);
  EXPECT_FLOAT_EQ(button->node().localScale().x, 1.f);
  got.clear();
  button->mPressByKey();
  // One key press needs two steps of the button and no release event to log the full down and up
  // sequence.
  button->mInput();
  button->mInput();
  EXPECT_EQ(got, (Got{"down", "event 1", "up", "event 2"}));
}

TEST_F(ButtonTest, NothingWhileNoRaceRunsOrDisabled) {
  clGameData::pGame.pRunning = false;
  mouse(true, kOn);
  mouse(false, kOn);
  clGameData::pGame.pRunning = true;
  // The race runs again here, so only the disabled flag can silence this second press.
  button->mEnabled(false);
  mouse(true, kOn);
  mouse(false, kOn);
  EXPECT_TRUE(got.empty());
}

TEST_F(ButtonTest, TheControlBoxAsKeysAsMouseAndDisabled) {
  clControlBox box;
  EXPECT_EQ(box.pType, clControlBox::enControlType::Mouse);
  vr::Vec2 at;
  vr::Input::get().pushKey(vr::Key::Left, true);
  frames(1);
  EXPECT_FALSE(box.mIsControlDown(1)) << "disabled";
  EXPECT_TRUE(box.mIsControlUp(1)) << "disabled reads up";
  box.mEnabled(true);
  box.pType = clControlBox::enControlType::Keyboard;
  EXPECT_TRUE(box.mIsControlDown(1));
  EXPECT_TRUE(box.mIsControlPress(1, at));
  EXPECT_FALSE(box.mIsControlPress(2, at));
  // Both changes fall in one frame: control 1 (left) must read up while control 2 (right) reads
  // down.
  vr::Input::get().pushKey(vr::Key::Left, false);
  vr::Input::get().pushPadButton(vr::PadButton::DPadRight, true);
  frames(1);
  EXPECT_TRUE(box.mIsControlUp(1));
  EXPECT_TRUE(box.mIsControlDown(2)) << "the d-pad is the arrows";

  box.pType = clControlBox::enControlType::Mouse;
  vr::Input::get().pushMouseMove({300, 1000});  // above the lower region (0..853)
  vr::Input::get().pushMouseButton(0, true);
  frames(1);
  EXPECT_FALSE(box.mIsControlDown(int32_t(clControlBox::enControlButton::RegionDown)));
  // The button is let go before the pointer moves, so the next press begins inside the lower
  // region: y 200 lies within 0..853, where 1000 did not.
  vr::Input::get().pushMouseButton(0, false);
  frames(1);
  vr::Input::get().pushMouseMove({300, 200});
  vr::Input::get().pushMouseButton(0, true);
  frames(1);
  EXPECT_TRUE(box.mIsControlDown(int32_t(clControlBox::enControlButton::RegionDown)));
  EXPECT_TRUE(box.mIsControlPress(int32_t(clControlBox::enControlButton::RegionDown), at));
  EXPECT_EQ(at, vr::Vec2(300, 200));
  EXPECT_FALSE(box.mIsControlDown(int32_t(clControlBox::enControlButton::RegionUp))) << "the upper region is empty";
}

}  // namespace
