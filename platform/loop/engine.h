#pragma once
// The frame loop. Each frame, in this order:
//   1. time advances (scaled by the time scale), systems' frameBegin (input, polls)
//   2. onStart for behaviours created before this frame, then onUpdate of every behaviour
//   3. routines whose wait is over resume
//   4. the physics step with its contact reports
//   5. onLateUpdate of every behaviour
//   6. rendering
//   7. deferred and delayed destruction; systems' frameEnd
// Objects created during a frame start in the next one.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/backend.h"
#include "platform/loop/engine_system.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"

namespace vr {

struct EngineConfig {
  bool headless = true;
  double fixedDt = 1.0 / 60.0;  // headless time step
  std::string contentDir;       // empty: leave the template store's root as it is
  bool installDefaultSystems = true;  // input, physics, touch areas and the rest
};

class Engine {
 public:
  explicit Engine(const EngineConfig& config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, or nullptr.
  static Engine* current();

  World& world() { return world_; }
  // Replaces the backend (the app installs the windowed one); takes effect next frame.
  void setBackend(std::unique_ptr<Backend> backend);
  Backend& backend() { return *backend_; }
  // Adds a system stepped from the next frame on; the engine owns it.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  // The first system of type T, or nullptr.
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Runs one frame.
  void step();
  // Runs frames until quit is asked for, the backend closes, or `maxFrames` (when >= 0) ran.
  void run(int64_t maxFrames = -1);
  // Asks the loop to stop after the current frame.
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_ || backend_->quitRequested(); }

  // Wall-clock milliseconds of the newest 65,536 frames, in no particular order (for the run
  // summary's percentiles).
  const std::vector<float>& frameMillis() const { return frameMs_; }
  // The same frames' work: the frame's milliseconds less the backend's wait for its slot.
  const std::vector<float>& workMillis() const { return workMs_; }
  // Milliseconds of the last frame's logic: behaviours, routines, physics and destruction;
  // not the backend's wait and present, not rendering. Valid from a system's frameEnd on.
  float lastLogicMillis() const { return lastLogicMs_; }

 private:
  World world_;
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::chrono::steady_clock::time_point start_;
  std::vector<float> frameMs_;
  std::vector<float> workMs_;
  size_t frameCursor_ = 0;  // next slot to overwrite once frameMs_ is full
  float lastLogicMs_ = 0;
  bool quit_ = false;
  Engine* previous_ = nullptr;
};

// Adds the engine's standard systems (input, physics, touch areas, ...). Called by the
// engine's constructor unless the config says otherwise. Defined with the systems it
// installs, in platform/systems/ (the frame loop itself includes none of them).
void installDefaultSystems(Engine& engine, const EngineConfig& config);

}  // namespace vr
