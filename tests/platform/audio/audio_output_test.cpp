// Tests that pick the SDL audio driver themselves: the disk driver, which writes the mixed
// output to a file we can measure, and the fallback from a driver that cannot open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_channel.h"
#include "platform/audio/audio_device.h"
#include "platform/base/log.h"
#include "tests/support/temp_dir.h"
#include "audio_test_util.h"

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvOverride {
 public:
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Measured {
  double seconds = 0;  // from the first to the last loud frame
  double hz = 0;       // from zero crossings of the left channel in that span
};

// The device's output is 16-bit stereo; the tone is the only thing played.
Measured measure(const std::vector<int16_t>& pcm, int rate) {
  const size_t frames = pcm.size() / 2;
  size_t first = frames, last = 0;
  for (size_t f = 0; f < frames; ++f)
    if (std::abs(pcm[f * 2]) > 2000) {
      first = std::min(first, f);
      last = f;
    }
  Measured m;
  if (first >= last) return m;
  int crossings = 0;
  for (size_t f = first + 1; f <= last; ++f)
    if ((pcm[(f - 1) * 2] < 0) != (pcm[f * 2] < 0)) ++crossings;
  m.seconds = static_cast<double>(last - first) / rate;
  m.hz = crossings / 2.0 / m.seconds;
  return m;
}

TEST(AudioOutput, PitchChangesTheRateOfTheWrittenSamples) {
  const struct {
    float pitch;
    int64_t startSample;
    double hz, seconds;
  } cases[] = {
      {1.f, 0, 1000, 0.4},
      {2.f, 0, 2000, 0.2},
      {0.5f, 0, 500, 0.8},
      {2.f, 4410, 2000, 0.1},  // starts 0.2 s into the clip: the rest lasts half as long at pitch 2
  };
  const vrtest::TempDir tmp("vr_audio_disk_");
  const std::string dir = tmp.str();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " start " << c.startSample);
    const std::string file = dir + "/out.raw";
    std::vector<int16_t> pcm;
    {
      EnvOverride driver("SDL_AUDIODRIVER", "disk");
      EnvOverride out("SDL_DISKAUDIOFILE", file);
      vr::AudioDevice device;
      ASSERT_TRUE(device.isOpen());
      ASSERT_EQ(device.driverName(), "disk");
      vr::AudioChannel ch(device);
      ch.setClip(vrtest::toneClip("tone", 1000, 0.4, 22050));  // a clip rate unlike the output's
      ch.setPitch(c.pitch);
      ch.setStartSample(c.startSample);  // in clip frames
      ch.play();
      ASSERT_TRUE(vrtest::waitFor(device, [&] { return !ch.isPlaying(); }, 3.0));
      vrtest::runFor(device, 0.1);  // let the last block reach the file
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pcm.resize(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    const Measured m = measure(pcm, 44100);
    EXPECT_NEAR(m.hz, c.hz, c.hz * 0.02);
    EXPECT_NEAR(m.seconds, c.seconds, 0.005);
  }
}

TEST(AudioOutput, UnavailableDriverFallsBackToDummyWithOneLine) {
  EnvOverride driver("SDL_AUDIODRIVER", "no_such_driver");
  vr::LogCapture log;
  vr::AudioDevice device;
  EXPECT_TRUE(device.isOpen());
  EXPECT_EQ(device.driverName(), "dummy");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("dummy"));
  // The mixer runs on the fallback too.
  vr::AudioChannel ch(device);
  ch.setClip(vrtest::toneClip("t", 440, 0.05));
  ch.play();
  EXPECT_TRUE(vrtest::waitFor(device, [&] { return !ch.isPlaying(); }, 2.0));
}

}  // namespace
