#pragma once
// Open water beside the road (a sea or a lake on one side): the flat ground beyond the shore
// mirrors the sky through small filtered waves, with the water's own colour where it looks
// down into it, and a line of surf along the shore. Off unless the stage has "water".
#include "tools/stagebuild/noise.h"
#include "tools/stagebuild/sky.h"

namespace stagebuild {

class WaterShader {
 public:
  explicit WaterShader(const StageDesc& d);

  // True where the ground at world x lies under the water.
  bool covers(float x) const { return enabled_ && float(side_) * x > shore_; }
  // Linear colour of the water at `p` seen along the unit direction `dir` from `cam`;
  // `fw` is the sample's footprint there (world units), `pixelAngle` its angular size.
  Rgb shade(vr::Vec3 p, vr::Vec3 dir, vr::Vec3 cam, float fw, float pixelAngle, const SkyShader& sky) const;

 private:
  bool enabled_ = false;
  int side_ = 1;
  float shore_ = 1e9f, waveHeight_ = 0, waveScale_ = 6, surfWidth_ = 0;
  Rgb deep_, surf_;
  NoiseTile noise_;
};

}  // namespace stagebuild
