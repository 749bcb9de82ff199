// The game's sound synthesiser: text descriptions in, sample buffers out.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vr_synth {

inline constexpr int kSampleRate = 44100;

struct SynthError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value that glides from `from` to `to` over `time` seconds (time < 0: over the whole voice).
struct Sweep {
  double from = 0.0;
  double to = 0.0;
  double time = -1.0;
  bool exponential = true;
  bool set = false;
  bool moving = false;
  double At(double t, double voiceLength) const;
};

// Attack (linear), hold, decay towards the sustain level, release after the gate closes.
// Decay and release reach silence at exactly their length.
struct Envelope {
  double attack = 0.002;
  double hold = 0.0;
  double decay = 0.0;  // 0: stays at full level while the gate is open
  double sustain = 0.0;
  double release = 0.01;
  double Level(double t, double gate) const;
  // Time after which the envelope is silent for good.
  double Length(double gate) const;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pink, Brown, Crackle, Steps };

struct FilterSpec {
  Sweep cutoff;
  double q = 0.707;
};

// One sound source with its own pitch, envelope, filters and level.
struct Layer {
  Wave wave = Wave::Sine;
  double duty = 0.5;
  Sweep freq;              // absolute frequency in Hz; unset: the note's frequency
  Sweep pitch;             // offset in semitones
  std::vector<double> arp;  // frequencies played one after another
  double arpStep = 0.1;
  double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
  double fmRatio = 0.0;
  Sweep fmIndex;
  int unison = 1;
  double detune = 0.0;  // cents, spread over the unison voices
  double width = 0.0;   // stereo spread of the unison voices, 0..1
  double start = 0.0;
  double dur = -1.0;    // gate length; < 0: until the end of the clip or the note
  Envelope env;
  FilterSpec lowpass, highpass, bandpass;
  double drive = 0.0;
  double gain = 1.0;
  double amRate = 0.0, amDepth = 0.0;
  double density = 100.0;  // impulses per second of the crackle source
  uint64_t seed = 1;
  int repeat = 1;
  double repeatEvery = 0.1;
  double repeatGain = 1.0;
  double repeatPitch = 0.0;  // semitones added per repetition
  double repeatAccel = 1.0;  // factor on the interval per repetition
};

struct SoundDesc {
  std::string name;
  double length = 0.5;  // longest; the clip ends 5 ms after it falls 60 dB below its peak
  double peakDb = -1.5;
  double fadeIn = 0.001, fadeOut = 0.01;
  double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
  std::vector<Layer> layers;
};

struct Instrument {
  std::vector<Layer> layers;
};

enum class TrackMode { Drum, Chord, Degree, Notes };

struct Track {
  std::string name;
  std::string instrument;
  TrackMode mode = TrackMode::Drum;
  int rangeLow = 48;  // MIDI note: chord tones and roots are placed in [rangeLow, rangeLow + 12)
  std::vector<std::string> pattern;  // one token per step
  double gain = 1.0;
  double pan = 0.0;
  double reverbSend = 0.0;
  double echoSteps = 0.0, echoFeedback = 0.0, echoMix = 0.0;
  double humanize = 0.0;
  std::vector<std::pair<int, int>> bars;  // 1-based inclusive ranges; empty: all bars
  bool PlaysBar(int bar) const;
};

struct SongDesc {
  std::string name;
  double tempo = 120.0;
  int bars = 16;
  int stepsPerBar = 16;
  double swing = 0.0;
  double tail = 6.0;
  double peakDb = -2.0;  // before encoding: the lossy encoder overshoots by a few tenths
  double saturate = 0.0;  // soft-clip amount on the mix (louder, rounder peaks)
  double reverbRoom = 0.7, reverbDamp = 0.4;
  uint64_t seed = 1;
  std::vector<std::string> progression;
  std::map<std::string, Instrument> instruments;
  std::vector<Track> tracks;
};

// What a description file holds: a clip or a song.
struct Description {
  bool isSong = false;
  SoundDesc sound;
  SongDesc song;
};

Description ParseDescription(const std::string& text, const std::string& fileName);

// Frequency of a note name ("A4", "C#5", "Bb2") or a plain number in Hz.
double ParseFrequency(const std::string& token);
int ParseNote(const std::string& token);  // MIDI number
double MidiToHz(double midi);
// Semitone offsets of a chord symbol ("Am", "G7", "Fmaj7", "Dsus4") from its root; root as MIDI
// number in octave 0 through rootPitchClass.
std::vector<int> ChordIntervals(const std::string& symbol, int& rootPitchClass);

// Mono clip, samples in -1..1, free of DC, trimmed after its last audible sample.
std::vector<float> RenderSound(const SoundDesc& desc);
// Interleaved stereo, exactly `bars` long, the reverb tail folded back to the start.
std::vector<float> RenderSong(const SongDesc& desc);

// 16-bit PCM WAV.
void WriteWav(const std::string& path, const std::vector<float>& samples, int channels);

}  // namespace vr_synth
