// The music half of the sound manager (slot 0 of the pool) and the stepwise fades.
#include "services/sound_manager.h"

// The checks come before the stop, so an index outside the list or a false pCanPlay leaves the
// current track playing.
void clSoundManager::mPlayMusic(int32_t aIdx, bool aLoop, int32_t aTimeSamples) {
  if (aIdx < 0 || size_t(aIdx) >= pMusicList.size() || !pCapabilities.pMusic.pCanPlay) return;
  vr::AudioChannel* c = ch(0);
  if (!c) return;
  if (c->clip() && c->isPlaying()) {
    c->stop();
    c->setClip({});
  }
  // A pause flag left from the previous track would let a later mPauseMusic(false) call play on
  // this one.
  pAudio[0].pPaused = false;
  c->setClip(pMusicList[size_t(aIdx)]);  // resets the start sample, so it comes first
  c->setLoop(aLoop);
  c->setVolume(pCapabilities.pMusic.pVolume);
  c->setStartSample(aTimeSamples);
  c->play();
  if (pPaused) {
    c->pause();
    pAudio[0].pPaused = true;  // so that mPause(false) resumes it
  }
}

void clSoundManager::mPlayMusic(std::string_view aName, bool aLoop, int32_t aTimeSamples) {
  // With duplicate names the first entry wins; an unknown name changes nothing.
  for (size_t i = 0; i < pMusicList.size(); ++i)
    if (pMusicList[i].name() == aName) return mPlayMusic(int32_t(i), aLoop, aTimeSamples);
}

void clSoundManager::mStopMusic() {
  if (vr::AudioChannel* c = ch(0); c && c->clip()) {
    c->stop();
    c->setClip({});
  }
}

void clSoundManager::mStopMusic(std::string_view aName) {
  // The name test keeps a caller from cutting off another track that has since taken the slot.
  if (vr::AudioChannel* c = ch(0); c && c->clip() && c->clip().name() == aName) {
    c->stop();
    c->setClip({});
  }
}

void clSoundManager::mPauseMusic(bool aPause) {
  // Passing the clip's own name makes the name test in the other overload succeed, so both share
  // its flag handling.
  if (vr::AudioChannel* c = ch(0); c && c->clip()) mPauseMusic(std::string(c->clip().name()), aPause);
}

void clSoundManager::mPauseMusic(std::string_view aName, bool aPause) {
  vr::AudioChannel* c = ch(0);
  if (!c || !c->clip() || c->clip().name() != aName) return;
  if (aPause) {
    // The flag is set just for a track that was really playing, so a later resume does not start
    // one that had already fallen silent.
    if (c->isPlaying()) {
      c->pause();
      pAudio[0].pPaused = true;
    }
  } else if (pAudio[0].pPaused) {
    c->play();
    pAudio[0].pPaused = false;
  }
}

void clSoundManager::mSetMusicVolume(float aVolume) {
  // Stored even when there is no channel, because mPlayMusic applies it to the next track.
  pCapabilities.pMusic.pVolume = aVolume;
  if (vr::AudioChannel* c = ch(0)) c->setVolume(aVolume);
}

void clSoundManager::mSetMusicVolume(int32_t aIdx, float aVolume) {
  // aIdx is a pool slot, not a place in pMusicList. A negative one must go before the cast, which
  // would turn -1 into a huge index. The stored music volume stays as it is.
  if (aIdx < 0) return;
  if (vr::AudioChannel* c = ch(size_t(aIdx))) c->setVolume(aVolume);
}

float clSoundManager::mGetMusicVolume() const {
  const vr::AudioChannel* c = ch(0);
  // This is the channel's present volume, which a fade may have moved away from the stored
  // setting.
  return c && c->clip() ? c->volume() : 0.f;
}

void clSoundManager::mSetPitchMusic(float aValue) {
  if (vr::AudioChannel* c = ch(0); c && c->clip() && c->isPlaying()) c->setPitch(aValue);
}

float clSoundManager::mGetMusicPlayingTime() const {
  const vr::AudioChannel* c = ch(0);
  return c && c->clip() && c->isPlaying() ? float(c->positionSeconds()) : 0.f;
}

bool clSoundManager::mIsMusicPlaying() const {
  const vr::AudioChannel* c = ch(0);
  return c && c->clip() && c->isPlaying();
}

bool clSoundManager::mIsMusicPlaying(std::string_view aName) const {
  const vr::AudioChannel* c = ch(0);
  return c && c->clip() && c->clip().name() == aName && c->isPlaying();
}

void clSoundManager::mSetFadeIn(int32_t aIdx, float aFrequency, float aAmount) {
  // Here 0 means the music slot. Other values are matched through holdsSound, so one call can
  // start fades on several slots.
  if (aIdx == 0) {
    if (mIsMusicPlaying()) mStartFade(0, enFade::In, aFrequency, aAmount);
    return;
  }
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx) && ch(i)->isPlaying()) mStartFade(i, enFade::In, aFrequency, aAmount);
}

void clSoundManager::mSetFadeOut(int32_t aIdx, float aFrequency, float aAmount) {
  if (aIdx == 0) {
    if (mIsMusicPlaying()) mStartFade(0, enFade::Out, aFrequency, aAmount);
    return;
  }
  for (size_t i = 1; i < pAudio.size(); ++i)
    if (holdsSound(i, aIdx) && ch(i)->isPlaying()) mStartFade(i, enFade::Out, aFrequency, aAmount);
}

void clSoundManager::mStartFade(size_t aSlot, enFade aFade, float aFrequency, float aAmount) {
  startRoutine(mFadeRoutine(aSlot, aFade, aFrequency, aAmount));
}

// Steps one slot's volume every aFrequency seconds of game time until it reaches the end of
// its range or the slot is emptied; it follows the slot, not the sound in it.
vr::Routine clSoundManager::mFadeRoutine(size_t aSlot, enFade aFade, float aFrequency, float aAmount) {
  for (;;) {
    // The wait comes first, so nothing changes at once. Fading out from 1 with aAmount 0.25 and
    // aFrequency 0.5 takes four steps, about 2 seconds.
    co_await vr::WaitSeconds{aFrequency};
    // Looked up again after each wait, since the slot may have been emptied in between.
    vr::AudioChannel* c = ch(aSlot);
    if (!c || !c->clip()) co_return;
    if (aFade == enFade::In) {
      c->setVolume(c->volume() + aAmount);
      // The target is full volume 1, not the stored music volume. The negated test also ends the
      // loop on NaN.
      if (!(c->volume() < 1.f)) co_return;
    } else {
      c->setVolume(c->volume() - aAmount);
      if (!(c->volume() > 0.f)) {
        c->stop();
        c->setClip({});
        co_return;
      }
    }
  }
}
