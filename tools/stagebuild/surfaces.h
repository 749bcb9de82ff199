#pragma once
// Shading of the scenery's triangles at one sample: flat lit colour, glowing parts, lit and
// dark windows on facades, and the finish banner (checks along its edges and the word across it).
#include "tools/stagebuild/scene.h"

namespace stagebuild {

class SurfaceShader {
 public:
  SurfaceShader(const StageDesc& d, const Scene& scene);
  // Linear colour of triangle `t` at world point `p`; `fw` is the sample's footprint there.
  Rgb shade(const Tri& t, vr::Vec3 p, float fw) const;

 private:
  Rgb windows(const Tri& t, vr::Vec3 p, float fw) const;
  Rgb banner(const Tri& t, vr::Vec3 p, float fw) const;

  float bannerBottom_, bannerTop_, bannerHalfWidth_, bannerGlow_;
  Rgb bannerFace_;
  float cellW_, cellH_, winW_, winH_, litShare_, groundFloor_;
  Rgb lit_, lit2_, glass_;
};

}  // namespace stagebuild
