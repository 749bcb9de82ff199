// The window backend's events: SDL input reaches vr::Input in virtual-screen units through the
// letterbox; closing the window asks the loop to quit.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/render/debug_ui.h"
#include "platform/render/overlay.h"
#include "platform/window/sdl_input_bridge.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

// Queues hand-made SDL events, advances the engine by whole frames, then checks what Input or the
// quit flag holds. An event has no visible result until the next engine.step() or engine.run(), so
// each check follows one. Further tests count debug UI callbacks per frame, compare the captured
// picture, and time the loop against the wall clock. The key table test needs no engine.
TEST(SdlKeys, MapToTheGamesKeys) {
  // Both Enter keys share one Key, and keys without a counterpart, such as F13, give Key::Unknown.
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_a, Key::A},         {SDLK_z, Key::Z},         {SDLK_0, Key::Num0},   {SDLK_9, Key::Num9},
      {SDLK_F1, Key::F1},       {SDLK_F12, Key::F12},     {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
      {SDLK_BACKQUOTE, Key::BackQuote}, {SDLK_ESCAPE, Key::Escape}, {SDLK_LALT, Key::LeftAlt}, {SDLK_F13, Key::Unknown},
      {SDLK_CAPSLOCK, Key::Unknown},
  };
  for (auto [sdl, key] : cases) EXPECT_EQ(keyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

class WindowInputTest : public WindowedRenderTest {};

// Takes window pixels counted from the top-left. SDL_PushEvent copies the event, so the local may
// go out of scope.
void pushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  SDL_PushEvent(&e);
}

TEST_F(WindowInputTest, MouseAndKeysArriveInScreenUnits) {
  // The 300 x 500 window shows the screen 300 x 400 with 50-pixel bars above and below.
  pushButton(SDL_MOUSEBUTTONDOWN, 150, 250);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKQUOTE;
  SDL_PushEvent(&k);
  engine.step();
  Input& in = Input::get();
  // The scale is 300 / 768 = 0.390625, so x is 150 / 0.390625 = 384 and y is (250 - 50) / 0.390625
  // = 512 from the top, the same from the bottom.
  EXPECT_NEAR(in.mousePosition().x, 384, 0.5f);
  EXPECT_NEAR(in.mousePosition().y, 512, 0.5f);
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  EXPECT_TRUE(in.getKeyDown(Key::BackQuote));

  pushButton(SDL_MOUSEBUTTONUP, 0, 50);  // top-left corner of the screen
  engine.step();
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  EXPECT_NEAR(in.mousePosition().x, 0, 0.5f);
  // Window y 50 is where the top bar ends; Input counts y upwards, hence 1024 and not 0.
  EXPECT_NEAR(in.mousePosition().y, 1024, 0.5f);
}

TEST_F(WindowInputTest, FocusLossAndMinimisingReachTheGame) {
  for (Uint8 event : {Uint8(SDL_WINDOWEVENT_FOCUS_LOST), Uint8(SDL_WINDOWEVENT_MINIMIZED)}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
    engine.step();
    // (The X server may hand the focus back in the same frame: the loss is what counts.)
    EXPECT_TRUE(Input::get().focusLostThisFrame()) << int(event);
    SDL_Event back{};
    back.type = SDL_WINDOWEVENT;
    back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&back);
    engine.step();
    EXPECT_TRUE(Input::get().windowFocused());
  }
}

// A virtual pad stands in for a cable: SDL hands its plug, buttons and unplug to the backend as
// it would a real controller's.
TEST_F(WindowInputTest, PadsPluggedInAndPulledOutDuringPlay) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no game controller layer";
  // SDL drops pad events while its window lacks the focus, and under Xvfb without a window
  // manager the focus comes when it comes.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  LogCapture log;
  auto plug = [] {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickOpen(index);  // the handle the test presses its buttons through
  };
  auto press = [&](SDL_Joystick* j, int button, bool down) {
    SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
    engine.step();
  };
  Input& in = Input::get();

  SDL_Joystick* first = plug();
  ASSERT_NE(first, nullptr);
  engine.step();
  press(first, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(in.getPadButtonDown(PadButton::A)) << "a pad plugged in during play is heard";

  // A second pad joins; the two act as one, so A stays held while either holds it.
  SDL_Joystick* second = plug();
  ASSERT_NE(second, nullptr);
  engine.step();
  press(second, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(in.getPadButtonDown(PadButton::Start));
  EXPECT_TRUE(in.getPadButton(PadButton::A));

  // Pulling the first out (the older of the two virtual devices, listed first) while it holds
  // A lets A go; the second's Start stays down.
  SDL_JoystickClose(first);
  SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 2);
  engine.step();
  engine.step();
  EXPECT_FALSE(in.getPadButton(PadButton::A)) << "a pulled pad's held button is let go";
  EXPECT_TRUE(in.getPadButton(PadButton::Start));

  SDL_JoystickClose(second);
  SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
  engine.step();
  engine.step();
  EXPECT_FALSE(in.getPadButton(PadButton::Start));
  const std::vector<std::string> lines = log.lines();
  const auto count = [&](const std::string& what) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("game controller connected: "), 2) << ::testing::PrintToString(lines);
  EXPECT_EQ(count("game controller disconnected"), 2) << ::testing::PrintToString(lines);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}

TEST_F(WindowInputTest, ClosingTheWindowQuits) {
  EXPECT_FALSE(engine.quitRequested());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  engine.run(10);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(Time::frameCount(), 1u) << "the loop stops after the frame that saw it";
}

}  // namespace
}  // namespace vr::test

namespace vr::test {
namespace {

TEST_F(WindowInputTest, DebugUiRunsOnTheWindowButStaysOutOfScreenshots) {
  raceCamera({0, 0, 1});
  int frames = 0;
  DebugUi::Id id = DebugUi::add([&] {
    ++frames;
    DebugUi::setNextWindowRect({0, 0, 768, 1024});
    DebugUi::begin("Console");
    DebugUi::text("debug");
    DebugUi::end();
  });
  engine.run(3);
  EXPECT_EQ(frames, 3);
  Image img = rs->renderImage(1);
  EXPECT_TRUE(near(at(img, 384, 512), {0, 0, 255})) << "the window covering the screen is not captured";
  // The callback holds a reference to the local `frames`, so it must be removed before this test
  // returns.
  DebugUi::remove(id);
  engine.step();
  EXPECT_EQ(frames, 3);
}

TEST(WindowPacing, CapsTheFrameRate) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  Engine engine;
  WindowOptions o;
  o.width = 200;
  o.height = 300;
  ASSERT_TRUE(installWindowedRendering(engine, o));
  // The first frame runs before the clock starts, keeping its cost out of the measurement.
  engine.step();
  auto t0 = std::chrono::steady_clock::now();
  engine.run(6);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Only a lower bound, about 0.083 s, so a slow machine cannot fail it.
  EXPECT_GE(s, 5.0 / 60.0) << "six frames at 60 per second take at least five periods";
}

}  // namespace
}  // namespace vr::test
