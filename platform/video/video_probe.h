#pragma once
// Whether a video file can be played at all, asked before something is built on it (the race
// builds its track on its stage's video) or before it replaces a good one (a download).
#include <string>

namespace vr {

// True when `path` opens as a video, its first frame decodes and it holds more than one frame
// (a picture opens as a one-frame video); otherwise false with the reason in `why`, worded to
// follow "it" ("is empty", "cannot be opened: ..."). Opens the file on the calling thread
// (milliseconds); any thread.
bool videoPlays(const std::string& path, std::string* why);

// videoPlays, with the answer kept per path while the file's size and modification time stay
// the same. Main thread only.
bool probeVideo(const std::string& path, std::string* why);

}  // namespace vr
