// The committed sound effects and music, loaded the way the sound manager loads them: every
// clip of the folder in the loader's order, so a clip's position is its sound id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/clip_loader.h"
#include "tools/synth/clip_analysis.h"

namespace {

const std::filesystem::path kContent = VR_CONTENT_DIR;

// What a clip must sound like, as far as numbers tell.
enum Character : unsigned {
  kAny = 0,
  kShort = 1,   // at most 0.15 s
  kBright = 2,  // spectral centroid at least 1.2 kHz
  kLow = 4,     // spectral centroid at most 1 kHz
  kTonal = 8,   // at least half of the power in spectral peaks
  kNoisy = 16,  // at most 0.3 of the power in spectral peaks
};

struct SoundCase {
  int id;
  const char* clip;
  unsigned character;
};

// Sound id -> clip name, in the order of the sound-id constants.
const SoundCase kSounds[] = {
    {0, "00_ClickTap", kShort | kBright},
    {1, "01_HapticDbgL", kShort | kLow},
    {2, "02_HapticDbgM", kShort | kLow},
    {3, "03_HapticDbgH", kLow},
    {4, "04_Coin", kBright | kTonal},
    {5, "05_UpgradeSkill", kTonal},
    {6, "06_WoodDestroyed", kLow},
    {7, "07_Health", kTonal},
    {8, "08_PlayerHit", kLow},
    {9, "09_Collect", kBright},
    {10, "10_Chest", kAny},
    {11, "11_KillLevelChange", kTonal},
    {12, "12_LockedDoor", kLow},
    {13, "13_UseKey", kBright},
    {14, "14_OpenDoor", kAny},
    {15, "15_CoinDrop", kBright | kTonal},
    {16, "16_Ricochet", kBright},
    {17, "17_EnemyDies", kLow},
    {18, "18_EnemyHit", kShort},
    {19, "19_MetalBarrelImpact", kTonal},
    {20, "20_BulletOnMetal", kBright | kTonal},
    {21, "21_BulletOnWood", kShort},
    {22, "22_BulletOnBody", kShort | kLow},
    {23, "23_Thump", kLow},
    {24, "24_BulletOnMetalHeavy", kTonal},
    {25, "25_Electric", kBright | kNoisy},
    {26, "26_JunkDestroyed", kBright},
    {27, "27_BulletOnRay", kBright},
    {28, "28_ExplosionNuclear", kLow | kNoisy},
    {29, "29_ExplosionSmall", kLow | kNoisy},
    {30, "30_ExplosionBig", kLow | kNoisy},
    {31, "31_Sword", kBright | kNoisy},
    {32, "32_ShootArrow", kBright},
    {33, "33_Burn", kBright | kNoisy},
};

// Level, offset and edges every clip shares: loud enough, never clipped, centred.
void ExpectCleanLevel(const vr_synth::ClipReport& r) {
  EXPECT_GE(r.peakDb, -3.5);
  EXPECT_LE(r.peakDb, -0.5) << "too close to clipping";
  EXPECT_LT(r.dcOffset, 0.005);
}

TEST(SoundClips, EverySoundIdLoadsItsClipAndSoundsLikeIt) {
  const std::vector<vr::AudioClip> clips = vr::loadClipsFromFolder((kContent / "Sounds").string());
  ASSERT_EQ(clips.size(), std::size(kSounds)) << "one clip per sound id, nothing else in the folder";
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.clip);
    const vr::AudioClip& clip = clips[static_cast<size_t>(c.id)];
    ASSERT_EQ(clip.name(), c.clip);
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_EQ(clip.channels(), 1);
    const vr_synth::ClipReport r =
        vr_synth::AnalyzeClip(clip.samples(), clip.channels(), clip.frequency(), false);
    ExpectCleanLevel(r);
    EXPECT_GT(r.seconds, 0.02);
    EXPECT_LT(r.seconds, 3.5);
    EXPECT_LT(r.edge, 0.01) << "starts or ends with a click";
    EXPECT_LT(r.tailSec, 0.25) << "rings on in silence, holding a channel";
    if (c.character & kShort) {
      EXPECT_LE(r.seconds, 0.15);
    }
    if (c.character & kBright) {
      EXPECT_GE(r.centroidHz, 1200);
    }
    if (c.character & kLow) {
      EXPECT_LE(r.centroidHz, 1000);
    }
    if (c.character & kTonal) {
      EXPECT_GE(r.tonality, 0.5);
    }
    if (c.character & kNoisy) {
      EXPECT_LE(r.tonality, 0.3);
    }
  }
}

TEST(SoundClips, MusicTracksSitAtTheirPositionsAndLoopCleanly) {
  const std::vector<vr::AudioClip> clips = vr::loadClipsFromFolder((kContent / "Musics").string());
  const char* const names[] = {"00_Default", "01_Game"};
  ASSERT_EQ(clips.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    const vr::AudioClip& clip = clips[i];
    ASSERT_EQ(clip.name(), names[i]);
    EXPECT_EQ(clip.channels(), 2);
    const vr_synth::ClipReport r =
        vr_synth::AnalyzeClip(clip.samples(), clip.channels(), clip.frequency(), true);
    ExpectCleanLevel(r);
    EXPECT_GE(r.seconds, 30.0);
    EXPECT_LE(r.seconds, 90.0);
    // The jump from the last sample to the first is no bigger than the music's own steps,
    // and the loudness carries on across the seam.
    EXPECT_LT(r.seamStep, 1.5);
    EXPECT_LT(std::abs(r.seamLevelDb), 3.0);
  }
}

}  // namespace
