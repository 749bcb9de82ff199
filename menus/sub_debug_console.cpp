/*
 * Runs a debug page made of two parts: a scene panel that springs in and out, and a window whose
 * widgets are issued anew on each pass of the engine's debug interface. RegisterObservers adds the
 * draw callback, which calls DrawConsole through the DebugUiWidgets adapter, and
 * UnRegisterObservers removes it; drawId tells whether one is in place. The back button, the close
 * toggle and the tutorial start all end in mClose, which either has the menu manager clear the
 * page or takes the console down itself.
 */
#include "menus/sub_debug_console.h"

#include <string>

#include "menus/menu_manager.h"
#include "ui/menu_position_component.h"
#include "platform/base/log.h"
#include "platform/render/debug_ui.h"
#include "platform/render/overlay.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "services/dev_tools/dev_tools.h"
#include "core/notification_center.h"

namespace {

const char* boolText(bool v) { return v ? "True" : "False"; }

// The console's widgets on the engine's debug interface. The interface has no tab bar or
// selection grid: they are rows of buttons, the selected one bracketed.
class DebugUiWidgets : public clDebugConsoleUi {
 public:
  void label(std::string_view text) override { vr::DebugUi::text(text); }
  bool button(std::string_view text) override { return vr::DebugUi::button(text); }
  bool toggle(std::string_view text, bool& value) override { return vr::DebugUi::checkbox(text, value); }
  int32_t tabBar(int32_t selected, const std::vector<std::string>& tabs) override {
    int32_t out = selected;
    for (size_t i = 0; i < tabs.size(); ++i) {
      if (i) vr::DebugUi::sameLine();
      // The brackets follow the selection passed in, so after a press the old tab stays bracketed
      // for this pass and the new one takes over on the next.
      if (vr::DebugUi::button(int32_t(i) == selected ? "[" + tabs[i] + "]" : tabs[i])) out = int32_t(i);
    }
    vr::DebugUi::separator();
    return out;
  }
  void beginScroll(vr::Vec2& scroll, vr::Vec2 size) override {
    (void)scroll;  // the interface keeps its own scroll position
    // Only the height is used here; the width the caller asks for has no effect.
    vr::DebugUi::beginScroll("metadata", size.y, false);
  }
  void endScroll() override { vr::DebugUi::endScroll(); }
  int32_t selectionGrid(int32_t selected, const std::vector<std::string>& entries, int32_t columns) override {
    int32_t out = selected;
    for (size_t i = 0; i < entries.size(); ++i) {
      // With 3 columns, entries 0, 3 and 6 start a row and the others join the one before. A
      // column count of zero or less gives each entry its own row.
      if (columns > 0 && i % size_t(columns) != 0) vr::DebugUi::sameLine();
      const std::string text = int32_t(i) == selected ? "[" + entries[i] + "]" : entries[i];
      // The index keeps the button texts different even when two entries have the same name.
      if (vr::DebugUi::button(text + "##" + std::to_string(i))) out = int32_t(i);
    }
    return out;
  }
};

}  // namespace

void clSubDebugConsole::declare(vr::TypeBuilder<clSubDebugConsole>& t) {
  t.field<&clSubDebugConsole::pMainPivot>("pMainPivot")
      .field<&clSubDebugConsole::toolbarStrings>("toolbarStrings")
      .field<&clSubDebugConsole::toggleCloseOnCommand>("toggleCloseOnCommand")
      .field<&clSubDebugConsole::metaDataStrings>("metaDataStrings");
  t.handler<&clSubDebugConsole::NTF_BTN_BACK>("NTF_BTN_BACK");
}

void clSubDebugConsole::mResetStatics() {
  // These four values belong to the class and outlive a closed console. The open tab and the close
  // toggle are kept per object and are not reset here.
  metaDataIndexSelector = 0;
  cameraFxState = backgroundParticlesState = fogState = true;
}

void clSubDebugConsole::SpringInComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
  AttachShadow();
}

void clSubDebugConsole::SpringOutComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
  RemoveShadow();
}

void clSubDebugConsole::RegisterObservers() {
  clNotificationCenter::AddObserver(this, "NTF_BTN_BACK");
  // A repeated call must not add a second window, whose id would overwrite the first and leave
  // that one impossible to remove.
  if (drawId >= 0) return;
  // The callback looks the console up through the Ref on each pass and draws nothing when it is
  // gone or closing.
  vr::Ref<clSubDebugConsole> self = this;
  drawId = vr::DebugUi::add([self] {
    clSubDebugConsole* c = self.get();
    if (!c || c->closing) return;
    DebugUiWidgets ui;
    vr::DebugUi::setNextWindowRect(vr::ScreenRect{184, 262, 400, 500});
    if (vr::DebugUi::begin("Debug Console")) c->DrawConsole(ui);
    // Called even when begin() returns false and the contents are skipped, so the two stay paired.
    vr::DebugUi::end();
  });
}

void clSubDebugConsole::UnRegisterObservers() {
  clNotificationCenter::RemoveObserver(this, "NTF_BTN_BACK");
  if (drawId >= 0) vr::DebugUi::remove(drawId);
  drawId = -1;
}

// mClose may have unregistered already; drawId is then -1 and the window is not removed a second
// time.
void clSubDebugConsole::onDestroy() { UnRegisterObservers(); }

void clSubDebugConsole::DrawConsole(clDebugConsoleUi& ui) {
  ui.toggle("Close on Command", toggleCloseOnCommand);
  toolbarInt = ui.tabBar(toolbarInt, toolbarStrings);
  if (toolbarInt == 0) {
    ui.label("FX");
    if (ui.button(std::string("Camera FX: ") + boolText(cameraFxState))) vr::logLine("Camera FX");
    if (ui.button(std::string("Background Particles: ") + boolText(backgroundParticlesState)))
      vr::logLine("Background Particles");
    if (ui.button(std::string("Fog: ") + boolText(fogState))) vr::logLine("Fog");
    ui.label("SECTION B");
    for (const char* f : {"Function 1", "Function 2", "Function 3"})
      if (ui.button(f)) vr::logLine(f);
    if (ui.button("DELETE PROFILES")) vr::logLine("DELETE PROFILES");
    DrawDevTools(ui);
  } else if (toolbarInt == 1) {
    ui.label("Select Meta data:");
    ui.beginScroll(currentMetadataSelectScrollPosition, {cSCROLL_WIDTH, cSCROLL_HEIGHT});
    metaDataIndexSelector = ui.selectionGrid(metaDataIndexSelector, metaDataStrings, 3);
    ui.endScroll();
    // The index is shared by the class while the list is per object and can come from the
    // template, so it may not fit: index 7 with a list of three entries gives an empty text.
    const std::string selected =
        metaDataIndexSelector >= 0 && size_t(metaDataIndexSelector) < metaDataStrings.size()
            ? metaDataStrings[size_t(metaDataIndexSelector)]
            : std::string();
    ui.label("Meta data Operations");
    if (ui.button("Execute Option")) vr::logLine("Meta data option : " + selected);
    ui.label("Current Meta data: " + selected);
  }
  // Tested after all widgets of the pass, so a command pressed in this pass still runs. The
  // console closes in the pass that ticks the toggle, without waiting for a command.
  if (toggleCloseOnCommand) mClose();
}

void clSubDebugConsole::DrawDevTools(clDebugConsoleUi& ui) {
  ui.label("DEV TOOLS");
  if (ui.button("Start Tutorial")) mStartTutorial();
  // The button shows the state before the press, the log line the value the toggle call returns.
  if (ui.button(std::string("Frame Time: ") + boolText(clDevTools::mFrameTimeShown())))
    vr::logLine(std::string("Frame Time: ") + boolText(clDevTools::mToggleFrameTime()));
  if (ui.button(std::string("Store Screenshots: ") + boolText(clDevTools::mStoreScreenshotsOn())))
    vr::logLine(std::string("Store Screenshots: ") + boolText(clDevTools::mToggleStoreScreenshots()));
  if (ui.button("Store Screenshot Now")) vr::logLine("Store Screenshot Now: " + clDevTools::mTakeStoreScreenshotNow());
  if (ui.button("Scale Texture Test")) clDevTools::mRunScaleTest();
}

void clSubDebugConsole::mStartTutorial() {
  clMenuManager* m = clMenuManager::GetInstance();
  if (!m) {
    vr::logLine("WARNING: clSubDebugConsole: no menu manager; the tutorial page cannot open");
    return;
  }
  vr::logLine("Start Tutorial");
  // The page's go button starts the tutorial race; the console goes with the page under it.
  m->RequestMenuIndex(clMenuManager::SUB_IDX_TUTORIAL);
  mClose();
}

void clSubDebugConsole::mClose() {
  // Once the console is on its way out, a further call must not schedule its destruction again.
  if (closing) return;
  clMenuManager* m = clMenuManager::GetInstance();
  if (m && m->mSubMenu() == this) {
    m->RequestClearMenu();
    return;
  }
  // Over another page: going away must leave that page usable.
  closing = true;
  SpringOutComponents();
  // Done now and not left to onDestroy, so that the back message and the window are gone while the
  // panel is still springing out; the node itself follows after the delay.
  UnRegisterObservers();
  node().world().destroyAfter(&node(), clMenuManager::TIME_TO_DELETE_OLD_SUB_MENU_DELAY);
}
