/*
 * Turns a built stage into two files for checking by eye: a sheet of eight stills with the game's
 * markers drawn on, and a short clip cut from the video. Keyframes and marker positions come from
 * the written template, not from the stage description, so the stills show what the build wrote.
 * Each still is decoded, marked using the pose played at that frame and the start scene's lens,
 * then shrunk into its cell. The stage has to be built first; a missing template, an undecodable
 * frame or a failed write ends the review with 1.
 */
#include "tools/stagebuild/review.h"

#include "platform/image/image.h"
#include "platform/image/image_codec.h"
#include "platform/math/quat.h"
#include "platform/video/video_player.h"
#include "tools/stagebuild/keyframes.h"
#include "tools/stagebuild/view.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

// POSIX leaves this declaration to the program. It hands the tool's own environment on to ffmpeg.
extern char** environ;

namespace stagebuild {
namespace {

namespace fs = std::filesystem;

constexpr int kSheetColumns = 4, kSheetRows = 2;

struct Marker {
  vr::Vec3 p;
  vr::Rgba32 color;
};

// The keyframes and markers as the game will read them from the written template.
struct TemplateView {
  std::vector<Keyframe> keys;
  std::vector<Marker> fixed;  // finish line and bot starts
  float minX = 0, maxX = 0;
};

vr::Vec3 vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

bool readTemplate(const std::string& path, TemplateView& t) {
  std::ifstream in(path);
  if (!in) return false;
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // so fails the next check.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return false;
  for (const auto& c : j.value("components", nlohmann::json::array())) {
    if (c.value("type", "") != "clVideoStage") continue;
    for (const auto& k : c["fields"]["ep"]["keyframes"]) {
      Keyframe kf;
      kf.time = k["keyframeTime"].get<float>();
      kf.motionDelta = vec(k["motionDelta"]);
      kf.cameraPosition = vec(k["cameraPosition"]);
      kf.cameraRotation = vec(k["cameraRotation"]);
      kf.farPlane = k["cameraFarPlane"].get<int>();
      t.keys.push_back(kf);
    }
  }
  for (const auto& n : j.value("children", nlohmann::json::array())) {
    std::string name = n.value("name", "");
    if (name == "PlayerMin") t.minX = vec(n["position"]).x;
    if (name == "PlayerMax") t.maxX = vec(n["position"]).x;
    if (name == "FinishLine") t.fixed.push_back({vec(n["position"]), {255, 0, 255, 255}});
    if (name == "Actors")
      for (const auto& a : n.value("children", nlohmann::json::array()))
        t.fixed.push_back({vec(a["position"]), {255, 40, 40, 255}});
  }
  // A template without keyframes counts as unreadable, since there would be no pose to place the
  // markers with.
  return !t.keys.empty();
}

// Draws a cross nine pixels wide and tests each pixel against the border, so a marker at the edge
// keeps the part that is inside.
void mark(vr::Image& img, int cx, int cy, vr::Rgba32 c) {
  for (int d = -4; d <= 4; ++d) {
    for (auto [x, y] : {std::pair{cx + d, cy}, std::pair{cx, cy + d}})
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixel(x, y, c);
  }
}

// Takes the arguments by value because argv points into these strings, which must be writable and
// stay alive through the spawn.
bool runFfmpeg(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // An ffmpeg ended by a signal counts as failed too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int reviewStage(const std::string& descPath, const BuildOptions& o, const std::string& outDir) {
  StageDesc d;
  Lens lens;
  try {
    d = loadStageDesc(descPath);
    lens = loadLens(o.contentDir + "/Scenes/Start.json");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stagebuild: %s\n", e.what());
    return 1;
  }
  const std::string base = o.contentDir + "/Stages/" + d.name;
  TemplateView tv;
  if (!readTemplate(base + ".json", tv)) {
    std::fprintf(stderr, "stagebuild: %s.json is missing or unreadable; build the stages first\n", base.c_str());
    return 1;
  }
  vr::VideoPlayer player;
  player.prepare(base + ".mp4");
  if (!player.waitForFrame(10)) {
    std::fprintf(stderr, "stagebuild: cannot decode %s.mp4: %s\n", base.c_str(), player.errorText().c_str());
    return 1;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  const int vw = player.width(), vh = player.height();
  const int frames = int(player.frameCount());
  Timing tm{frames, float(player.length())};
  const int tw = vw / 2, th = vh / 2;
  vr::Image sheet(tw * kSheetColumns, th * kSheetRows, {0, 0, 0, 255});
  const int cells = kSheetColumns * kSheetRows;
  for (int i = 0; i < cells; ++i) {
    // Spreads the cells evenly from the first frame to the last: of 900 frames, cell 1 shows frame
    // 128 and cell 7 frame 899.
    int f = std::min(frames - 1, int(double(i) / (cells - 1) * (frames - 1)));
    player.seekToFrame(f);
    if (!player.waitForFrame(10) || !player.currentFrame()) {
      std::fprintf(stderr, "stagebuild: cannot decode frame %d of %s.mp4\n", f, base.c_str());
      return 1;
    }
    vr::Image frame = vr::Image::fromRgba8(vw, vh, std::vector<uint8_t>(player.currentFrame(), player.currentFrame() + size_t(vw) * size_t(vh) * 4));
    // Overlay where the game will put its markers: the edge markers level with the car
    // (green), the finish line (magenta) and the bot starts (red).
    PlayedPose pp = playedPose(tv.keys, f, tm);
    Pose pose{{pp.position.x, pp.position.y, pp.position.z}, {pp.euler.x, pp.euler.y, pp.euler.z}};
    View v(pose, lens, vw, vh);
    // A fresh copy for each still, because the edge markers move with the car.
    std::vector<Marker> ms = tv.fixed;
    ms.push_back({{tv.minX, 0, pp.cursorTarget.z}, {40, 255, 40, 255}});
    ms.push_back({{tv.maxX, 0, pp.cursorTarget.z}, {40, 255, 40, 255}});
    for (const auto& m : ms) {
      vr::Vec3 c = v.toCamera(m.p);
      // A point behind the camera would project to a false place in the picture, so it gets no
      // mark.
      if (c.z < lens.nearPlane) continue;
      mark(frame, int(v.screenX(c)), int(v.screenY(c)), m.color);
    }
    vr::Image small = frame.resized(tw, th);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) sheet.setPixel((i % kSheetColumns) * tw + x, (i / kSheetColumns) * th + y, small.pixel(x, y));
  }
  const std::string sheetPath = outDir + "/" + d.name + "_sheet.png";
  if (!vr::writePng(sheet, sheetPath)) return 1;
  // A clip around the first overtakes.
  const std::string clipPath = outDir + "/" + d.name + "_clip.mp4";
  // Starts at 8 seconds, or sooner so that eight seconds still fit: a video of 30 seconds gives 8,
  // one of 12 gives 4 and one of 5 gives 0.
  double from = std::min(8.0, std::max(0.0, player.length() - 8));
  // Copying the stream avoids encoding again, but the cut then depends on the video's own
  // keyframes and may begin earlier than asked.
  if (!runFfmpeg({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-ss", std::to_string(from), "-i",
                  base + ".mp4", "-t", "8", "-c", "copy", clipPath})) {
    std::fprintf(stderr, "stagebuild: ffmpeg could not cut %s\n", clipPath.c_str());
    return 1;
  }
  std::printf("%s: %s, %s\n", d.name.c_str(), sheetPath.c_str(), clipPath.c_str());
  return 0;
}

}  // namespace stagebuild
