#pragma once
// The process's one audio output, shared by every AudioSource: opened when the first source
// needs it and closed when the last one goes, so code that plays nothing never opens audio.
// Main thread only.
#include "platform/audio/audio_device.h"

namespace vr {

class AudioOutput {
 public:
  // The open output, opening it on the first call; pair every call with release().
  static AudioDevice& acquire();
  // Drops one use; the last one closes the output (channels still alive become idle).
  static void release();
  // The output while some source holds it, else nullptr.
  static AudioDevice* device();
  // Counts down delayed starts and settles ended clips. Once per frame, with the scaled
  // frame time, before the sound logic reads the channels; nothing when no output is open.
  static void update(double dt);
};

}  // namespace vr
