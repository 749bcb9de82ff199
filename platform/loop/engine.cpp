/*
 * Runs the frame loop and holds the process-wide pointers behind Engine::current() and Time. The
 * constructor makes the new engine current and zeroes the shared time before it installs the
 * systems. step() asks the backend for a duration, advances the shared time, and takes the world
 * and the systems through one frame. run() repeats that until a quit or the frame limit. The
 * destructor removes the scene, then the systems, and only then the registration, so
 * Engine::current() still answers during teardown.
 */
#include "platform/loop/engine.h"

#include <algorithm>

#include "platform/templates/node_template.h"

namespace vr {
namespace {
Engine* gEngine = nullptr;
TimeState gIdleTime;
TimeState* gTime = &gIdleTime;
}  // namespace

TimeState& Time::state() { return *gTime; }

Engine::Engine(const EngineConfig& config)
    : backend_(std::make_unique<HeadlessBackend>(config.fixedDt)), previous_(gEngine) {
  // Set before the default systems are installed below, so Engine::current() already answers while
  // they are being built.
  gEngine = this;
  gIdleTime = TimeState();
  start_ = std::chrono::steady_clock::now();
  // The reserved capacity is also the length of the history: step() appends only while size is
  // below capacity, so frameMs_ never reallocates.
  frameMs_.reserve(1 << 16);
  workMs_.reserve(1 << 16);
  if (!config.contentDir.empty()) TemplateStore::global().setRoot(config.contentDir);
  if (config.installDefaultSystems) installDefaultSystems(*this, config);
}

Engine::~Engine() {
  // The scene goes first: behaviours' onDestroy may still use the systems.
  while (!world_.roots().empty()) world_.destroyImmediate(world_.roots().back());
  systems_.clear();
  gIdleTime = TimeState();
  // An engine that is no longer the current one leaves the pointer alone.
  if (gEngine == this) gEngine = previous_;
}

Engine* Engine::current() { return gEngine; }

void Engine::setBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void Engine::step() {
  auto t0 = std::chrono::steady_clock::now();
  TimeState& t = *gTime;
  // With the default maximum a 2 s stall advances both clocks by a third of a second at most; a
  // negative duration counts as 0.
  double dt = std::clamp(backend_->beginFrame(), 0.0, double(t.maximumDeltaTime));
  t.unscaledDeltaTime = float(dt);
  t.deltaTime = float(dt * t.timeScale);
  t.time += t.deltaTime;
  t.unscaledTime += t.unscaledDeltaTime;
  t.realtimeSinceStartup = std::chrono::duration<double>(t0 - start_).count();
  ++t.frameCount;
  world_.setTimes(t.time, t.unscaledTime);
  auto logic0 = std::chrono::steady_clock::now();
  world_.beginFrame();

  // Indexing stays valid if a system adds another one from its callback, where iterators could
  // dangle after a reallocation.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameBegin();
  world_.startPending();
  world_.update();
  world_.tickRoutines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(t.deltaTime);
  world_.lateUpdate();
  auto logic1 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
  backend_->endFrame();
  auto logic2 = std::chrono::steady_clock::now();
  world_.endFrame();
  // Adds the two logic spans, before rendering and after the backend's endFrame(), and leaves out
  // what lies between them.
  lastLogicMs_ = std::chrono::duration<float, std::milli>(logic1 - logic0).count() +
                 std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - logic2).count();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameEnd();

  float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // A 16 ms frame with a reported wait of 0.010 s did 6 ms of work. The floor covers a wait longer
  // than the measured frame.
  float work = std::max(0.0f, ms - float(backend_->lastWaitSeconds() * 1e3));
  // The newest 65,536 frames (18 minutes at 60 fps) are kept; later frames overwrite the
  // oldest so long runs report their recent figures without growing.
  if (frameMs_.size() < frameMs_.capacity()) {
    frameMs_.push_back(ms);
    workMs_.push_back(work);
  } else {
    // The cursor is still 0 when the history fills, so overwriting starts at the oldest sample.
    // One slot serves both vectors, which keeps a frame's two figures paired.
    size_t slot = frameCursor_++ % frameMs_.size();
    frameMs_[slot] = ms;
    workMs_[slot] = work;
  }
}

void Engine::run(int64_t maxFrames) {
  for (int64_t n = 0; (maxFrames < 0 || n < maxFrames) && !quitRequested(); ++n) step();
}

}  // namespace vr
