// Ray casts against the volumes, and the static Physics front door.
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_math.h"
#include "platform/scene/scene_node.h"

namespace vr {

using bullet::fromBt;
using bullet::toBt;

namespace {
// Bullet's float precision makes an endless ray a long finite one.
constexpr float kLongestRay = 1e5f;
}  // namespace

// Bullet's tree finds the candidates; the hit itself is solved exactly on our three shapes
// (Bullet's convex ray cast is a few millimetres off on capsules). Filtering is by our layer
// mask and trigger switch, not Bullet's group and mask, which would also demand the ray's own
// group in every target's mask.
struct PhysicsScene::RayQuery : btCollisionWorld::RayResultCallback {
  const PhysicsScene& scene;
  uint32_t layerMask;
  bool triggers;
  btVector3 from, dir;
  // Already cut to a finite, positive length by prepareRay, so dividing by it to get a fraction is
  // well defined.
  float length;
  std::vector<RayHitRecord>* all = nullptr;  // every hit, or only the closest
  // The ray ends at fraction 1, so the starting 2 loses to the first hit, and an entry still at -1
  // after the cast means a miss. It is mutable because needsCollision, which records the hits, is
  // const.
  mutable RayHitRecord closest{2, -1, Vec3()};

  RayQuery(const PhysicsScene& s, uint32_t mask, bool withTriggers, Vec3 origin, Vec3 direction,
           float maxDistance)
      : scene(s), layerMask(mask), triggers(withTriggers), from(toBt(origin)), dir(toBt(direction)),
        length(maxDistance) {}

  // Bullet calls this for the proxies whose bounds the ray reaches. The filter and the exact solve
  // both happen here, and hits are stored as a side effect instead of being returned to Bullet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The user index is the entry index, both on a volume's own object and on a body that borrows
    // its shape, so either way the hit leads back to the volume. A body with the empty shape
    // carries -1 and is skipped.
    int i = obj->getUserIndex();
    if (i < 0 || i >= int(scene.entries_.size())) return false;
    const Entry& e = scene.entries_[i];
    // Serial 0 marks a free slot. addVolume clamps the layer to 0..31, which keeps the shift
    // defined: layer 3 tests bit value 8.
    if (!e.serial || !(layerMask & (1u << e.layer)) || (e.trigger && !triggers)) return false;
    const btTransform& tr = obj->getWorldTransform();
    Vec3 o = fromBt(tr.invXform(from));
    // The transpose of a rotation is its inverse, so this turns the direction into local space
    // without translating it. Scale sits in dims and not in the transform, so t stays a world
    // distance.
    Vec3 d = fromBt(tr.getBasis().transpose() * dir);
    float t;
    Vec3 n;
    if (shape_math::insideLocal(e.kind, e.dims, o) ||
        !shape_math::rayLocal(e.kind, e.dims, o, d, length, t, n))
      return false;
    // A hit at t = 5 on a ray of length 20 is stored as 0.25, which fillHit multiplies back to 5.
    // The local normal is turned into world space here, while the transform is at hand.
    RayHitRecord h{t / length, i, fromBt(tr.getBasis() * toBt(n)).normalized()};
    if (all)
      all->push_back(h);
    else if (h.fraction < closest.fraction)
      closest = h;
    return false;  // solved here; Bullet need not test the shape
  }

  // Has to be defined because it is pure virtual in Bullet, but needsCollision refuses every
  // proxy, so no shape test gets as far as reporting here.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }
};

void PhysicsScene::fillHit(const RayHitRecord& h, Vec3 from, Vec3 dir, float length,
                           RaycastHit& out) const {
  // Callers may reuse a hit, so it is reset first; otherwise an old node or body would survive
  // when the volume's handle no longer resolves.
  out = RaycastHit();
  out.distance = h.fraction * length;
  out.point = from + dir * out.distance;
  out.normal = h.normal;
  if (Volume* v = volumeOf(entries_[h.entry])) {
    out.node = v->nodeRef();
    out.volume = Ref<Volume>(v);
    out.rigidBody = Ref<RigidBody>(v->attachedBody());
  }
}

namespace {
// Changes direction and maxDistance in place. Callers must go on with the changed values, since
// fractions are measured against the shortened length and fillHit needs a unit direction.
bool prepareRay(Vec3 origin, Vec3& direction, float& maxDistance) {
  direction = direction.normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (direction.lengthSquared() == 0 || !(maxDistance > 0)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  maxDistance = std::min(maxDistance, kLongestRay);
  return true;
}
}  // namespace

bool PhysicsScene::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers, RaycastHit* hit) {
  if (!prepareRay(origin, direction, maxDistance)) return false;
  RayQuery q(*this, layerMask, triggers == QueryTriggers::Include, origin, direction, maxDistance);
  world_->rayTest(toBt(origin), toBt(origin + direction * maxDistance), q);
  // On a miss the caller's hit is left as it was.
  if (q.closest.entry < 0) return false;
  if (hit) fillHit(q.closest, origin, direction, maxDistance, *hit);
  return true;
}

int PhysicsScene::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, std::vector<RaycastHit>& hits) {
  hits.clear();
  if (!prepareRay(origin, direction, maxDistance)) return 0;
  // The scratch list is a member so its capacity carries over from cast to cast; its contents last
  // only until the next raycastAll.
  rayHits_.clear();
  RayQuery q(*this, layerMask, triggers == QueryTriggers::Include, origin, direction, maxDistance);
  q.all = &rayHits_;
  world_->rayTest(toBt(origin), toBt(origin + direction * maxDistance), q);
  // The tree visits volumes in no useful order, so nearest-first comes from this sort. Hits at
  // equal fractions end up in no fixed order.
  std::sort(rayHits_.begin(), rayHits_.end(),
            [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
  for (const RayHitRecord& h : rayHits_) {
    hits.emplace_back();
    fillHit(h, origin, direction, maxDistance, hits.back());
  }
  return int(hits.size());
}

// ---- Physics ----

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
  PhysicsScene* s = PhysicsScene::current();
  return s && s->raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
  PhysicsScene* s = PhysicsScene::current();
  return s && s->raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsScene* s = PhysicsScene::current();
  if (!s) {
    // Cleared here too, so the caller does not read an earlier cast's hits when no scene is
    // running.
    hits.clear();
    return 0;
  }
  return s->raycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
}

Vec3 Physics::gravity() {
  PhysicsScene* s = PhysicsScene::current();
  return s ? s->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(Vec3 g) {
  // Without a scene the value is not kept; a scene created later starts from its own default.
  if (PhysicsScene* s = PhysicsScene::current()) s->setGravity(g);
}

void Physics::syncTransforms() {
  if (PhysicsScene* s = PhysicsScene::current()) s->syncTransforms();
}

bool Physics::available() { return PhysicsScene::current() != nullptr; }

}  // namespace vr
