#pragma once
// What the OpenGL renderer draws on: a window (or any other surface) with a GL 3.3 core
// context. The window backend implements it; the renderer knows nothing else of the window.
// Main thread only.
namespace vr {

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  // Size in window coordinates, the units of pointer events.
  virtual void windowSize(int& w, int& h) const = 0;
  // Size in GL pixels of the default framebuffer (larger on high-density displays).
  virtual void drawableSize(int& w, int& h) const = 0;
  // Makes the surface's GL context current on this thread; false when that fails.
  virtual bool makeCurrent() = 0;
  // Presents what was drawn since the last swap.
  virtual void swap() = 0;

  // The platform half of the debug interface (its events, display size and clock); the
  // renderer does the drawing half. Start once before the first debug frame: false when the
  // surface has none. newDebugUiFrame before each debug frame; stopDebugUi once at the end.
  virtual bool startDebugUi() { return false; }
  virtual void newDebugUiFrame() {}
  virtual void stopDebugUi() {}
};

}  // namespace vr
