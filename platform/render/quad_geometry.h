#pragma once
// Camera-facing geometry built on the CPU each frame for sprites, text, lines, trails,
// particles and the overlay: plain triangles of position, uv and colour. uv has v = 0 at the
// top row of the texture's picture.
#include <vector>

#include <cstddef>

#include "platform/math/color.h"
#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace vr {

struct QuadVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// Two triangles of the quad bl-br-tr-tl (bottom-left first, anticlockwise as seen), the
// texture's picture upright on it between u0..u1 (left to right) and v0..v1 (top to bottom).
void appendQuad(std::vector<QuadVertex>& out, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Rgba c,
                float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

// Whether `count` vertices made by appendQuad show a texW x texH picture one texel per pixel:
// upright, texel centres on pixel centres, through `viewProj` into the viewport (x, y, w, h
// in pixels). There the nearest texel is exactly what smooth sampling gives.
bool quadsPixelExact(const QuadVertex* quads, size_t count, int texW, int texH, const Mat4& viewProj, int vx, int vy,
                     int vw, int vh);

// Whether all `count` vertices lie beyond one side of `viewProj`'s view volume: nothing of
// them can show (a sprite parked off screen, a tag behind the camera).
bool verticesOutsideView(const QuadVertex* verts, size_t count, const Mat4& viewProj);

// Where world point `p` lands in a vw x vh viewport through `viewProj`, in pixels from its
// bottom-left corner; false (and nothing written) when it lies behind the eye.
bool viewportPixel(const Mat4& viewProj, Vec3 p, int vw, int vh, float& x, float& y);

// How many texels of a texW x texH picture one screen pixel spans on the quad appendQuad made
// at `quad`, through `viewProj` into a vw x vh viewport: along whichever side shrinks it more
// (2 shown at half its size; 1 at its size or larger, or when a corner lies behind the eye).
float quadShrink(const QuadVertex* quad, int texW, int texH, const Mat4& viewProj, int vw, int vh);

struct RibbonPoint {
  Vec3 position;
  float width;
  Rgba color;
  float u;  // texture coordinate along the ribbon
};

// A strip through the points, `width` wide at each, turned to face the viewer: `eye` is the
// camera's position (perspective) and `viewForward` its view axis (used as is when `ortho`).
void appendRibbon(std::vector<QuadVertex>& out, const std::vector<RibbonPoint>& points, Vec3 eye, Vec3 viewForward,
                  bool ortho);

}  // namespace vr
