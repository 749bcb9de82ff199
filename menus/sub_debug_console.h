#pragma once
// The debug console: a panel with a close button (posting NTF_BTN_BACK) and, while it is on
// screen, a window of the engine's debug interface whose buttons write to the log; those of its
// development section also switch the game's development aids and open the tutorial. It is
// opened over the options page from its debug panel; closing it (its button, or the "Close on
// Command" toggle) takes it away and leaves the page under it. When it is the menu manager's
// own page, closing clears the menu instead.
//
// The drawing goes through clDebugConsoleUi so that it runs the same against the engine's
// debug interface and against a scripted one in tests.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menus/sub_menu.h"
#include "platform/math/vec.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clMenuPositionComponent;

// The widgets the console draws with; each call is one widget of the pass.
class clDebugConsoleUi {
 public:
  virtual ~clDebugConsoleUi() = default;
  virtual void label(std::string_view text) = 0;
  // True in the pass in which it was pressed.
  virtual bool button(std::string_view text) = 0;
  // Flips `value` when pressed; true when it changed.
  virtual bool toggle(std::string_view text, bool& value) = 0;
  // The tab selected after this pass.
  virtual int32_t tabBar(int32_t selected, const std::vector<std::string>& tabs) = 0;
  // A scrolling region of `size` screen pixels; `scroll` is kept between passes.
  virtual void beginScroll(vr::Vec2& scroll, vr::Vec2 size) = 0;
  virtual void endScroll() = 0;
  // The entry selected after this pass, in a grid of `columns`.
  virtual int32_t selectionGrid(int32_t selected, const std::vector<std::string>& entries, int32_t columns) = 0;
};

class clSubDebugConsole : public clSubMenu {
  VR_TYPE(clSubDebugConsole, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubDebugConsole>& t);

  static constexpr float cSCROLL_WIDTH = 400, cSCROLL_HEIGHT = 300;

  vr::Ref<clMenuPositionComponent> pMainPivot;  // authored
  int32_t toolbarInt = 0;
  std::vector<std::string> toolbarStrings = {"Default", "MetaData"};
  bool toggleCloseOnCommand = false;
  vr::Vec2 metadataSelectScrollPosition;
  vr::Vec2 currentMetadataSelectScrollPosition;
  static inline int32_t metaDataIndexSelector = 0;
  std::vector<std::string> metaDataStrings = {"Option 1", "Option 2", "Option 3", "Option 4",
                                              "Option 5", "Option 6", "Option 7", "Option 8"};
  static inline bool cameraFxState = true;
  static inline bool backgroundParticlesState = true;
  static inline bool fogState = true;

  // ---- clSubMenu ----
  // The panel springs in at once and a shadow is laid behind it.
  void SpringInComponents() override;
  // The panel springs out and the shadow fades.
  void SpringOutComponents() override;
  // Observes NTF_BTN_BACK and starts drawing in the debug interface.
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // One pass of the console's widgets.
  void DrawConsole(clDebugConsoleUi& ui);
  // The development aids' section of the default tab: the tutorial page, the frame-time
  // display and store screenshots on and off, one store screenshot now, a scaling check.
  void DrawDevTools(clDebugConsoleUi& ui);

  void NTF_BTN_BACK() { mClose(); }

  bool mClosing() const { return closing; }
  // Back to the class-wide defaults (tests).
  static void mResetStatics();

 protected:
  void onDestroy() override;

 private:
  // Clears the menu when this is the manager's page; otherwise springs out and goes.
  void mClose();
  // Asks for the tutorial page and closes the console.
  void mStartTutorial();

  int drawId = -1;
  bool closing = false;
};
