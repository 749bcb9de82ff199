// The window backend's events: SDL input reaches vr::Input in virtual-screen units through the
// letterbox; closing the window asks the loop to quit.
#include <SDL.h>

#include <chrono>

#include "platform/input/input.h"
#include "platform/render/debug_ui.h"
#include "platform/render/overlay.h"
#include "platform/window/sdl_input_bridge.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

TEST(SdlKeys, MapToTheGamesKeys) {
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_a, Key::A},         {SDLK_z, Key::Z},         {SDLK_0, Key::Num0},   {SDLK_9, Key::Num9},
      {SDLK_F1, Key::F1},       {SDLK_F12, Key::F12},     {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
      {SDLK_BACKQUOTE, Key::BackQuote}, {SDLK_ESCAPE, Key::Escape}, {SDLK_LALT, Key::LeftAlt}, {SDLK_F13, Key::Unknown},
      {SDLK_CAPSLOCK, Key::Unknown},
  };
  for (auto [sdl, key] : cases) EXPECT_EQ(keyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

class WindowInputTest : public WindowedRenderTest {};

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
  EXPECT_NEAR(in.mousePosition().x, 384, 0.5f);
  EXPECT_NEAR(in.mousePosition().y, 512, 0.5f);
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  EXPECT_TRUE(in.getKeyDown(Key::BackQuote));

  pushButton(SDL_MOUSEBUTTONUP, 0, 50);  // top-left corner of the screen
  engine.step();
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  EXPECT_NEAR(in.mousePosition().x, 0, 0.5f);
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
  engine.step();
  auto t0 = std::chrono::steady_clock::now();
  engine.run(6);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(s, 5.0 / 60.0) << "six frames at 60 per second take at least five periods";
}

}  // namespace
}  // namespace vr::test
