// The effect half of the sound manager: slots 1 to n-1 of the pool.
#include <algorithm>

#include "platform/base/log.h"
#include "services/sound_manager.h"

// Turns a percentage into a channel volume: with a sound volume of 0.8, 50 gives 0.4 and 150 is
// clamped to 100 and gives 0.8. NaN gives 0.
float clSoundManager::percentVolume(float aPercent) const {
  const float p = std::clamp(aPercent, 0.f, 100.f);  // NaN stays NaN and fails the test below
  return p > 0.f ? p * pCapabilities.pSound.pVolume / 100.f : 0.f;
}

// Takes the first effect channel that is not playing, sets it up afresh and returns the new play
// id. A bad index or sound switched off returns -1 silently; a full pool returns -1 with a log
// line. Nothing already playing is cut off to make room.
int32_t clSoundManager::mPlayCore(int32_t aIdx, bool aLoop, float aDelay, float aVolume, float aPitch, enFade aFade,
                                  float aFadeFrequency, float aFadeAmount) {
  if (!validSound(aIdx) || !pCapabilities.pSound.pCanPlay) return -1;
  for (size_t i = 1; i < pAudio.size(); ++i) {
    vr::AudioChannel* c = ch(i);
    if (!c || c->isPlaying()) continue;  // a paused channel counts as free
    // Raised before use, so ids start above 0 and differ from the -1 and 0 that stops leave in a
    // slot.
    pAudio[i].pID = ++pSoundID;
    // The slot may have held a paused sound; without this, a later resume would call play on the
    // new one.
    pAudio[i].pPaused = false;
    c->setClip(pSoundList[size_t(aIdx)]);
    c->setLoop(aLoop);
    c->setVolume(aVolume);
    c->setPitch(aPitch);
    if (aDelay > 0.f) {
      c->playDelayed(aDelay);  // a delayed play never fades
    } else {
      c->play();
      if (aFade == enFade::Out || aFade == enFade::In) mStartFade(i, aFade, aFadeFrequency, aFadeAmount);
    }
    return pAudio[i].pID;
  }
  vr::logLine("SoundManager: Need More AudioSource!!!");
  return -1;
}

int32_t clSoundManager::mPlaySound(int32_t aIdx) {
  return mPlayCore(aIdx, false, 0.f, pCapabilities.pSound.pVolume, 1.f, enFade::Null, 0.f, 0.f);
}

int32_t clSoundManager::mPlaySound(int32_t aIdx, bool aLoop) {
  return mPlayCore(aIdx, aLoop, 0.f, pCapabilities.pSound.pVolume, 1.f, enFade::Null, 0.f, 0.f);
}

int32_t clSoundManager::mPlaySound(int32_t aIdx, bool aLoop, float aPitch) {
  return mPlayCore(aIdx, aLoop, 0.f, pCapabilities.pSound.pVolume, aPitch, enFade::Null, 0.f, 0.f);
}

// The second argument's type picks the overload: bool means loop, float means delay. A plain int
// or double fits both equally and does not compile, so write 0.5f.
int32_t clSoundManager::mPlaySound(int32_t aIdx, float aDelay) {
  return mPlayCore(aIdx, false, aDelay, pCapabilities.pSound.pVolume, 1.f, enFade::Null, 0.f, 0.f);
}

// A volume of 0 percent still starts the sound and occupies a channel.
int32_t clSoundManager::mPlaySound(int32_t aIdx, float aDelay, float aVolume) {
  return mPlayCore(aIdx, false, aDelay, percentVolume(aVolume), 1.f, enFade::Null, 0.f, 0.f);
}

int32_t clSoundManager::mPlaySound(std::string_view aName) {
  for (size_t i = 0; i < pSoundList.size(); ++i)
    if (pSoundList[i].name() == aName) return mPlaySound(int32_t(i));
  return -1;
}

// aSoundID receives -1 when the play is refused, so an older id in it is lost.
void clSoundManager::mPlaySound(int32_t aIdx, bool aLoop, int32_t& aSoundID) { aSoundID = mPlaySound(aIdx, aLoop); }

int32_t clSoundManager::mPlaySound(int32_t aIdx, bool aLoop, float aVolume, enFade aFade, float aFadeFrequency,
                                   float aFadeAmount) {
  return mPlayCore(aIdx, aLoop, 0.f, aVolume, 1.f, aFade, aFadeFrequency, aFadeAmount);
}

// Drops a repeat that comes too soon. With aUniqueAmount 0.2 and the clip 0.1 s in at volume 0.5,
// a request at 0.5 or less returns -1, while one at 0.8 plays on another channel. An amount of 0
// drops nothing. Clips are matched by name here.
int32_t clSoundManager::mPlaySound(int32_t aIdx, bool /*aLoop*/, float aDelay, float aVolume, float aPitch,
                                   bool /*aUnique*/, float aUniqueAmount) {
  const float volume = percentVolume(aVolume);
  // The index must be checked before the name is looked up; mPlayCore then refuses the bad cases
  // itself.
  if (validSound(aIdx) && pCapabilities.pSound.pCanPlay) {
    const std::string& name = pSoundList[size_t(aIdx)].name();
    for (size_t i = 1; i < pAudio.size(); ++i) {
      const vr::AudioChannel* c = ch(i);
      if (c && c->clip() && c->clip().name() == name && c->isPlaying() && c->positionSeconds() < aUniqueAmount &&
          !(volume > c->volume()))
        return -1;
    }
  }
  return mPlayCore(aIdx, false, aDelay, volume, aPitch, enFade::Null, 0.f, 0.f);
}

// Stops one channel only, the first that holds the clip; use the overload with a play id to pick
// out one of several.
void clSoundManager::mStopSound(int32_t aIdx) {
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx)) {
      clearSlot(i, -1);
      return;
    }
}

void clSoundManager::mStopSound(int32_t aIdx, int32_t aSoundID) {
  // A refused play returns -1, so a negative id falls back to stopping by clip.
  if (aSoundID < 0) return mStopSound(aIdx);
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (pAudio[i].pID == aSoundID) {
      clearSlot(i, -1);
      return;
    }
}

void clSoundManager::mStopSound() {
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holds(i)) clearSlot(i, 0);
}

// Pausing marks just the channels playing at that moment, and resuming restarts just the marked
// ones. Pausing twice keeps the marks, because a paused channel no longer counts as playing.
void clSoundManager::mPauseSound(bool aPause) {
  for (size_t i = 1; i < pAudio.size(); ++i) {
    vr::AudioChannel* c = ch(i);
    if (!c || !c->clip()) continue;
    if (aPause) {
      if (c->isPlaying()) {
        c->pause();
        pAudio[i].pPaused = true;
      }
    } else if (pAudio[i].pPaused) {
      c->play();
      pAudio[i].pPaused = false;
    }
  }
}

// The length is taken from a channel, so a clip that no effect slot holds gives 0, as do a bad
// index and sound switched off.
float clSoundManager::mGetSoundLength(int32_t aIdx) const {
  if (!validSound(aIdx) || !pCapabilities.pSound.pCanPlay) return 0.f;
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx)) return float(ch(i)->clip().lengthSeconds());
  return 0.f;
}

bool clSoundManager::mIsSoundPlaying(int32_t aIdx) const {
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx)) return ch(i)->isPlaying();
  return false;
}

// Clip and id must both match, so the answer is false once another play has taken the slot.
bool clSoundManager::mIsSoundPlaying(int32_t aIdx, int32_t aSoundID) const {
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx) && pAudio[i].pID == aSoundID) return ch(i)->isPlaying();
  return false;
}

// Applies to later plays and overwrites the volume of every effect channel, including those
// started with a percentage or a raw volume. The value is not clamped.
void clSoundManager::mSetSoundVolume(float aVolume) {
  pCapabilities.pSound.pVolume = aVolume;
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (vr::AudioChannel* c = ch(i)) c->setVolume(aVolume);
}

void clSoundManager::mSetSoundVolume(int32_t aIdx, float aVolume) {
  // The sound volume is the ceiling: at 0.6, a request for 0.8 is ignored and 0.4 is applied.
  // Written as a negation so that NaN is turned away too.
  if (!(aVolume <= pCapabilities.pSound.pVolume)) return;
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx)) ch(i)->setVolume(aVolume);
}
