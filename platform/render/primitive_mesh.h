#pragma once
// Vertex data of the built-in meshes (sizes in mesh_renderer.h). Normals point outwards, and
// triangles wind counter-clockwise seen from the side their normals face; uv runs 0..1 with
// v = 0 at the bottom of each face.
#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace vr {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
};

MeshData buildPrimitive(PrimitiveMesh kind);

}  // namespace vr
