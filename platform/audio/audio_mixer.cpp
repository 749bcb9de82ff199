#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/base/log.h"

namespace vr {

using Phase = Voice::Phase;

Mixer::Mixer(int outputRate, int maxFrames) : rate_(outputRate), acc_(static_cast<size_t>(std::max(maxFrames, 64)) * 2) {
  mixing_.reserve(kMaxVoices);
}

Mixer::~Mixer() {
  // No device calls mix() any more (it holds the mixer while it is open).
  for (Voice* v : voices_) delete v->sentHold;
}

uint64_t Mixer::send(const Command& c) {
  if (!live()) {
    apply(c);
    applied_.store(applied_.load() + 1, std::memory_order_release);
    return ++sent_;
  }
  // Full: the audio thread takes a block's worth of commands every callback; the main thread
  // may wait for it (never the other way round).
  while (!queue_.push(c)) std::this_thread::yield();
  return ++sent_;
}

void Mixer::apply(const Command& c) {
  Voice& v = *c.voice;
  switch (c.op) {
    case Op::Add: mixing_.push_back(&v); break;
    case Op::Remove: mixing_.erase(std::remove(mixing_.begin(), mixing_.end(), &v), mixing_.end()); break;
    case Op::SetClip:
      v.hold = c.hold;
      v.playing = false;
      v.pos = 0;
      break;
    case Op::Start:
      v.pos = c.pos;
      v.playingRun = c.run;
      v.playing = v.hold && v.hold->clip;
      if (!v.playing) v.endedRun.store(c.run);
      break;
    case Op::Stop:
    case Op::Pause: v.playing = false; break;
    case Op::Resume: v.playing = v.hold && v.hold->clip && v.endedRun.load() != v.playingRun; break;
    case Op::Seek:
      v.pos = c.pos;
      if (c.run) {  // playing: the run goes on from there even if it had run out
        v.playingRun = c.run;
        v.endedRun.store(0);
        v.playing = v.hold && v.hold->clip;
      }
      break;
  }
  v.position.store(v.pos, std::memory_order_relaxed);
}

void Mixer::add(Voice* v) {
  if (std::find(voices_.begin(), voices_.end(), v) != voices_.end()) return;
  if (voices_.size() >= kMaxVoices) {
    logLine("ERROR: Mixer: more than " + std::to_string(kMaxVoices) + " channels; this one stays silent");
    return;
  }
  voices_.push_back(v);
  send({Op::Add, v});
}

void Mixer::remove(std::unique_ptr<Voice> v) {
  if (!v) return;
  auto it = std::find(voices_.begin(), voices_.end(), v.get());
  const bool added = it != voices_.end();
  if (added) voices_.erase(it);
  std::unique_ptr<ClipHold> hold(v->sentHold);
  v->sentHold = nullptr;
  // Queued commands may still name the voice (even one that was refused): it goes after them.
  const uint64_t n = added ? send({Op::Remove, v.get()}) : sent_;
  retired_.push_back({n, std::move(v), std::move(hold)});
  collect();
}

void Mixer::setLive(bool live) { live_.store(live); }

void Mixer::setClip(Voice& v, AudioClip clip) {
  // A streamed clip gets its own decoder, opened here (it allocates) rather than on the audio thread.
  auto hold = std::make_unique<ClipHold>();
  if (clip.streamed()) hold->stream = std::make_unique<ClipStream>(clip);
  hold->clip = clip;
  std::unique_ptr<ClipHold> old(v.sentHold);
  v.sentHold = hold.release();
  v.clip = std::move(clip);
  v.phase = Phase::Stopped;
  v.pausedWhileWaiting = false;
  v.startSample = 0;
  v.heldPosition = 0;
  v.settledAt = send({Op::SetClip, &v, v.sentHold});
  // The old clip is freed on this thread once the audio thread has taken the new one.
  if (old) retired_.push_back({v.settledAt, nullptr, std::move(old)});
}

void Mixer::start(Voice& v) {
  const bool ok = live() && v.clip;
  v.startSample = std::clamp<int64_t>(v.startSample, 0, std::max<int64_t>(v.clip.sampleCount(), 0));
  v.heldPosition = static_cast<double>(v.startSample);
  v.phase = ok ? Phase::Playing : Phase::Stopped;
  v.pausedWhileWaiting = false;
  if (!ok) {
    v.settledAt = send({Op::Stop, &v});
    return;
  }
  v.settledAt = send({Op::Start, &v, nullptr, v.heldPosition, ++v.run});
}

void Mixer::stop(Voice& v) {
  v.phase = Phase::Stopped;
  v.pausedWhileWaiting = false;
  v.heldPosition = static_cast<double>(v.startSample);
  v.settledAt = send({Op::Stop, &v});
}

void Mixer::pause(Voice& v) {
  v.heldPosition = position(v);
  v.phase = Phase::Paused;
  v.pausedWhileWaiting = false;
  v.settledAt = send({Op::Pause, &v});
}

void Mixer::resume(Voice& v) {
  if (!live()) {
    stop(v);
    return;
  }
  v.phase = Phase::Playing;
  v.heldPosition = position(v);
  v.settledAt = send({Op::Resume, &v});
}

void Mixer::seek(Voice& v) {
  v.heldPosition = static_cast<double>(v.startSample);
  const bool playing = v.phase == Phase::Playing;
  v.settledAt = send({Op::Seek, &v, nullptr, v.heldPosition, playing ? v.run : 0u});
}

bool Mixer::ended(const Voice& v) const {
  return v.run != 0 && applied_.load(std::memory_order_acquire) >= v.settledAt && v.endedRun.load() == v.run;
}

double Mixer::position(const Voice& v) const {
  if (applied_.load(std::memory_order_acquire) < v.settledAt) return v.heldPosition;
  return v.position.load(std::memory_order_relaxed);
}

void Mixer::update(double dt) {
  for (Voice* v : voices_) {
    if (v->phase == Phase::Waiting) {
      v->delayLeft -= dt;
      if (v->delayLeft <= 0.0) start(*v);
    } else if (v->phase == Phase::Playing && ended(*v)) {
      v->phase = Phase::Stopped;
    }
  }
  collect();
}

void Mixer::collect() {
  const uint64_t done = applied_.load(std::memory_order_acquire);
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [done](const Retired& r) { return r.after <= done; }),
                 retired_.end());
}

void Mixer::shutdown() {
  // The device's thread has made its last call: what it left in the queue is applied here.
  Command c;
  uint64_t n = applied_.load();
  while (queue_.pop(c)) {
    apply(c);
    ++n;
  }
  applied_.store(n, std::memory_order_release);
  live_.store(false);
  for (Voice* v : voices_) {
    v->phase = Phase::Stopped;
    v->pausedWhileWaiting = false;
    send({Op::Stop, v});
  }
  collect();
}

void Mixer::mix(int16_t* out, int frames) {
  Command c;
  uint64_t n = 0;
  while (queue_.pop(c)) {
    apply(c);
    ++n;
  }
  const int block = static_cast<int>(acc_.size() / 2);
  while (frames > 0) {
    const int k = std::min(frames, block);
    std::fill(acc_.begin(), acc_.begin() + k * 2, 0.f);
    for (Voice* v : mixing_)
      if (v->playing) mixVoice(*v, acc_.data(), k);
    for (int i = 0; i < k * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768.f, 32767.f));
    out += k * 2;
    frames -= k;
  }
  for (Voice* v : mixing_) v->position.store(v->pos, std::memory_order_relaxed);
  // After the positions: a main thread that sees the count also sees where its commands left them.
  if (n) applied_.store(applied_.load(std::memory_order_relaxed) + n, std::memory_order_release);
}

// The clip ran out: the voice stops and says which run ended.
static void endRun(Voice& v, double len) {
  v.pos = len;
  v.playing = false;
  v.endedRun.store(v.playingRun);
}

// Linear interpolation between neighbouring source frames; the source position advances by
// pitch * sourceRate / outputRate per output frame, so a higher pitch plays faster and shorter.
void Mixer::mixVoice(Voice& v, float* acc, int frames) {
  const AudioClip& clip = v.hold->clip;
  if (clip.streamed()) return mixStreamedVoice(v, acc, frames);
  const std::span<const int16_t> s = clip.samples();
  const int ch = clip.channels();
  const int64_t n = clip.sampleCount();
  const bool loop = v.loop.load(std::memory_order_relaxed);
  if (n <= 0) return endRun(v, 0);
  const double step = static_cast<double>(v.pitch.load(std::memory_order_relaxed)) * clip.frequency() / rate_;
  const float vol = v.volume.load(std::memory_order_relaxed);
  double pos = v.pos;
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
    float l, r;
    if (ch == 1) {
      l = r = s[i] + (s[j] - s[i]) * t;
    } else {
      l = s[i * 2] + (s[j * 2] - s[i * 2]) * t;
      r = s[i * 2 + 1] + (s[j * 2 + 1] - s[i * 2 + 1]) * t;
    }
    acc[f * 2] += l * vol;
    acc[f * 2 + 1] += r * vol;
    pos += step;
  }
  if (!loop && pos >= len) ended = true;
  if (ended) return endRun(v, len);
  v.pos = pos;
}

// The same walk as mixVoice, with the frames read through the voice's decoder.
void Mixer::mixStreamedVoice(Voice& v, float* acc, int frames) {
  const AudioClip& clip = v.hold->clip;
  const int64_t n = clip.sampleCount();
  ClipStream* st = v.hold->stream.get();
  if (n <= 0 || !st) return endRun(v, std::max<double>(static_cast<double>(n), 0));
  const int ch = st->channels();
  const bool loop = v.loop.load(std::memory_order_relaxed);
  const double step = static_cast<double>(v.pitch.load(std::memory_order_relaxed)) * clip.frequency() / rate_;
  const float vol = v.volume.load(std::memory_order_relaxed);
  double pos = v.pos;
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
    const int16_t* a = st->frame(i);
    const float al = a[0], ar = ch == 1 ? a[0] : a[1];  // read before the next frame moves the ring
    const int16_t* b = st->frame(j);
    const float bl = b[0], br = ch == 1 ? b[0] : b[1];
    acc[f * 2] += (al + (bl - al) * t) * vol;
    acc[f * 2 + 1] += (ar + (br - ar) * t) * vol;
    pos += step;
  }
  if (!loop && pos >= len) ended = true;
  if (ended) return endRun(v, len);
  v.pos = pos;
}

}  // namespace vr
