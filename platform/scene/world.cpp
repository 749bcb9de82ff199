#include "platform/scene/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/base/log.h"

namespace vr {
namespace {
World* gCurrent = nullptr;

// Generations come from one counter for the whole process, so that a handle kept from a world
// that has gone never matches a slot of a later world (whose slot numbers start again at 0).
uint32_t nextGeneration() {
  static std::atomic<uint32_t> counter{0};
  uint32_t g = ++counter;
  return g ? g : ++counter;  // 0 means none
}

template <class Slots>
uint32_t takeSlot(Slots& slots, std::vector<uint32_t>& freeList) {
  if (!freeList.empty()) {
    uint32_t i = freeList.back();
    freeList.pop_back();
    return i;
  }
  slots.emplace_back();
  slots.back().gen = nextGeneration();
  // Room for every slot on the free list, so releasing one never allocates (a destroy in an
  // otherwise steady frame).
  if (freeList.capacity() < slots.capacity()) freeList.reserve(slots.capacity());
  return uint32_t(slots.size() - 1);
}

template <class Slots>
void releaseSlot(Slots& slots, std::vector<uint32_t>& freeList, uint32_t i) {
  slots[i].ptr = nullptr;
  slots[i].gen = nextGeneration();
  freeList.push_back(i);
}
}  // namespace

namespace detail {
SceneNode* resolveNode(uint32_t index, uint32_t generation) {
  World* w = gCurrent;
  if (!w || index >= w->nodes_.size()) return nullptr;
  const auto& s = w->nodes_[index];
  return s.gen == generation ? s.ptr : nullptr;
}
Component* resolveComponent(uint32_t index, uint32_t generation) {
  World* w = gCurrent;
  if (!w || index >= w->components_.size()) return nullptr;
  const auto& s = w->components_[index];
  return s.gen == generation ? s.ptr : nullptr;
}
double routineGameTime() { return gCurrent ? gCurrent->gameTime() : 0; }
double routineRealTime() { return gCurrent ? gCurrent->realTime() : 0; }
uint64_t routineFrame() { return gCurrent ? gCurrent->frame() : 0; }
}  // namespace detail

ComponentRefBase::ComponentRefBase(const Component* c) {
  if (c) {
    index_ = c->slot_;
    gen_ = c->gen_;
  }
}

World::World() : previous_(gCurrent) {
  gCurrent = this;
  steps_.reserve(1024);
  pendingStart_.reserve(256);
  pendingStartFrame_.reserve(256);
  pendingDestroy_.reserve(256);
  destroyBatch_.reserve(256);
}

World::~World() {
  routines_.clear();
  // Roots are destroyed last-first so that late objects go before the ones they may use.
  while (!roots_.empty()) destroyNow(roots_.back());
  if (gCurrent == this) gCurrent = previous_;
}

World* World::current() { return gCurrent; }

SceneNode* World::createNode(std::string name, SceneNode* parent) {
  uint32_t i = takeSlot(nodes_, freeNodes_);
  auto* n = new SceneNode(*this);
  n->slot_ = i;
  n->gen_ = nodes_[i].gen;
  n->name_ = std::move(name);
  nodes_[i].ptr = n;
  ++liveNodes_;
  n->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(n);
  n->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (parent && parent->destroying_) n->destroying_ = true;
  return n;
}

void World::registerComponent(Component* c) {
  uint32_t i = takeSlot(components_, freeComponents_);
  c->slot_ = i;
  c->gen_ = components_[i].gen;
  components_[i].ptr = c;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->order_ = uint32_t(steps_.size());
    steps_.push_back(b);
    b->pendingSlot_ = uint32_t(pendingStart_.size());
    pendingStart_.push_back(b);
    pendingStartFrame_.push_back(frame_);
  }
}

void World::unregisterComponent(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->order_ < steps_.size() && steps_[b->order_] == b) {
      steps_[b->order_] = nullptr;
      stepsHoles_ = true;
    }
    if (b->pendingSlot_ < pendingStart_.size() && pendingStart_[b->pendingSlot_] == b)
      pendingStart_[b->pendingSlot_] = nullptr;
    b->pendingSlot_ = UINT32_MAX;
  }
  releaseSlot(components_, freeComponents_, c->slot_);
}

void World::destroy(SceneNode* node) {
  if (!node || node->destroying_) return;
  node->markDestroying();
  pendingDestroy_.push_back(node->ref());
}

void World::destroyAfter(SceneNode* node, float seconds) {
  if (!node) return;
  if (seconds <= 0) return destroy(node);
  delayed_.push_back({node->ref(), gameTime_ + seconds});
}

void World::destroyComponent(Component* c) {
  if (!c || c->destroying_) return;
  pendingComponentDestroy_.push_back(ComponentRefBase(c));
  c->destroying_ = true;
}

void World::destroyImmediate(SceneNode* node) {
  if (node) destroyNow(node);
}

void World::destroyNow(SceneNode* node) {
  if (!node->destroying_) node->markDestroying();  // children below are marked with it
  // Children first, last child first, so a parent's onDestroy still finds nothing half-gone
  // above it.
  while (!node->children_.empty()) destroyNow(node->children_.back());
  for (size_t i = node->components_.size(); i-- > 0;) destroyComponentNow(node->components_[i].get());
  if (node->detached_) {
    if (node->parent_) --node->parent_->detachedChildren_;
  } else {
    // Searched from the back: children go last first, so this is the end of the list.
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    auto it = std::find(list.rbegin(), list.rend(), node);
    if (it != list.rend()) list.erase(std::next(it).base());
  }
  if (node->detachedChildren_) releaseDetachedChildren(node);
  releaseSlot(nodes_, freeNodes_, node->slot_);
  --liveNodes_;
  delete node;
}

void World::detachBatch(const std::vector<NodeRef>& batch) {
  bool sweepRoots = false;
  for (const NodeRef& r : batch) {
    SceneNode* n = r.get();
    if (!n || n->detached_) continue;
    n->detached_ = true;
    if (SceneNode* p = n->parent_) {
      ++p->detachedChildren_;
      if (!p->sweepChildren_) {
        p->sweepChildren_ = true;
        sweepParents_.push_back(p);
      }
    } else {
      sweepRoots = true;
    }
  }
  auto detached = [](const SceneNode* c) { return c->detached_; };
  for (SceneNode* p : sweepParents_) {
    std::erase_if(p->children_, detached);
    p->sweepChildren_ = false;
  }
  sweepParents_.clear();
  if (sweepRoots) std::erase_if(roots_, detached);
}

void World::releaseDetachedChildren(SceneNode* node) {
  for (const NodeRef& r : destroyBatch_) {
    SceneNode* c = r.get();
    if (!c || !c->detached_ || c->parent_ != node) continue;
    Vec3 p = c->position(), s = c->lossyScale();
    Quat q = c->rotation();
    c->parent_ = nullptr;
    c->localPosition_ = p;
    c->localRotation_ = q;
    c->localScale_ = s;
  }
  node->detachedChildren_ = 0;
}

void World::destroyComponentNow(Component* c) {
  SceneNode* n = c->node_;
  if (c->live_) {
    c->live_ = false;
    c->onDisable();
  }
  if (c->awake_) c->lifecycleDestroy();
  stopRoutinesOf(c);
  unregisterComponent(c);
  auto& comps = n->components_;
  // From the back: a node's components go last first.
  for (size_t i = comps.size(); i-- > 0;)
    if (comps[i].get() == c) {
      comps.erase(comps.begin() + i);  // deletes c
      break;
    }
}

SceneNode* World::findByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneNode* r : roots_) {
    if (r->name_ != first || r->destroying_) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneNode* n = r->find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

SceneNode* World::findByName(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    SceneNode* n = findByPath(name);
    return n && n->activeInHierarchy() ? n : nullptr;
  }
  struct Walk {
    static SceneNode* go(SceneNode* n, std::string_view name) {
      if (!n->activeInHierarchy_ || n->destroying_) return nullptr;
      if (n->name_ == name) return n;
      for (SceneNode* c : n->children_)
        if (SceneNode* f = go(c, name)) return f;
      return nullptr;
    }
  };
  for (SceneNode* r : roots_)
    if (SceneNode* f = Walk::go(r, name)) return f;
  return nullptr;
}

int World::callHandlers(SceneNode& node, NameId name, const HandlerArg& arg) {
  if (name.empty()) return 0;
  NodeRef self = node.ref();
  int called = 0;
  // Index loop and a handle check: a handler may add components or destroy the node. A node
  // destroyed earlier in the frame lives to its end but takes no more messages.
  for (size_t i = 0; self.get() && !node.destroying_ && i < node.components_.size(); ++i) {
    Component* c = node.components_[i].get();
    if (c->destroying_) continue;
    const HandlerInfo* h = c->typeInfo().findHandler(name);
    if (!h) continue;
    if (h->argType && (!arg.type || *arg.type != *h->argType)) {
      logLine("WARNING: handler " + name.str() + " of " + c->typeInfo().name() +
              " takes another argument; call skipped");
      continue;
    }
    h->call(*c, arg);
    ++called;
  }
  return called;
}

void World::deliverContact(SceneNode& node, const Contact& contact, bool trigger) {
  NodeRef self = node.ref();
  // Like a message: a node destroyed earlier in the frame (or by a report just delivered)
  // hears nothing more.
  for (size_t i = 0; self.get() && !node.destroying_ && i < node.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(node.components_[i].get());
    if (!b || b->destroying_ || !b->awake_) continue;
    if (trigger)
      b->onTriggerEnter(contact);
    else
      b->onCollisionEnter(contact);
  }
}

void World::beginFrame() { ++frame_; }

void World::startPending() {
  // Only what existed before this frame starts now; later arrivals wait for the next one.
  size_t n = pendingStart_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b || pendingStartFrame_[i] >= frame_) continue;
    if (!b->isActiveAndEnabled() || !b->awake_) continue;
    pendingStart_[i] = nullptr;
    b->pendingSlot_ = UINT32_MAX;
    b->started_ = true;
    b->onStart();
  }
  size_t w = 0;
  for (size_t i = 0; i < pendingStart_.size(); ++i)
    if (pendingStart_[i]) {
      pendingStart_[i]->pendingSlot_ = uint32_t(w);
      pendingStart_[w] = pendingStart_[i];
      pendingStartFrame_[w] = pendingStartFrame_[i];
      ++w;
    }
  pendingStart_.resize(w);
  pendingStartFrame_.resize(w);
}

void World::update() {
  size_t n = steps_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = steps_[i];
    if (b && b->started_ && b->live_ && !b->destroying_) b->onUpdate();
  }
}

void World::lateUpdate() {
  size_t n = steps_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = steps_[i];
    if (b && b->started_ && b->live_ && !b->destroying_) b->onLateUpdate();
  }
}

void World::startRoutine(Behaviour* owner, Routine routine) {
  if (routine.done()) return;
  auto h = routine.handle();
  h.promise().suspendedFrame = frame_;
  h.resume();  // runs up to its first wait
  if (h.done()) return;
  routines_.push_back({ComponentRefBase(owner), std::move(routine), owner->firstRoutine_});
  owner->firstRoutine_ = int32_t(routines_.size() - 1);
}

void World::stopRoutines(Behaviour* owner) { stopRoutinesOf(owner); }

void World::stopRoutinesOf(Component* owner) {
  // Only routines start routines; each owner reaches its own through its chain, so destroying
  // many behaviours never walks the whole list for each.
  auto* b = dynamic_cast<Behaviour*>(owner);
  if (!b) return;
  ComponentRefBase key(owner);
  for (int32_t i = b->firstRoutine_; i >= 0 && size_t(i) < routines_.size() && routines_[i].owner == key;) {
    int32_t next = routines_[i].nextOfOwner;
    routines_[i].routine = Routine();
    i = next;
  }
  b->firstRoutine_ = -1;
}

void World::tickRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& e = routines_[i];
    if (e.routine.done()) continue;
    Component* owner = e.owner.getBase();
    if (!owner || owner->destroying_) {
      if (owner) stopRoutinesOf(owner);
      e.routine = Routine();
      continue;
    }
    auto h = e.routine.handle();
    auto& p = h.promise();
    if (p.suspendedFrame >= frame_) continue;
    double now = p.realTime ? realTime_ : gameTime_;
    if (now + 1e-9 < p.wakeAt) continue;
    h.resume();  // may start new routines: routines_ may grow, so re-index below
  }
  size_t left = 0;
  for (const auto& e : routines_) left += !e.routine.done();
  if (left != routines_.size()) relinkRoutines();
}

void World::relinkRoutines() {
  // Chains are rebuilt from scratch: first every living owner's head is cleared (also of
  // owners whose routines all ended), then the unfinished routines are packed and linked.
  for (auto& e : routines_)
    if (auto* b = static_cast<Behaviour*>(e.owner.getBase())) b->firstRoutine_ = -1;
  size_t w = 0;
  for (size_t i = 0; i < routines_.size(); ++i)
    if (!routines_[i].routine.done()) {
      if (w != i) routines_[w] = std::move(routines_[i]);
      ++w;
    }
  routines_.resize(w);
  // Every routine left is unfinished, so its owner lives (destruction stops an owner's own).
  for (size_t i = routines_.size(); i-- > 0;)
    if (auto* b = static_cast<Behaviour*>(routines_[i].owner.getBase())) {
      routines_[i].nextOfOwner = b->firstRoutine_;
      b->firstRoutine_ = int32_t(i);
    }
}

void World::endFrame() {
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].due <= gameTime_ + 1e-9) {
      destroy(delayed_[i].node.get());
      delayed_[i] = delayed_.back();
      delayed_.pop_back();
    } else {
      ++i;
    }
  }
  // onDestroy may destroy more: loop until nothing is left. Nodes asked for during a batch
  // form the next one.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i)
      if (Component* c = pendingComponentDestroy_[i].getBase()) destroyComponentNow(c);
    pendingComponentDestroy_.clear();
    destroyBatch_.swap(pendingDestroy_);
    detachBatch(destroyBatch_);
    for (size_t i = 0; i < destroyBatch_.size(); ++i)
      if (SceneNode* n = destroyBatch_[i].get()) destroyNow(n);
    destroyBatch_.clear();
  }
  if (stepsHoles_) compactSteps();
}

void World::compactSteps() {
  size_t w = 0;
  for (size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i]) {
      steps_[i]->order_ = uint32_t(w);
      steps_[w++] = steps_[i];
    }
  steps_.resize(w);
  stepsHoles_ = false;
}

void World::awaken(SceneNode& node) {
  for (size_t i = 0; i < node.components_.size(); ++i) node.components_[i]->syncLive();
  for (size_t i = 0; i < node.children_.size(); ++i) awaken(*node.children_[i]);
}

}  // namespace vr
