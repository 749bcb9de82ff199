/*
 * Loads the clip lists and the saved switches, and looks after the channel slots. onCreate builds
 * the slots, the file path and the default switches, so it has to run before mLoadAudio, whose
 * steps fill both lists and then read or create the file. The switch setters change pCapabilities
 * and write it only when asked. Slot operations reach a channel through ch, which gives nullptr
 * for an index past the pool or a source that is gone.
 */
#include "services/sound_manager.h"

#include <vector>

#include "platform/audio/clip_loader.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "services/sound_file.h"
#include "core/aux_functions.h"

namespace {

std::vector<vr::AudioClip> loadResourceFolder(const std::string& aFolder, vr::ClipStorage aStorage) {
  // Two dots anywhere, even in "a..b", refuse the name, which keeps the path from climbing above
  // the template root. The caller gets an empty list and loading goes on.
  if (aFolder.find("..") != std::string::npos) {
    vr::logLine("ERROR: clSoundManager: '" + aFolder + "' is not a resource folder");
    return {};
  }
  return vr::loadClipsFromFolder(vr::TemplateStore::global().root() + "/" + aFolder, aStorage);
}

}  // namespace

void clSoundManager::declare(vr::TypeBuilder<clSoundManager>& t) {
  t.field<&clSoundManager::pMusicFolder>("pMusicFolder");
  t.field<&clSoundManager::pSoundFolder>("pSoundFolder");
  t.handler<&clSoundManager::UMSG_PAUSE_SOUND>("UMSG_PAUSE_SOUND");
  t.handler<&clSoundManager::UMSG_RESUME_SOUND>("UMSG_RESUME_SOUND");
}

void clSoundManager::onCreate() {
  std::vector<vr::AudioSource*> sources;
  node().getComponents<vr::AudioSource>(sources);
  pAudio.clear();
  // The order of the components decides their roles: the first source becomes slot 0, the music
  // channel.
  for (vr::AudioSource* s : sources) {
    stAudioSource slot;
    slot.pSource = s;
    pAudio.push_back(slot);
  }
  pFilePath = clAuxFunctions::mGetApplicationSavePath() + clSoundManagerDefs::cSOUND_DATA_FILENAME;
  vr::Files::removeStaleTemp(pFilePath);
  pCapabilities = clSoundManagerDefs::stCapabilities(true, 1.f);
  if (pAudio.empty()) vr::logLine("WARNING: clSoundManager: no audio channels on the template; nothing will play");
}

bool clSoundManager::mLoadAudio() {
  // As pLoadStep goes 0, 1, 2, the first three calls return false, false, true. A fourth stops
  // here, so nothing is loaded twice.
  if (pLoadStep >= cLOAD_AUDIO_STEP_COUNT) return true;
  switch (pLoadStep) {
    // Music streams as it plays: decoding both tracks whole here held up a boot frame for
    // over 100 ms and kept megabytes of PCM for tracks nothing may ever play.
    case 0: pMusicList = loadResourceFolder(pMusicFolder, vr::ClipStorage::Streamed); break;
    case 1: pSoundList = loadResourceFolder(pSoundFolder, vr::ClipStorage::Decoded); break;
    default: mInitiate(); break;
  }
  ++pLoadStep;
  return pLoadStep >= cLOAD_AUDIO_STEP_COUNT;
}

void clSoundManager::mInitiate() {
  if (vr::Files::exists(pFilePath))
    mLoadData();
  else
    mSaveData();
}

bool clSoundManager::mLoadData() {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!vr::Files::readAll(pFilePath, bytes, &error, clSoundFile::cFILE_SIZE) || !clSoundFile::mDecode(bytes, pCapabilities, error)) {
    vr::logLine("clSoundManager::mLoadData -> Exception: " + error);
    return false;
  }
  return true;
}

bool clSoundManager::mSaveData() {
  std::string error;
  if (!vr::Files::atomicWrite(pFilePath, clSoundFile::mEncode(pCapabilities), &error)) {
    vr::logLine("clSoundManager::mSaveData -> Exception: " + error);
    return false;
  }
  return true;
}

vr::AudioChannel* clSoundManager::ch(size_t i) const {
  if (i >= pAudio.size()) return nullptr;
  vr::AudioSource* s = pAudio[i].pSource.get();
  return s ? &s->channel() : nullptr;
}

const vr::AudioChannel* clSoundManager::channel(size_t i) const { return ch(i); }

bool clSoundManager::holds(size_t i) const {
  const vr::AudioChannel* c = ch(i);
  return c && bool(c->clip());
}

bool clSoundManager::holdsSound(size_t i, int32_t aIdx) const {
  const vr::AudioChannel* c = ch(i);
  // validSound must come before the list lookup, which has no range check of its own. The clip
  // test keeps an empty channel from matching an empty list entry.
  return c && validSound(aIdx) && bool(c->clip()) && c->clip() == pSoundList[size_t(aIdx)];
}

// Needs i below pAudio.size(), since the slot's fields are written even when its channel is
// missing. mReset ensures this through holds.
void clSoundManager::clearSlot(size_t i, int32_t aID) {
  if (vr::AudioChannel* c = ch(i)) {
    c->stop();
    c->setClip({});
  }
  pAudio[i].pID = aID;
  pAudio[i].pPaused = false;
}

void clSoundManager::mPause(bool aPause) {
  pPaused = aPause;
  mPauseMusic(aPause);
  mPauseSound(aPause);
}

void clSoundManager::mReset(bool aMusic, bool aSound) {
  if (aMusic && holds(0)) clearSlot(0, 0);
  if (aSound)
    for (size_t i = 1; i < pAudio.size(); ++i)
      if (holds(i)) clearSlot(i, 0);
}

void clSoundManager::mSetCapabilities(bool aCanPlayMusic, bool aCanPlaySound, bool aSaveData) {
  pCapabilities.pMusic.pCanPlay = aCanPlayMusic;
  pCapabilities.pSound.pCanPlay = aCanPlaySound;
  if (aSaveData) mSaveData();
}

// This overload flips the switch, and its argument decides only about saving: with music on,
// mSetMusicCapabilities(false) turns it off without writing the file.
void clSoundManager::mSetMusicCapabilities(bool aSaveData) {
  mSetMusicCapabilities(!pCapabilities.pMusic.pCanPlay, aSaveData);
}

void clSoundManager::mSetSoundCapabilities(bool aSaveData) {
  mSetSoundCapabilities(!pCapabilities.pSound.pCanPlay, aSaveData);
}

void clSoundManager::mSetMusicCapabilities(bool aCanPlayMusic, bool aSaveData) {
  pCapabilities.pMusic.pCanPlay = aCanPlayMusic;
  if (aSaveData) mSaveData();
}

void clSoundManager::mSetSoundCapabilities(bool aCanPlaySound, bool aSaveData) {
  pCapabilities.pSound.pCanPlay = aCanPlaySound;
  if (aSaveData) mSaveData();
}
