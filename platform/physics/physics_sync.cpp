// The per-frame step: volumes follow their nodes, the world steps, dynamic bodies write back.
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"

namespace vr {

using bullet::fromBt;
using bullet::toBt;

namespace {
// Resets the delivery flag even when a contact callback throws.
struct FlagGuard {
  bool& flag;
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
};
}  // namespace

void PhysicsScene::computeLayerMasks() {
  for (int l = 0; l < 32; ++l) {
    uint32_t m = 0;
    for (int b = 0; b < 32; ++b)
      if (Layers::collides(l, b)) m |= 1u << b;
    layerMasks_[l] = m;
  }
}

void PhysicsScene::syncAll() {
  computeLayerMasks();
  // Changes that decide which volume shapes a dynamic body come first.
  for (BodyRecord& r : bodies_)
    if (RigidBody* b = bodyOf(r); b && b->isKinematic == bool(r.rb)) attachmentsDirty_ = true;
  for (Entry& e : entries_) {
    Volume* v = volumeOf(e);
    if (!v || v->isTrigger == e.trigger) continue;
    e.trigger = v->isTrigger;
    e.own->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    attachmentsDirty_ = true;
  }
  if (attachmentsDirty_) rebuildAttachments();
  for (size_t i = 0; i < entries_.size(); ++i) syncEntry(int(i));
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i].inWorld) syncBody(int(i));
}

void PhysicsScene::syncEntry(int i) {
  Entry& e = entries_[i];
  Volume* v = volumeOf(e);
  if (!v) return;
  const SceneNode& n = v->node();
  Vec3 dims = v->scaledDims(n.lossyScale());
  if (!(dims == e.dims)) {
    e.dims = dims;
    e.fresh = true;
    bullet::resizeShape(*e.shape, e.kind, dims);
    if (e.primaryOf >= 0) updateMassProps(e.primaryOf);
  }
  int layer = std::clamp(n.layer(), 0, 31);
  if (layer != e.layer || layerMasks_[layer] != e.mask) {
    e.layer = layer;
    e.mask = layerMasks_[layer];
    refilter(i);
  }
  if (e.primaryOf >= 0) return;
  Vec3 pos = n.transformPoint(v->center);
  Quat rot = n.rotation();
  if (!(pos == e.lastPos) || !(rot == e.lastRot)) {
    e.lastPos = pos;
    e.lastRot = rot;
    e.own->setWorldTransform(btTransform(toBt(rot), toBt(pos)));
    e.fresh = true;
  }
  // Awake until a simulation step has tested its pairs (moves while time stands still count).
  e.own->setActivationState(e.fresh ? ACTIVE_TAG : ISLAND_SLEEPING);
}

void PhysicsScene::syncBody(int i) {
  BodyRecord& r = bodies_[i];
  RigidBody* b = bodyOf(r);
  if (!b) return;
  if (b->mass != r.mass || b->drag != r.drag || b->angularDrag != r.angularDrag ||
      b->useGravity != r.useGravity)
    updateMassProps(i);
  const SceneNode& n = b->node();
  Vec3 center = r.primary >= 0 ? volumeOf(entries_[r.primary])->center : Vec3();
  // A node moved by game code (or by a moving parent) carries its body along.
  if (!(n.position() == r.nodePos) || !(n.rotation() == r.nodeRot) || !(center == r.center)) {
    r.center = center;
    teleport(*b);
  }
}

void PhysicsScene::teleport(RigidBody& b) {
  if (b.scene_ != this || b.record_ < 0) return;
  BodyRecord& r = bodies_[b.record_];
  if (!r.inWorld) return;
  btRigidBody* rb = r.rb.get();
  rb->setWorldTransform(bodyPose(b, r));
  rb->setInterpolationWorldTransform(rb->getWorldTransform());
  rb->activate(true);
  world_->updateSingleAabb(rb);
  r.nodePos = b.node().position();
  r.nodeRot = b.node().rotation();
}

void PhysicsScene::applyForces() {
  for (BodyRecord& r : bodies_) {
    if (!r.inWorld) continue;
    RigidBody* b = bodyOf(r);
    if (!b) continue;
    if (b->force_.lengthSquared() > 0) r.rb->applyCentralForce(toBt(b->force_));
    if (b->torque_.lengthSquared() > 0) r.rb->applyTorque(toBt(b->torque_));
  }
}

// Trigger pairs get no response, so nothing needs their old points. Clearing them before a
// step that tests the pair again leaves that step's points as the only evidence, so a trigger
// that has left reports at once; pairs of two sleeping objects are not tested and keep theirs.
void PhysicsScene::clearTriggerManifolds() {
  const int count = int(entries_.size());
  for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!a->isActive() && !b->isActive()) continue;
    int ia = a->getUserIndex(), ib = b->getUserIndex();
    if (ia < 0 || ib < 0 || ia >= count || ib >= count) continue;
    if (entries_[ia].trigger || entries_[ib].trigger) m->clearManifold();
  }
}

void PhysicsScene::writeBack() {
  for (BodyRecord& r : bodies_) {
    if (!r.inWorld) continue;
    RigidBody* b = bodyOf(r);
    if (!b) continue;
    b->force_ = Vec3();
    b->torque_ = Vec3();
    if (!r.rb->isActive()) continue;
    SceneNode& n = b->node();
    const btTransform& t = r.rb->getWorldTransform();
    Quat q = fromBt(t.getRotation()).normalized();
    Vec3 offset = q * Vec3::scale(r.center, n.lossyScale());
    n.setRotation(q);
    n.setPosition(fromBt(t.getOrigin()) - (r.primary >= 0 ? offset : Vec3()));
    r.nodePos = n.position();
    r.nodeRot = n.rotation();
  }
}

void PhysicsScene::syncTransforms() {
  syncAll();
  world_->updateAabbs();
}

void PhysicsScene::step(float dt) {
  if (delivering_) return;  // never re-entered from a contact callback
  syncAll();
  if (!(dt > 0)) {
    world_->updateAabbs();
    for (BodyRecord& r : bodies_)
      if (RigidBody* b = bodyOf(r)) b->force_ = b->torque_ = Vec3();
    return;
  }
  int n = std::clamp(int(std::ceil(dt / kMaxStep - 1e-4f)), 1, 8);
  float h = dt / float(n);
  for (int k = 0; k < n; ++k) {
    applyForces();
    clearTriggerManifolds();
    world_->stepSimulation(h, 0);
    gatherContacts();
  }
  for (Entry& e : entries_) e.fresh = false;
  writeBack();
  FlagGuard guard(delivering_);
  deliverContacts();
}

}  // namespace vr
