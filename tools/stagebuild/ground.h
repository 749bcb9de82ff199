#pragma once
// The flat ground of a stage (y = 0): the road with its paint and the finish line, the
// shoulders or sidewalks and the land beside it, lit by the sun, soft object shadows, street
// lamps and the filming car's headlights. Every pattern is box-filtered over the footprint
// of the sample, so lines stay clean at any distance.
#include "tools/stagebuild/noise.h"
#include "tools/stagebuild/scene.h"

#include <vector>

namespace stagebuild {

class GroundShader {
 public:
  // The stage's look is read once; `scene` must outlive the shader.
  GroundShader(const StageDesc& d, const Scene& scene);

  // Lit linear colour of the ground at (x, z). fx and fz are the filter widths (world units)
  // across and along the road; (cx, cz, yaw) is the filming camera for its headlights.
  Rgb shade(float x, float z, float fx, float fz, float cx, float cz, float yawSin, float yawCos) const;

 private:
  struct Paint {
    float x0, x1, dash, period;
    Rgb color;
  };
  Rgb roadAlbedo(float x, float z, float fx, float fz) const;
  Rgb sideAlbedo(float x, float z, float fx, float fz) const;
  float shadowAt(float x, float z) const;
  Rgb lampLight(float x, float z) const;

  const Scene& scene_;
  NoiseTile noise_, noise2_;
  Lighting light_;
  float roadHalf_;
  Rgb asphalt_, asphalt2_;
  std::vector<Paint> paint_;
  std::vector<float> wheelTracks_;
  float jointSpacing_, jointWidth_, jointDark_;
  float finishZ_, finishDepth_, finishCell_;
  // Beside the road: a shoulder or a sidewalk with a kerb, then the land.
  float shoulderWidth_;
  Rgb shoulder_;
  bool sidewalk_;
  float kerbWidth_, tileSize_;
  Rgb kerb_;
  Rgb land_, land2_, land3_;
  float landScale_, land3Share_;
  // Shadows, bucketed by 10 units of z.
  float shadowStrength_, shadowDx_, shadowDz_;
  std::vector<std::vector<Blob>> blobBuckets_;
  float blobZ0_ = 0;
  // Night light.
  Rgb lampColor_;
  float lampRadius_, lampIntensity_;
  Rgb headColor_;
  float headIntensity_, headReach_;
};

}  // namespace stagebuild
