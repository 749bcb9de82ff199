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

// How finely round meshes (spheres, cylinders) are cut; the others have one form. Coarser
// forms are for meshes a few pixels across, where the finer facets cannot show.
enum class MeshDetail { Full, Coarse, Coarsest };
constexpr int kMeshDetails = 3;

// Spheres and cylinders: the kinds that have the coarser forms.
inline bool hasCoarserForms(PrimitiveMesh kind) { return kind == PrimitiveMesh::Sphere || kind == PrimitiveMesh::Cylinder; }

MeshData buildPrimitive(PrimitiveMesh kind, MeshDetail detail = MeshDetail::Full);

}  // namespace vr
