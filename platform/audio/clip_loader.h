#pragma once
// Decoding sound files (WAV, OGG Vorbis) into clips. Needs no open audio device.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vr {

// How a loaded clip keeps its sound.
enum class ClipStorage {
  Decoded,   // the whole clip as PCM: instant random access; for short effects
  Streamed,  // .ogg files keep their compressed bytes and decode as they play (.wav is decoded
             // whole either way): for long music, whose PCM would take megabytes and a long load
};

// Loads one .wav or .ogg file (by extension, any case). On failure logs one "WARNING: " line
// naming the file and returns an empty clip. A streamed .ogg is checked (headers, length)
// but not decoded. Any thread.
AudioClip loadClipFile(const std::string& path, ClipStorage storage = ClipStorage::Decoded);

// Every .wav/.ogg directly in `folder`, sorted byte-wise by file name, at its id: the number its
// name begins with when every name begins "<digits>_", else its place in the sorted list. A file
// that fails and an id without a file leave an empty (silent) clip in the slot and a warning, so
// no id ever shifts. A missing folder logs one line and gives an empty list. Any thread.
inline constexpr size_t kMaxClipsPerFolder = 4096;
std::vector<AudioClip> loadClipsFromFolder(const std::string& folder, ClipStorage storage = ClipStorage::Decoded);

}  // namespace vr
