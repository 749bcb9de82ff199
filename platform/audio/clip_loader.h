#pragma once
// Decoding sound files (WAV, OGG Vorbis) into clips. Needs no open audio device.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vr {

// Decodes one .wav or .ogg file (by extension, any case). On failure logs one
// "WARNING: " line naming the file and returns an empty clip. Any thread.
AudioClip loadClipFile(const std::string& path);

// Every .wav/.ogg directly in `folder`, sorted byte-wise by file name; files that fail are
// logged and skipped. A missing folder logs one line and gives an empty list. Any thread.
std::vector<AudioClip> loadClipsFromFolder(const std::string& folder);

}  // namespace vr
