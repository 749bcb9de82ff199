// Registration of volumes and bodies, and which volume gives a dynamic body its shape.
#include "platform/physics/physics_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics_pool.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace vr {

using bullet::fromBt;
using bullet::toBt;

namespace {
// Mirrors the live volumes and bodies into a Bullet world through two slot tables, whose indices
// the components and the Bullet objects carry as a way back. A volume enters at once as a
// kinematic object of its own, while a body gets only a record. Both mark the attachments dirty,
// and rebuildAttachments then settles which rigid bodies exist, who owns each volume and which
// volume lends a body its shape. While a shape is lent, the volume's own object is out of the
// world and the rigid body stands in for it. A slot with serial 0 is free.
PhysicsScene* gCurrent = nullptr;

// Before main, so no block of the library predates its allocator.
const bool gPooled = (bullet::installPoolAllocator(), true);

// Layer pairs first, then "never the same body": volumes of one body do not touch each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    // User index 2 holds the owner's tag, 0 for no body. Tags 7 and 7 are refused; 0 and 0, or 7
    // and 0, may pair.
    int o0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
    int o1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
    return o0 == 0 || o0 != o1;
  }
};

// Bit b is set when `layer` collides with layer b: a layer that meets only 0 and 3 gives 9.
uint32_t layerRow(int layer) {
  uint32_t m = 0;
  for (int b = 0; b < 32; ++b)
    if (Layers::collides(layer, b)) m |= 1u << b;
  return m;
}

// Dropping the top bit keeps the tag a non-negative int: serial 0x80000005 becomes 5. A slot index
// would not do, because slot 0 would read as "no body" and slots are reused.
int ownerTag(uint32_t serial) { return int(serial & 0x7fffffffu); }

// The library's default pools hold 4,096 contact manifolds and as many pair algorithms (4.5 MB,
// every page written when the scene is made); a race has a few dozen pairs touching at once.
// Past the pools the library takes blocks from its allocator (ours: they are reused).
constexpr int kManifoldPool = 512, kAlgorithmPool = 512;

btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  return info;
}

template <class Visit>
void walk(SceneNode& n, Visit& visit) {
  for (size_t i = 0; i < n.componentCount(); ++i) visit(n.component(i));
  for (SceneNode* c : n.children()) walk(*c, visit);
}
}  // namespace

PhysicsScene::PhysicsScene()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      filter_(std::make_unique<PairFilter>()),
      previous_(gCurrent) {
  (void)gPooled;
  world_->setGravity(toBt(gravity_));
  // Must be in place before the first object is added, since pairs are already filtered as an
  // object enters the broadphase.
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Only objects that moved (awake) need new bounds; see Entry::fresh.
  world_->setForceUpdateAllAabbs(false);
  entries_.reserve(256);
  bodies_.reserve(64);
  touching_.reserve(256);
  wasTouching_.reserve(256);
  enters_.reserve(64);
  computeLayerMasks();
  gCurrent = this;
  // Volumes and bodies that went live before this scene existed.
  if (World* w = World::current()) {
    auto visit = [this](Component* c) {
      if (!c->isActiveAndEnabled()) return;
      // A component that already has a scene is left to it.
      if (auto* v = dynamic_cast<Volume*>(c); v && !v->scene_) addVolume(*v);
      if (auto* b = dynamic_cast<RigidBody*>(c); b && !b->scene_) addBody(*b);
    };
    for (SceneNode* r : w->roots()) walk(*r, visit);
  }
}

// Bodies leave before volumes because a rigid body may be using a shape that an entry owns. Each
// surviving component loses its link, so it no longer points to this scene.
PhysicsScene::~PhysicsScene() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord& r = bodies_[i];
    if (r.inWorld) world_->removeRigidBody(r.rb.get());
    r.inWorld = false;
    if (RigidBody* b = bodyOf(r)) {
      b->scene_ = nullptr;
      b->record_ = -1;
    }
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // An entry whose shape is lent to a body has its own object out of the world already.
    if (e.own && e.inWorld == e.own.get()) world_->removeCollisionObject(e.own.get());
    e.inWorld = nullptr;
    if (Volume* v = volumeOf(e)) {
      v->scene_ = nullptr;
      v->entry_ = -1;
    }
  }
  bodies_.clear();
  entries_.clear();
  // The world holds raw pointers to the dispatcher, broadphase, solver and configuration, so it
  // goes while they still exist.
  world_.reset();
  if (gCurrent == this) gCurrent = previous_;
}

PhysicsScene* PhysicsScene::current() { return gCurrent; }

Volume* PhysicsScene::volumeOf(const Entry& e) const {
  return e.serial ? static_cast<Volume*>(e.volume.getBase()) : nullptr;
}

RigidBody* PhysicsScene::bodyOf(const BodyRecord& r) const {
  return r.serial ? static_cast<RigidBody*>(r.body.getBase()) : nullptr;
}

btTransform PhysicsScene::volumePose(const Volume& v) const {
  const SceneNode& n = v.node();
  return btTransform(toBt(n.rotation()), toBt(n.transformPoint(v.center)));
}

// Bullet turns a body about its origin, so the origin is the primary volume's centre, or the
// node's position when there is none. `primary` and `center` must be set before this is called.
btTransform PhysicsScene::bodyPose(const RigidBody& b, const BodyRecord& r) const {
  const SceneNode& n = b.node();
  Vec3 origin = r.primary >= 0 ? n.transformPoint(r.center) : n.position();
  return btTransform(toBt(n.rotation()), toBt(origin));
}

void PhysicsScene::addToWorld(int i) {
  Entry& e = entries_[i];
  e.fresh = true;
  // With forced bounds updates off, Bullet refreshes only active objects, so one entering asleep
  // would keep stale bounds.
  e.own->activate(true);
  world_->addCollisionObject(e.own.get(), groupOf(e), int(e.mask));
}

void PhysicsScene::removeFromWorld(int i) {
  Entry& e = entries_[i];
  // Leaves `inWorld` as it is; the caller must repoint it or reset the entry.
  if (e.inWorld == e.own.get()) world_->removeCollisionObject(e.own.get());
}

// Bullet keeps a proxy's pairs when its filter changes; leaving and re-entering drops them.
void PhysicsScene::refilter(int i) {
  Entry& e = entries_[i];
  if (e.primaryOf >= 0) {
    btRigidBody* rb = bodies_[e.primaryOf].rb.get();
    world_->removeRigidBody(rb);
    world_->addRigidBody(rb, groupOf(e), int(e.mask));
    rb->activate(true);  // its new pairs must be tested
  } else {
    world_->removeCollisionObject(e.own.get());
    addToWorld(i);
  }
}

namespace {
// A slot of `items`: a freed one when there is one, else a new one at the end.
template <class T>
int takeSlot(std::vector<T>& items, std::vector<int>& freed) {
  if (!freed.empty()) {
    const int i = freed.back();
    freed.pop_back();
    return i;
  }
  // May move the whole table, so callers take their reference to a slot only after this returns.
  items.emplace_back();
  // Room for every slot to be freed, so freeing one never allocates (a car's volumes are
  // swapped in a live frame).
  if (freed.capacity() < items.capacity()) freed.reserve(items.capacity());
  return int(items.size()) - 1;
}
}  // namespace

void PhysicsScene::addVolume(Volume& v) {
  const int i = takeSlot(entries_, freeEntries_);
  Entry& e = entries_[i];
  SceneNode& n = v.node();
  e.volume = ComponentRefBase(&v);
  e.serial = nextSerial_++;
  e.kind = v.shape();
  e.shape = bullet::makeShape(e.kind);
  e.dims = v.scaledDims(n.lossyScale());
  bullet::resizeShape(*e.shape, e.kind, e.dims);
  e.trigger = v.isTrigger;
  // The layer becomes a bit of a 32-bit mask, so it must stay within 0 to 31: -1 becomes 0 and 40
  // becomes 31.
  e.layer = std::clamp(n.layer(), 0, 31);
  e.mask = layerRow(e.layer);
  e.owner = -1;
  e.primaryOf = -1;
  e.own = std::make_unique<btCollisionObject>();
  e.own->setCollisionShape(e.shape.get());
  // Leads from a contact back to this entry; gatherContacts reads it.
  e.own->setUserIndex(i);
  e.own->setUserIndex2(0);
  // Kinematic: placed by us, not by the solver. A trigger still gets contacts but pushes nothing.
  e.own->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  e.own->setWorldTransform(volumePose(v));
  e.inWorld = e.own.get();
  addToWorld(i);
  v.scene_ = this;
  v.entry_ = i;
  attachmentsDirty_ = true;
}

void PhysicsScene::removeVolume(Volume& v) {
  int i = v.entry_;
  v.scene_ = nullptr;
  v.entry_ = -1;
  if (i < 0 || i >= int(entries_.size())) return;
  // Takes the shape back from the body before the entry that owns it is reset. This puts the
  // volume's own object back in the world, and the next call removes it.
  if (entries_[i].primaryOf >= 0) setPrimary(entries_[i].primaryOf, -1);
  removeFromWorld(i);
  entries_[i] = Entry();
  freeEntries_.push_back(i);
  attachmentsDirty_ = true;
}

void PhysicsScene::addBody(RigidBody& b) {
  const int i = takeSlot(bodies_, freeBodies_);
  BodyRecord& r = bodies_[i];
  r.body = ComponentRefBase(&b);
  r.serial = nextSerial_++;
  b.scene_ = this;
  b.record_ = i;
  attachmentsDirty_ = true;
}

void PhysicsScene::removeBody(RigidBody& b) {
  int i = b.record_;
  b.scene_ = nullptr;
  b.record_ = -1;
  if (i < 0 || i >= int(bodies_.size())) return;
  if (bodies_[i].rb) destroyRigidBody(i, b);
  // -2 equals neither "none" (-1) nor a slot. If a new body reused slot 3, an owner left at 3
  // would look unchanged and the volume would keep the old body's tag.
  for (Entry& e : entries_)
    if (e.owner == i) e.owner = -2;  // re-resolved (and re-filtered) by the next rebuild
  bodies_[i] = BodyRecord();
  freeBodies_.push_back(i);
  attachmentsDirty_ = true;
}

// Null for a kinematic body, for one of another scene and for one that no rebuild has placed yet.
btRigidBody* PhysicsScene::simulated(const RigidBody& b) const {
  if (b.scene_ != this || b.record_ < 0) return nullptr;
  const BodyRecord& r = bodies_[b.record_];
  return r.inWorld ? r.rb.get() : nullptr;
}

// Makes the body with an empty shape and leaves it out of the world; setPrimary, later in the same
// rebuild, adds it. The component's stored velocities carry over, so motion survives a spell as
// kinematic.
void PhysicsScene::createRigidBody(int i, RigidBody& b) {
  BodyRecord& r = bodies_[i];
  btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass, kMinMass), nullptr, &emptyShape_,
                                              btVector3(0, 0, 0));
  r.rb = std::make_unique<btRigidBody>(ci);
  r.rb->setUserIndex(-1);
  r.rb->setUserIndex2(ownerTag(r.serial));
  r.rb->setLinearVelocity(toBt(b.velocity_));
  r.rb->setAngularVelocity(toBt(b.angularVelocity_));
  r.primary = -1;
  r.inWorld = false;
  r.center = Vec3();
  r.rb->setWorldTransform(bodyPose(b, r));
  r.nodePos = b.node().position();
  r.nodeRot = b.node().rotation();
}

// Back to a plain record: the shape's volume returns to the world on its own, and the motion
// stays readable on the component.
void PhysicsScene::destroyRigidBody(int i, RigidBody& b) {
  BodyRecord& r = bodies_[i];
  btRigidBody* rb = r.rb.get();
  if (r.inWorld) world_->removeRigidBody(rb);
  r.inWorld = false;
  if (r.primary >= 0) {
    Entry& old = entries_[r.primary];
    old.primaryOf = -1;
    old.inWorld = old.own.get();
    // The volume's own object takes over where the body stood.
    old.own->setWorldTransform(rb->getWorldTransform());
    addToWorld(r.primary);
    r.primary = -1;
  }
  // Read before the body is freed; createRigidBody and setPrimary pick these values up again.
  b.velocity_ = fromBt(rb->getLinearVelocity());
  b.angularVelocity_ = fromBt(rb->getAngularVelocity());
  b.asleep_ = rb->getActivationState() == ISLAND_SLEEPING;
  r.rb.reset();
}

// Swaps the shape of body `i` for that of `entry`, or for the empty one at -1. The rigid body must
// exist. It leaves the world for the swap, because its filter and bounds are set on entry.
void PhysicsScene::setPrimary(int i, int entry) {
  BodyRecord& r = bodies_[i];
  btRigidBody* rb = r.rb.get();
  bool asleep = rb->getActivationState() == ISLAND_SLEEPING;
  if (r.inWorld) world_->removeRigidBody(rb);
  r.inWorld = false;
  if (r.primary >= 0) {
    Entry& old = entries_[r.primary];
    old.primaryOf = -1;
    old.inWorld = old.own.get();
    old.own->setWorldTransform(rb->getWorldTransform());
    addToWorld(r.primary);
  }
  r.primary = entry;
  // With group and mask 0 a body without a volume passes no filter: it still moves but touches
  // nothing.
  int group = 0, mask = 0;
  if (entry >= 0) {
    Entry& e = entries_[entry];
    // Must come before `inWorld` is repointed, as it removes the object only while `inWorld` is
    // still the entry's own.
    removeFromWorld(entry);
    e.primaryOf = i;
    e.inWorld = rb;
    rb->setCollisionShape(e.shape.get());
    rb->setUserIndex(entry);
    group = groupOf(e);
    mask = int(e.mask);
    if (Volume* v = volumeOf(e)) r.center = v->center;
  } else {
    rb->setCollisionShape(&emptyShape_);
    rb->setUserIndex(-1);
    r.center = Vec3();
  }
  if (RigidBody* b = bodyOf(r)) {
    rb->setWorldTransform(bodyPose(*b, r));
    // Otherwise Bullet would interpolate from the pose before the swap.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    r.nodePos = b->node().position();
    r.nodeRot = b->node().rotation();
    // Sleep saved by destroyRigidBody is used once, then cleared.
    asleep = asleep || b->asleep_;
    b->asleep_ = false;
  }
  // Needs the new shape for the inertia, and must precede addRigidBody, which looks at the mass
  // and the gravity flag.
  updateMassProps(i);
  world_->addRigidBody(rb, group, mask);
  r.inWorld = true;
  if (asleep) rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsScene::updateMassProps(int i) {
  BodyRecord& r = bodies_[i];
  RigidBody* b = bodyOf(r);
  btRigidBody* rb = r.rb.get();
  if (!b || !rb) return;
  r.mass = b->mass;
  r.drag = b->drag;
  r.angularDrag = b->angularDrag;
  r.useGravity = b->useGravity;
  btScalar m = std::max(b->mass, kMinMass);
  btVector3 inertia(0, 0, 0);
  // Without a shape the inertia stays zero, which Bullet takes as infinite: torques do not turn
  // the body.
  if (r.primary >= 0) rb->getCollisionShape()->calculateLocalInertia(m, inertia);
  rb->setMassProps(m, inertia);
  rb->updateInertiaTensor();
  // Bullet scales velocity by (1 - damping)^dt, so this damping gives exp(-drag * dt). Drag 1
  // becomes about 0.632 and leaves 37% of the speed after one second; negative drag counts as 0.
  rb->setDamping(btScalar(1 - std::exp(-std::max(b->drag, 0.0f))),
                 btScalar(1 - std::exp(-std::max(b->angularDrag, 0.0f))));
  if (b->useGravity) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Bullet stores gravity as a force, so this must follow setMassProps.
    rb->setGravity(toBt(gravity_));
  } else {
    // The flag stops Bullet from giving the body the world's gravity again when it is added or the
    // world's gravity changes.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
}

// Three passes whose order matters: rigid bodies are made or dropped, then volumes get their
// owners, and last each body picks its primary, which needs both results.
void PhysicsScene::rebuildAttachments() {
  attachmentsDirty_ = false;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody* b = bodyOf(bodies_[i]);
    if (!b) continue;
    if (!b->isKinematic && !bodies_[i].rb)
      createRigidBody(int(i), *b);
    else if (b->isKinematic && bodies_[i].rb)
      destroyRigidBody(int(i), *b);
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    Volume* v = volumeOf(e);
    if (!v) continue;
    RigidBody* ob = v->attachedBody();
    int owner = ob && ob->scene_ == this ? ob->record_ : -1;
    if (owner == e.owner) continue;
    e.owner = owner;
    // The tag must be set before refilter, because the pair filter reads it as the object
    // re-enters.
    e.own->setUserIndex2(owner >= 0 ? ownerTag(bodies_[owner].serial) : 0);
    if (e.inWorld == e.own.get()) refilter(int(i));
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord& r = bodies_[i];
    RigidBody* b = bodyOf(r);
    if (!b || !r.rb) continue;
    int wanted = -1;
    SceneNode& n = b->node();
    // The first non-trigger volume on the body's own node wins, in component order. Volumes on
    // child nodes remain kinematic objects with the body's tag.
    for (size_t c = 0; c < n.componentCount() && wanted < 0; ++c) {
      auto* v = dynamic_cast<Volume*>(n.component(c));
      if (v && v->scene_ == this && !v->isTrigger && entries_[v->entry_].owner == int(i))
        wanted = v->entry_;
    }
    // A new body without a volume has -1 on both sides, so the `inWorld` test is what gets it
    // added.
    if (wanted != r.primary || !r.inWorld) setPrimary(int(i), wanted);
  }
}

void PhysicsScene::setGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(toBt(g));
  // Bullet's own setGravity passes over sleeping bodies, so they are set here.
  for (BodyRecord& r : bodies_)
    if (r.rb && r.useGravity) r.rb->setGravity(toBt(g));
}

}  // namespace vr
