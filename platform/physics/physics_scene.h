#pragma once
// Engine-internal: the Bullet world behind Volume, RigidBody and Physics. Every enabled volume
// on an active node has one entry (its shape and its own collision object); every enabled
// rigid body one record (with a Bullet rigid body while dynamic). Components register
// themselves on enable and leave on disable, so the scene holds no pointer to a component
// that is gone; contact reports are gathered first and delivered through handles afterwards.
#include "platform/physics/bullet_include.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/physics/physics.h"
#include "platform/physics/volume.h"
#include "platform/scene/handle.h"

namespace vr {

class RigidBody;

class PhysicsScene {
 public:
  static constexpr float kMinMass = 1e-4f;
  // Longest single simulation step; longer frames are split into equal steps (at most 8).
  static constexpr float kMaxStep = 1.0f / 50.0f;

  // Becomes the current scene and takes in the live volumes and bodies of the current world.
  PhysicsScene();
  // Lets go of every component still registered; the previous scene becomes current again.
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  static PhysicsScene* current();

  // ---- registration, from the components' enable and disable ----
  void addVolume(Volume& v);
  // Safe from a volume's destructor: touches no virtual of the volume.
  void removeVolume(Volume& v);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);

  // One frame: volumes follow their nodes, the world steps, dynamic bodies write their poses
  // back, then contact-enter reports go out. With dt 0 only the placing happens.
  void step(float dt);
  // Places every volume at its node (and dynamic bodies moved by game code) now.
  void syncTransforms();

  // ---- queries ----
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
               QueryTriggers triggers, RaycastHit* hit);
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, std::vector<RaycastHit>& hits);
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // ---- for RigidBody ----
  // The Bullet body of a dynamic body in the world, else nullptr.
  btRigidBody* simulated(const RigidBody& b) const;
  // Moves a dynamic body to its node's pose now.
  void teleport(RigidBody& b);

  size_t volumeCount() const { return entries_.size() - freeEntries_.size(); }

 private:
  struct Entry {
    ComponentRefBase volume;  // none: a free slot
    uint32_t serial = 0;      // unique per registration; pairs are keyed by it
    Volume::Shape kind = Volume::Shape::Box;
    std::unique_ptr<btConvexInternalShape> shape;
    std::unique_ptr<btCollisionObject> own;
    btCollisionObject* inWorld = nullptr;  // `own`, or the body's while this is its shape
    int primaryOf = -1;                    // body record using this shape
    int owner = -1;                        // record of the attached body (never touch it)
    int layer = 0;
    uint32_t mask = 0;
    bool trigger = false;
    Vec3 dims;
    // Unmoved followers sleep, so bodies resting on them can sleep too; a fresh one (moved or
    // new in the world since the last simulation step) stays awake until a step tests it.
    bool fresh = true;
    Vec3 lastPos;
    Quat lastRot;
  };
  struct BodyRecord {
    ComponentRefBase body;  // none: a free slot
    uint32_t serial = 0;
    std::unique_ptr<btRigidBody> rb;  // while dynamic
    bool inWorld = false;
    int primary = -1;  // entry whose shape it uses; -1: an empty shape (it only falls)
    float mass = 0, drag = -1, angularDrag = -1;
    bool useGravity = true;
    Vec3 nodePos;  // node pose as last written or read, to notice moves by game code
    Quat nodeRot;
    Vec3 center;
  };
  // A pair touching in the latest step.
  struct Touch {
    uint64_t key;
    int a, b;  // entries
    Vec3 point;
    Vec3 normalOnA;  // from b towards a
  };
  struct Enter {
    ComponentRefBase a, b;
    bool trigger;
    Vec3 point;
    Vec3 normalOnA;
  };

  Volume* volumeOf(const Entry& e) const;
  RigidBody* bodyOf(const BodyRecord& r) const;
  // Bullet filter group and mask of an entry, from its layer and the layer matrix.
  int groupOf(const Entry& e) const { return int(1u << e.layer); }
  void addToWorld(int entry);
  void removeFromWorld(int entry);
  void refilter(int entry);
  btTransform volumePose(const Volume& v) const;
  btTransform bodyPose(const RigidBody& b, const BodyRecord& r) const;

  // attachments (physics_scene.cpp)
  void rebuildAttachments();
  void createRigidBody(int record, RigidBody& b);
  void destroyRigidBody(int record, RigidBody& b);
  void setPrimary(int record, int entry);
  void updateMassProps(int record);

  // per step (physics_sync.cpp)
  void computeLayerMasks();
  void syncAll();
  void syncEntry(int entry);
  void syncBody(int record);
  void applyForces();
  void clearTriggerManifolds();
  void writeBack();

  // contacts (physics_contacts.cpp)
  void gatherContacts();
  void deliverContacts();
  bool wasTouching(uint64_t key) const;

  // ray casts (physics_raycast.cpp)
  struct RayQuery;
  struct RayHitRecord {
    float fraction;
    int entry;
    Vec3 normal;
  };
  void fillHit(const RayHitRecord& h, Vec3 from, Vec3 dir, float length, RaycastHit& out) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  btEmptyShape emptyShape_;

  std::vector<Entry> entries_;
  std::vector<int> freeEntries_;
  std::vector<BodyRecord> bodies_;
  std::vector<int> freeBodies_;
  uint32_t nextSerial_ = 1;
  bool attachmentsDirty_ = false;
  std::array<uint32_t, 32> layerMasks_{};

  std::vector<Touch> touching_;        // this step, sorted by key
  std::vector<uint64_t> wasTouching_;  // previous step, sorted
  std::vector<Enter> enters_;
  bool delivering_ = false;
  std::vector<RayHitRecord> rayHits_;  // scratch of raycastAll

  Vec3 gravity_{0, -9.81f, 0};
  PhysicsScene* previous_ = nullptr;
};

}  // namespace vr
