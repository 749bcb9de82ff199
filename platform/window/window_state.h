#pragma once
// The window's size and fullscreen flag kept between runs in a small JSON file of the save
// folder ({"width": 576, "height": 768, "fullscreen": false}). Read with a bound, written
// atomically; a missing, oversized or broken file reads as nothing remembered.
#include <string>

namespace vr {

struct WindowState {
  int width = 0, height = 0;  // the windowed size (kept while fullscreen)
  bool fullscreen = false;
};

// Smallest and largest remembered side, in window coordinates.
inline constexpr int kWindowStateMinSide = 96;
inline constexpr int kWindowStateMaxSide = 16384;

// False (with a one-line reason in `error`, empty when the file does not exist) when nothing
// usable is stored.
bool loadWindowState(const std::string& path, WindowState& out, std::string& error);
// Writes the file atomically; false with `error` on failure.
bool saveWindowState(const std::string& path, const WindowState& state, std::string& error);

}  // namespace vr
