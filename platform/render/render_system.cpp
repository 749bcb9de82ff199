/*
 * Drives one frame's rendering and the work that surrounds it, with or without a device. render
 * gathers the world into scene_, which the device, the captures and renderImage all read. Without
 * a device the trails still age and the debug callbacks still run, while queued captures are
 * logged as skipped.
 */
#include "platform/render/render_system.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/image/image_codec.h"
#include "platform/loop/engine.h"
#include "platform/render/debug_ui.h"
#include "platform/render/focus_blur.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/video_backdrop.h"

namespace vr {
namespace {
RenderSystem* gCurrent = nullptr;
}  // namespace

// Remembers the system that was current before, so that destroying a nested one brings the outer
// one back.
RenderSystem::RenderSystem() : previous_(gCurrent) { gCurrent = this; }

RenderSystem::~RenderSystem() {
  // The device goes first, while this system is still the current one and its scene still exists.
  device_.reset();
  if (gCurrent == this) gCurrent = previous_;
  Overlay::get().clear();
}

RenderSystem* RenderSystem::current() { return gCurrent; }

void RenderSystem::setDevice(std::unique_ptr<RenderDevice> device) { device_ = std::move(device); }

void RenderSystem::frameBegin() { Overlay::get().clear(); }

void RenderSystem::render() {
  Engine* engine = Engine::current();
  if (!engine) return;
  scene_.gather(engine->world());
  double now = Time::time();
  // Must follow gather, which supplies the list of trails, and precede drawing, so that the frame
  // shows this moment's samples.
  for (TrailRenderer* t : scene_.trails) t->sample(now);
  if (device_) device_->drawFrame(scene_);
  serveCaptures();
  if (device_)
    device_->drawDebugUi();
  else
    runHeadlessDebugUi();
}

void RenderSystem::requestCapture(std::string path, int scale) {
  // The scale is held to 1..8: 0 becomes 1 and 20 becomes 8.
  captures_.push_back({std::move(path), std::clamp(scale, 1, 8)});
}

Image RenderSystem::renderImage(int scale) {
  if (!device_) return {};
  return device_->renderImage(scene_, std::clamp(scale, 1, 8));
}

RenderStats RenderSystem::stats() const { return device_ ? device_->stats() : RenderStats{}; }

void RenderSystem::serveCaptures() {
  for (const Capture& c : captures_) {
    if (!device_) {
      logLine("WARNING: screenshot '" + c.path + "' skipped: nothing is drawn without a window");
      continue;
    }
    Image img = device_->renderImage(scene_, c.scale);
    if (img.empty()) {
      logLine("WARNING: screenshot '" + c.path + "' failed: the frame could not be read back");
      continue;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(c.path).parent_path();
    // The error code only keeps this call from throwing; if the folder could not be made, the
    // write below reports the failure.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::vector<uint8_t> png = encodePng(img);
    std::string err;
    if (png.empty() || !Files::atomicWrite(c.path, png, &err))
      logLine("WARNING: screenshot '" + c.path + "' not written: " + err);
    else
      logLine("screenshot: " + c.path + " (" + std::to_string(img.width()) + " x " + std::to_string(img.height()) + ")");
  }
  // Failed and skipped captures are dropped too, so each request is tried once.
  captures_.clear();
}

void RenderSystem::runHeadlessDebugUi() {
  if (DebugUi::empty()) return;
  detail::ensureDebugUiContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(768.f, 1024.f);
  // ImGui expects a positive time step, so a frame of zero length is raised to 0.0001 s.
  io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
  // NewFrame needs a built font atlas. Asking for the pixels builds it; the pixels themselves go
  // unused here.
  if (!io.Fonts->IsBuilt()) {
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ImGui::NewFrame();
  detail::runDebugUiCallbacks();
  ImGui::Render();
}

void registerRenderTypes() {
  TypeRegistry& r = TypeRegistry::global();
  r.add<Camera>();
  r.add<MeshRenderer>();
  r.add<SpriteRenderer>();
  r.add<LineRenderer>();
  r.add<TrailRenderer>();
  r.add<VideoBackdrop>();
  r.add<FocusBlur>();
}

void installRenderSystem(Engine& engine) {
  registerRenderTypes();
  // An engine that already has a render system keeps it, along with its device, so a repeated call
  // does no harm.
  if (!engine.system<RenderSystem>()) engine.addSystem(std::make_unique<RenderSystem>());
}

}  // namespace vr
