#pragma once
// The debug interface: windows drawn last, over the overlay, on the real screen only (never in
// screenshots). Code registers a callback that runs once per frame, inside the interface's
// frame, and calls the widget functions below (they are valid only inside a callback). Headless
// runs the callbacks too, against a 768 x 1024 display that no one sees, so their logic can be
// tested. Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace vr {

struct ScreenRect;

class DebugUi {
 public:
  using Id = int;
  // Adds a per-frame callback; returns the id to remove it with.
  static Id add(std::function<void()> draw);
  static void remove(Id id);
  static bool empty();

  // ---- widgets (inside a callback only) ----
  // Places the next window: `r` in screen units (bottom-left origin), on its first use only.
  static void setNextWindowRect(const ScreenRect& r);
  // A window; draw its contents when true. Always pair with end(). `open` (optional) gets a
  // close button that clears it.
  static bool begin(std::string_view title, bool* open = nullptr);
  static void end();
  static void text(std::string_view s);
  static bool button(std::string_view label);
  static bool checkbox(std::string_view label, bool& value);
  static bool sliderFloat(std::string_view label, float& value, float lo, float hi);
  // A one-line text field; true when Enter was pressed in it.
  static bool inputLine(std::string_view label, std::string& value);
  static void sameLine();
  static void separator();
  // A scrolling region `height` screen pixels tall (0: the rest of the window); pair with
  // endScroll(). With stickToBottom it follows new lines while scrolled to the end.
  static void beginScroll(std::string_view id, float height, bool stickToBottom = true);
  static void endScroll();
  // Gives keyboard focus to the next widget.
  static void focusNext();
};

namespace detail {
// Runs every callback; the host calls it between the interface's new frame and its render.
void runDebugUiCallbacks();
// Makes the interface's context if there is none; the process keeps one.
void ensureDebugUiContext();
}  // namespace detail

}  // namespace vr
