#pragma once
// The sound manager: music and effects on a fixed pool of channels (one AudioSource component
// per channel on the manager's node: slot 0 music, the rest effects), the music and sound
// switches kept in sound.dat, pausing, volumes, pitch and stepwise fades. Created at boot from
// "Managers/SoundManager"; main thread only. Switching music or sound off refuses new plays
// and leaves what plays alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/templates/type_registry.h"
#include "services/sound_defs.h"

class clSoundManager : public vr::Behaviour {
  VR_TYPE(clSoundManager, vr::Behaviour)

 public:
  static constexpr int32_t cLOAD_AUDIO_STEP_COUNT = 3;

  // ---- loading (boot) ----
  // One loading step per call (music list, sound list, settings file); true once all three
  // are done, and at once on every later call. The boot calls it once per frame.
  bool mLoadAudio();
  // Loads sound.dat if it exists, else writes the defaults.
  void mInitiate();
  // Reads the two switches; false and one log line on failure (a switch read keeps its value).
  bool mLoadData();
  // Replaces sound.dat atomically; false and one log line on failure, the old file intact.
  bool mSaveData();

  // ---- effects: return the play id, or -1 when nothing plays ----
  int32_t mPlaySound(int32_t aIdx);
  int32_t mPlaySound(int32_t aIdx, bool aLoop);
  int32_t mPlaySound(int32_t aIdx, bool aLoop, float aPitch);
  int32_t mPlaySound(int32_t aIdx, float aDelay);
  // aVolume is a percentage of the sound volume (clamped to 0..100).
  int32_t mPlaySound(int32_t aIdx, float aDelay, float aVolume);
  // The first sound clip of that name; nothing when there is none.
  int32_t mPlaySound(std::string_view aName);
  void mPlaySound(int32_t aIdx, bool aLoop, int32_t& aSoundID);
  // aVolume is the raw channel volume; the fade starts at once (not for delayed plays).
  int32_t mPlaySound(int32_t aIdx, bool aLoop, float aVolume, enFade aFade, float aFadeFrequency, float aFadeAmount);
  // Plays unless the same clip already plays at least as loud and is younger than
  // aUniqueAmount seconds; aLoop and aUnique do not change the outcome.
  int32_t mPlaySound(int32_t aIdx, bool aLoop, float aDelay, float aVolume, float aPitch, bool aUnique,
                     float aUniqueAmount);

  void mStopSound(int32_t aIdx);
  void mStopSound(int32_t aIdx, int32_t aSoundID);
  void mStopSound();
  void mPauseSound(bool aPause);
  float mGetSoundLength(int32_t aIdx) const;
  bool mIsSoundPlaying(int32_t aIdx) const;
  bool mIsSoundPlaying(int32_t aIdx, int32_t aSoundID) const;
  void mSetSoundVolume(float aVolume);
  void mSetSoundVolume(int32_t aIdx, float aVolume);
  // Index 0 fades the music channel; any other index fades every effect channel playing that sound.
  void mSetFadeIn(int32_t aIdx, float aFrequency, float aAmount);
  void mSetFadeOut(int32_t aIdx, float aFrequency, float aAmount);

  // ---- music ----
  void mPlayMusic(int32_t aIdx, bool aLoop, int32_t aTimeSamples);
  void mPlayMusic(std::string_view aName, bool aLoop, int32_t aTimeSamples);
  void mStopMusic();
  void mStopMusic(std::string_view aName);
  void mPauseMusic(bool aPause);
  void mPauseMusic(std::string_view aName, bool aPause);
  void mSetMusicVolume(float aVolume);
  // Volume of pool slot aIdx (any slot).
  void mSetMusicVolume(int32_t aIdx, float aVolume);
  float mGetMusicVolume() const;
  void mSetPitchMusic(float aValue);
  float mGetMusicPlayingTime() const;
  bool mIsMusicPlaying() const;
  bool mIsMusicPlaying(std::string_view aName) const;

  // ---- whole manager ----
  void mPause(bool aPause);
  void UMSG_PAUSE_SOUND() { mPause(true); }
  void UMSG_RESUME_SOUND() { mPause(false); }
  void mReset(bool aMusic, bool aSound);
  void mSetCapabilities(bool aCanPlayMusic, bool aCanPlaySound, bool aSaveData);
  void mSetMusicCapabilities(bool aSaveData);
  void mSetSoundCapabilities(bool aSaveData);
  void mSetMusicCapabilities(bool aCanPlayMusic, bool aSaveData);
  void mSetSoundCapabilities(bool aCanPlaySound, bool aSaveData);
  bool mGetMusicCapabilities() const { return pCapabilities.pMusic.pCanPlay; }
  bool mGetSoundCapabilities() const { return pCapabilities.pSound.pCanPlay; }

  // ---- inspection (tests, the debug console) ----
  size_t channelCount() const { return pAudio.size(); }
  // Slot i's channel, or nullptr.
  const vr::AudioChannel* channel(size_t i) const;
  const stAudioSource& slot(size_t i) const { return pAudio[i]; }
  size_t soundCount() const { return pSoundList.size(); }
  size_t musicCount() const { return pMusicList.size(); }
  const std::string& filePath() const { return pFilePath; }
  bool paused() const { return pPaused; }

  static void declare(vr::TypeBuilder<clSoundManager>& t);

 protected:
  // Builds the pool from the node's AudioSource components, sets the path and both switches.
  void onCreate() override;

 private:
  vr::AudioChannel* ch(size_t i) const;
  bool holds(size_t i) const;
  bool holdsSound(size_t i, int32_t aIdx) const;
  bool validSound(int32_t aIdx) const { return aIdx >= 0 && size_t(aIdx) < pSoundList.size(); }
  float percentVolume(float aPercent) const;
  void clearSlot(size_t i, int32_t aID);
  // The core play operation.
  int32_t mPlayCore(int32_t aIdx, bool aLoop, float aDelay, float aVolume, float aPitch, enFade aFade,
                    float aFadeFrequency, float aFadeAmount);
  void mStartFade(size_t aSlot, enFade aFade, float aFrequency, float aAmount);
  vr::Routine mFadeRoutine(size_t aSlot, enFade aFade, float aFrequency, float aAmount);

  int32_t pSoundID = 0;
  std::string pFilePath;
  clSoundManagerDefs::stCapabilities pCapabilities;
  std::vector<stAudioSource> pAudio;
  std::vector<vr::AudioClip> pMusicList;
  std::vector<vr::AudioClip> pSoundList;
  int32_t pLoadStep = 0;
  bool pPaused = false;
  // Resource folders of the two lists (template fields).
  std::string pMusicFolder = "Musics";
  std::string pSoundFolder = "Sounds";
};
