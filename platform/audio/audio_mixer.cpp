/*
 * Mixes the running voices into one stereo stream at the output rate. mix() holds the mutex for
 * its whole call, so add(), remove(), update() and shutdown() wait until it is done, and the voice
 * list cannot change under it. When a clip runs out, the mixing code only sets the running and
 * ended atomics; the next update() turns that into the Stopped phase.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace vr {

// Two floats per frame. The floor of 64 frames also keeps the block size in mix() above zero,
// without which its loop would not advance.
Mixer::Mixer(int outputRate, int maxFrames) : rate_(outputRate), acc_(static_cast<size_t>(std::max(maxFrames, 64)) * 2) {}

void Mixer::add(Voice* v) {
  std::lock_guard lock(mutex_);
  if (std::find(voices_.begin(), voices_.end(), v) == voices_.end()) voices_.push_back(v);
}

void Mixer::remove(Voice* v) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
}

// Takes no lock itself: update() calls it with the mutex held, and std::mutex cannot be locked
// twice by one thread.
void Mixer::startLocked(Voice& v) {
  v.ended.store(false);
  // A start sample of 5000 in a 1000-frame clip becomes 1000, the end: a one-shot then ends in its
  // first block, a looping voice wraps to frame 0.
  v.position.store(static_cast<double>(std::clamp<int64_t>(v.startSample, 0, std::max<int64_t>(v.clip.sampleCount(), 0))));
  const bool ok = live() && v.clip;
  v.running.store(ok);
  v.phase = ok ? Voice::Phase::Playing : Voice::Phase::Stopped;
}

void Mixer::update(double dt) {
  std::lock_guard lock(mutex_);
  for (Voice* v : voices_) {
    if (v->phase == Voice::Phase::Waiting) {
      // A delay of 0.05 s with dt 0.02 starts on the third update, when about -0.01 is left.
      v->delayLeft -= dt;
      if (v->delayLeft <= 0.0) startLocked(*v);
    } else if (v->phase == Voice::Phase::Playing && v->ended.load()) {
      v->phase = Voice::Phase::Stopped;
    }
  }
}

void Mixer::shutdown() {
  std::lock_guard lock(mutex_);
  // Cleared under the lock, so a later startLocked() leaves its voice Stopped.
  live_.store(false);
  for (Voice* v : voices_) {
    v->running.store(false);
    v->phase = Voice::Phase::Stopped;
  }
}

void Mixer::mix(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  const int block = static_cast<int>(acc_.size() / 2);
  while (frames > 0) {
    // Longer requests are served in pieces: 2500 frames with a 1024-frame buffer run as 1024, 1024
    // and 452.
    const int n = std::min(frames, block);
    std::fill(acc_.begin(), acc_.begin() + n * 2, 0.f);
    for (Voice* v : voices_)
      if (v->running.load(std::memory_order_relaxed)) mixVoice(*v, acc_.data(), n);
    // Voices are summed in float and limited only here, so two samples of 30000 give 32767 instead
    // of wrapping around.
    for (int i = 0; i < n * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768.f, 32767.f));
    out += n * 2;
    frames -= n;
  }
}

// Linear interpolation between neighbouring source frames; the source position advances by
// pitch * sourceRate / outputRate per output frame, so a higher pitch plays faster and shorter.
void Mixer::mixVoice(Voice& v, float* acc, int frames) {
  if (v.clip.streamed()) return mixStreamedVoice(v, acc, frames);
  const std::span<const int16_t> s = v.clip.samples();
  const int ch = v.clip.channels();
  const int64_t n = v.clip.sampleCount();
  const bool loop = v.loop.load(std::memory_order_relaxed);
  // Also keeps the fmod below from dividing by a zero length.
  if (n <= 0) {
    v.running.store(false);
    v.ended.store(true);
    return;
  }
  // Source frames per output frame: a 22050 Hz clip on a 44100 Hz output steps 0.5 at pitch 1 and
  // 1.0 at pitch 2.
  const double step = static_cast<double>(v.pitch.load(std::memory_order_relaxed)) * v.clip.frequency() / rate_;
  const float vol = v.volume.load(std::memory_order_relaxed);
  double pos = v.position.load(std::memory_order_relaxed);
  const double len = static_cast<double>(n);
  bool ended = false;
  for (int f = 0; f < frames; ++f) {
    if (pos >= len) {
      if (!loop) {
        ended = true;
        break;
      }
      // Keeps the overshoot so the loop stays in time: 100.5 in a 100-frame clip goes on at 0.5.
      // It also copes with a step longer than the clip.
      pos = std::fmod(pos, len);
    }
    const int64_t i = static_cast<int64_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    // The last frame has no right neighbour: a loop blends into frame 0, a one-shot repeats the
    // last frame, so s[j] stays in range.
    const int64_t j = i + 1 < n ? i + 1 : (loop ? 0 : i);
    float l, r;
    if (ch == 1) {
      // Samples 100 and 200 at t = 0.25 give 125.
      l = r = s[i] + (s[j] - s[i]) * t;
    } else {
      l = s[i * 2] + (s[j * 2] - s[i * 2]) * t;
      r = s[i * 2 + 1] + (s[j * 2 + 1] - s[i * 2 + 1]) * t;
    }
    acc[f * 2] += l * vol;
    acc[f * 2 + 1] += r * vol;
    pos += step;
  }
  // Catches a clip that runs out exactly with the block, so it is marked ended now and not one
  // block later.
  if (!loop && pos >= len) ended = true;
  v.position.store(ended ? len : pos, std::memory_order_relaxed);
  if (ended) {
    v.running.store(false);
    v.ended.store(true);
  }
}

}  // namespace vr

namespace vr {

// The same walk as mixVoice, with the frames read through the voice's decoder.
void Mixer::mixStreamedVoice(Voice& v, float* acc, int frames) {
  const int64_t n = v.clip.sampleCount();
  ClipStream* st = v.stream.get();
  if (n <= 0 || !st) {
    v.running.store(false);
    v.ended.store(true);
    return;
  }
  // The frame layout follows the decoder's channel count, not the clip's.
  const int ch = st->channels();
  const bool loop = v.loop.load(std::memory_order_relaxed);
  const double step = static_cast<double>(v.pitch.load(std::memory_order_relaxed)) * v.clip.frequency() / rate_;
  const float vol = v.volume.load(std::memory_order_relaxed);
  double pos = v.position.load(std::memory_order_relaxed);
  const double len = static_cast<double>(n);
  bool ended = false;
  for (int f = 0; f < frames; ++f) {
    if (pos >= len) {
      if (!loop) {
        ended = true;
        break;
      }
      pos = std::fmod(pos, len);
    }
    const int64_t i = static_cast<int64_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    const int64_t j = i + 1 < n ? i + 1 : (loop ? 0 : i);
    // Requests can step back by one frame: at a step of 0.5 they run 0, 1, 0, 1, 1, 2. At the loop
    // point j jumps back to 0.
    const int16_t* a = st->frame(i);
    const float al = a[0], ar = ch == 1 ? a[0] : a[1];  // read before the next frame moves the ring
    const int16_t* b = st->frame(j);
    const float bl = b[0], br = ch == 1 ? b[0] : b[1];
    acc[f * 2] += (al + (bl - al) * t) * vol;
    acc[f * 2 + 1] += (ar + (br - ar) * t) * vol;
    pos += step;
  }
  if (!loop && pos >= len) ended = true;
  v.position.store(ended ? len : pos, std::memory_order_relaxed);
  if (ended) {
    v.running.store(false);
    v.ended.store(true);
  }
}

}  // namespace vr
