/*
 * Turns command-line screenshot requests into captures at chosen frames. The parser pulls the
 * requests out of the argument list, a system added to the engine compares them with the frame
 * counter as each frame begins, and matches go to the current render system. The two helpers at
 * the end work on the same list, giving the frame count a run needs and the shots it did not
 * reach.
 */
#include "platform/render/screenshot.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/render/render_system.h"

namespace vr {
namespace {
class ScreenshotScheduler final : public EngineSystem {
 public:
  explicit ScreenshotScheduler(std::vector<ScheduledShot> shots) : shots_(std::move(shots)) {}
  void frameBegin() override {
    // The match is exact and nothing is removed from the list, so several shots may share a frame,
    // and a frame already past when the system is added is not made up for.
    for (const ScheduledShot& s : shots_)
      if (uint64_t(s.frame) == Time::frameCount()) Screenshot::capture(s.path, s.scale);
  }

 private:
  std::vector<ScheduledShot> shots_;
};

bool parseInt(const std::string& s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole string must be consumed: "12" passes, while "12x", "+12" and an empty string fail.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

void Screenshot::capture(const std::string& path, int scale) {
  RenderSystem* rs = RenderSystem::current();
  if (!rs) {
    logLine("WARNING: screenshot '" + path + "' skipped: no render system");
    return;
  }
  rs->requestCapture(path, scale);
}

bool parseScreenshotArgs(std::vector<std::string>& args, std::vector<ScheduledShot>& out, std::string& error) {
  std::vector<std::string> rest;
  // `args` and `out` also stay untouched until the end, so a failed parse leaves both as they
  // were.
  std::vector<ScheduledShot> found;  // kept only when every pair is well formed
  int64_t scale = 1;
  // A pair is complete once it has both its file and its frame.
  std::string path;
  int64_t frame = -1;
  // Runs after each option, so either order works: "--at-frame 5 --screenshot a.png" first sets
  // frame to 5, then completes the pair when the path arrives.
  auto flush = [&]() {
    if (!path.empty() && frame >= 0) {
      found.push_back({path, frame, 1});
      path.clear();
      frame = -1;
    }
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool isShot = a == "--screenshot", isFrame = a == "--at-frame", isScale = a == "--screenshot-scale";
    if (!isShot && !isFrame && !isScale) {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return error = a + " needs a value", false;
    const std::string& v = args[++i];
    if (isShot) {
      if (!path.empty()) return error = "--screenshot " + path + " has no --at-frame", false;
      if (v.empty()) return error = "--screenshot needs a file name", false;
      path = v;
    } else if (isFrame) {
      int64_t n;
      if (!parseInt(v, n) || n < 1) return error = "--at-frame expects a frame number of 1 or more, got '" + v + "'", false;
      if (frame >= 0) return error = "--at-frame " + v + " has no --screenshot", false;
      frame = n;
    } else {
      if (!parseInt(v, scale) || scale < 1 || scale > 8)
        return error = "--screenshot-scale expects 1 to 8, got '" + v + "'", false;
    }
    flush();
  }
  if (!path.empty()) return error = "--screenshot " + path + " has no --at-frame", false;
  if (frame >= 0) return error = "--at-frame has no --screenshot", false;
  // The scale is applied last so that it reaches every shot wherever it stood; if given twice, the
  // later value wins.
  for (ScheduledShot& s : found) {
    s.scale = int(scale);
    out.push_back(std::move(s));
  }
  args = std::move(rest);
  return true;
}

void scheduleScreenshots(Engine& engine, std::vector<ScheduledShot> shots) {
  if (shots.empty()) return;
  engine.addSystem(std::make_unique<ScreenshotScheduler>(std::move(shots)));
}

int64_t lastScreenshotFrame(const std::vector<ScheduledShot>& shots) {
  int64_t last = 0;
  for (const ScheduledShot& s : shots) last = std::max(last, s.frame);
  return last;
}

std::vector<ScheduledShot> missedScreenshots(const std::vector<ScheduledShot>& shots, int64_t framesRun) {
  std::vector<ScheduledShot> missed;
  // A shot at frame 10 counts as reached by a run of 10 frames; one at frame 11 is missed.
  for (const ScheduledShot& s : shots)
    if (s.frame > framesRun) missed.push_back(s);
  return missed;
}

}  // namespace vr
