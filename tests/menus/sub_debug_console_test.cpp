// The debug console: each of its buttons writes its own line, the metadata tab works on the
// selected entry, and both ways of closing it leave the options page under it working (and
// stop its drawing in the debug interface); its development section switches the aids, takes
// a store screenshot, runs the scaling check and opens the tutorial page.
#include <set>

#include "menus/sub_debug_console.h"
#include "menus/sub_tutorial.h"
#include "platform/render/debug_ui.h"
#include "services/dev_tools/dev_tools.h"
#include "services/dev_tools/store_screenshots.h"
#include "sub_options_fixture.h"

namespace {

// Answers one pass of widgets from a script and keeps what the pass showed.
class ScriptedUi : public clDebugConsoleUi {
 public:
  // Matched against the full caption, so a caption that carries a state, such as "Fog: True", is
  // pressed only while that state is drawn.
  std::set<std::string> press;  // buttons reported pressed
  int32_t tab = -1;             // tab to select, -1: keep
  int32_t pick = -1;            // grid entry to select, -1: keep
  // Flips whatever toggle is drawn in the pass, whatever its caption; the tests use it for the
  // close toggle.
  bool flipCloseToggle = false;
  // Captions pile up over the life of the object and are not cleared between passes, so a test
  // takes a new ScriptedUi for each pass it wants to judge alone.
  std::vector<std::string> shown;
  int32_t scrolls = 0;

  void label(std::string_view t) override { shown.emplace_back(t); }
  bool button(std::string_view t) override {
    shown.emplace_back(t);
    return press.count(std::string(t)) > 0;
  }
  // Returning true reports a change, and the new value goes back through the reference. Without
  // the flag the caller's value stays as it was.
  bool toggle(std::string_view t, bool& v) override {
    shown.emplace_back(t);
    if (!flipCloseToggle) return false;
    v = !v;
    return true;
  }
  int32_t tabBar(int32_t selected, const std::vector<std::string>&) override { return tab >= 0 ? tab : selected; }
  void beginScroll(vr::Vec2&, vr::Vec2 size) override {
    ++scrolls;
    EXPECT_EQ(size.x, 400);
    EXPECT_EQ(size.y, 300);
  }
  void endScroll() override {}
  // The pick is returned without a check against the number of entries, so a script has to name an
  // index that exists.
  int32_t selectionGrid(int32_t selected, const std::vector<std::string>& entries, int32_t columns) override {
    EXPECT_EQ(columns, 3);
    for (const std::string& e : entries) shown.push_back(e);
    return pick >= 0 ? pick : selected;
  }
  bool showed(const std::string& t) const { return std::find(shown.begin(), shown.end(), t) != shown.end(); }
};

class ConsoleTest : public PagesTest {
 protected:
  // The options page has to be on screen before the post, because it is the page that holds the
  // console. The console is read back right after the post, so it must be created while the
  // notification is handled and not a frame later.
  void SetUp() override {
    PagesTest::SetUp();
    options = openOptions();
    ASSERT_NE(options, nullptr);
    post(clSubOptions::NTF_DBG_CONSOLE);
    console = options->mConsole();
    ASSERT_NE(console, nullptr);
    frames(60);  // the panel has arrived
  }
  clSubOptions* options = nullptr;
  clSubDebugConsole* console = nullptr;
};

TEST_F(ConsoleTest, EachButtonOfTheDefaultTabWritesItsOwnLine) {
  struct Case {
    const char* button;
    const char* line;
  };
  // The three FX captions end in "True", so these rows also need the switches to be on when their
  // turn comes.
  const Case cases[] = {
      {"Camera FX: True", "Camera FX"},   {"Background Particles: True", "Background Particles"},
      {"Fog: True", "Fog"},               {"Function 1", "Function 1"},
      {"Function 2", "Function 2"},       {"Function 3", "Function 3"},
      {"DELETE PROFILES", "DELETE PROFILES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ScriptedUi ui;
    ui.press = {c.button};
    // Comparing with the count from before the press shows that a press writes exactly one line;
    // looking at the last line alone would miss an extra one.
    const size_t before = log->lines().size();
    console->DrawConsole(ui);
    EXPECT_TRUE(ui.showed("Close on Command"));
    EXPECT_TRUE(ui.showed("FX"));
    EXPECT_TRUE(ui.showed("SECTION B"));
    ASSERT_EQ(log->lines().size(), before + 1);
    EXPECT_EQ(log->lines().back(), c.line);
  }
  EXPECT_FALSE(console->mClosing());
}

// Two passes: the first selects tab and entry, the second selects nothing and so relies on the
// console having kept both.
TEST_F(ConsoleTest, MetadataTabExecutesTheSelectedEntry) {
  ScriptedUi pick;
  pick.tab = 1;
  pick.pick = 4;
  console->DrawConsole(pick);
  EXPECT_EQ(console->toolbarInt, 1);
  // The index counts from zero and the captions from one, so entry 4 is the "Option 5" that the
  // second pass executes.
  EXPECT_EQ(clSubDebugConsole::metaDataIndexSelector, 4);
  EXPECT_EQ(pick.scrolls, 1);
  EXPECT_TRUE(pick.showed("Option 8"));
  EXPECT_FALSE(pick.showed("FX")) << "the default tab's widgets are not drawn";

  ScriptedUi run;
  run.press = {"Execute Option"};
  console->DrawConsole(run);
  EXPECT_TRUE(run.showed("Current Meta data: Option 5"));
  EXPECT_EQ(log->count("Meta data option : Option 5"), 1);
}

TEST_F(ConsoleTest, ClosingLeavesTheOptionsPageWorking) {
  struct Way {
    const char* name;
    bool viaToggle;
  };
  // Both ways run on one options page. The second round finds `console` null and opens a new one,
  // which also shows that the page can reopen it after a close.
  for (const Way& w : {Way{"close on command", true}, Way{"close button", false}}) {
    SCOPED_TRACE(w.name);
    if (!console) {
      post(clSubOptions::NTF_DBG_CONSOLE);
      console = options->mConsole();
      ASSERT_NE(console, nullptr);
      frames(60);
    }
    // Checked while the console is open, so that the empty check after closing proves that its
    // drawing was removed.
    EXPECT_FALSE(vr::DebugUi::empty());
    if (w.viaToggle) {
      ScriptedUi ui;
      ui.flipCloseToggle = true;
      console->DrawConsole(ui);
    } else {
      // This way goes through a real touch on the panel's own button, while the toggle is answered
      // in a direct drawing pass.
      tapAt(*console->node().find("Pivot/BtnClose"));
    }
    EXPECT_TRUE(console->mClosing());
    // The drawing has to stop as soon as closing begins. The panel itself may stay for some
    // frames, so the page's pointer is checked after 40 of them.
    EXPECT_TRUE(vr::DebugUi::empty()) << "no drawing left behind";
    frames(40);
    EXPECT_EQ(options->mConsole(), nullptr);
    console = nullptr;
    EXPECT_EQ(menus->mSubMenu(), options);
    // The plain +1 works as long as the start is below the last column: from 5 the button would
    // step to 0.
    const int32_t lang = clGameData::pLocalization.pLanguageIdx;
    tap("Pivot/BtnLanguage");
    EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, lang + 1) << "the page under it still answers";
  }
}

TEST_F(ConsoleTest, DevToolsEntriesSwitchTheAidsAndSayWhatTheyDid) {
  // The screenshot's file name follows from this counter: starting at 0 gives the screen_01.png
  // expected below. It is static, so it is set back at the end for whatever runs next in this
  // process.
  clTakeStoreScreenshots::DEBUG_storeScreenshotID = 0;
  struct Case {
    const char* button;
    const char* line;  // the line it writes (a prefix for the last two)
    const char* shownAfter;
  };
  // Row order matters: a switch row presses the caption that the row before it left behind, False
  // to True and then True to False, which also leaves both aids off at the end.
  const Case cases[] = {
      {"Frame Time: False", "Frame Time: True", "Frame Time: True"},
      {"Frame Time: True", "Frame Time: False", "Frame Time: False"},
      {"Store Screenshots: False", "Store Screenshots: True", "Store Screenshots: True"},
      {"Store Screenshots: True", "Store Screenshots: False", "Store Screenshots: False"},
      {"Store Screenshot Now", "Store Screenshot Now: ", "Store Screenshot Now"},
      {"Scale Texture Test", "Scale Texture Test: ", "Scale Texture Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ScriptedUi ui;
    ui.press = {c.button};
    const size_t before = log->lines().size();
    console->DrawConsole(ui);
    EXPECT_TRUE(ui.showed("DEV TOOLS"));
    EXPECT_TRUE(ui.showed(c.button));
    ASSERT_EQ(log->lines().size(), before + 1);
    EXPECT_EQ(log->lines().back().rfind(c.line, 0), 0u) << log->lines().back();
    // `ui` holds the captions from the pass in which the press happened, so the changed state is
    // looked for in a fresh pass that presses nothing.
    ScriptedUi next;
    console->DrawConsole(next);
    EXPECT_TRUE(next.showed(c.shownAfter));
  }
  EXPECT_EQ(log->count("Store Screenshot Now: " + folder + "/screenshots/screen_01.png"), 1);
  EXPECT_EQ(log->count("bilinear ok"), 1);
  EXPECT_FALSE(clDevTools::mFrameTimeShown());
  EXPECT_FALSE(clDevTools::mStoreScreenshotsOn());
  clTakeStoreScreenshots::DEBUG_storeScreenshotID = 0;
}

TEST_F(ConsoleTest, StartTutorialOpensTheTutorialPage) {
  ScriptedUi ui;
  ui.press = {"Start Tutorial"};
  console->DrawConsole(ui);
  EXPECT_EQ(log->count("Start Tutorial"), 1);
  EXPECT_TRUE(console->mClosing());
  // Steps until the tutorial page is active, for at most 120 frames, so a page that never comes
  // fails the check below and does not hang the run.
  for (int i = 0; i < 120 && menus->mActiveSubMenuIndex() != clMenuManager::SUB_IDX_TUTORIAL; ++i) frames(1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_TUTORIAL);
  EXPECT_NE(dynamic_cast<clSubTutorial*>(menus->mSubMenu()), nullptr);
  frames(40);
  EXPECT_TRUE(vr::DebugUi::empty()) << "the console went with the options page";
}

}  // namespace
