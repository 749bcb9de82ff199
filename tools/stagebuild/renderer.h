#pragma once
// The stage renderer: draws one frame of the drive offscreen from a camera pose, with the
// start scene's lens, supersampled and box-filtered down to the video size, as RGB8.
#include "tools/stagebuild/ground.h"
#include "tools/stagebuild/raster.h"
#include "tools/stagebuild/sky.h"
#include "tools/stagebuild/surfaces.h"
#include "tools/stagebuild/water.h"
#include "tools/stagebuild/wet_road.h"

#include <cstdint>
#include <vector>

namespace stagebuild {

class StageRenderer {
 public:
  // Scratch memory of one rendering thread.
  struct Workspace {
    SampleBuffer samples;
  };

  // `scene` must outlive the renderer. width x height is the output; each pixel averages
  // supersample x supersample samples.
  StageRenderer(const StageDesc& d, const Lens& lens, const Scene& scene, int width, int height, int supersample);

  // Renders the view from `pose` into rgb (width * height * 3 bytes, rows top-down).
  // Safe to call from several threads at once, each with its own workspace.
  void render(const Pose& pose, Workspace& ws, std::vector<uint8_t>& rgb) const;

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  Rgb sample(const View& v, float sx, float sy, float depth, uint32_t tri, vr::Vec3 dX, vr::Vec3 dY,
             float yawSin, float yawCos, float pixelAngle) const;

  const Scene& scene_;
  Lens lens_;
  int w_, h_, ss_;
  float speed_, shutter_, drawDistance_, exposure_;
  GroundShader ground_;
  SkyShader sky_;
  SurfaceShader surfaces_;
  WaterShader water_;
  WetRoad wet_;
  std::vector<float> gamma_;  // linear [0, 1] in 4096 steps to sRGB, 0..255
};

}  // namespace stagebuild
