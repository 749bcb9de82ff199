// WAV output of the rendered clips.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/synth/synth.h"

namespace vr_synth {
namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the host.
void Put16(std::ofstream& o, uint16_t v) {
  char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  o.write(b, 2);
}

void Put32(std::ofstream& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((v >> (8 * i)) & 0xff);
    o.write(&c, 1);
  }
}

}  // namespace

void WriteWav(const std::string& path, const std::vector<float>& samples, int channels) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  if (!o) throw SynthError("cannot write " + path);
  // Two bytes for each sample of each channel; the vector is already interleaved.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk header make 36.
  Put32(o, 36 + dataBytes);
  o.write("WAVEfmt ", 8);
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, static_cast<uint16_t>(channels));
  Put32(o, kSampleRate);
  Put32(o, kSampleRate * channels * 2);
  Put16(o, static_cast<uint16_t>(channels * 2));
  Put16(o, 16);
  o.write("data", 4);
  Put32(o, dataBytes);
  for (float v : samples) {
    // Clamping first keeps the result within 16 bits: 1.7 becomes 32767 and -1 becomes -32767,
    // while 0.5 gives 16383.5 and rounds to 16384.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(o, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  if (!o) throw SynthError("cannot write " + path);
}

}  // namespace vr_synth
