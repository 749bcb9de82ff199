// The video player component in a headless engine, against the real decoder: resource paths,
// the camera binding, and giving up a clip that fails or never prepares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/render/video_backdrop.h"
#include "platform/scene/scene_node.h"
#include "platform/video/video_player.h"
#include "platform/video/video_player_component.h"
#include "tests/platform/video/test_clip.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// Polls `done` for at most five real seconds.
template <class F>
bool within5s(F done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class VideoPlayerComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = testclip::makeClipFolder();
    ASSERT_FALSE(dir_.empty()) << "the ffmpeg tool is needed";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override {
    logcfg::setStderr(false);
    EngineConfig cfg;
    cfg.contentDir = dir_.string();
    engine = std::make_unique<Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    logcfg::setStderr(true);
  }

  VideoPlayerComponent* makePlayer(const std::string& clip) {
    SceneNode* n = engine->world().createNode("Video");
    auto* vp = n->addComponent<VideoPlayerComponent>();
    vp->clip = clip;
    return vp;
  }

  static fs::path dir_;
  std::unique_ptr<Engine> engine;
};

fs::path VideoPlayerComponentTest::dir_;

TEST_F(VideoPlayerComponentTest, PreparesItsClipFromTheContentFolderAndDrawsBehindTheBoundCamera) {
  SceneNode* cam = engine->world().createNode("MainCamera");
  VideoPlayerComponent* vp = makePlayer("clip.mp4");
  EXPECT_FALSE(vp->isPrepared());
  vp->prepare();
  vp->renderFor(cam);
  ASSERT_TRUE(within5s([&] { return vp->isPrepared(); }));
  EXPECT_FALSE(vp->failed());
  EXPECT_EQ(vp->frameCount(), static_cast<uint64_t>(testclip::kFrames));
  EXPECT_DOUBLE_EQ(vp->length(), 3.0);

  auto* backdrop = cam->getComponent<VideoBackdrop>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->player(), vp->player());

  // A seek is presented in the frame's late step, once decoded.
  vp->seekToFrame(12);
  ASSERT_TRUE(within5s([&] {
    engine->step();
    return vp->shownFrame() == 12;
  }));
  EXPECT_EQ(testclip::readFrameNumber(vp->player()->currentFrame()), 12);

  // Once the component goes, the camera draws no video.
  engine->world().destroy(&vp->node());
  engine->step();
  EXPECT_EQ(backdrop->player(), nullptr);
}

TEST_F(VideoPlayerComponentTest, AClipThatCannotPlayIsGivenUpOnceAsAVideoWithNoFrames) {
  const char* clips[] = {"missing.mp4", "noise.mp4", "", "../clip.mp4", "/etc/hostname"};
  for (const char* clip : clips) {
    SCOPED_TRACE(clip);
    LogCapture log;
    VideoPlayerComponent* vp = makePlayer(clip);
    vp->prepare();
    ASSERT_TRUE(within5s([&] { return vp->isPrepared(); }));
    EXPECT_TRUE(vp->failed());
    EXPECT_EQ(vp->frameCount(), 0u);
    EXPECT_EQ(vp->length(), 0.0);
    for (int i = 0; i < 5; ++i) engine->step();
    EXPECT_EQ(log.count("WARNING: VideoPlayerComponent: clip '" + std::string(clip) + "'"), 1);
  }
}

TEST_F(VideoPlayerComponentTest, AClipThatNeverPreparesIsGivenUpAfterTheBoundedWait) {
  // Opening a pipe that nobody writes blocks the decoder's worker until a writer comes.
  fs::path pipe = dir_ / "stalled.mp4";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  double now = 100.0;
  LogCapture log;
  VideoPlayerComponent* vp = makePlayer("stalled.mp4");
  vp->setClockSource([&] { return now; });
  vp->prepare();
  now += vp->prepareTimeout - 0.01;
  engine->step();
  EXPECT_FALSE(vp->isPrepared());
  now += 0.02;
  engine->step();
  EXPECT_TRUE(vp->isPrepared());
  EXPECT_TRUE(vp->failed());
  EXPECT_EQ(vp->frameCount(), 0u);
  EXPECT_EQ(log.count("was not prepared within"), 1);
  // Release the worker: a writer that closes at once gives the reader an empty stream.
  int fd = open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  close(fd);
  engine.reset();
  fs::remove(pipe);
}

}  // namespace
}  // namespace vr
