// A streamed clip must sound exactly like the same file decoded whole: frame by frame through
// its decoder, and mixed through a channel (pitch, start sample, the loop's seam).
#include "platform/audio/clip_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_loader.h"
#include "platform/base/log.h"
#include "tests/support/temp_dir.h"
#include "audio_test_util.h"

namespace {

// Has to stay above the fixture: its static clips load from this path during static
// initialisation, which follows the order of definition here.
const std::string kMusic = std::string(VR_CONTENT_DIR) + "/Musics/00_Default.ogg";

// Both clips are loaded before main runs, outside any test that could report a failure. SetUp
// therefore checks them, and its fatal assertions keep a test body from running on an empty clip.
class ClipStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decoded) << kMusic;
    ASSERT_TRUE(streamed) << kMusic;
  }
  // The whole decode is the reference; loaded once for the suite.
  static inline const vr::AudioClip decoded = vr::loadClipFile(kMusic);
  static inline const vr::AudioClip streamed = vr::loadClipFile(kMusic, vr::ClipStorage::Streamed);
};

// A streamed clip holds the file's encoded bytes instead of samples. Its frame count has to equal
// that of the whole decode, because the tests below address both clips by the same frame numbers.
TEST_F(ClipStreamTest, StreamedClipKeepsTheFileAndTellsTheSameFormat) {
  EXPECT_TRUE(streamed.streamed());
  EXPECT_FALSE(decoded.streamed());
  EXPECT_TRUE(streamed.samples().empty());
  EXPECT_EQ(streamed.encoded().size(), std::filesystem::file_size(kMusic));
  EXPECT_EQ(streamed.name(), decoded.name());
  EXPECT_EQ(streamed.frequency(), decoded.frequency());
  EXPECT_EQ(streamed.channels(), decoded.channels());
  EXPECT_EQ(streamed.sampleCount(), decoded.sampleCount());
}

TEST_F(ClipStreamTest, EveryReadingOrderGivesTheDecodedFrames) {
  const int64_t n = decoded.sampleCount();
  const int64_t ring = vr::ClipStream::kRingFrames;
  struct Run {
    int64_t from, count;
  };
  const struct {
    const char* name;
    // Read in order through one stream, so the jump from one run to the next is tested too: after
    // {0, 2 * ring}, frame 100 has left the ring and must be decoded again. The music must be
    // longer than 3 * ring + 17 frames, or the reference would be read out of bounds.
    std::vector<Run> runs;
  } cases[] = {
      {"from the start past several rings", {{0, 3 * ring + 17}}},
      {"from the middle (a seek)", {{n / 2, ring + 5}}},
      {"back behind the ring", {{0, 2 * ring}, {100, 50}}},
      {"far ahead", {{0, 10}, {n - 3 * ring, 20}}},
      {"the loop's seam", {{n - 40, 40}, {0, 40}, {n - 1, 1}}},
      {"a step back within the ring", {{5000, 300}, {5100, 10}}},
  };
  const auto ref = decoded.samples();
  const int ch = decoded.channels();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case, so no decoder position carries over.
    vr::ClipStream s(streamed);
    ASSERT_TRUE(s.ok());
    for (const Run& r : c.runs) {
      // Only the first three differences of a run are reported, so one bad seek does not flood the
      // output.
      int mismatches = 0;
      for (int64_t i = r.from; i < r.from + r.count; ++i) {
        const int16_t* f = s.frame(i);
        for (int k = 0; k < ch; ++k)
          if (f[k] != ref[size_t(i * ch + k)] && mismatches++ < 3)
            ADD_FAILURE() << "frame " << i << " channel " << k << ": " << f[k] << " vs " << ref[size_t(i * ch + k)];
      }
    }
  }
  // Outside the clip and on a clip that is not streamed: silence, never a read out of bounds.
  vr::ClipStream s(streamed);
  EXPECT_EQ(s.frame(-1)[0], 0);
  EXPECT_EQ(s.frame(n)[0], 0);
  vr::ClipStream none(decoded);
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.frame(10)[0], 0);
}

TEST_F(ClipStreamTest, ReadingAlongDecodesEachFrameOnceWithoutSeeking) {
  vr::ClipStream s(streamed);
  const int64_t n = 5 * vr::ClipStream::kRingFrames;
  for (int64_t i = 0; i + 1 < n; ++i) {
    s.frame(i);
    s.frame(i + 1);  // the mixer reads each frame and its neighbour
  }
  EXPECT_EQ(s.seeks(), 0);
  // The loop asks for n different frames, all but the first and last of them twice; decoding at
  // every request would come to nearly 2 * n.
  EXPECT_LE(s.framesDecoded(), n + 2048);  // at most one decode call beyond
}

// Mixes `blocks` blocks of 512 frames of a voice over `clip`, pumping the mixer by hand.
std::vector<int16_t> mixVoice(const vr::AudioClip& clip, float pitch, int64_t start, bool loop, int blocks) {
  vr::Mixer m(44100, 512);
  m.setLive(true);
  auto v = std::make_unique<vr::Voice>();
  // The mixer gets a bare pointer here; v keeps ownership until remove takes it over at the end.
  m.add(v.get());
  m.setClip(*v, clip);
  v->pitch.store(pitch);
  v->loop.store(loop);
  v->volume.store(0.7f);
  v->startSample = start;
  m.start(*v);
  std::vector<int16_t> out(size_t(blocks) * 512 * 2);
  // A block is 512 stereo frames, so blocks lie 1024 values apart in out.
  for (int b = 0; b < blocks; ++b) m.mix(out.data() + size_t(b) * 1024, 512);
  m.remove(std::move(v));
  return out;
}

TEST_F(ClipStreamTest, AStreamedChannelMixesTheSameAsTheDecodedClip) {
  const int64_t n = decoded.sampleCount();
  // Each case mixes 24 blocks, 12288 output frames. With a 44100 Hz clip, a start 3000 frames
  // before the end reaches it in the sixth block at pitch 1 and in the third at pitch 2.5.
  const struct {
    const char* name;
    float pitch;
    int64_t start;
    bool loop;
  } cases[] = {
      {"from the start", 1.f, 0, false},
      {"raised pitch from a start sample", 1.37f, n / 3, false},
      {"lowered pitch", 0.61f, 12345, false},
      {"looping across the end", 1.f, n - 3000, true},
      {"running out without a loop", 2.5f, n - 3000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto want = mixVoice(decoded, c.pitch, c.start, c.loop, 24);
    const auto got = mixVoice(streamed, c.pitch, c.start, c.loop, 24);
    ASSERT_EQ(got.size(), want.size());
    // The size itself stands for "no difference". Samples must match exactly, since both clips go
    // through the same mixing.
    size_t firstDiff = got.size();
    for (size_t i = 0; i < got.size() && firstDiff == got.size(); ++i)
      if (got[i] != want[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, got.size()) << "first difference at output sample " << firstDiff;
  }
}

TEST(ClipLoaderStreamed, BadOggFilesAreLoggedAndKeepTheirSlotSilent) {
  const vrtest::TempDir tmp("vr_audio_stream_bad_");
  const std::string dir = tmp.str();
  vrtest::writeBytes(dir + "/a_garbage.ogg", "OggS but nothing after it");
  vrtest::writeBytes(dir + "/b_empty.ogg", "");
  // The name prefixes fix the sorted order, so the good file must land at index 2, behind two
  // silent slots.
  std::filesystem::copy_file(kMusic, dir + "/c_good.ogg");
  vr::LogCapture log;
  const auto clips = vr::loadClipsFromFolder(dir, vr::ClipStorage::Streamed);
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_FALSE(clips[0]);
  EXPECT_FALSE(clips[1]);
  EXPECT_EQ(clips[2].name(), "c_good");
  EXPECT_TRUE(clips[2].streamed());
  EXPECT_EQ(log.count("WARNING: audio clip "), 2);
}

}  // namespace
