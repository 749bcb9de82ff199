#pragma once
// The rendering service of the frame loop. Every frame it empties the overlay as the frame
// begins; after onLateUpdate it gathers the scene, ages the trails, and hands the frame to its
// device (the OpenGL one with a window; none when headless, where every component keeps its
// state and nothing is drawn), then serves the screenshots asked for during the frame and runs
// the debug interface last.
#include <memory>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/loop/engine_system.h"
#include "platform/render/frame_scene.h"

namespace vr {

class Engine;

// Running totals of the device's work, for tests and benchmarks.
struct RenderStats {
  uint64_t framesDrawn = 0;
  uint64_t textureUploads = 0;  // every upload of pixels to the GPU (textures, text, video)
  uint64_t videoUploads = 0;    // of them, video frames
  uint64_t textUploads = 0;     // of them, text rasters
  uint64_t drawCalls = 0;       // in the last frame drawn
  uint64_t meshesDrawn = 0;     // in the last frame drawn, over all cameras
  uint64_t meshesCulled = 0;    // in the last frame drawn: meshes left out of a camera's picture, out of its view
};

// Draws gathered frames. Called on the main thread with its context current.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the frame to the window.
  virtual void drawFrame(const FrameScene& scene) = 0;
  // Draws the frame offscreen at `scale` times the virtual screen and reads it back (rows
  // top-down, opaque). Empty when the device cannot.
  virtual Image renderImage(const FrameScene& scene, int scale) = 0;
  // Runs the debug interface's callbacks and draws them over the window.
  virtual void drawDebugUi() = 0;
  virtual RenderStats stats() const = 0;
  // Makes its context the current one (another window may have drawn since); drawing does
  // it too, so only a tool that times frames of two windows calls it, before the clock starts.
  virtual void activate() = 0;
};

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  // The render system of the running engine, or nullptr.
  static RenderSystem* current();

  // Replaces the device (null: headless). Takes effect from the next frame drawn.
  void setDevice(std::unique_ptr<RenderDevice> device);
  RenderDevice* device() const { return device_.get(); }
  bool headless() const { return !device_; }

  void frameBegin() override;
  void render() override;

  // Queues a capture of this frame: written as PNG to `path` once the frame is drawn.
  void requestCapture(std::string path, int scale);
  // Draws the scene as it stands now offscreen at `scale` x (768 x 1024) and returns it; empty
  // when headless. Not during another draw.
  Image renderImage(int scale = 1);
  RenderStats stats() const;
  // The scene gathered for the last frame.
  const FrameScene& scene() const { return scene_; }

 private:
  struct Capture {
    std::string path;
    int scale;
  };
  void serveCaptures();
  void runHeadlessDebugUi();

  std::unique_ptr<RenderDevice> device_;
  FrameScene scene_;
  std::vector<Capture> captures_;
  RenderSystem* previous_ = nullptr;
};

// Registers the render and camera component types with the type registry (idempotent).
void registerRenderTypes();
// Adds the render system (headless) to an engine and registers the types; the windowed
// backend gives it its device later. Called from the engine's default systems.
void installRenderSystem(Engine& engine);

}  // namespace vr
