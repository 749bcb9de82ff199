#pragma once
// The debug console's way to the development aids: the frame-time display and the store
// screenshot taker live on nodes of their own at the scene's root (they outlast races and
// pages), switched on and off here; a store screenshot can also be taken at once, and a
// scaling job run on a generated texture.
#include <string>

class clDevTools {
 public:
  // Names of the aids' nodes at the root.
  static constexpr const char* cFRAME_TIME_NODE = "DevFrameTime";
  static constexpr const char* cSTORE_SCREENSHOTS_NODE = "DevStoreScreenshots";

  // The aid is on (its node exists and is not going).
  static bool mFrameTimeShown();
  static bool mStoreScreenshotsOn();
  // Switches it to the other state; returns the new one. Without a running world: false.
  static bool mToggleFrameTime();
  static bool mToggleStoreScreenshots();
  // Takes the next numbered store screenshot of this frame; returns its path.
  static std::string mTakeStoreScreenshotNow();
  // Scales a generated 512 x 512 texture to 300 x 200, bilinear then point, and checks the
  // results against a one-thread reference; returns the line it logged.
  static std::string mRunScaleTest();
};
