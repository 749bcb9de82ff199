#pragma once
// The sky of a stage: a gradient from the horizon to the zenith, the sun with its glow,
// a layer of drifting clouds and, at night, stars. Also the haze colour that distant things
// fade into, which matches the sky at the horizon so the ground meets it without a seam.
#include "tools/stagebuild/noise.h"
#include "tools/stagebuild/scene.h"

#include <vector>

namespace stagebuild {

class SkyShader {
 public:
  explicit SkyShader(const StageDesc& d);

  // Linear colour seen along the unit direction `dir` from the camera at `cam`;
  // `pixelAngle` is the angular size of one sample (radians), for filtering.
  Rgb color(vr::Vec3 dir, vr::Vec3 cam, float pixelAngle) const;
  // Colour of the haze towards `dir` (its height is ignored).
  Rgb haze(vr::Vec3 dir) const;
  float fogDensity() const { return fogDensity_; }

 private:
  Rgb gradient(float y) const;
  Rgb glow(float cosSun) const;
  Rgb glowExact(float cosSun) const;

  static constexpr int kLutSteps = 4096;
  std::vector<Rgb> glowLut_;  // glow by the cosine to the sun, 0..1
  std::vector<Rgb> hazeLut_;  // haze by the cosine to the sun, -1..1

  NoiseTile noise_;
  vr::Vec3 sunDir_;
  Rgb zenith_, horizon_, below_, glowColor_, sunColor_, hazeTint_;
  float glowWidth_, sunCos_, sunVisible_;
  float curve_;
  float cloudCover_, cloudHeight_, cloudScale_, cloudSoft_;
  Rgb cloudLit_, cloudShade_;
  float stars_;
  float fogDensity_, hazeMix_;
};

}  // namespace stagebuild
