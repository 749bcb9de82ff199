/*
 * Feeds raw frames to an ffmpeg child process through a pipe. The constructor starts the child and
 * keeps its pid and the pipe's write end, write() pushes whole frames in order, and finish()
 * closes the pipe and collects the exit status. failed_ is never cleared: after one failure
 * write() refuses further frames and finish() returns false even if ffmpeg exits with success.
 */
#include "tools/stagebuild/encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace stagebuild {

VideoEncoder::VideoEncoder(const std::string& path, const EncodeSettings& s) {
  frameBytes_ = size_t(s.width) * size_t(s.height) * 3;
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "rgb24",
                                   "-s", std::to_string(s.width) + "x" + std::to_string(s.height),
                                   "-r", std::to_string(s.fps), "-i", "pipe:0",
                                   "-an", "-c:v", "libx264", "-preset", s.preset, "-crf", std::to_string(s.crf),
                                   "-g", std::to_string(s.keyframeInterval), "-keyint_min", std::to_string(s.keyframeInterval),
                                   "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                                   "-f", "mp4", path};
  // argv points into the strings of args, so args must stay unchanged until the spawn returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipefd[2];
  if (pipe(pipefd) != 0) {
    failed_ = true;
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  // The child must not keep a write end, or it would never see its input end and finish() would
  // wait forever.
  posix_spawn_file_actions_addclose(&fa, pipefd[1]);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "ffmpeg", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // If the builder kept this read end, a dead child would not break the pipe and write() could
  // block on a full one.
  close(pipefd[0]);
  if (rc != 0) {
    std::fprintf(stderr, "stagebuild: cannot start ffmpeg: %s\n", std::strerror(rc));
    close(pipefd[1]);
    failed_ = true;
    return;
  }
  pid_ = pid;
  fd_ = pipefd[1];
  // A dead encoder must show up as a failed write, not kill the builder.
  signal(SIGPIPE, SIG_IGN);
}

VideoEncoder::~VideoEncoder() {
  if (pid_ > 0) finish();
}

bool VideoEncoder::write(const std::vector<uint8_t>& rgb) {
  // Raw video has no frame marks, so a frame of the wrong size would shift the ones after it; it
  // fails the whole encode instead.
  if (!ok() || rgb.size() != frameBytes_) {
    failed_ = true;
    return false;
  }
  const uint8_t* p = rgb.data();
  size_t left = rgb.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

bool VideoEncoder::finish() {
  if (fd_ >= 0) {
    // Closing comes before waiting: end of input is what lets ffmpeg complete the file and exit.
    close(fd_);
    fd_ = -1;
  }
  if (pid_ <= 0) return false;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  bool good = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return good && !failed_;
}

}  // namespace stagebuild
