#pragma once
// Takes numbered store screenshots at three times the screen's resolution: after all per-frame
// steps of a frame in which its key was released, it captures that frame into
// <save folder>/screenshots/screen_01.png, screen_02.png, ... (the installed data folder is
// read-only here). Works wherever it is placed in a scene.
#include <cstdint>
#include <string>

#include "platform/input/input.h"
#include "platform/scene/component.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clTakeStoreScreenshots : public vr::Behaviour {
  VR_TYPE(clTakeStoreScreenshots, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clTakeStoreScreenshots>& t);

  static constexpr int32_t cSCALE = 3;
  static constexpr const char* cFOLDER = "/screenshots/";

  // The key's name ("a", "F5", "Num1"); empty: the development setting storeScreenshotKey.
  std::string key;
  // Screenshots taken in this process (the last number used).
  static inline int32_t DEBUG_storeScreenshotID = 0;

  // "screen_0" + id up to 9, "screen_" + id from 10, then ".png".
  static std::string mFileName(int32_t id);
  // Numbers the next screenshot and asks for this frame's capture; returns its path. Call
  // during a frame (the capture is taken once the frame is drawn; headless it is logged only).
  static std::string TakeNext();
  // The key a name stands for, any case ("a" -> A); Unknown for a name that is none.
  static vr::Key mKeyOf(const std::string& name);

 protected:
  // Resolves the key once; an unknown name is logged and the component does nothing.
  void onCreate() override;
  void onLateUpdate() override;

 private:
  vr::Key resolved = vr::Key::Unknown;
};
