#pragma once
// Records every event pushed into Input (window, scripts, the autoplay) with the frame that
// applies it, and writes them as an input script (the JSON form of ScriptedInput) that
// replays the same input frame for frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace vr {

class InputRecorder final : public InputObserver {
 public:
  // Starts observing `input` (Input::get() by default); stops in the destructor.
  explicit InputRecorder(Input& input = Input::get());
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void onMouseButton(int64_t frame, int button, bool down) override;
  void onMouseMove(int64_t frame, Vec2 position) override;
  void onTouch(int64_t frame, int fingerId, TouchPhase phase, Vec2 position) override;
  void onKey(int64_t frame, Key k, bool down) override;
  void onText(int64_t frame, std::string_view utf8) override;
  void onPadButton(int64_t frame, PadButton b, bool down) override;
  void onPadAxis(int64_t frame, PadAxis a, float value) override;
  void onFocus(int64_t frame, bool focused) override;

  // The script so far as JSON text.
  std::string toJson() const;
  // Writes the script atomically; false with `error` on failure.
  bool writeFile(const std::string& path, std::string& error) const;
  size_t eventCount() const { return lines_.size(); }

 private:
  Input& input_;
  Vec2 mouse_;  // last mouse position, where a button press happens
  std::vector<std::string> lines_;  // one event object each, in push order
};

}  // namespace vr
