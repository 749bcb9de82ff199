// Reads the line-based descriptions: "key value..." lines, "#" comments, and [section] headers.
#include <cctype>
#include <cmath>
#include <sstream>

#include "tools/synth/synth.h"

namespace vr_synth {
namespace {

using Args = std::vector<std::string>;

// Being marked as not returning lets value-returning helpers such as Num and ParseWave end in a
// call to it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SynthError(where + ": " + what);
}

// The token must be a number from end to end: stod would accept "12x" as 12, so the count of
// characters used is compared with the length. Its exceptions for malformed and out-of-range input
// both derive from logic_error.
double Num(const std::string& s, const std::string& where) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size()) Fail(where, "not a number: '" + s + "'");
    return v;
  } catch (const std::logic_error&) {
    Fail(where, "not a number: '" + s + "'");
  }
}

// The count n includes the key itself in a[0], so a key with one value asks for 2.
void NeedArgs(const Args& a, size_t n, const std::string& key, const std::string& where) {
  if (a.size() < n) Fail(where, "'" + key + "' needs " + std::to_string(n) + " value(s)");
}

// "v1 [-> v2] [over T] [lin|exp]", values through `value`.
template <typename F>
Sweep ParseSweep(const Args& a, size_t begin, size_t end, F value, const std::string& where) {
  Sweep s;
  if (begin >= end) Fail(where, "missing value");
  // A lone value sets both ends, which makes the sweep a constant. With "440 -> 220 over 0.5 exp",
  // from stays 440, to becomes 220, time 0.5, and the curve is exponential.
  s.from = s.to = value(a[begin]);
  s.set = true;
  size_t i = begin + 1;
  // The options may come in any order, and a repeated one overwrites the earlier. An arrow or
  // "over" with nothing after it fails the bound check and ends in the error branch.
  while (i < end) {
    if (a[i] == "->" && i + 1 < end) {
      s.to = value(a[i + 1]);
      s.moving = true;
      i += 2;
    } else if (a[i] == "over" && i + 1 < end) {
      s.time = Num(a[i + 1], where);
      i += 2;
    } else if (a[i] == "lin") {
      s.exponential = false;
      ++i;
    } else if (a[i] == "exp") {
      s.exponential = true;
      ++i;
    } else {
      Fail(where, "unexpected '" + a[i] + "' in a sweep");
    }
  }
  return s;
}

Wave ParseWave(const std::string& w, const std::string& where) {
  static const std::map<std::string, Wave> waves = {
      {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"square", Wave::Square},
      {"saw", Wave::Saw},     {"noise", Wave::Noise},       {"pink", Wave::Pink},
      {"brown", Wave::Brown}, {"crackle", Wave::Crackle},   {"steps", Wave::Steps}};
  auto it = waves.find(w);
  if (it == waves.end()) Fail(where, "unknown wave '" + w + "'");
  return it->second;
}

// Splits the arguments at "q": what stands before it is the cutoff sweep. For "lowpass 800 -> 200
// q 2" the q is at index 4, so the sweep reads indices 1 to 3. Without a q, f.q keeps the value it
// had on entry.
void ParseFilter(FilterSpec& f, const Args& a, const std::string& where) {
  size_t end = a.size();
  for (size_t i = 1; i + 1 < a.size(); ++i) {
    if (a[i] == "q") {
      f.q = Num(a[i + 1], where);
      end = i;
      break;
    }
  }
  f.cutoff = ParseSweep(a, 1, end, [&](const std::string& s) { return ParseFrequency(s); }, where);
}

// Applies one key line to the layer. An unknown key returns false so that the caller can report
// it; bad values of a known key throw from here.
bool ParseLayerKey(Layer& l, const Args& a, const std::string& where) {
  const std::string& k = a[0];
  auto num = [&](const std::string& s) { return Num(s, where); };
  // ParseFrequency knows nothing of the file position, so its error is caught and thrown again
  // with the position in front.
  auto hz = [&](const std::string& s) {
    try {
      return ParseFrequency(s);
    } catch (const SynthError& e) {
      Fail(where, e.what());
    }
  };
  if (k == "wave") {
    NeedArgs(a, 2, k, where);
    l.wave = ParseWave(a[1], where);
  } else if (k == "duty") {
    NeedArgs(a, 2, k, where);
    l.duty = num(a[1]);
  } else if (k == "freq") {
    l.freq = ParseSweep(a, 1, a.size(), hz, where);
  } else if (k == "pitch") {
    // Read as plain numbers and not through hz, so zero and negative values pass, but note names
    // don't.
    l.pitch = ParseSweep(a, 1, a.size(), num, where);
  } else if (k == "notes") {
    size_t i = 1;
    // Notes are collected up to the word "step": "notes C4 E4 step 0.1" adds two frequencies and
    // sets arpStep to 0.1. They are appended, so a second such line in the same layer extends the
    // list.
    for (; i < a.size() && a[i] != "step"; ++i) l.arp.push_back(hz(a[i]));
    if (i + 1 < a.size()) l.arpStep = num(a[i + 1]);
    if (l.arp.empty()) Fail(where, "'notes' needs at least one note");
  } else if (k == "vibrato") {
    NeedArgs(a, 3, k, where);
    l.vibratoRate = num(a[1]);
    l.vibratoDepth = num(a[2]);
  } else if (k == "fm") {
    NeedArgs(a, 3, k, where);
    l.fmRatio = num(a[1]);
    // The sweep starts at index 2, since index 1 holds the ratio.
    l.fmIndex = ParseSweep(a, 2, a.size(), num, where);
  } else if (k == "unison") {
    NeedArgs(a, 3, k, where);
    l.unison = static_cast<int>(num(a[1]));
    l.detune = num(a[2]);
    if (a.size() >= 5 && a[3] == "width") l.width = num(a[4]);
    // The range is tested after the cast to int, which drops the fraction, so 16.5 is taken as 16
    // and 0.5 is refused as 0.
    if (l.unison < 1 || l.unison > 16) Fail(where, "unison must be 1..16");
  } else if (k == "start") {
    NeedArgs(a, 2, k, where);
    l.start = num(a[1]);
  } else if (k == "dur") {
    NeedArgs(a, 2, k, where);
    l.dur = num(a[1]);
  } else if (k == "env") {
    // The key plus complete pairs is an odd number of tokens, so an even count means that a name
    // lacks its value.
    if (a.size() % 2 != 1) Fail(where, "'env' takes name/value pairs");
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
      double v = num(a[i + 1]);
      if (a[i] == "attack") l.env.attack = v;
      else if (a[i] == "hold") l.env.hold = v;
      else if (a[i] == "decay") l.env.decay = v;
      else if (a[i] == "sustain") l.env.sustain = v;
      else if (a[i] == "release") l.env.release = v;
      else Fail(where, "unknown envelope stage '" + a[i] + "'");
    }
  } else if (k == "lowpass") {
    ParseFilter(l.lowpass, a, where);
  } else if (k == "highpass") {
    ParseFilter(l.highpass, a, where);
  } else if (k == "bandpass") {
    // Set before parsing so that an explicit q on the line replaces this default.
    l.bandpass.q = 1.0;
    ParseFilter(l.bandpass, a, where);
  } else if (k == "drive") {
    NeedArgs(a, 2, k, where);
    l.drive = num(a[1]);
  } else if (k == "gain") {
    NeedArgs(a, 2, k, where);
    l.gain = num(a[1]);
  } else if (k == "am") {
    NeedArgs(a, 3, k, where);
    l.amRate = num(a[1]);
    l.amDepth = num(a[2]);
  } else if (k == "density") {
    NeedArgs(a, 2, k, where);
    l.density = num(a[1]);
  } else if (k == "seed") {
    NeedArgs(a, 2, k, where);
    l.seed = static_cast<uint64_t>(num(a[1]));
  } else if (k == "repeat") {
    // repeat COUNT every T [gain G] [pitch P] [accel A]
    NeedArgs(a, 4, k, where);
    // The four required tokens are the key, the count, "every" and the interval; the optional
    // pairs therefore begin at index 4.
    if (a[2] != "every") Fail(where, "use 'repeat COUNT every SECONDS ...'");
    l.repeat = static_cast<int>(num(a[1]));
    l.repeatEvery = num(a[3]);
    for (size_t i = 4; i + 1 < a.size(); i += 2) {
      if (a[i] == "gain") l.repeatGain = num(a[i + 1]);
      else if (a[i] == "pitch") l.repeatPitch = num(a[i + 1]);
      else if (a[i] == "accel") l.repeatAccel = num(a[i + 1]);
      else Fail(where, "unknown repeat option '" + a[i] + "'");
    }
  } else {
    return false;
  }
  return true;
}

// Turns "1-4 7" into the pairs (1, 4) and (7, 7). Without a dash, substr up to npos yields the
// whole token, which then serves as both ends.
std::vector<std::pair<int, int>> ParseBars(const Args& a, const std::string& where) {
  std::vector<std::pair<int, int>> out;
  for (size_t i = 1; i < a.size(); ++i) {
    size_t dash = a[i].find('-');
    int lo = static_cast<int>(Num(a[i].substr(0, dash), where));
    int hi = dash == std::string::npos ? lo : static_cast<int>(Num(a[i].substr(dash + 1), where));
    out.emplace_back(lo, hi);
  }
  return out;
}

// Joins the pattern lines of a track into one list with one entry per step. Line breaks carry no
// meaning, and an empty result is an error.
std::vector<std::string> TokenizePattern(const std::vector<std::string>& lines, TrackMode mode,
                                         const std::string& where) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Outside Notes mode each character is a step of its own, so "x..x |" gives four entries;
    // spaces and bar lines are there for the reader alone.
    if (mode != TrackMode::Notes) {
      for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
        out.emplace_back(1, c);
      }
      continue;
    }
    std::istringstream ls(line);
    std::string tok;
    while (ls >> tok) {
      if (tok == "|") continue;
      int count = 1;
      // A star repeats a token: "C4*3" adds C4 three times. A count of zero or less adds nothing.
      size_t star = tok.find('*');
      if (star != std::string::npos) {
        count = static_cast<int>(Num(tok.substr(star + 1), where));
        tok = tok.substr(0, star);
      }
      for (int i = 0; i < count; ++i) out.push_back(tok);
    }
  }
  if (out.empty()) Fail(where, "track has no pattern");
  return out;
}

}  // namespace

// Returns the MIDI number of a note such as "F#3". C4 is 12 * (4 + 1) + 0 = 60 and A4 is 69. An
// accidental may cross the octave without special care: Cb4 gives 59, the same as B3.
int ParseNote(const std::string& token) {
  static const int pcs[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (token.empty() || token[0] < 'A' || token[0] > 'G') throw SynthError("bad note '" + token + "'");
  int pc = pcs[token[0] - 'A'];
  size_t i = 1;
  if (i < token.size() && token[i] == '#') {
    ++pc;
    ++i;
  } else if (i < token.size() && token[i] == 'b') {
    --pc;
    ++i;
  }
  if (i >= token.size()) throw SynthError("note without octave '" + token + "'");
  int octave = 0;
  try {
    size_t used = 0;
    // stoi accepts a sign, so "C-1" is valid and gives 0. The used count rejects anything left
    // after the octave.
    octave = std::stoi(token.substr(i), &used);
    if (used != token.size() - i) throw SynthError("bad note '" + token + "'");
  } catch (const std::logic_error&) {
    throw SynthError("bad note '" + token + "'");
  }
  return 12 * (octave + 1) + pc;
}

// Equal temperament with note 69 at 440 Hz; each 12 semitones double the frequency, so 81 gives
// 880. The argument is a double, so fractions of a semitone work too.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double ParseFrequency(const std::string& token) {
  // No number begins with a capital A to G, so the first letter is enough to choose the note
  // reading.
  if (!token.empty() && token[0] >= 'A' && token[0] <= 'G') return MidiToHz(ParseNote(token));
  try {
    size_t used = 0;
    double v = std::stod(token, &used);
    // Zero, negative values and trailing characters don't return here; they fall through to the
    // same error as text that stod rejects.
    if (used == token.size() && v > 0) return v;
  } catch (const std::logic_error&) {
  }
  throw SynthError("not a frequency or note: '" + token + "'");
}

// Splits a chord symbol into root and quality. "F#m7" gives 5 + 1 = 6 as the root and looks up
// "m7" for {0, 3, 7, 10}, the semitones above that root.
std::vector<int> ChordIntervals(const std::string& symbol, int& rootPitchClass) {
  if (symbol.empty()) throw SynthError("empty chord");
  static const int pcs[7] = {9, 11, 0, 2, 4, 5, 7};
  if (symbol[0] < 'A' || symbol[0] > 'G') throw SynthError("bad chord '" + symbol + "'");
  int pc = pcs[symbol[0] - 'A'];
  size_t i = 1;
  if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) {
    pc += symbol[i] == '#' ? 1 : -1;
    ++i;
  }
  // Adding 12 before the remainder keeps it from going negative: Cb is -1 and wraps to 11, while
  // B# is 12 and wraps to 0.
  rootPitchClass = (pc + 12) % 12;
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}},    {"maj7", {0, 4, 7, 11}}, {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},      {"add9", {0, 4, 7, 14}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},    {"madd9", {0, 3, 7, 14}}};
  // What follows the root must match a table key exactly; nothing after it selects the major triad
  // stored under the empty key.
  auto it = qualities.find(symbol.substr(i));
  if (it == qualities.end()) throw SynthError("unknown chord quality in '" + symbol + "'");
  return it->second;
}

// A track with no bar list plays throughout. Both ends of a range are included, so (1, 4) covers
// four bars.
bool Track::PlaysBar(int bar) const {
  if (bars.empty()) return true;
  for (auto [lo, hi] : bars) {
    if (bar >= lo && bar <= hi) return true;
  }
  return false;
}

// Reads the text in one pass, with `where` recording which section receives the next key line.
// Checks that need the complete song, such as instrument names and pattern tokens, wait until the
// loop is done. The first error throws, so no partial description is returned.
Description ParseDescription(const std::string& text, const std::string& fileName) {
  Description d;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  enum class Where { Top, SoundLayer, Instrument, Track } where = Where::Top;
  Layer* layer = nullptr;
  Instrument* instrument = nullptr;
  Track* track = nullptr;
  // Pattern text by track, kept in step with d.song.tracks: both grow together at a [track]
  // header, and the same index joins them after the loop.
  std::vector<std::vector<std::string>> rawPatterns;
  bool sawHeader = false;

  while (std::getline(in, line)) {
    ++lineNo;
    const std::string at = fileName + ":" + std::to_string(lineNo);
    for (size_t i = 0; i < line.size(); ++i) {
      // A hash starts a comment only at the start of the line or after white space; otherwise the
      // sharp in "F#4" would cut the line short.
      if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
        line.resize(i);
        break;
      }
    }
    std::istringstream ls(line);
    Args a;
    for (std::string t; ls >> t;) a.push_back(t);
    // Skipped lines have already been counted, so reported positions match the file.
    if (a.empty()) continue;
    const std::string& k = a[0];

    // The first line with content has to name the kind, because later section and key handling
    // depends on isSong.
    if (!sawHeader) {
      if ((k != "sound" && k != "song") || a.size() != 2) {
        Fail(at, "a description starts with 'sound NAME' or 'song NAME'");
      }
      d.isSong = k == "song";
      (d.isSong ? d.song.name : d.sound.name) = a[1];
      sawHeader = true;
      continue;
    }

    if (k.front() == '[') {
      // Works on the line and not on the tokens, since spaces may separate the brackets from the
      // words: "[ track lead ]" reads the same as "[track lead]".
      std::string head = line.substr(line.find('[') + 1);
      size_t close = head.find(']');
      if (close == std::string::npos) Fail(at, "unclosed section header");
      std::istringstream hs(head.substr(0, close));
      std::string kind, name;
      hs >> kind >> name;
      if (kind == "layer") {
        if (!d.isSong) {
          d.sound.layers.emplace_back();
          // Taken afresh after each emplace_back, because growing the vector can move the layers
          // and leave an older pointer dangling.
          layer = &d.sound.layers.back();
          where = Where::SoundLayer;
        } else if (instrument != nullptr && where == Where::Instrument) {
          // Allowed only while the instrument section is current; once a [track] header has come,
          // a further [layer] is refused.
          instrument->layers.emplace_back();
          layer = &instrument->layers.back();
        } else {
          Fail(at, "[layer] in a song belongs inside an [instrument]");
        }
      } else if (kind == "instrument" && d.isSong && !name.empty()) {
        if (d.song.instruments.count(name)) Fail(at, "instrument '" + name + "' defined twice");
        instrument = &d.song.instruments[name];
        // An instrument gets its first layer at once, so layer keys can follow its header
        // directly. A [layer] header after it adds a second layer and doesn't open the first.
        instrument->layers.emplace_back();
        layer = &instrument->layers.back();
        where = Where::Instrument;
      } else if (kind == "track" && d.isSong && !name.empty()) {
        d.song.tracks.emplace_back();
        track = &d.song.tracks.back();
        track->name = name;
        rawPatterns.emplace_back();
        where = Where::Track;
      } else {
        Fail(at, "unknown section '" + kind + "'");
      }
      continue;
    }

    // The index counts tokens with the key at 0, so num(1) is the first value. It checks that the
    // token exists before reading it.
    auto num = [&](size_t i) {
      NeedArgs(a, i + 1, k, at);
      return Num(a[i], at);
    };

    switch (where) {
      case Where::SoundLayer:
      case Where::Instrument:
        // The layer pointer is set in both of these states, since each is entered only through a
        // header that creates a layer.
        if (!ParseLayerKey(*layer, a, at)) Fail(at, "unknown layer key '" + k + "'");
        break;
      case Where::Track:
        if (k == "instrument") {
          NeedArgs(a, 2, k, at);
          track->instrument = a[1];
        } else if (k == "mode") {
          NeedArgs(a, 2, k, at);
          static const std::map<std::string, TrackMode> modes = {{"drum", TrackMode::Drum},
                                                                 {"chord", TrackMode::Chord},
                                                                 {"degree", TrackMode::Degree},
                                                                 {"notes", TrackMode::Notes}};
          auto it = modes.find(a[1]);
          if (it == modes.end()) Fail(at, "unknown mode '" + a[1] + "'");
          track->mode = it->second;
        } else if (k == "range") {
          NeedArgs(a, 2, k, at);
          try {
            // Parsed by ParseNote, so the lower bound is kept as a MIDI number.
            track->rangeLow = ParseNote(a[1]);
          } catch (const SynthError& e) {
            Fail(at, e.what());
          }
        } else if (k == "pattern") {
          // Kept as raw text because the mode, which decides how to split it, may come on a later
          // line. The key is the first word of the line, so the first match is the key itself, and
          // 7 is its length. Several pattern lines add up.
          rawPatterns.back().push_back(line.substr(line.find("pattern") + 7));
        } else if (k == "gain") {
          track->gain = num(1);
        } else if (k == "pan") {
          track->pan = num(1);
        } else if (k == "reverb") {
          track->reverbSend = num(1);
        } else if (k == "echo") {
          track->echoSteps = num(1);
          track->echoFeedback = num(2);
          track->echoMix = num(3);
        } else if (k == "humanize") {
          track->humanize = num(1);
        } else if (k == "bars") {
          track->bars = ParseBars(a, at);
        } else {
          Fail(at, "unknown track key '" + k + "'");
        }
        break;
      // Keys before the first section header belong to the sound or song as a whole; once a
      // section has begun, no header leads back here.
      case Where::Top:
        if (!d.isSong) {
          SoundDesc& s = d.sound;
          if (k == "length") s.length = num(1);
          else if (k == "peak") s.peakDb = num(1);
          else if (k == "fade") {
            s.fadeIn = num(1);
            s.fadeOut = num(2);
          } else if (k == "echo") {
            s.echoDelay = num(1);
            s.echoFeedback = num(2);
            s.echoMix = num(3);
          } else Fail(at, "unknown sound key '" + k + "' (layer keys go under [layer])");
        } else {
          SongDesc& s = d.song;
          if (k == "tempo") s.tempo = num(1);
          else if (k == "bars") s.bars = static_cast<int>(num(1));
          else if (k == "steps") s.stepsPerBar = static_cast<int>(num(1));
          else if (k == "swing") s.swing = num(1);
          else if (k == "tail") s.tail = num(1);
          else if (k == "peak") s.peakDb = num(1);
          else if (k == "saturate") s.saturate = num(1);
          else if (k == "seed") s.seed = static_cast<uint64_t>(num(1));
          else if (k == "reverb") {
            s.reverbRoom = num(1);
            s.reverbDamp = num(2);
          } else if (k == "progression") {
            for (size_t i = 1; i < a.size(); ++i) {
              if (a[i] == "|") continue;
              int root = 0;
              try {
                // Called only to reject a bad symbol while the line number is known. The intervals
                // and root are dropped, and the progression stores the symbol as text.
                ChordIntervals(a[i], root);
              } catch (const SynthError& e) {
                Fail(at, e.what());
              }
              s.progression.push_back(a[i]);
            }
          } else Fail(at, "unknown song key '" + k + "'");
        }
        break;
    }
  }

  // Reached without a header only when the text held nothing but blank lines and comments.
  if (!sawHeader) Fail(fileName, "empty description");
  if (!d.isSong) {
    if (d.sound.layers.empty()) Fail(fileName, "a sound needs at least one [layer]");
    if (d.sound.length <= 0) Fail(fileName, "length must be positive");
    return d;
  }
  SongDesc& s = d.song;
  if (s.progression.empty()) Fail(fileName, "a song needs a progression");
  // Done after the whole file is read, so a track may name an instrument that is defined below it.
  // Line numbers no longer apply, and errors name the track instead.
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    Track& t = s.tracks[i];
    if (!s.instruments.count(t.instrument)) {
      Fail(fileName, "track '" + t.name + "' uses unknown instrument '" + t.instrument + "'");
    }
    t.pattern = TokenizePattern(rawPatterns[i], t.mode, fileName + " track " + t.name);
    if (t.mode == TrackMode::Notes) {
      for (const std::string& tok : t.pattern) {
        // These two tokens stand among the notes without being notes, so they skip the check and
        // stay in the pattern as they are.
        if (tok == "-" || tok == ".") continue;
        try {
          // The number is discarded; the call is there to make a misspelt note fail now, and the
          // pattern keeps its text.
          ParseNote(tok);
        } catch (const SynthError& e) {
          Fail(fileName + " track " + t.name, e.what());
        }
      }
    }
  }
  return d;
}

}  // namespace vr_synth
