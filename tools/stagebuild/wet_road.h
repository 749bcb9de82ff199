#pragma once
// A wet road at night: the asphalt mirrors the street lamps as long streaks towards the camera
// and a little of the sky, stronger on the puddles. Off unless the stage's ground is "wet".
#include "tools/stagebuild/noise.h"
#include "tools/stagebuild/sky.h"

namespace stagebuild {

class WetRoad {
 public:
  // `scene` (its lamps) must outlive the shader.
  WetRoad(const StageDesc& d, const Scene& scene);

  bool enabled() const { return enabled_; }
  // True where the ground at world x is wet enough to mirror anything (the road and shoulders).
  bool covers(float x) const { return enabled_ && std::fabs(x) < reach_; }
  // Linear light mirrored at ground point `p` seen along the unit direction `dir`; `fw` is the
  // sample's footprint (world units) for the puddle pattern.
  Rgb mirrored(vr::Vec3 p, vr::Vec3 dir, float fw, const SkyShader& sky) const;

 private:
  const Scene& scene_;
  bool enabled_ = false;
  float reach_ = 0, strength_ = 0, gloss_ = 0.05f, puddles_ = 0.5f, skyShare_ = 0.2f;
  Rgb lamp_;
  NoiseTile noise_;
};

}  // namespace stagebuild
