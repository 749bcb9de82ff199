// The sound manager over a small generated content folder: the settings file, the channel
// rules (free channels, ids, percentages, uniqueness, stops), fades over game time, pausing.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_output.h"
#include "services/sound_manager.h"
#include "services_fixture.h"
#include "tests/support/bytes_read.h"

namespace {

// Slot 0 is the music channel and effects use slots 1 and up, so volumeOf(0) is the tune and
// volumeOf(1) the first effect.
class SoundTest : public ServicesTest {
 protected:
  // A manager with one music and `effects` effect channels over six long sounds and two tunes.
  clSoundManager* makeManager(int effects = 4) {
    std::string t = R"({"name":"SoundManager","components":[{"type":"clSoundManager"},{"type":"AudioSource"})";
    // One AudioSource is already in the string for music, so the template ends up with effects + 1
    // of them.
    for (int i = 0; i < effects; ++i) t += R"(,{"type":"AudioSource"})";
    writeText("Managers/SoundManager.json", t + "]}");
    const char* names[] = {"00_Tap", "01_Buzz", "02_Beep", "03_Ding", "04_Coin", "05_Up"};
    // Six seconds is far longer than a test plays, so a channel is freed by a stop or a pause and
    // not by a clip running out.
    for (int i = 0; i < 6; ++i) writeTone(std::string("Sounds/") + names[i] + ".wav", 6.0, 300 + 50 * i);
    writeTone("Musics/00_Default.wav", 6.0, 220);
    writeTone("Musics/01_Game.wav", 6.0, 330);
    startEngine();
    sm = create<clSoundManager>("Managers/SoundManager", "SoundManager");
    if (!sm) return nullptr;
    // Counts only the calls that return false: two of them, then the third returns true and ends
    // the loop. A further call must still report done.
    int calls = 0;
    while (!sm->mLoadAudio()) ++calls;
    EXPECT_EQ(calls, 2);  // three steps, the third reports done
    EXPECT_TRUE(sm->mLoadAudio());
    return sm;
  }
  std::string soundDat() const { return save + "/sound.dat"; }
  float volumeOf(size_t slot) const { return sm->channel(slot)->volume(); }
  clSoundManager* sm = nullptr;
};

TEST_F(SoundTest, NewInstallWritesBothSwitchesOn) {
  ASSERT_NE(makeManager(), nullptr);
  EXPECT_EQ(fileBytes(soundDat()), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(sm->soundCount(), 6u);
  EXPECT_EQ(sm->musicCount(), 2u);
  // The lone argument is the save flag and not the new value: music was on, so this turns it off
  // and writes {0, 1}. The first byte is music, the second sound. The next call changes sound in
  // memory only, which is why the second byte stays 1.
  sm->mSetMusicCapabilities(true);  // toggle and save
  sm->mSetSoundCapabilities(false, false);  // set without saving
  EXPECT_EQ(fileBytes(soundDat()), (std::vector<uint8_t>{0, 1}));
}

TEST_F(SoundTest, SettingsFileIsReadAndBadFilesKeepTheDefaults) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool music, sound;
    int errorLines;
  };
  // The bytes are read in order and a switch whose byte is missing keeps its default of on. The
  // file {0} therefore gives music off, sound on and one logged error, while an empty file leaves
  // both on.
  const Case cases[] = {
      {"both off", {0, 0}, false, false, 0},
      {"any non-zero is on", {9, 0}, true, false, 0},
      {"one byte: the music switch is read", {0}, false, true, 1},
      {"empty", {}, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the manager and engine of the previous case before the file it would read is replaced.
    engine.reset();
    std::filesystem::create_directories(save);
    ASSERT_TRUE(vr::Files::atomicWrite(soundDat(), c.bytes));
    // The capture has to exist before makeManager, because the settings are loaded, and a bad file
    // logged, inside that call.
    vr::LogCapture log;
    ASSERT_NE(makeManager(), nullptr);
    EXPECT_EQ(sm->mGetMusicCapabilities(), c.music);
    EXPECT_EQ(sm->mGetSoundCapabilities(), c.sound);
    EXPECT_EQ(log.count("clSoundManager::mLoadData -> Exception: "), c.errorLines);
  }
}

// Only the two bytes of the layout are read, however long the file: a huge file costs nothing.
TEST_F(SoundTest, AHugeSettingsFileIsReadOnlyAsFarAsItsLayout) {
  std::filesystem::create_directories(save);
  ASSERT_TRUE(vr::Files::atomicWrite(soundDat(), std::vector<uint8_t>{0, 1}));
  std::filesystem::resize_file(soundDat(), uintmax_t(1) << 30);  // sparse: no disk is used
  const uint64_t before = vrtest::bytesReadSoFar();
  ASSERT_NE(makeManager(), nullptr);
  EXPECT_LT(vrtest::bytesReadSoFar() - before, uint64_t(64) << 20);
  EXPECT_FALSE(sm->mGetMusicCapabilities());
  EXPECT_TRUE(sm->mGetSoundCapabilities());
}

TEST_F(SoundTest, FailedSaveLogsAndKeepsTheOldFile) {
  ASSERT_NE(makeManager(), nullptr);
  // A folder sitting at the temporary path makes the atomic write fail before it can replace
  // sound.dat, so the old {1, 1} must survive although both switches are now off in memory.
  ASSERT_EQ(mkdir(vr::Files::tempPathFor(soundDat()).c_str(), 0755), 0);
  vr::LogCapture log;
  sm->mSetCapabilities(false, false, true);
  EXPECT_EQ(log.count("clSoundManager::mSaveData -> Exception: "), 1);
  EXPECT_EQ(fileBytes(soundDat()), (std::vector<uint8_t>{1, 1}));
}

TEST_F(SoundTest, TenRequestsOnFourEffectChannels) {
  ASSERT_NE(makeManager(4), nullptr);
  vr::LogCapture log;
  std::vector<int32_t> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(sm->mPlaySound(i % 6));
  // Ids start at 1 and rise with each accepted request. No frame runs and the clips are long, so
  // nothing is freed after the fourth; the other six requests get -1 and log one line each.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(log.count("SoundManager: Need More AudioSource!!!"), 6);
  EXPECT_FALSE(sm->channel(0)->clip());  // effects never take the music channel
  for (size_t slot = 1; slot <= 4; ++slot) EXPECT_TRUE(sm->channel(slot)->isPlaying()) << slot;
}

TEST_F(SoundTest, RefusedRequestsPlayNothing) {
  ASSERT_NE(makeManager(), nullptr);
  vr::LogCapture log;
  EXPECT_EQ(sm->mPlaySound(-1), -1);
  EXPECT_EQ(sm->mPlaySound(6), -1);
  EXPECT_EQ(sm->mPlaySound("NoSuchClip"), -1);
  // The first id is 1 even after three refusals, so a refused request uses up no id.
  EXPECT_EQ(sm->mPlaySound("02_Beep"), 1);
  sm->mSetSoundCapabilities(false, false);
  EXPECT_TRUE(sm->mIsSoundPlaying(2));  // switching off leaves what plays alone
  EXPECT_EQ(sm->mPlaySound(3), -1);
  EXPECT_EQ(sm->mGetSoundLength(2), 0.f);
  sm->mSetMusicCapabilities(false, false);
  // Tune 0 exists and 5 lies beyond the two tunes; with the music switch off both are ignored, and
  // like the other refusals here they log nothing.
  sm->mPlayMusic(0, true, 0);
  sm->mPlayMusic(5, true, 0);
  EXPECT_FALSE(sm->mIsMusicPlaying());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundTest, PercentageVolumes) {
  ASSERT_NE(makeManager(), nullptr);
  sm->mSetSoundVolume(0.8f);
  const struct {
    float percent, expected;
  } cases[] = {{50, 0.4f}, {150, 0.8f}, {-3, 0.f}, {100, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    // Frees slot 1 so that each case lands there again. The ids go on rising, hence the check for
    // a positive id and not for a fixed one.
    sm->mStopSound();
    const int32_t id = sm->mPlaySound(4, 0.f, c.percent);
    ASSERT_GT(id, 0);
    EXPECT_FLOAT_EQ(volumeOf(1), c.expected);
  }
}

TEST_F(SoundTest, UniquePlaysSkipAYoungSoundThatIsAsLoud) {
  // Four of the six calls below succeed, which exactly fills the four effect channels. Another
  // accepted call added here would get -1 for want of a channel, which looks the same as a refusal
  // by the uniqueness rule.
  ASSERT_NE(makeManager(), nullptr);
  // The last argument is the window in seconds within which a playing sound counts as young; the
  // calls follow at once, so this one stays inside its 0.5.
  ASSERT_GT(sm->mPlaySound(1, false, 0.f, 50.f, 1.f, true, 0.5f), 0);
  EXPECT_EQ(sm->mPlaySound(1, false, 0.f, 50.f, 1.f, true, 0.5f), -1);  // same loudness, still young
  EXPECT_EQ(sm->mPlaySound(1, true, 0.f, 20.f, 1.f, false, 0.5f), -1);  // quieter; loop and unique change nothing
  EXPECT_GT(sm->mPlaySound(1, false, 0.f, 80.f, 1.f, true, 0.5f), 0);   // louder plays
  EXPECT_GT(sm->mPlaySound(2, false, 0.f, 50.f, 1.f, true, 0.5f), 0);   // another clip plays
  EXPECT_GT(sm->mPlaySound(1, false, 0.f, 50.f, 1.f, true, 0.f), 0);    // no window: always plays
}

TEST_F(SoundTest, StopsByClipByIdAndAll) {
  ASSERT_NE(makeManager(), nullptr);
  // On a fresh manager a, b and c get ids 1, 2 and 3 in slots 1, 2 and 3, which the slot checks
  // below rely on.
  const int32_t a = sm->mPlaySound(3);
  const int32_t b = sm->mPlaySound(3);
  const int32_t c = sm->mPlaySound(5);
  ASSERT_EQ(c, 3);
  EXPECT_TRUE(sm->mIsSoundPlaying(3, b));
  sm->mStopSound(3, b);  // by id: the second one
  EXPECT_EQ(sm->slot(2).pID, -1);
  EXPECT_FALSE(sm->channel(2)->clip());
  EXPECT_TRUE(sm->mIsSoundPlaying(3, a));
  EXPECT_FALSE(sm->mIsSoundPlaying(3, b));
  sm->mStopSound(3);  // by clip: the first channel holding it
  EXPECT_EQ(sm->slot(1).pID, -1);
  EXPECT_FALSE(sm->mIsSoundPlaying(3));
  int32_t id = 0;
  // This form hands the id back through its last argument. The sound takes slot 1, the lowest one
  // freed above, so a slot number and an id no longer match from here on.
  sm->mPlaySound(0, true, id);
  EXPECT_EQ(id, 4);  // ids keep counting
  EXPECT_TRUE(sm->channel(1)->loop());
  sm->mStopSound();
  for (size_t s = 1; s < sm->channelCount(); ++s) EXPECT_FALSE(sm->channel(s)->clip()) << s;
  EXPECT_EQ(sm->slot(1).pID, 0);  // a full stop leaves 0, not -1
  EXPECT_EQ(sm->slot(3).pID, 0);
}

TEST_F(SoundTest, PausedEffectChannelsAreFreeAndResume) {
  ASSERT_NE(makeManager(2), nullptr);
  sm->mPlaySound(0);
  sm->mPlaySound(1);
  // Pausing marks each playing slot in pPaused, and only marked slots are started again by the
  // matching call with false.
  sm->mPauseSound(true);
  EXPECT_TRUE(sm->slot(1).pPaused);
  EXPECT_FALSE(sm->mIsSoundPlaying(0));
  sm->mPauseSound(false);
  EXPECT_TRUE(sm->mIsSoundPlaying(0));
  EXPECT_TRUE(sm->mIsSoundPlaying(1));
  sm->mPauseSound(true);
  // A paused channel counts as free: a new sound takes it and is not resumed by the old mark.
  EXPECT_EQ(sm->mPlaySound(4), 3);
  EXPECT_FALSE(sm->slot(1).pPaused);
  sm->mPauseSound(false);
  // Slot 1 now holds sound 4 and slot 2 still holds sound 1, which was paused and is resumed;
  // sound 0 is gone.
  EXPECT_TRUE(sm->mIsSoundPlaying(4));
  EXPECT_TRUE(sm->mIsSoundPlaying(1));
}

TEST_F(SoundTest, FadeOutStepsThenEmptiesTheChannel) {
  ASSERT_NE(makeManager(), nullptr);
  // The final argument is the volume taken off per step and 0.1 the time between steps. From 1 the
  // volume goes 0.75, 0.5, 0.25, and the step to 0 empties the channel, so 0 itself is not seen.
  ASSERT_EQ(sm->mPlaySound(2, false, 1.f, enFade::Out, 0.1f, 0.25f), 1);
  std::vector<float> seen;
  for (int f = 0; f < 40 && sm->channel(1)->clip(); ++f) {
    frames(1);
    // Several frames pass between two steps, so a volume is noted only when it changes. Multiples
    // of 0.25 are exact in a float, which allows the plain comparison below.
    if (sm->channel(1)->clip() && (seen.empty() || seen.back() != volumeOf(1))) seen.push_back(volumeOf(1));
  }
  EXPECT_EQ(seen, (std::vector<float>{1.f, 0.75f, 0.5f, 0.25f}));
  EXPECT_FALSE(sm->channel(1)->clip());
  EXPECT_FALSE(sm->channel(1)->isPlaying());
}

TEST_F(SoundTest, FadeInOfIndexZeroIsTheMusicNotTheFirstEffect) {
  ASSERT_NE(makeManager(), nullptr);
  sm->mPlayMusic("01_Game", true, 0);
  sm->mSetMusicVolume(0, 0.2f);
  sm->mPlaySound(0, false, 0.2f, enFade::Null, 0.f, 0.f);
  // Tune 1 is playing and sound 0 sits in slot 1, so the 0 here must mean the music channel and
  // not a clip index. In steps of 0.3 the music goes 0.2, 0.5, 0.8 and then stops at 1, not 1.1,
  // while the effect keeps its 0.2.
  sm->mSetFadeIn(0, 0.05f, 0.3f);
  frames(60);
  EXPECT_FLOAT_EQ(volumeOf(0), 1.f);
  EXPECT_FLOAT_EQ(volumeOf(1), 0.2f);
  EXPECT_TRUE(sm->mIsMusicPlaying("01_Game"));
}

TEST_F(SoundTest, DelayedPlayStartsAfterItsDelayInGameTime) {
  ASSERT_NE(makeManager(), nullptr);
  ASSERT_EQ(sm->mPlaySound(1, 0.5f), 1);
  EXPECT_TRUE(sm->channel(1)->isPlaying());  // waiting counts as playing: the channel is taken
  frames(20);
  EXPECT_LT(sm->channel(1)->positionSeconds(), 1e-6);
  frames(30);
  // The audio thread mixes on its own clock: wait for its first block, with a bound.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (sm->channel(1)->positionSeconds() <= 0.0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(sm->channel(1)->positionSeconds(), 0.0);
}

TEST_F(SoundTest, PausedManagerStartsMusicPausedAndResumes) {
  ASSERT_NE(makeManager(), nullptr);
  sm->mPause(true);
  // While the manager is paused the tune is put on the channel but not started; mPause(false) is
  // what sets it going.
  sm->mPlayMusic(0, true, 0);
  EXPECT_TRUE(sm->channel(0)->clip());
  EXPECT_FALSE(sm->mIsMusicPlaying());
  sm->mPause(false);
  EXPECT_TRUE(sm->mIsMusicPlaying("00_Default"));
  // The last argument is a start position in samples. The tones are made at 22050 Hz, so 22050 is
  // 1.0 second, and the tolerance below leaves room for audio mixed in the meantime.
  sm->mPlayMusic(1, false, 22050);  // replaces the playing tune, one second in
  EXPECT_TRUE(sm->mIsMusicPlaying("01_Game"));
  EXPECT_NEAR(sm->mGetMusicPlayingTime(), 1.0, 0.1);
  sm->mStopMusic("00_Default");  // not the current one
  EXPECT_TRUE(sm->mIsMusicPlaying());
  sm->mReset(true, true);
  EXPECT_FALSE(sm->channel(0)->clip());
  EXPECT_EQ(sm->slot(0).pID, 0);
  EXPECT_EQ(sm->mGetMusicVolume(), 0.f);
}

TEST_F(SoundTest, ShippedTemplateAndClips) {
  // Uses the real content folder in place of the generated one; the save folder is still the
  // temporary one, so settings are not written into the content.
  startEngine(VR_CONTENT_DIR);
  sm = create<clSoundManager>("Managers/SoundManager", "SoundManager");
  ASSERT_NE(sm, nullptr);
  while (!sm->mLoadAudio()) {
  }
  EXPECT_GE(sm->channelCount(), 9u);  // one music channel and at least eight for effects
  EXPECT_EQ(sm->soundCount(), 34u);
  ASSERT_EQ(sm->musicCount(), 2u);
  sm->mPlayMusic("00_Default", true, 0);
  EXPECT_TRUE(sm->mIsMusicPlaying("00_Default"));
  // The tracks stream as they play; the effects are decoded whole.
  EXPECT_TRUE(sm->channel(0)->clip().streamed());
  // The first effect gets id 1 although a tune was started before it: music takes no number from
  // the effect ids.
  EXPECT_EQ(sm->mPlaySound("00_ClickTap"), 1);
  EXPECT_FALSE(sm->channel(1)->clip().streamed());
}

}  // namespace
