// The menu pages as a real window draws them (under Xvfb in `make test`), read back pixel by
// pixel: the colours of their pills, panels and titles where the nodes stand, and Chinese
// labels drawn as their glyphs. Skipped without a display. With VR_PICTURE_DIR set, each
// checked frame is also written there as a PNG to look at.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/sub_game_over.h"
#include "menus/sub_options.h"
#include "platform/camera/camera.h"
#include "platform/image/image.h"
#include "platform/image/image_codec.h"
#include "platform/render/render_system.h"
#include "platform/text/text_raster.h"
#include "platform/window/windowed.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/register_types.h"
#include "shell/screen_fader.h"
#include "game_over_fixture.h"
#include "sub_main_fixture.h"

namespace {

constexpr vr::Rgba32 cORANGE{242, 89, 38};       // the pills' (0.95, 0.35, 0.15)
constexpr vr::Rgba32 cGOLD{255, 199, 51};        // titles' (1, 0.78, 0.2)
constexpr vr::Rgba32 cTAB_ORANGE{245, 115, 36};  // strength tab
constexpr vr::Rgba32 cTAB_BLUE{56, 153, 245};    // speed tab
constexpr vr::Rgba32 cTAB_GREEN{77, 199, 92};    // skipping tab
constexpr vr::Rgba32 cGREY{107, 112, 128};       // the upgrade button when nothing can be bought

bool samePicture(const vr::Image& a, const vr::Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}
bool near(vr::Rgba32 a, vr::Rgba32 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(vr::Rgba32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

struct Rect {
  int x0, y0, w, h;  // screen units, bottom-left origin
};

// Pearson correlation of two equally long series (0 when either is flat).
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || a.size() != b.size()) return 0;
  double n = double(a.size()), ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= n, mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// A window over a menu fixture: captures of the virtual screen and where nodes land on it.
class Pictures {
 public:
  bool open(vr::Engine& engine) {
    vr::WindowOptions o;
    o.width = 384;  // half size: the capture is of the virtual screen whatever the window
    o.height = 512;
    o.capFrameRate = false;
    if (!vr::installWindowedRendering(engine, o)) return false;
    rs = engine.system<vr::RenderSystem>();
    return rs != nullptr;
  }
  vr::Image capture(const std::string& name) {
    img = rs->renderImage(1);
    if (const char* dir = std::getenv("VR_PICTURE_DIR"); dir && *dir) {
      std::vector<uint8_t> png = vr::encodePng(img);
      if (FILE* f = std::fopen((std::filesystem::path(dir) / name).c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
      }
    }
    return img;
  }
  // The pixel at screen point (x, y), bottom-left origin.
  vr::Rgba32 at(float x, float y) const {
    int px = std::clamp(int(x), 0, img.width() - 1), py = std::clamp(img.height() - 1 - int(y), 0, img.height() - 1);
    return img.pixel(px, py);
  }
  // The share of a 9 x 9 patch around the screen point of `world` that shows `want`.
  double share(const vr::Camera& cam, vr::Vec3 world, vr::Rgba32 want, int tol = 14) const {
    const vr::Vec3 s = cam.worldToScreen(world);
    int hits = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) hits += near(at(s.x + float(dx), s.y + float(dy)), want, tol);
    return hits / 81.0;
  }
  vr::Rgba32 colourAt(const vr::Camera& cam, vr::Vec3 world) const {
    const vr::Vec3 s = cam.worldToScreen(world);
    return at(s.x, s.y);
  }
  // Where the label's picture lands on screen (the renderer's quad, through the camera).
  static Rect rectOf(const vr::Camera& cam, const vr::TextLabel& l) {
    const vr::Vec2 sz = l.sizeInUnits();
    const float x0 = l.alignment() == vr::TextStyle::Align::Left    ? 0.f
                     : l.alignment() == vr::TextStyle::Align::Right ? -sz.x
                                                                    : -sz.x / 2;
    const vr::Vec3 a = cam.worldToScreen(l.node().transformPoint({x0, -sz.y / 2, 0}));
    const vr::Vec3 b = cam.worldToScreen(l.node().transformPoint({x0 + sz.x, sz.y / 2, 0}));
    return {int(std::lround(std::min(a.x, b.x))), int(std::lround(std::min(a.y, b.y))),
            int(std::lround(std::abs(b.x - a.x))), int(std::lround(std::abs(b.y - a.y)))};
  }
  // How far each screen unit of `r` has moved from `ground` towards `ink` (0..1), rows from the top.
  std::vector<double> inkShown(Rect r, vr::Rgba32 ground, vr::Rgba32 ink) const {
    std::vector<double> v;
    const double span = std::abs(double(ink.r) - ground.r) + std::abs(double(ink.g) - ground.g) +
                        std::abs(double(ink.b) - ground.b);
    for (int y = r.h - 1; y >= 0; --y)
      for (int x = 0; x < r.w; ++x) {
        const vr::Rgba32 p = at(float(r.x0 + x) + 0.5f, float(r.y0 + y) + 0.5f);
        const double d = std::abs(double(p.r) - ground.r) + std::abs(double(p.g) - ground.g) +
                         std::abs(double(p.b) - ground.b);
        v.push_back(span > 0 ? std::min(1.0, d / span) : 0);
      }
    return v;
  }
  // The label's raster coverage at the same places.
  static std::vector<double> coverage(const vr::TextLabel& l, Rect r) {
    const vr::Image& ras = l.raster();
    std::vector<double> v;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const int rx = std::min(ras.width() - 1, x * ras.width() / std::max(1, r.w));
        const int ry = std::min(ras.height() - 1, y * ras.height() / std::max(1, r.h));
        v.push_back(ras.pixel(rx, ry).a / 255.0);
      }
    return v;
  }
  // Screen units of `r` within `tol` of `c`.
  int count(Rect r, vr::Rgba32 c, int tol) const {
    int n = 0;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) n += near(at(float(r.x0 + x) + 0.5f, float(r.y0 + y) + 0.5f), c, tol);
    return n;
  }

  vr::RenderSystem* rs = nullptr;
  vr::Image img;
};

// Every character of `text` rasterised on its own: none may be the box drawn for a code point
// that no font has, and different characters may not share one picture.
void expectRealGlyphs(const std::string& text, int fontSize) {
  vr::TextStyle style;
  style.fontSize = fontSize;
  const vr::Image box = vr::rasterizeText("\xF4\x8F\xBF\xBD", style);
  std::vector<std::pair<char32_t, vr::Image>> seen;
  for (char32_t cp : vr::decodeUtf8(text)) {
    if (cp < 0x2E80) continue;  // only the Chinese characters
    vr::Image g = vr::rasterizeText(vr::encodeUtf8(std::u32string(1, cp)), style);
    EXPECT_FALSE(samePicture(g, box)) << "U+" << std::hex << uint32_t(cp) << " is drawn as the missing-glyph box";
    for (const auto& [other, pic] : seen)
      if (other != cp) EXPECT_FALSE(samePicture(g, pic)) << "U+" << std::hex << uint32_t(cp) << " looks like U+" << uint32_t(other);
    seen.emplace_back(cp, std::move(g));
  }
  EXPECT_GE(seen.size(), 2u) << "the text has Chinese characters: " << text;
}

// Frames (a real window's, timed by the clock) until `done`, for at most `seconds` of real time.
bool stepUntil(const std::function<void(int)>& frames, const std::function<bool()>& done, double seconds = 4) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    frames(1);
  }
  return true;
}

// Frames until no screen fade darkens the picture (the boot's fade from black).
void waitForFades(const std::function<void(int)>& frames) {
  EXPECT_TRUE(stepUntil(frames, [] {
    const clScreenFader* f = clScreenFader::mCurrent();
    if (f)
      for (const auto& fade : f->pFadeList)
        if (fade.pGUI.pAlpha.pCurrent > 0.001f) return false;
    return true;
  })) << "a screen fade never cleared";
}

// ---- main menu and options ----

// LeakSanitizer's exit check crashes in its own tracer thread after these windowed tests
// ("Tracer caught signal 11", often in sanitized runs): a fault of the checker, not a leak.
// Their processes skip that one exit check; every other test keeps it.
static bool gSkipExitLeakCheck = false;
extern "C" int __lsan_is_turned_off() { return gSkipExitLeakCheck ? 1 : 0; }

class MainMenuPictureTest : public MainMenuTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
    gSkipExitLeakCheck = true;
    MainMenuTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pics.open(*engine));
    // The race camera the menus are drawn over, clearing to black.
    vr::SceneNode* n = world().createNode("MainCamera");
    n->setTag("MainCamera");
    auto* c = n->addComponent<vr::Camera>();
    c->clearColor = {0, 0, 0, 1};
    c->cullingMask = 0;
  }
  // The panels at rest and the boot's fade gone (a window's frames follow the clock).
  void arrive() {
    auto step = [this](int n) { frames(n); };
    EXPECT_TRUE(stepUntil(step, [this] {
      return page->pMainPivot->IsIdle() && page->pTopPivot->IsIdle() && page->pivotBottom->IsIdle();
    }));
    waitForFades(step);
  }
  const vr::Camera& cam() const { return *menus->pMenuCameraObject; }
  vr::Vec3 at(const std::string& path, float dx = 0, float dy = 0) const {
    vr::SceneNode* n = menus->mSubMenuNode() ? menus->mSubMenuNode()->find(path) : nullptr;
    EXPECT_NE(n, nullptr) << path;
    return n ? n->position() + vr::Vec3{dx, dy, 0} : vr::Vec3{};
  }
  vr::TextLabel* label(const std::string& path) const {
    vr::SceneNode* n = menus->mSubMenuNode() ? menus->mSubMenuNode()->find(path) : nullptr;
    return n ? n->getComponent<vr::TextLabel>() : nullptr;
  }
  // The label at `path` shows its own raster's ink in `ink` over `ground`.
  void expectLabelDrawn(const std::string& path, vr::Rgba32 ground, vr::Rgba32 ink, double minCorrelation = 0.8) {
    vr::TextLabel* l = label(path);
    ASSERT_NE(l, nullptr) << path;
    ASSERT_FALSE(l->text().empty()) << path;
    const Rect r = Pictures::rectOf(cam(), *l);
    ASSERT_GT(r.w, 20) << path;
    ASSERT_GT(r.h, 10) << path;
    EXPECT_GT(pics.count(r, ink, 24), r.w * r.h / 25) << path << ": the label's colour is on screen";
    EXPECT_GT(correlation(pics.inkShown(r, ground, ink), Pictures::coverage(*l, r)), minCorrelation)
        << path << ": the screen shows the label's glyphs (" << l->text() << ")";
  }

  Pictures pics;
};

TEST_F(MainMenuPictureTest, MainMenuShowsThePlayPillTheGoldTitleAndTheUpgradePanelInItsTabColour) {
  bootToMenu(player(1000000, 3));
  arrive();
  pics.capture("main_menu.png");
  // The play pill either side of its text, the settings disc.
  for (float dx : {-2.3f, 2.3f})
    EXPECT_GT(pics.share(cam(), at("MainPivot/PlayButton", dx), cORANGE), 0.9)
        << "play pill at " << dx << ": " << str(pics.colourAt(cam(), at("MainPivot/PlayButton", dx)));
  EXPECT_GT(pics.share(cam(), at("MainPivot/Settings", 0.4f), cORANGE), 0.5) << "settings disc";
  expectLabelDrawn("MainPivot/PlayButton/Text", cORANGE, {255, 255, 255});
  expectLabelDrawn("MainPivot/Title", {0, 0, 0}, cGOLD);

  // Each tab tints the panel's bars and the upgrade button; with no money the button is grey.
  const struct {
    const char* name;
    int tab;
    int64_t money;
    vr::Rgba32 bars, button;
  } cases[] = {
      {"strength", 0, 1000000, cTAB_ORANGE, cTAB_ORANGE},
      {"skipping", 2, 1000000, cTAB_GREEN, cTAB_GREEN},
      {"speed", 1, 1000000, cTAB_BLUE, cTAB_BLUE},
      {"strength, no money", 0, 0, cTAB_ORANGE, cGREY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    profile->mSetShopTokens(c.money);
    tap(page->tcTabButtons[size_t(c.tab)].get());
    frames(2);
    ASSERT_EQ(clSubMain::activeTab, c.tab);
    pics.capture(std::string("main_menu_tab") + std::to_string(c.tab) + ".png");
    for (const char* bar : {"BottomPivot/BaseBar", "BottomPivot/BaseBarBottom"})
      for (float dx : {-3.f, 0.f, 3.f})
        EXPECT_GT(pics.share(cam(), at(bar, dx), c.bars, 14) , 0.6)
            << bar << " at " << dx << ": " << str(pics.colourAt(cam(), at(bar, dx)));
    // Right of the button's text, clear of its label and icon.
    const vr::Vec3 b = at("BottomPivot/UpgradeButton", 1.2f);
    if (c.tab == 1 && !page->UpgradeAvailable(1)) {
      EXPECT_GT(pics.share(cam(), b, cGREY), 0.9) << "locked speed: " << str(pics.colourAt(cam(), b));
    } else {
      EXPECT_GT(pics.share(cam(), b, c.button), 0.9) << str(pics.colourAt(cam(), b));
    }
  }
}

TEST_F(MainMenuPictureTest, OptionsPageShowsItsButtonsAndChineseLabelsAsGlyphs) {
  bootToMenu(player(0, 3));
  arrive();
  tap(page->tcSettingsButtons[0].get());
  ASSERT_TRUE(stepUntil([this](int n) { frames(n); }, [this] {
    auto* o = dynamic_cast<clSubOptions*>(menus->mSubMenu());
    return o && o->pMainPivot && o->pMainPivot->IsIdle() && menus->IsMenuIdle();
  })) << "the options page arrived";
  frames(2);
  pics.capture("options.png");
  const struct {
    const char* path;
    float dx;
    vr::Rgba32 colour;
  } pills[] = {
      {"Pivot/BtnSound", 2.1f, cORANGE},       {"Pivot/BtnHaptic", 2.1f, cORANGE},
      {"Pivot/BtnTutorial", -2.1f, cORANGE},   {"Pivot/BtnLanguage", 2.1f, cORANGE},
      {"Pivot/BtnGhost", 2.1f, cORANGE},       {"Pivot/BtnPrivacy", -2.1f, cORANGE},
      {"Pivot/BtnBack", 1.2f, cORANGE},
  };
  for (const auto& p : pills)
    EXPECT_GT(pics.share(cam(), at(p.path, p.dx), p.colour), 0.9)
        << p.path << ": " << str(pics.colourAt(cam(), at(p.path, p.dx)));
  expectLabelDrawn("Pivot/Title", {10, 13, 26}, cGOLD);
  expectLabelDrawn("Pivot/BtnBack/Text", cORANGE, {255, 255, 255});

  // The language button steps to Chinese; the labels follow and show real glyphs.
  const std::string english = label("Pivot/BtnSound/Text")->text();
  for (int i = 0; i < 10 && clGameData::pLocalization.pLanguageIdx != clGameData::cLANGUAGE_IDX_CN; ++i) {
    tap(*menus->mSubMenuNode()->find("Pivot/BtnLanguage"));
    frames(1);
  }
  ASSERT_EQ(clGameData::pLocalization.pLanguageIdx, clGameData::cLANGUAGE_IDX_CN);
  frames(2);
  pics.capture("options_chinese.png");
  for (const char* path : {"Pivot/BtnSound/Text", "Pivot/BtnBack/Text"}) {
    SCOPED_TRACE(path);
    vr::TextLabel* l = label(path);
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l->text(), path == std::string("Pivot/BtnSound/Text") ? english : std::string("BACK"));
    expectRealGlyphs(l->text(), l->fontSize());
    // Thin strokes of small glyphs sample less cleanly than Latin capitals.
    expectLabelDrawn(path, cORANGE, {255, 255, 255}, 0.5);
  }
}

// ---- game over ----

// The race engine as the page sees it: an engine that does not run, with a car that does not
// drive.
constexpr const char* cSTAND_IN_ENGINE = R"({
  "name": "Engine",
  "components": [ { "type": "clEngine", "enabled": false,
                    "fields": { "jumper": { "node": "Jumper", "component": "clJumper" } } } ],
  "children": [ { "name": "Jumper", "components": [ { "type": "clJumper", "enabled": false } ] } ]
})";

class GameOverPictureTest : public GameOverWorldTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pics.open(*engine));
    startGame("vr_go_pictures_");
  }
  // The race camera draws nothing: the page is seen over black.
  void beforeMenus() override {
    vr::SceneNode* n = world().createNode("MainCamera");
    n->setTag("MainCamera");
    auto* c = n->addComponent<vr::Camera>();
    c->clearColor = {0, 0, 0, 1};
    c->cullingMask = 0;
  }
  const vr::Camera& cam() const { return *menus->pMenuCameraObject; }
  vr::Vec3 at(const std::string& path, float dx = 0, float dy = 0) const {
    vr::SceneNode* n = menus->mSubMenuNode() ? menus->mSubMenuNode()->find(path) : nullptr;
    EXPECT_NE(n, nullptr) << path;
    return n ? n->position() + vr::Vec3{dx, dy, 0} : vr::Vec3{};
  }

  Pictures pics;
};

TEST_F(GameOverPictureTest, VerdictPanelAndTheCollectPillAppearWhenTheButtonWakes) {
  clEngine* e = clEngine::instance();
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->jumper.get(), nullptr);
  e->jumper->finishedLevel = true;
  e->jumper->perfectRun = false;
  e->jumper->racePosition = 1;
  menus->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
  frames(3);
  auto* page = dynamic_cast<clSubGameOver*>(menus->mSubMenu());
  ASSERT_NE(page, nullptr);
  auto step = [this](int n) { frames(n); };
  ASSERT_TRUE(stepUntil(step, [&] { return page->collectButton->activeInHierarchy(); })) << "the collect button woke";
  ASSERT_TRUE(stepUntil(step, [&] { return page->pMainPivot->IsIdle(); }));
  waitForFades([this](int n) { frames(n); });
  frames(2);
  pics.capture("game_over.png");

  // The verdict panel: its dark blue where nothing is drawn on it, the gold verdict.
  const vr::Rgba32 panel{25, 30, 52};
  for (float dy : {-3.6f, 2.2f})
    EXPECT_GT(pics.share(cam(), at("Main/Panel", -2.8f, dy), panel, 12), 0.9)
        << "panel at " << dy << ": " << str(pics.colourAt(cam(), at("Main/Panel", -2.8f, dy)));
  auto* verdict = menus->mSubMenuNode()->find("Main/Verdict")->getComponent<vr::TextLabel>();
  ASSERT_NE(verdict, nullptr);
  const Rect r = Pictures::rectOf(cam(), *verdict);
  ASSERT_GT(r.w, 40);
  EXPECT_GT(pics.count(r, cGOLD, 24), r.w * r.h / 25) << "gold verdict " << verdict->text();
  EXPECT_GT(correlation(pics.inkShown(r, panel, cGOLD), Pictures::coverage(*verdict, r)), 0.8);
  // COLLECT's orange either side of its text.
  for (float dx : {-1.5f, 1.5f})
    EXPECT_GT(pics.share(cam(), at("Main/Collect", dx), cORANGE), 0.9)
        << "collect at " << dx << ": " << str(pics.colourAt(cam(), at("Main/Collect", dx)));
}

TEST_F(GameOverPictureTest, HiddenCollectPillLeavesThePanelColour) {
  clEngine* e = clEngine::instance();
  ASSERT_NE(e, nullptr);
  menus->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
  frames(3);
  auto* page = dynamic_cast<clSubGameOver*>(menus->mSubMenu());
  ASSERT_NE(page, nullptr);
  // A finger held on the screen keeps the buttons asleep while the panel arrives.
  vr::Input::get().pushTouch(1, vr::TouchPhase::Began, {10, 10});
  auto held = [this](int n) {
    vr::Input::get().pushTouch(1, vr::TouchPhase::Stationary, {10, 10});
    frames(n);
  };
  ASSERT_TRUE(stepUntil(held, [&] { return page->pMainPivot->IsIdle(); }));
  waitForFades(held);
  ASSERT_FALSE(page->collectButton->activeInHierarchy());
  pics.capture("game_over_asleep.png");
  for (float dx : {-1.5f, 1.5f})
    EXPECT_LT(pics.share(cam(), at("Main/Collect", dx), cORANGE), 0.1)
        << "no pill at " << dx << ": " << str(pics.colourAt(cam(), at("Main/Collect", dx)));
}

}  // namespace
