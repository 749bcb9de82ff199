#pragma once
// H.264 in MP4 through the ffmpeg command-line tool: raw RGB frames go down a pipe into
// libx264. The tool is started with an argument list (no shell), so paths are never parsed.
#include <cstdint>
#include <string>
#include <vector>

namespace stagebuild {

struct EncodeSettings {
  int width = 0, height = 0, fps = 30;
  int keyframeInterval = 30;
  int crf = 20;
  std::string preset = "medium";
};

class VideoEncoder {
 public:
  // Starts ffmpeg writing `path` (an MP4 file whatever its name ends in). ok() tells
  // whether the process started.
  VideoEncoder(const std::string& path, const EncodeSettings& s);
  // Closes the pipe and waits for the tool, if finish() was not called.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  bool ok() const { return pid_ > 0 && !failed_; }
  // One frame of width * height * 3 bytes, rows top-down. False once the pipe broke.
  bool write(const std::vector<uint8_t>& rgb);
  // Ends the stream and waits; true when ffmpeg exited with success.
  bool finish();

 private:
  int pid_ = -1;
  int fd_ = -1;
  bool failed_ = false;
  size_t frameBytes_ = 0;
};

}  // namespace stagebuild
