/*
 * Generates the vertices and indices of the built-in meshes from formulas, centred on the origin.
 * A request picks a shape, whose generator fills a fresh mesh; the box and the round shapes then
 * pass through a step that corrects triangle winding from the vertex normals. The flat shapes skip
 * that step because their index order is right already. Indices are 16 bits wide, so a mesh must
 * stay within 65536 vertices.
 */
#include "platform/render/primitive_mesh.h"

#include <cmath>
#include <utility>

namespace vr {
namespace {
constexpr float kPi = 3.14159265358979f;

// right and up are half edges, so the quad spans twice their length around c. For the winding to
// agree with n, right x up must point against n, as x, y and -z do for Quad.
void quad(MeshData& m, Vec3 c, Vec3 right, Vec3 up, Vec3 n) {
  auto base = uint16_t(m.vertices.size());
  Vec3 corners[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i)
    m.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
  for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(uint16_t(base + i));
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  quad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  quad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  quad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  quad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  quad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  return m;
}

// Segments round a sphere's or cylinder's axis at each detail (a sphere has half as many rings).
int segmentsFor(MeshDetail d) { return d == MeshDetail::Full ? 24 : d == MeshDetail::Coarse ? 12 : 6; }

MeshData sphere(MeshDetail detail) {
  MeshData m;
  // At full detail 24 segments give 16 rings, so 17 rows of 25 vertices: 425 in all.
  const int segments = segmentsFor(detail), rings = segments * 2 / 3;
  for (int r = 0; r <= rings; ++r) {
    float v = float(r) / rings, phi = v * kPi;  // 0 at the bottom pole
    // The last column repeats the first one's positions with u = 1; reusing the first column would
    // squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / segments, th = u * 2 * kPi;
      Vec3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z, u, v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // b lies one row above a. At the poles a whole row sits on one point, so one of the cell's
      // two triangles has practically no area.
      auto a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
      for (uint16_t i : {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b}) m.indices.push_back(i);
    }
  return m;
}

MeshData cylinder(MeshDetail detail) {
  MeshData m;
  const int segments = segmentsFor(detail);
  for (int s = 0; s <= segments; ++s) {
    float u = float(s) / segments, th = u * 2 * kPi;
    float x = std::cos(th), z = std::sin(th);
    m.vertices.push_back({x * 0.5f, -1, z * 0.5f, x, 0, z, u, 0});
    m.vertices.push_back({x * 0.5f, 1, z * 0.5f, x, 0, z, u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    // Side vertices come in pairs, bottom at even and top at odd indices, so a + 2 is the next
    // bottom one.
    auto a = uint16_t(s * 2);
    for (uint16_t i : {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 2)})
      m.indices.push_back(i);
  }
  // The caps need rim vertices of their own because their normals point along the axis. Both are
  // indexed in the same rotation, so faceOutwards has to turn one of them round.
  for (float y : {-1.f, 1.f}) {
    auto centre = uint16_t(m.vertices.size());
    m.vertices.push_back({0, y, 0, 0, y, 0, 0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float th = float(s) / segments * 2 * kPi, x = std::cos(th), z = std::sin(th);
      m.vertices.push_back({x * 0.5f, y, z * 0.5f, 0, y, 0, 0.5f + x * 0.5f, 0.5f + z * 0.5f});
    }
    for (int s = 0; s < segments; ++s)
      for (uint16_t i : {centre, uint16_t(centre + 1 + s), uint16_t(centre + 2 + s)}) m.indices.push_back(i);
  }
  return m;
}

// Winds every triangle counter-clockwise as seen from the side its normals face, so the hidden
// sides of closed meshes can be left out by the rasteriser.
MeshData faceOutwards(MeshData m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    Vec3 geometric = Vec3::cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
    // Only the sign of the dot product matters, so neither vector is normalised.
    Vec3 normal{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
    // In this left-handed space a triangle wound counter-clockwise towards the viewer has its
    // cross product pointing away from them.
    if (Vec3::dot(geometric, normal) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return m;
}
}  // namespace

// detail affects Sphere and Cylinder alone; None gives an empty mesh.
MeshData buildPrimitive(PrimitiveMesh kind, MeshDetail detail) {
  switch (kind) {
    case PrimitiveMesh::Box: return faceOutwards(box());
    case PrimitiveMesh::Sphere: return faceOutwards(sphere(detail));
    case PrimitiveMesh::Cylinder: return faceOutwards(cylinder(detail));
    case PrimitiveMesh::Plane: {
      MeshData m;
      quad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      return m;
    }
    case PrimitiveMesh::Quad: {
      MeshData m;
      quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      return m;
    }
    case PrimitiveMesh::None: break;
  }
  return {};
}

}  // namespace vr
