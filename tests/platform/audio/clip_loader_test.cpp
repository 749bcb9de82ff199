/*
 * Runs the clip loader on files made on the spot: generated WAV tones, an Ogg encoded by ffmpeg
 * and junk bytes, written to a temporary folder and loaded back. A failed load is checked from two
 * sides, by the empty clip it returns and by the lines a LogCapture collects, so the capture has
 * to exist before the load it watches. For folders the index of a clip matters as much as its
 * content, because an unreadable file still takes a slot.
 */
#include "platform/audio/clip_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/log.h"
#include "tests/support/temp_dir.h"
#include "audio_test_util.h"

namespace {

// Rate times seconds gives a whole number of frames in each row below, e.g. 44100 * 0.25 = 11025;
// the 1e-9 tolerance on the length relies on that.
struct WavCase {
  const char* file;
  int rate, channels, bits;
  double seconds;
};

TEST(ClipLoader, WavGivesNameLengthAndSamples) {
  const vrtest::TempDir tmp("vr_audio_wav_formats_");
  const std::string dir = tmp.str();
  const WavCase cases[] = {
      {"tone_mono16.wav", 22050, 1, 16, 0.5},
      {"tone_stereo16.wav", 44100, 2, 16, 0.25},
      {"tone_mono8.WAV", 8000, 1, 8, 1.0},
  };
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto src = vrtest::sineSamples(440, c.seconds, c.rate, c.channels);
    vrtest::writeWav(dir + "/" + c.file, c.rate, c.channels, c.bits, src);
    const vr::AudioClip clip = vr::loadClipFile(dir + "/" + c.file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.name(), std::filesystem::path(c.file).stem().string());
    EXPECT_EQ(clip.frequency(), c.rate);
    EXPECT_EQ(clip.channels(), c.channels);
    // Counts frames, not single values: the stereo row has 22050 interleaved values, so 11025.
    EXPECT_EQ(clip.sampleCount(), static_cast<int64_t>(src.size() / c.channels));
    EXPECT_NEAR(clip.lengthSeconds(), c.seconds, 1e-9);
    // Samples survive decoding (8-bit keeps only the top byte).
    const auto got = clip.samples();
    // One 8-bit step spans 256 units of the 16-bit range; 16-bit samples must come back exact.
    const int tolerance = c.bits == 8 ? 256 : 0;
    for (size_t i : {size_t{3}, src.size() / 3, src.size() - 1}) EXPECT_NEAR(got[i], src[i], tolerance) << i;
  }
}

TEST(ClipLoader, OggDecodes) {
  if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const vrtest::TempDir tmp("vr_audio_ogg_");
  const std::string dir = tmp.str();
  vrtest::writeWav(dir + "/src.wav", 22050, 2, 16, vrtest::sineSamples(440, 0.5, 22050, 2));
  const std::string cmd = "ffmpeg -loglevel error -y -i " + dir + "/src.wav -c:a libvorbis " + dir + "/01_Game.ogg";
  // An ffmpeg built without libvorbis fails here, which says nothing about the loader.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot encode Vorbis";
  const vr::AudioClip clip = vr::loadClipFile(dir + "/01_Game.ogg");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip.name(), "01_Game");
  EXPECT_EQ(clip.frequency(), 22050);
  EXPECT_EQ(clip.channels(), 2);
  // Vorbis is lossy, so no samples are compared and the length may be off by about 220 frames.
  EXPECT_NEAR(clip.lengthSeconds(), 0.5, 0.01);
}

TEST(ClipLoader, BadFilesAreLoggedAndGiveEmptyClips) {
  const vrtest::TempDir tmp("vr_audio_bad_");
  const std::string dir = tmp.str();
  const struct {
    const char* file;
    // A std::string built with an explicit length, as in the header_only row, keeps embedded zero
    // bytes; from the bare literal it would end after five bytes.
    std::string bytes;
  } cases[] = {
      {"empty.wav", ""},
      {"garbage.wav", "this is not a riff file at all, just text"},
      {"header_only.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},  // cut inside the header
      {"garbage.ogg", "OggS but nothing after it"},
      {"empty.ogg", ""},
      {"tone.mp3", "ID3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    vrtest::writeBytes(path, c.bytes);
    // A fresh capture for each file, so a line from an earlier case cannot satisfy the count.
    vr::LogCapture log;
    const vr::AudioClip clip = vr::loadClipFile(path);
    EXPECT_FALSE(clip);
    EXPECT_EQ(clip.sampleCount(), 0);
    EXPECT_EQ(clip.lengthSeconds(), 0.0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("WARNING: audio clip " + path));
  }
  vr::LogCapture log;
  EXPECT_FALSE(vr::loadClipFile(dir + "/missing.wav"));
  EXPECT_EQ(log.count("missing.wav"), 1);
}

TEST(ClipLoader, FolderLoadsSortedByteWiseAndBadFilesKeepTheirSlotSilent) {
  const vrtest::TempDir tmp("vr_audio_folder_");
  const std::string dir = tmp.str();
  for (const char* n : {"beta.wav", "Zeta.wav", "alpha.wav", "9_x.wav", "10_x.wav"})
    vrtest::writeWav(dir + "/" + n, 8000, 1, 16, vrtest::sineSamples(440, 0.05, 8000));
  vrtest::writeBytes(dir + "/broken.wav", "not audio");
  vrtest::writeBytes(dir + "/notes.txt", "ignored");
  std::filesystem::create_directory(dir + "/sub.wav");  // a folder, not a file

  vr::LogCapture log;
  const auto clips = vr::loadClipsFromFolder(dir);
  std::vector<std::string> names;
  for (const auto& c : clips) names.push_back(c.name());
  // Digits sort before capitals and capitals before small letters, and '1' before '9', so 10_x
  // precedes 9_x. The empty name at the end is broken.wav, which sorts after beta.
  EXPECT_EQ(names, (std::vector<std::string>{"10_x", "9_x", "Zeta", "alpha", "beta", ""}));
  EXPECT_FALSE(clips.back());
  // The single line also shows that notes.txt and the folder sub.wav are passed over without a
  // warning.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("broken.wav"));
}

// Numbered clips keep their number as their id: a broken or missing file leaves a silent slot
// with a warning, and every clip after it keeps its id.
TEST(ClipLoader, NumberedClipsKeepTheirIdsPastBrokenAndMissingFiles) {
  const vrtest::TempDir tmp("vr_audio_ids_");
  const std::string dir = tmp.str();
  for (const char* n : {"00_Tap.wav", "03_Coin.wav", "04_Up.wav"})
    vrtest::writeWav(dir + "/" + n, 8000, 1, 16, vrtest::sineSamples(440, 0.05, 8000));
  vrtest::writeBytes(dir + "/01_Buzz.wav", "not audio");
  vr::LogCapture log;
  const auto clips = vr::loadClipsFromFolder(dir);
  std::vector<std::string> names;
  for (const auto& c : clips) names.push_back(c.name());
  // Index 1 is the undecodable 01_Buzz.wav and index 2 has no file, yet 03_Coin stays at 3.
  EXPECT_EQ(names, (std::vector<std::string>{"00_Tap", "", "", "03_Coin", "04_Up"}));
  EXPECT_EQ(log.count("01_Buzz.wav"), 1);
  EXPECT_EQ(log.count("no clip for id 2"), 1);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(ClipLoader, MissingFolderGivesEmptyListAndOneLine) {
  vr::LogCapture log;
  EXPECT_TRUE(vr::loadClipsFromFolder("/nonexistent/vr/Sounds").empty());
  EXPECT_EQ(log.count("/nonexistent/vr/Sounds"), 1);
}

}  // namespace
