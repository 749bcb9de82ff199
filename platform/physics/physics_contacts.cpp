// Contact-enter reports: pairs touching after a step are compared with the step before; new
// ones are delivered to the behaviours of both nodes once Bullet is done.
#include <algorithm>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/contact.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace vr {

using bullet::fromBt;

namespace {
uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// The volume exists and neither it nor its node is on the way out.
bool standing(const ComponentRefBase& ref) {
  Component* c = ref.getBase();
  return c && !c->isDestroying() && !c->node().isDestroying();
}

// Reports to the volume's node, and to its body's node when the body sits higher up.
void deliverOne(const ComponentRefBase& ownRef, const ComponentRefBase& otherRef, Vec3 point,
                Vec3 normal, bool trigger) {
  auto* own = static_cast<Volume*>(ownRef.getBase());
  auto* other = static_cast<Volume*>(otherRef.getBase());
  if (!own || !other) return;
  Contact c;
  c.other = other->nodeRef();
  c.otherVolume = other;
  c.ownVolume = own;
  c.otherIsTrigger = other->isTrigger;
  c.point = point;
  c.normal = normal;
  SceneNode& n = own->node();
  World& w = n.world();
  RigidBody* body = own->attachedBody();
  NodeRef bodyNode = body && &body->node() != &n ? body->node().ref() : NodeRef();
  w.deliverContact(n, c, trigger);
  if (SceneNode* bn = bodyNode.get())
    if (ownRef.getBase() && otherRef.getBase()) w.deliverContact(*bn, c, trigger);
}
}  // namespace

bool PhysicsScene::wasTouching(uint64_t key) const {
  return std::binary_search(wasTouching_.begin(), wasTouching_.end(), key);
}

void PhysicsScene::gatherContacts() {
  touching_.clear();
  const int count = int(entries_.size());
  for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int ia = m->getBody0()->getUserIndex(), ib = m->getBody1()->getUserIndex();
    if (ia < 0 || ib < 0 || ia >= count || ib >= count || ia == ib) continue;
    const Entry& a = entries_[ia];
    const Entry& b = entries_[ib];
    if (!a.serial || !b.serial) continue;
    int best = -1;
    btScalar bestDist = BT_LARGE_FLOAT;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btScalar d = m->getContactPoint(j).getDistance();
      if (d < bestDist) {
        bestDist = d;
        best = j;
      }
    }
    uint64_t key = pairKey(a.serial, b.serial);
    // Entering takes an overlap; staying only a point within Bullet's contact margin, so a
    // resting body does not flicker in and out.
    bool touching = best >= 0 && (bestDist < 0 || wasTouching(key));
    Touch t{};
    if (touching) {
      const btManifoldPoint& p = m->getContactPoint(best);
      t = Touch{key, ia, ib, fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5)),
                fromBt(p.m_normalWorldOnB)};
    }
    if (touching && Layers::collides(a.layer, b.layer)) touching_.push_back(t);
  }
  std::sort(touching_.begin(), touching_.end(),
            [](const Touch& x, const Touch& y) { return x.key < y.key; });
  size_t kept = 0;
  for (size_t i = 0; i < touching_.size(); ++i) {
    const Touch& t = touching_[i];
    if (kept && touching_[kept - 1].key == t.key) continue;
    touching_[kept++] = t;
    if (!wasTouching(t.key)) {
      const Entry& a = entries_[t.a];
      const Entry& b = entries_[t.b];
      enters_.push_back(Enter{a.volume, b.volume, a.trigger || b.trigger, t.point, t.normalOnA});
    }
  }
  touching_.resize(kept);
  wasTouching_.clear();
  for (const Touch& t : touching_) wasTouching_.push_back(t.key);
}

void PhysicsScene::deliverContacts() {
  // Callbacks may create, disable or destroy volumes; only handles are used from here on.
  struct ClearAfter {
    std::vector<Enter>& list;
    ~ClearAfter() { list.clear(); }
  } clearAfter{enters_};
  for (size_t i = 0; i < enters_.size(); ++i) {
    Enter e = enters_[i];
    // A pair with a side destroyed earlier in the frame (or by an earlier report) is not
    // reported; within the pair both sides hear of it.
    if (!standing(e.a) || !standing(e.b)) continue;
    deliverOne(e.a, e.b, e.point, e.normalOnA, e.trigger);
    deliverOne(e.b, e.a, e.point, -e.normalOnA, e.trigger);
  }
}

}  // namespace vr
