#pragma once
// Depth-buffered rasterisation of the scenery's triangles into a sample buffer. Only the
// nearest triangle per sample is kept (its index and camera depth); shading happens later,
// once per sample.
#include "tools/stagebuild/scene.h"
#include "tools/stagebuild/view.h"

#include <cstdint>
#include <vector>

namespace stagebuild {

constexpr uint32_t kNoTriangle = 0xffffffffu;

struct SampleBuffer {
  int w = 0, h = 0;
  std::vector<float> depth;     // camera z of the nearest triangle, +inf where none
  std::vector<uint32_t> tri;    // its index in the scene, kNoTriangle where none
  void reset(int width, int height);
};

// Draws every scenery triangle within `drawDistance` ahead of the camera.
void rasterizeScene(const Scene& scene, const View& view, float nearPlane, float drawDistance, SampleBuffer& out);

}  // namespace stagebuild
