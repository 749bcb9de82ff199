// Scenario: the time of a whole rendered frame at 768 x 1024 in a real window, with a video
// backdrop (a new video frame every frame), 40 lit meshes, 200 textured sprites and 20 text
// labels (two of them change every frame, like a race's counters). No frame cap. Prints the
// median and p99 of the frame, and how it splits between our side (game step, gathering and
// issuing the GL calls) and the present (the swap, where the software rasteriser finishes).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_render_frame [frames [picture.png]]
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" bench_render_frame
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/random.h"
#include "platform/image/image_codec.h"
#include "platform/camera/camera.h"
#include "platform/loop/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/video_backdrop.h"
#include "platform/scene/scene_node.h"
#include "platform/text/text_label.h"
#include "platform/video/video_player.h"
#include "platform/window/windowed.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUiLayer = 5;
constexpr double kBudgetMs = 1000.0 / 60.0;

// Plays the backdrop's video one video frame per rendered frame, from the start again at the end.
class VideoDriver : public Behaviour {
  VR_TYPE(VideoDriver, Behaviour)
 public:
  VideoPlayer* player = nullptr;

 protected:
  void onUpdate() override {
    if (!player->isPlaying()) {
      player->seekToFrame(0);
      player->play();
    }
    player->update(1.0 / 30.0);
  }
};

// Turns its node and bobs it, so every mesh moves each frame.
class Spin : public Behaviour {
  VR_TYPE(Spin, Behaviour)
 public:
  float speed = 40;

 protected:
  void onUpdate() override { node().rotate({speed * Time::deltaTime(), speed * 0.7f * Time::deltaTime(), 0}); }
};

// Rewrites its label every frame (a timer).
class Counter : public Behaviour {
  VR_TYPE(Counter, Behaviour)
 public:
  TextLabel* label = nullptr;

 protected:
  void onUpdate() override {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", Time::time());
    label->setText(buf);
  }
};

// The time stamp taken once the render system has issued the frame (systems run in order).
class RenderStamp final : public EngineSystem {
 public:
  Clock::time_point at;
  void render() override { at = Clock::now(); }
};

std::string makeClip(const fs::path& dir) {
  fs::create_directories(dir);
  std::string file = (dir / "backdrop.mp4").string();
  std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=768x1024:rate=30:duration=4 "
                    "-c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p '" + file + "'";
  return std::system(cmd.c_str()) == 0 ? file : std::string();
}

// A 64 x 64 picture with a soft edge, for the sprites.
std::shared_ptr<Texture> spriteTexture() {
  auto t = std::make_shared<Texture>(64, 64, Rgba32{0, 0, 0, 0});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
      float a = std::clamp(1.2f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      t->pixels().setPixel(x, y, Rgba32{uint8_t(128 + x * 2), uint8_t(255 - y * 3), 200, uint8_t(a * 255)});
    }
  t->apply();
  return t;
}

void buildScene(Engine& engine, const std::shared_ptr<VideoPlayer>& player) {
  World& w = engine.world();
  SceneNode* camNode = w.createNode("MainCamera");
  camNode->setTag("MainCamera");
  auto* cam = camNode->addComponent<Camera>();
  cam->fieldOfView = 60;
  cam->cullingMask = ~(1u << kUiLayer);
  VideoBackdrop::on(*camNode).setPlayer(player);
  camNode->addComponent<VideoDriver>()->player = player.get();

  SceneNode* menuNode = w.createNode("MenuCamera");
  menuNode->setPosition({0, 0, -10});
  auto* menu = menuNode->addComponent<Camera>();
  menu->orthographic = true;
  menu->orthographicSize = 5.12f;
  menu->depth = 1;
  menu->clearDepthOnly = true;
  menu->cullingMask = 1u << kUiLayer;

  const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder};
  for (int i = 0; i < 40; ++i) {
    SceneNode* n = w.createNode("Mesh");
    n->setPosition({Random::rangeFloat(-4.f, 4.f), Random::rangeFloat(-3.f, 3.f), Random::rangeFloat(6.f, 30.f)});
    n->setLocalScale({0.8f, 0.8f, 0.8f});
    auto* m = n->addComponent<MeshRenderer>();
    m->mesh = kinds[i % 3];
    m->ownMaterial().shader = Material::Shader::Lit;
    m->ownMaterial().setColor({Random::rangeFloat(0.2f, 1.f), Random::rangeFloat(0.2f, 1.f), Random::rangeFloat(0.2f, 1.f), 1});
    n->addComponent<Spin>()->speed = Random::rangeFloat(20.f, 90.f);
  }

  std::shared_ptr<Texture> tex = spriteTexture();
  for (int i = 0; i < 200; ++i) {
    SceneNode* n = w.createNode("Sprite");
    n->setLayer(kUiLayer);
    n->setPosition({Random::rangeFloat(-3.6f, 3.6f), Random::rangeFloat(-4.9f, 4.9f), 0});
    auto* s = n->addComponent<SpriteRenderer>();
    s->texture = tex;
    s->size = {Random::rangeFloat(0.3f, 0.9f), Random::rangeFloat(0.3f, 0.9f)};
    s->color = {1, 1, 1, 0.8f};
  }

  const char* texts[] = {"TAP TO PLAY", "点击开始", "Parabéns", "¡Bravo!", "最佳战绩", "Félicitation !"};
  for (int i = 0; i < 20; ++i) {
    SceneNode* n = w.createNode("Label");
    n->setLayer(kUiLayer);
    n->setPosition({-2.5f + 2.5f * float(i % 3), 4.5f - 0.45f * float(i), 0});
    n->setLocalScale({0.01f, 0.01f, 1});
    auto* l = n->addComponent<TextLabel>();
    l->setText(texts[i % 6]);
    l->setFontSize(i < 2 ? 48 : 32);
    if (i < 2) n->addComponent<Counter>()->label = l;
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t k = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::clamp<size_t>(k, 1, v.size()) - 1];
}

}  // namespace
}  // namespace vr

int main(int argc, char** argv) {
  using namespace vr;
  int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  fs::path dir = fs::temp_directory_path() / ("vr_render_bench_" + std::to_string(getpid()));
  std::string clip = makeClip(dir);
  if (clip.empty()) {
    std::fprintf(stderr, "bench_render_frame: ffmpeg could not make the backdrop clip\n");
    return 1;
  }
  int code = 0;
  {
    Engine engine;
    WindowOptions o;
    o.width = 768;
    o.height = 1024;
    o.capFrameRate = false;
    if (!installWindowedRendering(engine, o)) {
      std::fprintf(stderr, "bench_render_frame: no window, nothing to measure\n");
      code = 1;
    } else {
      auto& stamp = engine.addSystem(std::make_unique<RenderStamp>());
      Random::seed(1);
      auto player = std::make_shared<VideoPlayer>();
      player->prepare(clip);
      player->waitForFrame(10);
      buildScene(engine, player);
      for (int i = 0; i < 60; ++i) engine.step();  // warm: uploads, text pictures, decoder

      std::vector<double> frame, ours, present;
      frame.reserve(size_t(frames));
      uint64_t draws = 0;
      for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        engine.step();
        auto t1 = Clock::now();
        frame.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ours.push_back(std::chrono::duration<double, std::milli>(stamp.at - t0).count());
        present.push_back(std::chrono::duration<double, std::milli>(t1 - stamp.at).count());
        draws = engine.system<RenderSystem>()->stats().drawCalls;
      }
      double p50 = percentile(frame, 50), p99 = percentile(frame, 99);
      cpu_set_t cpus;
      int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : int(sysconf(_SC_NPROCESSORS_ONLN));
      std::printf("render frame 768 x 1024, %d frames, %d cores usable, %llu draw calls per frame\n", frames, cores,
                  static_cast<unsigned long long>(draws));
      std::printf("frame:   median %.2f ms (%.2f of the 16.7 ms budget), p99 %.2f ms (%.2f)\n", p50, p50 / kBudgetMs,
                  p99, p99 / kBudgetMs);
      std::printf("ours:    median %.2f ms, p99 %.2f ms (game step, gather, GL calls)\n", percentile(ours, 50),
                  percentile(ours, 99));
      std::printf("present: median %.2f ms, p99 %.2f ms (swap: rasteriser finishing, copy to the window)\n",
                  percentile(present, 50), percentile(present, 99));
      if (argc > 2) {
        std::vector<uint8_t> png = encodePng(engine.system<RenderSystem>()->renderImage(1));
        std::string err;
        if (png.empty() || !Files::atomicWrite(argv[2], png, &err))
          std::fprintf(stderr, "bench_render_frame: picture not written: %s\n", err.c_str());
      }
      player->close();
    }
  }
  fs::remove_all(dir);
  return code;
}
