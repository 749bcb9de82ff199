#pragma once
// A service the frame loop steps at fixed points of each frame (input, physics, audio,
// rendering, web). Systems are stepped in the order they were added.
namespace vr {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Start of the frame, after time has advanced and before any behaviour runs (input, polls).
  virtual void frameBegin() {}
  // After every onUpdate and routine; `dt` is the scaled frame time (contact reports here).
  virtual void physicsStep(float /*dt*/) {}
  // After onLateUpdate: draw the frame.
  virtual void render() {}
  // After deferred destruction: the frame is over.
  virtual void frameEnd() {}
};

}  // namespace vr
