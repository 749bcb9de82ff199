#pragma once
// The frame loop's input step: at each frame start it lets every input source (scripts, test
// drivers) push the events due this frame, then applies the queue to Input::get(). Installed
// first among the standard systems so behaviours always read this frame's state.
#include <memory>
#include <vector>

#include "platform/loop/engine_system.h"

namespace vr {

class Input;

// Something that produces input events frame by frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at each frame start, before the queue is applied; pushes the events due now.
  // `frame` counts the frames this source has been fed, from 0.
  virtual void feed(Input& input, int64_t frame) = 0;
};

class InputSystem final : public EngineSystem {
 public:
  // Starts from rest: forgets what an earlier engine left in Input::get(). Also registers the
  // touch area types, so templates with buttons load under any engine.
  InputSystem();
  // Adds a source fed from the next frame start on; the system owns it.
  template <class T>
  T& addSource(std::unique_ptr<T> source) {
    T& ref = *source;
    sources_.push_back({std::move(source), 0});
    return ref;
  }
  void frameBegin() override;

 private:
  struct Fed {
    std::unique_ptr<InputSource> source;
    int64_t frame;
  };
  std::vector<Fed> sources_;
};

}  // namespace vr
