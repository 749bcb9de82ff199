#pragma once
// A level event generator for on-the-fly levels: cloned by the race director from one of its
// generator templates, initialised at once, started when the race begins and stopped when the
// event ends (the exit is moved in).
#include "platform/scene/component.h"

class clGeneratorBase : public vr::Behaviour {
  VR_TYPE(clGeneratorBase, vr::Behaviour)

 public:
  // Right after the clone, in the race engine's first frame.
  virtual void InitGenerator() = 0;
  // When the race begins (the director's EventGameBegin).
  virtual void StartGenerator() = 0;
  // When the on-the-fly event ends.
  virtual void StopGenerator() = 0;
};
