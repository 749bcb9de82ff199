#pragma once
// The 3D scenery of a stage (everything that is not the flat ground or the sky), as flat-shaded
// triangles grouped in slices along the road.
#include "platform/math/vec.h"
#include "tools/stagebuild/stage_desc.h"

#include <cstdint>
#include <vector>

namespace stagebuild {

enum Material : uint8_t { kLit = 0, kEmissive = 1, kWindows = 2, kBanner = 3 };

struct Tri {
  vr::Vec3 p[3];
  vr::Vec3 n;       // outward face normal, for culling and facade patterns
  Rgb color;        // linear; already lit for kLit and kWindows walls
  uint8_t material = kLit;
  float seed = 0;   // per-object variation of patterns
};

struct Lamp {
  vr::Vec3 pos;
};

// A soft shadow that an object casts on the ground, drawn by the ground shader.
struct Blob {
  float x = 0, z = 0, radius = 1, height = 1;
};

struct Scene {
  std::vector<Tri> tris;
  float sliceLength = 40, zOrigin = -200;
  std::vector<std::vector<uint32_t>> slices;  // triangle indices per slice (by the triangle's nearest z)
  std::vector<float> sliceMaxZ;
  std::vector<Lamp> lamps;  // sorted by z
  std::vector<Blob> blobs;
  float finishZ = 0;
  // The finish banner across the road: its height span, half its width, and the lit colour of
  // its face towards the approaching camera.
  float bannerBottom = 0, bannerTop = 0, bannerHalfWidth = 0;
  Rgb bannerFace;
};

// Light of the stage, in linear colour.
struct Lighting {
  vr::Vec3 sunDir;  // towards the sun
  Rgb sun, ambientSky, ambientGround;
};
Lighting stageLighting(const StageDesc& d);
Rgb toLinear(Rgb c);

Scene buildScene(const StageDesc& d, float roadEndZ, float finishZ);

}  // namespace stagebuild
