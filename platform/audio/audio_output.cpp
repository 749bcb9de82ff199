/*
 * Counts the users of one shared device: acquire() creates it for the first, release() destroys it
 * after the last and ignores surplus calls.
 */
#include "platform/audio/audio_output.h"

#include <memory>

namespace vr {
namespace {

std::unique_ptr<AudioDevice> gDevice;
int gUsers = 0;

}  // namespace

AudioDevice& AudioOutput::acquire() {
  if (!gDevice) gDevice = std::make_unique<AudioDevice>();
  ++gUsers;
  return *gDevice;
}

void AudioOutput::release() {
  if (gUsers > 0 && --gUsers == 0) gDevice.reset();
}

AudioDevice* AudioOutput::device() { return gDevice.get(); }

void AudioOutput::update(double dt) {
  if (gDevice) gDevice->update(dt);
}

}  // namespace vr
