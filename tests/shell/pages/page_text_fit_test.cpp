// Every page, popup and overlay of the interface as the game shows it, settled, in each of the
// six languages: each visible label lies on the 768 x 1024 screen, overlaps no other label of
// the same screen and fits the sprite that holds it, and a boxed label breaks its lines only
// between words. With VR_PICTURE_DIR set and a display, each checked screen is also drawn in a
// window and written there as <page>_<language>.png to look at.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/newsfeed.h"
#include "menus/popup_manager.h"
#include "menus/popups.h"
#include "menus/sub_debug_console.h"
#include "menus/sub_game_over.h"
#include "menus/sub_options.h"
#include "ui/menu_scaler.h"
#include "platform/camera/virtual_screen.h"
#include "platform/image/image_codec.h"
#include "platform/render/render_system.h"
#include "platform/text/text_raster.h"
#include "platform/window/windowed.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/interface/interface.h"
#include "race/register_types.h"
#include "race/tutorial/tutorial.h"
#include "sub_main_fixture.h"

namespace {

using Loc = clLocStrings;

// The race engine as the pages and overlays see it: it does not run, and its car does not drive.
constexpr const char* cSTAND_IN_ENGINE = R"({
  "name": "Engine",
  "components": [ { "type": "clEngine", "enabled": false,
                    "fields": { "jumper": { "node": "Jumper", "component": "clJumper" },
                                "maestro": { "node": "Maestro", "component": "clMaestro" } } } ],
  "children": [ { "name": "Jumper", "components": [ { "type": "clJumper", "enabled": false } ] },
                { "name": "Maestro", "components": [ { "type": "clMaestro", "enabled": false } ] } ]
})";

// A rectangle on the virtual screen (bottom-left origin).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool inside(const Box& o, float tol) const {
    return x0 >= o.x0 - tol && x1 <= o.x1 + tol && y0 >= o.y0 - tol && y1 <= o.y1 + tol;
  }
  bool overlaps(const Box& o, float tol) const {
    return std::min(x1, o.x1) - std::max(x0, o.x0) > tol && std::min(y1, o.y1) - std::max(y0, o.y0) > tol;
  }
  std::string str() const {
    std::ostringstream s;
    s << "[" << x0 << ".." << x1 << " x " << y0 << ".." << y1 << "]";
    return s.str();
  }
};

// A drawn rectangle in its node's own space (so a tilted badge keeps its shape).
struct Quad {
  const vr::SceneNode* node = nullptr;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<vr::Vec3> corners() const {
    return {node->transformPoint({x0, y0, 0}), node->transformPoint({x1, y0, 0}), node->transformPoint({x1, y1, 0}),
            node->transformPoint({x0, y1, 0})};
  }
  vr::Vec3 centre() const { return node->transformPoint({(x0 + x1) / 2, (y0 + y1) / 2, 0}); }
  // Whether the world point lies on the rectangle, `tol` world units around it allowed.
  bool holds(vr::Vec3 world, float tol) const {
    const vr::Vec3 p = node->inverseTransformPoint(world);
    const vr::Vec3 s = node->lossyScale();
    const float tx = tol / std::abs(s.x), ty = tol / std::abs(s.y);
    return p.x >= x0 - tx && p.x <= x1 + tx && p.y >= y0 - ty && p.y <= y1 + ty;
  }
  bool holds(const Quad& q, float tol) const {
    const std::vector<vr::Vec3> c = q.corners();
    return std::all_of(c.begin(), c.end(), [&](vr::Vec3 p) { return holds(p, tol); });
  }
  float area() const {
    const vr::Vec3 s = node->lossyScale();
    return std::abs((x1 - x0) * s.x * (y1 - y0) * s.y);
  }
};

// Where the label's picture is drawn: sizeInUnits() large, placed by its alignment.
Quad labelQuad(const vr::TextLabel& l) {
  const vr::Vec2 sz = l.sizeInUnits();
  const float x0 = l.alignment() == vr::TextStyle::Align::Left    ? 0.f
                   : l.alignment() == vr::TextStyle::Align::Right ? -sz.x
                                                                  : -sz.x / 2;
  return {&l.node(), x0, -sz.y / 2, x0 + sz.x, sz.y / 2};
}
Quad spriteQuad(const vr::SpriteRenderer& s) {
  const vr::Vec2 sz = s.drawSize();
  const float x0 = -s.pivot.x * sz.x, y0 = -s.pivot.y * sz.y;
  return {&s.node(), std::min(x0, x0 + sz.x), std::min(y0, y0 + sz.y), std::max(x0, x0 + sz.x), std::max(y0, y0 + sz.y)};
}
Box screenBox(const vr::Camera& cam, const Quad& q) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (vr::Vec3 c : q.corners()) {
    const vr::Vec3 p = cam.worldToScreen(c);
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}
// Whether the renderer draws `s` after `l` (higher order, or the same order and nearer).
bool drawnAfter(const vr::SpriteRenderer& s, const vr::TextLabel& l) {
  return s.sortingOrder != l.sortingOrder() ? s.sortingOrder > l.sortingOrder()
                                            : s.node().position().z < l.node().position().z - 1e-4f;
}

bool drawnBy(const vr::Camera& cam, const vr::Component& c) {
  const vr::SceneNode& n = c.node();
  const vr::Vec3 s = n.lossyScale();
  return n.activeInHierarchy() && c.enabled() && cam.seesLayer(n.layer()) && s.x != 0 && s.y != 0;
}
bool shownLabel(const vr::Camera& cam, const vr::TextLabel& l) {
  return drawnBy(cam, l) && l.color().a > 0.01f && l.text().find_first_not_of(" \t\r\n") != std::string::npos;
}
bool shownSprite(const vr::Camera& cam, const vr::SpriteRenderer& s) {
  return drawnBy(cam, s) && s.color.a > 0.01f;
}

std::string pathOf(const vr::SceneNode& n, const vr::SceneNode& root) {
  std::string p = n.name();
  for (const vr::SceneNode* a = n.parent(); a && &n != &root && a != &root; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

// The sprite that holds a label: the first step of (its own node; its parent; its siblings;
// its parent's siblings) with a shown sprite whose rectangle contains the label's centre, and
// within that step the smallest such rectangle (the button before the panel under it).
const vr::SpriteRenderer* holderOf(const vr::Camera& cam, const vr::TextLabel& l) {
  const vr::Vec3 centre = labelQuad(l).centre();
  auto best = [&](const std::vector<const vr::SceneNode*>& nodes) -> const vr::SpriteRenderer* {
    const vr::SpriteRenderer* found = nullptr;
    for (const vr::SceneNode* n : nodes) {
      std::vector<vr::SpriteRenderer*> sprites;
      n->getComponents(sprites);
      for (const vr::SpriteRenderer* s : sprites)
        if (shownSprite(cam, *s) && spriteQuad(*s).holds(centre, 0) &&
            (!found || spriteQuad(*s).area() < spriteQuad(*found).area()))
          found = s;
    }
    return found;
  };
  const vr::SceneNode* self = &l.node();
  const vr::SceneNode* parent = self->parent();
  const vr::SceneNode* grand = parent ? parent->parent() : nullptr;
  auto others = [](const vr::SceneNode* of, const vr::SceneNode* skip) {
    std::vector<const vr::SceneNode*> v;
    if (of)
      for (const vr::SceneNode* c : of->children())
        if (c != skip) v.push_back(c);
    return v;
  };
  for (const std::vector<const vr::SceneNode*>& step : {std::vector<const vr::SceneNode*>{self},
                                                        parent ? std::vector<const vr::SceneNode*>{parent}
                                                               : std::vector<const vr::SceneNode*>{},
                                                        others(parent, self), others(grand, parent)})
    if (const vr::SpriteRenderer* s = best(step)) return s;
  return nullptr;
}

// Words of a boxed label that are wider than its box (the wrap would cut them between letters).
std::vector<std::string> cutWords(const vr::TextLabel& l) {
  std::vector<std::string> cut;
  if (l.boxWidth() <= 0) return cut;
  vr::TextStyle style;
  style.fontSize = l.fontSize();
  style.richText = l.richText();
  std::string word;
  auto check = [&] {
    const std::u32string cps = vr::decodeUtf8(word);
    const bool breakable = std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= 0x2E80; });
    if (!word.empty() && !breakable && float(vr::rasterizeText(word, style).width()) > l.boxWidth())
      cut.push_back(word);
    word.clear();
  };
  for (char c : l.text() + " ") {
    if (c == ' ' || c == '\n') check();
    else word += c;
  }
  return cut;
}

class PageTextFitTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    if (HasFatalFailure()) return;
    registerRaceTypes();
    const char* dir = std::getenv("VR_PICTURE_DIR");
    const char* display = std::getenv("DISPLAY");
    if (dir && *dir && display && *display) {
      pictureDir = dir;
      vr::WindowOptions o;
      o.width = 384;  // the capture is of the whole virtual screen whatever the window
      o.height = 512;
      o.capFrameRate = false;
      ASSERT_TRUE(vr::installWindowedRendering(*engine, o));
      renderer = engine->system<vr::RenderSystem>();
      ASSERT_NE(renderer, nullptr);
    }
    // The race camera the menus are drawn over, clearing to black.
    vr::SceneNode* n = world().createNode("MainCamera");
    n->setTag("MainCamera");
    auto* c = n->addComponent<vr::Camera>();
    c->clearColor = {0, 0, 0, 1};
    c->cullingMask = 0;
  }

  const vr::Camera& cam() const { return *menus->pMenuCameraObject; }
  static std::string language() { return std::string(Loc::cLST_COUNTRY[size_t(clGameData::pLocalization.pLanguageIdx)]); }

  // Frames until `done`, for at most `seconds` of game time.
  bool stepUntil(const std::function<bool()>& done, double seconds = 8) {
    const double end = vr::Time::unscaledTime() + seconds;
    while (!done()) {
      if (vr::Time::unscaledTime() > end) return false;
      frames(1);
    }
    return true;
  }
  void wait(double seconds) {
    stepUntil([] { return false; }, seconds);
  }
  // Frames until nothing under `root` slides or pops any more, then a little longer.
  void settle(const vr::SceneNode& root) {
    EXPECT_TRUE(stepUntil([&] {
      std::vector<clMenuPositionComponent*> moving;
      root.getComponentsInChildren(moving);
      std::vector<clMenuScaler*> scaling;
      root.getComponentsInChildren(scaling);
      return std::all_of(moving.begin(), moving.end(), [](auto* p) { return p->IsIdle(); }) &&
             std::all_of(scaling.begin(), scaling.end(), [](auto* s) { return !s->enabled() || s->IsIdle(); });
    })) << root.name() << " never came to rest";
    wait(0.3);
  }

  // Asks for page `idx` and waits until it is the page on screen, at rest.
  vr::SceneNode* openPage(int32_t idx) {
    if (idx == clMenuManager::SUB_IDX_MAIN_MENU) clSubMain::imediateSpringIn = true;
    menus->RequestMenuIndex(idx);
    const bool arrived = stepUntil([&] {
      return menus->mActiveSubMenuIndex() == idx && menus->IsMenuIdle() && menus->mSubMenuNode();
    });
    EXPECT_TRUE(arrived) << "page " << idx;
    if (!arrived) return nullptr;
    settle(*menus->mSubMenuNode());
    return menus->mSubMenuNode();
  }
  // A fresh copy of the main menu in the chosen language (its captions are written as it starts).
  vr::SceneNode* reopenMainMenu() {
    openPage(clMenuManager::SUB_IDX_SHOP);
    vr::SceneNode* n = openPage(clMenuManager::SUB_IDX_MAIN_MENU);
    page = dynamic_cast<clSubMain*>(menus->mSubMenu());
    return n;
  }

  // The race engine stand-in with the result of its race.
  vr::SceneNode* standInEngine(bool finished, bool perfect, int32_t position) {
    if (!engineNode) {
      vr::TemplateStore::global().putText("Test/StandInEngine", cSTAND_IN_ENGINE);
      engineNode = vr::instantiate(vr::NodeTemplate("Test/StandInEngine"), nullptr);
      EXPECT_NE(engineNode, nullptr);
      if (!engineNode) return nullptr;
      clGameRefs::pEngine.mAssign(engineNode);
    }
    clJumper* car = clEngine::instance()->jumper.get();
    car->finishedLevel = finished;
    car->perfectRun = perfect;
    car->racePosition = position;
    return engineNode;
  }

  // Checks every shown label under `root` (the screen called `name`) and writes its picture.
  void checkScreen(const std::string& name, const vr::SceneNode* root) {
    const std::string where = name + " in " + language();
    ASSERT_NE(root, nullptr) << where;
    if (renderer) {
      frames(1);
      const vr::Image img = renderer->renderImage(1);
      const std::vector<uint8_t> png = vr::encodePng(img);
      std::filesystem::create_directories(pictureDir);
      const std::string file = (std::filesystem::path(pictureDir) / (name + "_" + language() + ".png")).string();
      if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
      }
    }
    std::vector<vr::TextLabel*> all;
    root->getComponentsInChildren(all);
    std::vector<vr::SpriteRenderer*> sprites;
    root->getComponentsInChildren(sprites);
    struct Shown {
      const vr::TextLabel* label;
      std::string path;
      Quad quad;
      Box box;
    };
    std::vector<Shown> shown;
    const Box screen{0, 0, vr::VirtualScreen::width(), vr::VirtualScreen::height()};
    constexpr float tol = 1;  // screen units
    const float worldTol = tol * 2 * cam().orthographicSize / vr::VirtualScreen::height();
    // A label wholly off the screen (a panel that stays hidden) is not shown.
    for (const vr::TextLabel* l : all)
      if (const Box b = screenBox(cam(), labelQuad(*l)); shownLabel(cam(), *l) && b.overlaps(screen, 0))
        shown.push_back({l, pathOf(l->node(), *root), labelQuad(*l), b});
    EXPECT_FALSE(shown.empty()) << where << " shows no text";

    for (size_t i = 0; i < shown.size(); ++i) {
      const Shown& s = shown[i];
      const std::string what = where + ": " + s.path + " \"" + s.label->text() + "\" at " + s.box.str();
      EXPECT_TRUE(s.box.inside(screen, tol)) << what << " leaves the screen";
      if (const vr::SpriteRenderer* h = holderOf(cam(), *s.label)) {
        EXPECT_TRUE(spriteQuad(*h).holds(s.quad, worldTol))
            << what << " sticks out of " << pathOf(h->node(), *root) << " at " << screenBox(cam(), spriteQuad(*h)).str();
      }
      for (const vr::SpriteRenderer* sp : sprites)
        if (shownSprite(cam(), *sp) && drawnAfter(*sp, *s.label) && spriteQuad(*sp).holds(s.quad.centre(), 0))
          ADD_FAILURE() << what << " is drawn under " << pathOf(sp->node(), *root);
      for (const std::string& w : cutWords(*s.label))
        ADD_FAILURE() << what << ": \"" << w << "\" is wider than the label's box (" << s.label->boxWidth() << ")";
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Shown& o = shown[j];
        // A drop shadow is the same text a few units off its label.
        const bool shadow = s.label->text() == o.label->text() &&
                            std::abs(s.box.x0 - o.box.x0) + std::abs(s.box.y0 - o.box.y0) < 0.1f * (s.box.y1 - s.box.y0);
        if (!shadow) {
          EXPECT_FALSE(s.box.overlaps(o.box, tol))
              << what << " overlaps " << o.path << " \"" << o.label->text() << "\" at " << o.box.str();
        }
      }
    }
  }

  std::string pictureDir;
  vr::RenderSystem* renderer = nullptr;
  vr::SceneNode* engineNode = nullptr;
};

// Each step shows one screen of the game in the chosen language and checks it.
struct Step {
  const char* name;
  std::function<void()> run;
};

TEST_F(PageTextFitTest, EveryPageFitsItsTextsInEveryLanguage) {
  // Upgrades part way: a cost on the first tab, the second locked until a later level, the
  // third at its top.
  Data d = player(987654321987, 41);
  d.pIdleData.strengthLevel = 7;
  d.pIdleData.speedLevel = 20;
  d.pIdleData.targetLevel = 4999;
  d.pIdleData.skippingLevel = clIdleManager::cMAX_LEVEL;
  bootToMenu(d);
  ASSERT_NE(page, nullptr);
  const Step steps[] = {
      {"MainMenu",
       [this] {
         for (const auto& who : {std::pair{"rich", player(987654321987, 41)}, std::pair{"poor", player(0, 1)}}) {
           profile->mSetShopTokens(who.second.pShop.pTokens);
           profile->mSetLevel(who.second.pScore.pLevel);
           reopenMainMenu();
           ASSERT_NE(page, nullptr);
           for (int tab = 0; tab < clSubMain::TAB_COUNT; ++tab) {
             tap(page->tcTabButtons[size_t(tab)].get());
             wait(0.2);
             checkScreen(std::string("MainMenu-") + who.first + "-tab" + std::to_string(tab), menus->mSubMenuNode());
           }
           if (who.first == std::string("rich")) {
             // The newsfeed panel as the page shows it once a news video is ready, with a long title.
             vr::SceneNode* news = menus->mSubMenuNode()->find("NewsfeedAnchor/Newsfeed");
             ASSERT_NE(news, nullptr);
             news->getComponent<clNewsfeed>()->setEnabled(false);
             news->setLocalPosition({clNewsfeed::cPOS_X - cam().orthographicSize * vr::VirtualScreen::aspect(),
                                     clNewsfeed::cPOS_Y, news->localPosition().z});
             news->find("Root")->setActive(true);
             news->find("Root/Caption")->getComponent<vr::TextLabel>()->setText("Canyon Lantern Rally");
             frames(1);
             // It sits in the gap between the play pill and the tabs: the whole page still fits.
             checkScreen("MainMenu-news", menus->mSubMenuNode());
           }
         }
       }},
      {"Options",
       [this] {
         vr::SceneNode* n = openPage(clMenuManager::SUB_IDX_OPTIONS);
         checkScreen("Options", n);
         // The debug panel, as the hidden presses on the page show it.
         ASSERT_NE(n->find("Pivot/DebugPanel"), nullptr);
         n->find("Pivot/DebugPanel")->setActive(true);
         frames(2);
         checkScreen("Options-debug", n);
         auto* options = dynamic_cast<clSubOptions*>(menus->mSubMenu());
         ASSERT_NE(options, nullptr);
         clNotificationCenter::PostNotification(nullptr, clSubOptions::NTF_DBG_CONSOLE);
         clSubDebugConsole* console = options->mConsole();
         ASSERT_NE(console, nullptr);
         settle(console->node());
         checkScreen("DebugConsole", &console->node());
       }},
      {"GameOver",
       [this] {
         for (const auto& race : {std::tuple{"win", true, true, 0}, std::tuple{"loss", false, false, 10}}) {
           standInEngine(std::get<1>(race), std::get<2>(race), std::get<3>(race));
           openPage(clMenuManager::SUB_IDX_SHOP);  // a new game-over page for each race
           vr::SceneNode* n = openPage(clMenuManager::SUB_IDX_GAME_OVER);
           auto* go = dynamic_cast<clSubGameOver*>(menus->mSubMenu());
           ASSERT_NE(go, nullptr);
           ASSERT_TRUE(stepUntil([&] { return go->collectButton->activeInHierarchy(); }));
           settle(*n);
           checkScreen(std::string("GameOver-") + std::get<0>(race), n);
           tap(go->buttonsToActivateArray[size_t(clSubGameOver::cBUTTON_IDX_COLLECT)].get());
           ASSERT_TRUE(stepUntil([&] { return go->continueButton->activeInHierarchy(); }));
           wait(1.5);  // the money counts up
           settle(*n);
           checkScreen(std::string("GameOver-") + std::get<0>(race) + "-collected", n);
         }
       }},
      {"Tutorial", [this] { checkScreen("Tutorial", openPage(clMenuManager::SUB_IDX_TUTORIAL)); }},
      {"Pause", [this] { checkScreen("Pause", openPage(clMenuManager::SUB_IDX_PAUSE)); }},
      {"Shop", [this] { checkScreen("Shop", openPage(clMenuManager::SUB_IDX_SHOP)); }},
      {"Missions", [this] { checkScreen("Missions", openPage(clMenuManager::SUB_IDX_MISSIONS)); }},
  };
  for (int32_t lang = 0; lang < Loc::cLANGUAGE_COUNT; ++lang) {
    clGameData::pLocalization.pLanguageIdx = lang;
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.name) + " in " + language());
      s.run();
    }
  }
}

TEST_F(PageTextFitTest, EveryPopupFitsItsTextsInEveryLanguage) {
  bootToMenu(player(1000, 3));
  clPopupManager* popups = menus->pPopupManager.get();
  ASSERT_NE(popups, nullptr);
  using T = Loc::tTextTable;
  auto in = [](const T& table) { return std::string(Loc::mGet(table)); };
  // The texts each kind is opened with: the game's own callers where it has them, else the
  // longest texts of the popup tables.
  struct Popup {
    const char* name;
    std::function<int32_t()> open;
  };
  const Popup cases[] = {
      {"PopupOk-tutorial",
       [&] {
         return popups->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, "", clSubOptions::cTUTORIAL_MESSAGE,
                                       in(Loc::cLST_POPUP_BTN_OK), "", true);
       }},
      {"PopupOk-internet",
       [&] {
         return popups->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, in(Loc::cLST_POPUP_TITLE_ERROR),
                                       in(Loc::cLST_POPUP_MSG_NO_INTERNET), in(Loc::cLST_POPUP_BTN_OK), "", true);
       }},
      {"PopupOk-unlocked",
       [&] {
         return popups->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, in(Loc::cLST_POPUP_TITLE_CONGRATULATIONS),
                                       in(Loc::cLST_POPUP_MSG_NEW_CUBE_UNLOCKED), in(Loc::cLST_TUTORIAL_GOT_IT), "",
                                       true);
       }},
      {"PopupYesNo",
       [&] {
         return popups->RequestPopupYesNo(clPopupManager::POPUP_ID_YES_NO_A, in(Loc::cLST_POPUP_TITLE_OOPS),
                                          in(Loc::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER), in(Loc::cLST_POPUP_BTN_OK),
                                          in(Loc::cLST_TXT_GO), "", true);
       }},
      {"PopupYesNoCancel",
       [&] {
         return popups->RequestPopupYesNoCancel(
             clPopupManager::POPUP_ID_YES_NO_CANCEL_A, in(Loc::cLST_POPUP_TITLE_ALERT),
             in(Loc::cLST_POPUP_MSG_FAILED_TO_SHARE), in(Loc::cLST_POPUP_BTN_OK), in(Loc::cLST_TXT_GO),
             in(Loc::cLST_TUTORIAL_GOT_IT), "");
       }},
      {"PopupNoButtons",
       [&] {
         return popups->RequestPopupNoButtons(clPopupManager::POPUP_ID_NO_BUTTONS, in(Loc::cLST_POPUP_TITLE_CONGRATULATIONS),
                                              in(Loc::cLST_POPUP_MSG_SCORE_SHARED), "", false, 0);
       }},
      {"PopupSpinner",
       [&] {
         return popups->RequestPopupNoButtons(clPopupManager::POPUP_ID_JUST_SPINNER, in(Loc::cLST_POPUP_TITLE_PLEASE_WAIT),
                                              in(Loc::cLST_POPUP_MSG_PLEASE_WAIT), "", false, 0);
       }},
      {"PopupDebugFeatures",
       [&] {
         return popups->RequestPopupOK(clPopupManager::POPUP_ID_DEBUG_FEATURES, "", "DEBUG", "CLOSE", "", true);
       }},
      {"PopupNewsfeed",
       [&] { return popups->RequestPopupYesNo(clPopupManager::POPUP_ID_NEWSFEED, "", "", "", "", "", true); }},
      {"PopupOfflineEarnings",
       [&] {
         clPopupOfflineEarnings::offlineEarningsBaseAmount = 2147483647;
         return popups->RequestPopupYesNo(clPopupManager::POPUP_ID_OFFLINE_EARNINGS, "", "", "", "", "", true);
       }},
  };
  for (int32_t lang = 0; lang < Loc::cLANGUAGE_COUNT; ++lang) {
    clGameData::pLocalization.pLanguageIdx = lang;
    for (const Popup& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + language());
      const int32_t id = c.open();
      ASSERT_GE(id, 1);
      clPopup* p = popups->GetPopupInstanceByID(id);
      ASSERT_NE(p, nullptr);
      settle(p->node());
      checkScreen(c.name, &p->node());
      EXPECT_TRUE(popups->RequestDismissPopUp(id));
      wait(0.5);  // the shadow fades out
    }
  }
  clPopupOfflineEarnings::offlineEarningsBaseAmount = 0;
}

TEST_F(PageTextFitTest, EveryRaceOverlayFitsItsTextsInEveryLanguage) {
  bootToMenu(player(0, 998));
  menus->RequestClearMenu();
  wait(1);
  vr::SceneNode* engine = standInEngine(true, false, 9);
  ASSERT_NE(engine, nullptr);
  clJumper* car = clEngine::instance()->jumper.get();
  car->finishedLevel = false;
  car->collectedGold = 99999;

  // The in-race interface with a long race behind it: level 999, 10th, 99999 gold.
  vr::SceneNode* ui = vr::instantiate(vr::NodeTemplate("Game/Interface/RaceInterface"), engine);
  ASSERT_NE(ui, nullptr);
  auto* hud = ui->getComponent<clInterface>();
  ASSERT_NE(hud, nullptr);
  frames(1);
  hud->Show();
  ASSERT_TRUE(stepUntil([&] { return hud->txtGold->text() == "99999" && hud->txtPosition->text() == "10th"; }));
  settle(*ui);
  // The tutorial overlay, through each of its texts.
  clTutorial::raceRequested = true;
  clTutorial::mRaceBegins(*clEngine::instance());
  frames(1);
  clTutorial* tutorial = clTutorial::instance.get();
  ASSERT_NE(tutorial, nullptr);
  settle(tutorial->node());
  using Event = void (*)();
  const std::pair<const char*, Event> stages[] = {
      {"grab", clTutorial::EVENT_GAME_STARTED},
      {"shoot", clTutorial::EVENT_PLAYER_GRABBED_ROPE},
      {"release",
       [] {
         for (int i = 0; i < clTutorial::cSHOTS_TO_DO; ++i) clTutorial::EVENT_PLAYER_SHOT_ENEMY();
       }},
      {"done", clTutorial::EVENT_PLAYER_RELEASED_ROPE},
  };
  for (int32_t lang = 0; lang < Loc::cLANGUAGE_COUNT; ++lang) {
    clGameData::pLocalization.pLanguageIdx = lang;
    SCOPED_TRACE(language());
    frames(2);
    checkScreen("RaceInterface", ui);
  }
  for (const auto& [name, event] : stages) {
    SCOPED_TRACE(name);
    event();
    settle(tutorial->node());
    for (int32_t lang = 0; lang < Loc::cLANGUAGE_COUNT; ++lang) {
      clGameData::pLocalization.pLanguageIdx = lang;
      checkScreen(std::string("TutorialOverlay-") + name, &tutorial->node());
    }
  }
}

}  // namespace
