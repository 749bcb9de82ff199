#pragma once
// FFmpeg's own decode-and-convert with nothing more: the reference the video player is
// measured against. Same decoder settings (a thread per core, frame and slice threads) and the
// same conversion (every decoded frame to RGBA at its own size, bilinear) into one buffer.
#include <string>

namespace vr::bench {

// Decodes every frame of `path` and converts it to RGBA; returns seconds per frame, or a
// negative value when the file cannot be decoded. Blocks; opens and closes the file itself.
double ffmpegDecodeToRgba(const std::string& path, int* frames = nullptr);

}  // namespace vr::bench
