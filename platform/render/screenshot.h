#pragma once
// Screenshots of the virtual screen (never the debug interface), as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace vr {

class Engine;

class Screenshot {
 public:
  // Captures this frame once it is drawn: 768 x 1024 times `scale` pixels (the frame is drawn
  // again offscreen at that size), written to `path` atomically, folders made as needed.
  // Headless it logs one "WARNING: " line and writes nothing. Call during a frame.
  static void capture(const std::string& path, int scale = 1);
};

// A capture to take when frame `frame` is drawn (1 is the first frame).
struct ScheduledShot {
  std::string path;
  int64_t frame = 1;
  int scale = 1;
};

// Takes "--screenshot FILE --at-frame N" pairs (any number, in either order within a pair)
// and "--screenshot-scale K" (for every shot) out of `args`, leaving the other arguments in
// order. False with `error` set on a malformed or incomplete pair.
bool parseScreenshotArgs(std::vector<std::string>& args, std::vector<ScheduledShot>& out, std::string& error);
// Adds a system that captures each shot in its frame.
void scheduleScreenshots(Engine& engine, std::vector<ScheduledShot> shots);
// The last frame any shot needs (0 for none): run at least this many frames.
int64_t lastScreenshotFrame(const std::vector<ScheduledShot>& shots);
// The shots a run of `framesRun` frames never reached, in the order given.
std::vector<ScheduledShot> missedScreenshots(const std::vector<ScheduledShot>& shots, int64_t framesRun);

}  // namespace vr
