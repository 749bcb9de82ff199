#pragma once
// Named layers 0..31 and the layer collision matrix. Layer 0 is "Default"; the rest come from
// the content (Project/Layers.json) before any template is loaded.
#include <cstdint>
#include <string>
#include <string_view>

namespace vr {

class Layers {
 public:
  // Index of a layer name, or -1 if no layer has that name.
  static int nameToLayer(std::string_view name);
  // Name of a layer index ("" if unnamed).
  static const std::string& layerToName(int layer);
  // Names a layer (replaces what it had).
  static void define(int layer, std::string name);
  // One-bit mask of the named layer; 0 when the name is unknown.
  static uint32_t maskOf(std::string_view name);
  // Whether volumes on the two layers touch (all pairs do until told otherwise).
  static bool collides(int a, int b);
  static void setCollides(int a, int b, bool on);
  // Loads names and the matrix from a layers file:
  //   { "layers": { "8": "Player", ... }, "ignore": [ ["Player", "Enemy"], ... ] }
  // Returns false and sets `error` (naming the file) on a bad file; then nothing changes.
  static bool loadFile(const std::string& path, std::string& error);
  // The same from text already read; `file` names it in the error.
  static bool loadText(std::string_view text, const std::string& file, std::string& error);
  // Back to only "Default" and a full matrix (tests).
  static void reset();
};

}  // namespace vr
