#pragma once
// Queries against the running physics scene: ray casts by layer mask and gravity. Volumes are
// seen as the last physics step (or syncTransforms) placed them; a ray that starts inside a
// volume passes out of it without a hit. Without a physics scene every cast misses.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"

namespace vr {

class Volume;
class RigidBody;

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Include };

struct RaycastHit {
  Vec3 point;            // world point where the ray met the volume
  Vec3 normal;           // surface normal there, towards the ray's origin side
  float distance = 0;    // from the origin along the ray
  NodeRef node;          // the volume's node
  Ref<Volume> volume;
  Ref<RigidBody> rigidBody;  // the volume's attached body; none if it has none
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // Casts a ray from `origin` along `direction` (normalised here; a zero direction misses) up
  // to `maxDistance` against volumes whose node layer is in `layerMask`. Fills `hit` with the
  // nearest one; returns whether there was one.
  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Include);
  // Same, answering only hit or not.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Include);
  // Every volume along the ray, nearest first, into `hits` (cleared first); returns the count.
  static int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Include);

  // World gravity, (0, -9.81, 0) unless changed.
  static Vec3 gravity();
  static void setGravity(Vec3 g);
  // Places every volume at its node's pose now, so a query in the middle of a frame sees
  // nodes moved since the last physics step (volumes created since then included).
  static void syncTransforms();
  // Whether a physics scene is running (an engine with the physics system).
  static bool available();
};

}  // namespace vr
