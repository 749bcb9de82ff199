#pragma once
// What drives the loop: the headless backend steps at a fixed time step as fast as it can;
// the windowed one (SDL) measures real time, caps the rate and presents frames.
namespace vr {

class Backend {
 public:
  virtual ~Backend() = default;
  // Starts a frame: reads platform events and returns the frame's duration in seconds.
  virtual double beginFrame() = 0;
  // Ends a frame after rendering (present, frame cap).
  virtual void endFrame() {}
  // Seconds the last endFrame() spent waiting for the frame's slot (the cap), not working.
  virtual double lastWaitSeconds() const { return 0; }
  // The platform asked to quit (window closed).
  virtual bool quitRequested() const { return false; }
  virtual bool headless() const { return true; }
};

// Fixed time step, no window, no waiting.
class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(double dt = 1.0 / 60.0) : dt_(dt) {}
  double beginFrame() override { return dt_; }
  void setDt(double dt) { dt_ = dt; }

 private:
  double dt_;
};

}  // namespace vr
