#pragma once
// Reading and writing picture files: PNG and JPEG in (other formats stb knows also decode),
// PNG out. Bad data never crashes: it gives an error text and one log line. Any thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace vr {

// A decoded image, or an empty one with the reason it could not be read.
struct ImageResult {
  Image image;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Decodes a PNG or JPEG file into RGBA8 (rows top-down). Logs one "WARNING: " line on failure.
ImageResult decodeImageFile(const std::string& path);
// Decodes PNG or JPEG bytes held in memory. Logs one "WARNING: " line on failure.
ImageResult decodeImageMemory(std::span<const uint8_t> bytes);
// The image as PNG bytes (RGBA, rows top-down); empty (and logged) for an empty image.
std::vector<uint8_t> encodePng(const Image& image);
// Writes the image as a PNG file, replacing it; false (and logged) on failure.
bool writePng(const Image& image, const std::string& path);

}  // namespace vr
