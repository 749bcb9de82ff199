// Turns parsed descriptions into samples: voices, filters, echo, reverb and the song sequencer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "tools/synth/synth.h"

namespace vr_synth {
namespace {

// Each layer of a description is synthesised sample by sample and added into float buffers, which
// are then processed as a whole into a finished clip or song loop. RenderSound and RenderSong are
// the entry points; both go through RenderLayer, which places the repetitions in time, and
// RenderVoice, which runs oscillator, filters, drive and envelope. Effects follow in a fixed
// order: echo, for songs also panning and a shared reverb, then DC removal and peak normalisation
// last, since the earlier steps change the peak. Random numbers come from generators seeded by the
// description and by layer, step or track position, not from a global source.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Seeded generator of our own so that every machine renders the same noise.
class Rng {
 public:
  explicit Rng(uint64_t seed) {
    // splitmix64 spreads small seeds over the whole state and never yields 0.
    uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    // Setting the lowest bit keeps the state nonzero; the shifts and xors in Unit would turn a
    // zero state into zeros for ever.
    state_ = (z ^ (z >> 31)) | 1u;
  }
  double Unit() {  // [0, 1)
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The top 53 bits fill a double's mantissa exactly, so scaling by 2^-53 can give 0 but never
    // 1.
    return static_cast<double>((state_ * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
  }
  double Signed() { return 2.0 * Unit() - 1.0; }

 private:
  uint64_t state_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff moves.
class Svf {
 public:
  enum Mode { Low, High, Band };
  double Process(double x, double cutoff, double q, Mode mode) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 0.45 * 44100 = 19845 Hz.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * kSampleRate);
    // The tangent is costly and this runs per sample, so coefficients are recomputed only when a
    // setting moves. The -1 start values cannot equal a clamped cutoff, which forces the first
    // computation.
    if (cutoff != lastCutoff_ || q != lastQ_) {
      double g = std::tan(std::numbers::pi * cutoff / kSampleRate);
      k_ = 1.0 / std::max(q, 0.05);
      a1_ = 1.0 / (1.0 + g * (g + k_));
      a2_ = g * a1_;
      a3_ = g * a2_;
      lastCutoff_ = cutoff;
      lastQ_ = q;
    }
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The two integrator states are kept apart from the coefficients, so a moving cutoff changes
    // the response without disturbing the stored signal.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode) {
      case Low: return v2;
      case Band: return v1;
      // The high-pass is what remains of the input once the band and low outputs are taken away.
      case High: return x - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  double ic1_ = 0, ic2_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  double lastCutoff_ = -1, lastQ_ = -1;
};

// Softens the jumps of the naive square and saw (fewer audible aliases).
double PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}

double Frac(double x) { return x - std::floor(x); }

// Falls from 1 to exactly 0 at x = 1 with an exponential feel.
double FallCurve(double x) { return std::exp(-4.6 * x) * (1.0 - x); }

struct VoiceParams {
  // Used only by layers with neither a frequency of their own nor an arpeggio.
  double noteHz = 440.0;
  double gate = 0.1;
  double gain = 1.0;
  double pitchOffset = 0.0;  // semitones
  uint64_t seed = 1;
};

// Adds one triggered layer (all unison voices) to the buffers, starting at their index 0.
// With outR null the voice is summed to mono into outL.
void RenderVoice(const Layer& L, const VoiceParams& vp, float* outL, float* outR, size_t room) {
  const double voiceLen = L.env.Length(vp.gate);
  // One extra frame lets the envelope reach its end, and `room` keeps the writes inside the
  // caller's buffer.
  const size_t n = std::min(room, static_cast<size_t>(std::ceil(voiceLen * kSampleRate)) + 1);
  const int voices = L.unison;
  // Detuned voices add up in power rather than amplitude, so dividing by the square root keeps the
  // loudness about level: four voices are scaled by 0.5.
  const double norm = 1.0 / std::sqrt(static_cast<double>(voices));
  // One generator serves all unison voices in turn, so noise voices differ from each other. Adding
  // or removing a random draw changes everything drawn after it.
  Rng rng(vp.seed * 0x100000001b3ull + L.seed);

  for (int u = 0; u < voices; ++u) {
    // Voices are spaced evenly over -1..1: three of them get -1, 0 and 1, and with a detune of 10
    // cents that is -0.1, 0 and +0.1 semitones.
    const double spread = voices > 1 ? 2.0 * u / (voices - 1) - 1.0 : 0.0;
    const double detuneSemis = L.detune * spread / 100.0;
    const double pan = std::clamp(L.width * spread, -1.0, 1.0);
    // Constant-power panning, scaled by the square root of 2 so that the centre has a gain of 1 on
    // both sides; a hard-panned voice gets 1.414 on one side and 0 on the other.
    const double gl = std::cos((pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2;
    const double gr = std::sin((pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2;
    // Random start phases keep unison voices from beginning in step as one loud peak. A single
    // voice starts at phase 0 and takes no random number.
    double phase = voices > 1 ? rng.Unit() : 0.0;
    double modPhase = 0.0;
    double held = 0.0, crackle = 0.0, brown = 0.0;
    double p0 = 0, p1 = 0, p2 = 0;  // pink noise state
    Svf lp, hp, bp;

    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double env = L.env.Level(t, vp.gate);
      double base = L.freq.set ? L.freq.At(t, voiceLen) : vp.noteHz;
      if (!L.arp.empty()) {
        // The last frequency is held once the list runs out. With a step of 0.1 s, t = 0.25 picks
        // index 2. An arpeggio takes precedence over both the layer's frequency and the note.
        size_t idx = std::min(static_cast<size_t>(t / L.arpStep), L.arp.size() - 1);
        base = L.arp[idx];
      }
      double semis = vp.pitchOffset + detuneSemis;
      if (L.pitch.set) semis += L.pitch.At(t, voiceLen);
      if (L.vibratoDepth != 0) semis += L.vibratoDepth * std::sin(kTwoPi * L.vibratoRate * t);
      // Offsets in semitones are summed first and applied as one ratio, so 12 semitones double the
      // frequency whatever the base.
      const double f = base * std::exp2(semis / 12.0);
      const double dt = f / kSampleRate;
      double p = phase;
      bool modulated = false;
      if (L.fmRatio > 0) {
        double index = L.fmIndex.At(t, voiceLen);
        // The modulator shifts the phase, not the frequency. The index is in radians, hence the
        // division by 2 pi to get cycles, and Frac brings the result back to [0, 1), the range the
        // waveforms expect.
        p = Frac(phase + index * std::sin(kTwoPi * modPhase) / kTwoPi);
        modPhase = Frac(modPhase + f * L.fmRatio / kSampleRate);
        // PolyBlep assumes a phase that advances by `dt` per sample, which a modulated phase does
        // not, so the edge correction is skipped for it.
        modulated = true;
      }
      double v = 0;
      switch (L.wave) {
        case Wave::Sine: v = std::sin(kTwoPi * p); break;
        // The quarter-cycle shift makes the triangle start at 0 and rise like the sine: phase 0
        // gives 0, 0.25 gives 1 and 0.75 gives -1.
        case Wave::Triangle: v = 1.0 - 4.0 * std::abs(Frac(p + 0.25) - 0.5); break;
        case Wave::Square:
          // Centred: a pulse narrower or wider than half has a mean of 2 * duty - 1.
          v = (p < L.duty ? 1.0 : -1.0) - (2.0 * L.duty - 1.0);
          // The rising edge lies at phase 0 and the falling one at `duty`; the second term shifts
          // the phase so that the falling edge also lands on a wrap.
          if (!modulated) v += PolyBlep(p, dt) - PolyBlep(Frac(p + 1.0 - L.duty), dt);
          break;
        case Wave::Saw:
          v = 2.0 * p - 1.0;
          if (!modulated) v -= PolyBlep(p, dt);
          break;
        case Wave::Noise: v = rng.Signed(); break;
        case Wave::Pink: {
          double w = rng.Signed();
          // Three leaky integrators with different decay rates, plus some of the raw noise,
          // approximate a spectrum that falls steadily with frequency. All of them must be fed the
          // same random value `w`.
          p0 = 0.99765 * p0 + w * 0.0990460;
          p1 = 0.96300 * p1 + w * 0.2965164;
          p2 = 0.57000 * p2 + w * 1.0526913;
          v = (p0 + p1 + p2 + w * 0.1848) * 0.25;
          break;
        }
        case Wave::Brown:
          // The division pulls the running sum back towards 0, so it cannot wander beyond -1..1
          // however long the voice lasts.
          brown = (brown + 0.02 * rng.Signed()) / 1.02;
          v = brown * 3.5;
          break;
        case Wave::Crackle:
          crackle *= 0.55;
          // The density becomes a chance per sample: 100 impulses a second is 100 / 44100, or one
          // in 441 samples on average. Between impulses the value shrinks by 0.55 a sample, giving
          // short clicks.
          if (rng.Unit() < L.density / kSampleRate) {
            crackle += (0.3 + 0.7 * rng.Unit()) * (rng.Unit() < 0.5 ? -1.0 : 1.0);
          }
          v = crackle;
          break;
        case Wave::Steps:
          // A new random level is drawn when the phase is about to wrap, so the note's frequency
          // sets the step rate. The test for i == 0 supplies a level before the first wrap.
          if (phase + dt >= 1.0 || i == 0) held = rng.Signed();
          v = held;
          break;
      }
      phase = Frac(phase + dt);

      // The filters run in series, each with state of its own per voice, and their cutoffs are
      // evaluated every sample so that they can sweep.
      if (L.highpass.cutoff.set) {
        v = hp.Process(v, L.highpass.cutoff.At(t, voiceLen), L.highpass.q, Svf::High);
      }
      if (L.lowpass.cutoff.set) {
        v = lp.Process(v, L.lowpass.cutoff.At(t, voiceLen), L.lowpass.q, Svf::Low);
      }
      if (L.bandpass.cutoff.set) {
        v = bp.Process(v, L.bandpass.cutoff.At(t, voiceLen), L.bandpass.q, Svf::Band);
      }
      // Dividing by tanh(drive) maps an input of 1 to 1 again. With drive 2, an input of 0.5
      // becomes about 0.79, so quiet parts gain most. Zero drive must skip this, as it would
      // divide by 0.
      if (L.drive > 0) v = std::tanh(L.drive * v) / std::tanh(L.drive);
      // The factor starts at 1 and dips to 1 - amDepth in the middle of each cycle.
      if (L.amDepth > 0) v *= 1.0 - L.amDepth * 0.5 * (1.0 - std::cos(kTwoPi * L.amRate * t));
      // The envelope comes after filters and drive, so the distortion does not vary with the fade
      // and filter ringing ends with the voice.
      v *= env * L.gain * vp.gain * norm;
      if (outR == nullptr) {
        outL[i] += static_cast<float>(v * 0.5 * (gl + gr));
      } else {
        outL[i] += static_cast<float>(v * gl);
        outR[i] += static_cast<float>(v * gr);
      }
    }
  }
}

// Every trigger of a layer (its start and its repetitions) into a buffer of `size` frames.
void RenderLayer(const Layer& L, VoiceParams vp, double at,
                 const std::function<double(double)>& gateAt, std::vector<float>& left,
                 std::vector<float>* right) {
  double time = at + L.start;
  double interval = L.repeatEvery;
  // `vp` is a private copy that the loop overwrites, so the starting values are kept and each
  // repetition is derived from them rather than from the one before.
  const double baseGain = vp.gain;
  const double basePitch = vp.pitchOffset;
  const uint64_t baseSeed = vp.seed;
  for (int k = 0; k < L.repeat; ++k) {
    size_t offset = static_cast<size_t>(std::llround(time * kSampleRate));
    // Only the part of the layer that begins inside the buffer is rendered; a voice running past
    // the end is cut by the room passed on below.
    if (offset >= left.size()) break;
    vp.gain = baseGain * std::pow(L.repeatGain, k);
    vp.pitchOffset = basePitch + k * L.repeatPitch;
    vp.seed = baseSeed + 7919u * static_cast<uint64_t>(k);
    // The callback gets the start time of this very repetition, so later repetitions can be given
    // shorter gates.
    if (gateAt) vp.gate = gateAt(time);
    RenderVoice(L, vp, left.data() + offset, right ? right->data() + offset : nullptr,
                left.size() - offset);
    time += interval;
    // The factor applies from the second interval on: 0.1 s with a factor of 0.5 gives starts at
    // 0, 0.1, 0.15 and 0.175 s.
    interval *= L.repeatAccel;
  }
}

// Feedback delay: the echoes are added to the dry signal.
void Echo(std::vector<float>& x, size_t delay, double feedback, double mix, size_t channels,
          size_t frames) {
  if (delay == 0 || mix <= 0) return;
  std::vector<float> line(x.size(), 0.0f);
  for (size_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < channels; ++c) {
      size_t j = i * channels + c;
      float back = i >= delay ? line[(i - delay) * channels + c] : 0.0f;
      // The line must take the dry sample before the echo is added to it below, or the echo would
      // feed back a second time. With mix 0.5 and feedback 0.4, the repeats have levels 0.5, 0.2
      // and 0.08.
      line[j] = x[j] + static_cast<float>(feedback) * back;
      x[j] += static_cast<float>(mix) * back;
    }
  }
}

// Parallel damped combs into series allpasses, one set per channel with offset lengths.
class Reverb {
 public:
  // Feedback must stay below 1 for the tail to die away: room 0.7 gives 0.896 and room 1 gives
  // 0.98.
  Reverb(double room, double damp) : feedback_(room * 0.28 + 0.7), damp_(damp * 0.4) {
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpasses[4] = {556, 441, 341, 225};
    for (int ch = 0; ch < 2; ++ch) {
      for (int c : combs) comb_[ch].push_back(Line(c + ch * 23));
      for (int a : allpasses) allpass_[ch].push_back(Line(a + ch * 23));
    }
  }

  void Process(float inL, float inR, float& outL, float& outR) {
    // Both channels get the same mono input; the stereo width comes solely from their different
    // delay lengths. The small factor makes up for eight resonating combs being summed. The output
    // is the wet signal alone, for the caller to add.
    const double in = (inL + inR) * 0.015;
    for (int ch = 0; ch < 2; ++ch) {
      double acc = 0;
      for (Line& c : comb_[ch]) {
        double out = c.buf[c.idx];
        // A one-pole low-pass inside the feedback loop: each trip round the comb loses more
        // treble, so the tail darkens as it fades.
        c.store = out * (1.0 - damp_) + c.store * damp_;
        c.buf[c.idx] = in + c.store * feedback_;
        c.idx = (c.idx + 1) % c.buf.size();
        acc += out;
      }
      for (Line& a : allpass_[ch]) {
        double held = a.buf[a.idx];
        // The buffer has to be written while `acc` is still this stage's input; the last line then
        // turns it into the input of the next stage.
        a.buf[a.idx] = acc + held * 0.5;
        a.idx = (a.idx + 1) % a.buf.size();
        acc = held - acc;
      }
      (ch == 0 ? outL : outR) = static_cast<float>(acc * 3.0);
    }
  }

 private:
  // A ring buffer whose `idx` marks the oldest sample, read and then overwritten, so the delay
  // equals the buffer's size. Only the combs use `store`.
  struct Line {
    explicit Line(int n) : buf(static_cast<size_t>(n), 0.0) {}
    std::vector<double> buf;
    size_t idx = 0;
    double store = 0;
  };
  std::vector<Line> comb_[2], allpass_[2];
  double feedback_, damp_;
};

// One-pole high-pass at a few hertz: takes out the offset that drive, sub-bass sweeps and
// reverb leave behind, and nothing a speaker could play.
class DcBlocker {
 public:
  double Process(double x) {
    y_ = x - x_ + kPole * y_;
    x_ = x;
    return y_;
  }

 private:
  static constexpr double kPole = 0.99857;  // exp(-2 pi 10 Hz / 44.1 kHz)
  double x_ = 0, y_ = 0;
};

// Channel `c` of an interleaved loop through the blocker as if the loop had always been playing:
// a first pass brings the filter to the state it has at the end, so the seam stays continuous.
void BlockDcLooped(std::vector<float>& x, size_t channels, size_t c) {
  DcBlocker f;
  // The samples must stay unchanged in this pass, because the next one filters them again.
  // Afterwards the filter remembers the loop's last sample, so the first difference of the second
  // pass is taken across the seam.
  for (size_t i = c; i < x.size(); i += channels) f.Process(x[i]);
  for (size_t i = c; i < x.size(); i += channels) x[i] = static_cast<float>(f.Process(x[i]));
}

// Length up to the last sample within 60 dB of the peak, plus a few milliseconds: a clip that
// rings on in silence would hold one of the game's few effect channels for nothing.
size_t AudibleLength(const std::vector<float>& x) {
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::abs(v));
  // A factor of 0.001 is 60 dB down. For an all-zero buffer the threshold is 0 and every sample
  // passes, so the length is kept in full.
  const float floor = peak * 0.001f;
  size_t last = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) >= floor) last = i + 1;
  }
  return std::min(x.size(), last + static_cast<size_t>(0.005 * kSampleRate));
}

void NormalizePeak(std::vector<float>& x, double peakDb) {
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::abs(v));
  // Guards the division below; an empty buffer ends up here as well.
  if (peak <= 0) throw SynthError("rendered silence");
  // Decibels to linear: -1.5 dB sets the highest sample to about 0.84.
  const float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& v : x) v *= g;
}

}  // namespace

double Sweep::At(double t, double voiceLength) const {
  if (!moving) return from;
  const double len = time < 0 ? voiceLength : time;
  // A sweep of no length is already at its target, which also avoids dividing by 0.
  if (len <= 0) return to;
  const double x = std::clamp(t / len, 0.0, 1.0);
  // Equal ratios in equal times need both ends above 0; otherwise the sweep is linear. Halfway
  // from 400 to 100 this gives 200, the linear form 250.
  if (exponential && from > 0 && to > 0) return from * std::pow(to / from, x);
  return from + (to - from) * x;
}

double Envelope::Level(double t, double gate) const {
  auto open = [&](double u) {
    if (u < attack) return u / attack;
    u -= attack;
    // Without a decay the level stays at 1 and `sustain` has no effect.
    if (u < hold || decay <= 0) return 1.0;
    u -= hold;
    if (u >= decay) return sustain;
    return sustain + (1.0 - sustain) * FallCurve(u / decay);
  };
  if (t < gate) return open(t);
  const double u = t - gate;
  if (release <= 0 || u >= release) return 0.0;
  // Release starts from the level reached when the gate closed, so there is no jump: an attack of
  // 0.1 s cut off at 0.05 s releases from 0.5.
  return open(gate) * FallCurve(u / release);
}

double Envelope::Length(double gate) const {
  // With no sustain the sound may be over before the gate closes: gate 0.5, release 0.1, attack
  // 0.002 and decay 0.2 give 0.202 s, not 0.6. RenderVoice also uses this length for sweeps that
  // span the whole voice, so changing it alters their speed.
  if (sustain <= 0 && decay > 0) return std::min(gate + release, attack + hold + decay);
  return gate + release;
}

std::vector<float> RenderSound(const SoundDesc& desc) {
  const size_t total = static_cast<size_t>(std::llround(desc.length * kSampleRate));
  std::vector<float> out(total, 0.0f);
  for (size_t li = 0; li < desc.layers.size(); ++li) {
    const Layer& L = desc.layers[li];
    VoiceParams vp;
    vp.seed = 1000u * (li + 1);
    vp.noteHz = 440.0;
    if (L.dur >= 0) {
      vp.gate = L.dur;
      RenderLayer(L, vp, 0.0, nullptr, out, nullptr);
    } else {
      // Open until the clip ends, leaving room for the release.
      const double end = desc.length - L.env.release;
      RenderLayer(L, vp, 0.0, [end](double t) { return std::max(0.0, end - t); }, out, nullptr);
    }
  }
  Echo(out, static_cast<size_t>(desc.echoDelay * kSampleRate), desc.echoFeedback, desc.echoMix, 1,
       total);
  DcBlocker dc;
  for (float& v : out) v = static_cast<float>(dc.Process(v));
  // Trimming precedes the fades so that the fade-out falls on the end that is kept.
  out.resize(AudibleLength(out));
  const size_t n = out.size();
  // The added 1 keeps the fade length above 0 for the division below, even for a fade of 0 s.
  const size_t fin = std::min(n, static_cast<size_t>(desc.fadeIn * kSampleRate) + 1);
  const size_t fout = std::min(n, static_cast<size_t>(desc.fadeOut * kSampleRate) + 1);
  for (size_t i = 0; i < fin; ++i) {
    out[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fin));
  }
  for (size_t i = 0; i < fout; ++i) {
    out[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fout));
  }
  // After the fades, so that a peak inside a fade still reaches the target.
  NormalizePeak(out, desc.peakDb);
  return out;
}

std::vector<float> RenderSong(const SongDesc& s) {
  // A bar is four beats long: tempo 120 with 16 steps per bar gives 0.5 * 4 / 16 = 0.125 s a step.
  const double stepDur = 60.0 / s.tempo * 4.0 / s.stepsPerBar;
  const int totalSteps = s.bars * s.stepsPerBar;
  const size_t loop = static_cast<size_t>(std::llround(totalSteps * stepDur * kSampleRate));
  const size_t tail = static_cast<size_t>(s.tail * kSampleRate);
  // The tail is folded onto the start once, so it has to fit inside the loop.
  if (tail >= loop) throw SynthError(s.name + ": the tail must be shorter than the song");
  const size_t frames = loop + tail;
  std::vector<float> mixL(frames, 0.0f), mixR(frames, 0.0f), sendL(frames, 0.0f),
      sendR(frames, 0.0f);

  for (size_t ti = 0; ti < s.tracks.size(); ++ti) {
    const Track& t = s.tracks[ti];
    const Instrument& inst = s.instruments.at(t.instrument);
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    // Each track has its own generator, so editing one track's pattern leaves the humanising of
    // the others as it was.
    Rng rng(s.seed * 131u + ti);
    const size_t P = t.pattern.size();

    for (int step = 0; step < totalSteps; ++step) {
      const int bar = step / s.stepsPerBar;
      if (!t.PlaysBar(bar + 1)) continue;
      // The pattern is indexed by the step within the song and keeps counting through bars the
      // track sits out.
      const std::string& tok = t.pattern[static_cast<size_t>(step) % P];
      if (tok == "." || tok == "-") continue;
      int held = 1;
      // Each following "-" lengthens the note until another token, a bar the track does not play
      // or the end of the song: "x - - ." holds for 3 steps.
      while (step + held < totalSteps && t.PlaysBar((step + held) / s.stepsPerBar + 1) &&
             t.pattern[static_cast<size_t>(step + held) % P] == "-") {
        ++held;
      }
      double vel = 0.85;
      if (tok == "X") vel = 1.0;
      else if (tok == "x" && t.mode == TrackMode::Drum) vel = 0.75;
      else if (tok == "o") vel = 0.4;
      vel *= 1.0 + t.humanize * rng.Signed();

      int rootPc = 0;
      const std::vector<int> chord =
          ChordIntervals(s.progression[static_cast<size_t>(bar) % s.progression.size()], rootPc);
      auto place = [&](int pitchClass) {
        // The second modulo handles negative remainders: with rangeLow 48 and pitch class 7, -41 %
        // 12 is -5, which becomes 7 and gives note 55.
        return t.rangeLow + (((pitchClass - t.rangeLow) % 12) + 12) % 12;
      };
      std::vector<int> notes;
      switch (t.mode) {
        case TrackMode::Drum: notes.push_back(t.rangeLow); break;
        case TrackMode::Chord:
          for (int iv : chord) notes.push_back(place(rootPc + iv));
          // Folding into one octave can put a higher chord tone below the root. Sorting fixes the
          // order from low to high, and the index in it enters the seed below.
          std::sort(notes.begin(), notes.end());
          break;
        case TrackMode::Degree: {
          const int root = place(rootPc);
          const char c = tok[0];
          int off = 0;
          switch (c) {
            case '0': off = -12; break;
            case '1': case 'x': case 'X': off = 0; break;
            case '2': off = 2; break;
            // Degrees 3, 5 and 7 come from the bar's chord, so one pattern fits major and minor;
            // the others are fixed distances from the root.
            case '3': off = chord[1]; break;
            case '4': off = 5; break;
            case '5': off = chord[2]; break;
            case '6': off = 9; break;
            // A fourth chord tone an octave or more up is not a seventh, so 10 semitones are used
            // then, as for plain triads.
            case '7': off = chord.size() > 3 && chord[3] < 12 ? chord[3] : 10; break;
            case '8': off = 12; break;
            case '9': off = 14; break;
            default: throw SynthError(t.name + ": unknown degree '" + tok + "'");
          }
          notes.push_back(root + off);
          break;
        }
        case TrackMode::Notes: notes.push_back(ParseNote(tok)); break;
      }

      VoiceParams vp;
      // The gate closes 10 ms early to separate repeated notes: one step of 0.125 s is open for
      // 0.115 s.
      vp.gate = std::max(0.02, held * stepDur - 0.01);
      vp.gain = vel;
      // Swing delays the odd steps only, as a fraction of a step: 0.2 at 0.125 s is 25 ms.
      const double when = step * stepDur + (step % 2 == 1 ? s.swing * stepDur : 0.0);
      for (size_t ni = 0; ni < notes.size(); ++ni) {
        vp.noteHz = MidiToHz(notes[ni]);
        // Step, note and track all enter the seed, so repeated hits differ while the song renders
        // the same each time. The layers of one note share it and are told apart by their own
        // seeds.
        vp.seed = static_cast<uint64_t>(step) * 977u + ni * 31u + ti * 100003u + s.seed;
        for (const Layer& L : inst.layers) RenderLayer(L, vp, when, nullptr, left, &right);
      }
    }

    if (t.echoMix > 0) {
      std::vector<float> inter(frames * 2);
      for (size_t i = 0; i < frames; ++i) {
        inter[2 * i] = left[i];
        inter[2 * i + 1] = right[i];
      }
      Echo(inter, static_cast<size_t>(t.echoSteps * stepDur * kSampleRate), t.echoFeedback,
           t.echoMix, 2, frames);
      for (size_t i = 0; i < frames; ++i) {
        left[i] = inter[2 * i];
        right[i] = inter[2 * i + 1];
      }
    }
    const double gl = std::cos((t.pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2;
    const double gr = std::sin((t.pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2;
    for (size_t i = 0; i < frames; ++i) {
      const float l = static_cast<float>(left[i] * t.gain * gl);
      const float r = static_cast<float>(right[i] * t.gain * gr);
      mixL[i] += l;
      mixR[i] += r;
      // The send is taken after gain and pan, so turning a track down lowers its reverb too.
      sendL[i] += static_cast<float>(l * t.reverbSend);
      sendR[i] += static_cast<float>(r * t.reverbSend);
    }
  }

  Reverb reverb(s.reverbRoom, s.reverbDamp);
  for (size_t i = 0; i < frames; ++i) {
    float wl, wr;
    reverb.Process(sendL[i], sendR[i], wl, wr);
    mixL[i] += wl;
    mixR[i] += wr;
  }
  // Whatever rings past the last bar is what the first bar hears when the clip loops.
  for (size_t i = 0; i < tail; ++i) {
    mixL[i] += mixL[loop + i];
    mixR[i] += mixR[loop + i];
  }
  std::vector<float> out(loop * 2);
  for (size_t i = 0; i < loop; ++i) {
    out[2 * i] = mixL[i];
    out[2 * i + 1] = mixR[i];
  }
  // This must follow the folding, because the filter treats the buffer as a closed loop.
  for (size_t c = 0; c < 2; ++c) BlockDcLooped(out, 2, c);
  if (s.saturate > 0) {
    // Point by point, so the loop stays seamless.
    NormalizePeak(out, 0.0);
    const double norm = std::tanh(s.saturate);
    for (float& v : out) v = static_cast<float>(std::tanh(s.saturate * v) / norm);
    // Clipping an asymmetric wave creates a new offset, so the blocker runs again, and the final
    // normalisation corrects the peak it moves.
    for (size_t c = 0; c < 2; ++c) BlockDcLooped(out, 2, c);
  }
  NormalizePeak(out, s.peakDb);
  return out;
}

}  // namespace vr_synth
