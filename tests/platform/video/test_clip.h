#pragma once
// Small clips for video tests, made with the ffmpeg tool in a temporary folder: 96 x 128,
// 30 fps, 90 frames, H.264 with B-frames, a keyframe every 30 frames. Each frame shows its own
// number in binary as eight black or white blocks, so a test can read back which picture is
// really on screen. Also a file of noise that no decoder opens.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vr::testclip {

constexpr int kWidth = 96, kHeight = 128, kFrames = 90;
constexpr double kFps = 30.0;

// The frame number shown in an RGBA8 picture of the clip; -1 for none.
inline int readFrameNumber(const uint8_t* rgba) {
  if (!rgba) return -1;
  int n = 0;
  for (int bit = 0; bit < 8; ++bit) {
    int x = (bit % 4) * 24 + 12, y = (bit / 4) * 64 + 32;
    if (rgba[(static_cast<size_t>(y) * kWidth + x) * 4] > 128) n |= 1 << bit;
  }
  return n;
}

// A fresh temporary folder holding "clip.mp4" and "noise.mp4"; empty path when the ffmpeg
// tool is missing.
inline std::filesystem::path makeClipFolder() {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "vr_clip_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  fs::path dir = tmpl;
  std::string cmd =
      "ffmpeg -v error -y -f lavfi -i color=black:size=96x128:rate=30:duration=3 -vf "
      "\"geq=lum='255*mod(floor(N/pow(2,floor(X/24)+4*floor(Y/64))),2)':cb=128:cr=128\" "
      "-c:v libx264 -g 30 -keyint_min 30 -sc_threshold 0 -pix_fmt yuv420p '" +
      (dir / "clip.mp4").string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  std::vector<char> noise(4096);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::ofstream(dir / "noise.mp4", std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
  return dir;
}

}  // namespace vr::testclip
