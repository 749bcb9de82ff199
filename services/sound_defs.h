#pragma once
// Records of the sound manager: the two switches with their volumes, and one channel slot.
#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/scene/handle.h"

struct clSoundManagerDefs {
  static constexpr const char* cSOUND_DATA_FILENAME = "sound.dat";

  struct stDataInfo {
    bool pCanPlay = true;
    float pVolume = 1.f;  // 0.0 to 1.0; not stored
  };
  struct stCapabilities {
    stDataInfo pMusic;
    stDataInfo pSound;
    explicit stCapabilities(bool aCanPlay = true, float aVolume = 1.f)
        : pMusic{aCanPlay, aVolume}, pSound{aCanPlay, aVolume} {}
  };
};

enum class enFade : int32_t { Null = 0, In = 1, Out = 2 };

// One channel of the pool: slot 0 is music, the others effects.
struct stAudioSource {
  int32_t pID = -1;      // play id of the sound in the channel; -1 after a stop by id or clip, 0 after a reset
  bool pPaused = false;  // paused by the manager, to be resumed
  vr::Ref<vr::AudioSource> pSource;
  enFade pFade = enFade::Null;  // kept for the record; no operation reads it
};
