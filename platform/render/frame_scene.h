#pragma once
// What one frame draws: the active cameras by depth and every active, enabled renderer of
// the world, gathered once per frame by the render system. Pointers are valid for that frame.
#include <vector>

namespace vr {

class World;
class Camera;
class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
class TrailRenderer;
class TextLabel;
class ParticleSystem;

struct FrameScene {
  std::vector<Camera*> cameras;  // active and enabled, by depth
  std::vector<MeshRenderer*> meshes;
  std::vector<SpriteRenderer*> sprites;
  std::vector<LineRenderer*> lines;
  std::vector<TrailRenderer*> trails;  // every trail, enabled or not (they age while off)
  std::vector<TextLabel*> labels;
  std::vector<ParticleSystem*> particles;

  // Refills the lists from the world (keeps their storage).
  void gather(World& world);
};

}  // namespace vr
