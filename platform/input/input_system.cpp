#include "platform/input/input_system.h"

#include "platform/input/input.h"
#include "platform/touch/touch_area.h"

namespace vr {

InputSystem::InputSystem() {
  Input::get().reset();
  registerTouchAreaTypes();  // the areas the pointer hits belong with the input
}

void InputSystem::frameBegin() {
  Input& input = Input::get();
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i].source->feed(input, sources_[i].frame++);
  input.beginFrame();
}

}  // namespace vr
