#pragma once
// Routines: behaviour code that waits across frames, written as C++ coroutines:
//   vr::Routine fadeOut() { co_await vr::WaitSeconds{0.5f}; ... }
//   startRoutine(fadeOut());
// A routine belongs to the behaviour that started it and is dropped when that is destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace vr {

class Routine {
 public:
  struct promise_type {
    double wakeAt = 0;       // game or real seconds, as realTime says
    bool realTime = false;
    uint64_t suspendedFrame = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
double routineGameTime();
double routineRealTime();
uint64_t routineFrame();
}  // namespace detail

// Resumes once `seconds` of game time (scaled by the time scale) have passed; 0 waits one frame.
struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeAt = detail::routineGameTime() + seconds;
    h.promise().realTime = false;
    h.promise().suspendedFrame = detail::routineFrame();
  }
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitRealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeAt = detail::routineRealTime() + seconds;
    h.promise().realTime = true;
    h.promise().suspendedFrame = detail::routineFrame();
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame : WaitSeconds {};

}  // namespace vr
