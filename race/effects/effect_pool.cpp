/*
 * Keeps particle effects ready for reuse, so that showing one during the race normally needs no
 * new clone. onCreate loads the templates, the first update clones the copies and a later one
 * hides them. A copy then goes from Free to Pending in Show, to Playing in a later frame's update,
 * and back to Free through hide. pending_ counts the Pending copies, so updates with nothing to
 * start end early. Fire is the static way in and falls back to a plain clone when the pool can't
 * serve the name.
 */
#include "race/effects/effect_pool.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/math/quat.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "race/effects/auto_destruct_particle_system.h"
#include "core/game_defs.h"

void stPooledEffect::declareFields(vr::RecordFields<stPooledEffect>& f) {
  f.add<&stPooledEffect::name>("name");
  f.add<&stPooledEffect::count>("count", 0, 1000);
}

void clEffectPool::declare(vr::TypeBuilder<clEffectPool>& t) { t.field<&clEffectPool::effects>("effects"); }

vr::SceneNode* clEffectPool::Fire(std::string_view aName, vr::SceneNode* aParent, vr::Vec3 aWorldPos) {
  if (aName.empty()) return nullptr;
  if (clEffectPool* pool = current())
    if (vr::SceneNode* n = pool->Show(aName, aParent, aWorldPos)) return n;
  const std::string path = clGameDefs::mParticlePath(aName);
  if (!vr::TemplateStore::global().exists(path)) return nullptr;
  // This clone is not given a pool, so its clean-up behaviour destroys it when it is over.
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(path), aParent, aWorldPos, vr::Quat::identity());
  if (n) n->setName(std::string(aName));
  return n;
}

clEffectPool::Kind* clEffectPool::findKind(std::string_view aName) {
  for (Kind& k : kinds_)
    if (k.name == aName) return &k;
  return nullptr;
}

const clEffectPool::Kind* clEffectPool::findKind(std::string_view aName) const {
  for (const Kind& k : kinds_)
    if (k.name == aName) return &k;
  return nullptr;
}

void clEffectPool::onCreate() {
  instance_ = this;
  // The templates load now, with the race; the copies are made in the first step.
  for (const stPooledEffect& e : effects) {
    if (e.name.empty()) continue;
    // A count of 0 still makes one copy.
    const int32_t n = std::max<int32_t>(e.count, 1);
    // A kind listed twice adds up: counts of 2 and 3 make five copies under one entry.
    if (Kind* k = findKind(e.name)) {
      k->wanted += n;
      continue;
    }
    const std::string path = clGameDefs::mParticlePath(e.name);
    if (!vr::TemplateStore::global().exists(path)) {
      vr::logLine("WARNING: clEffectPool: no effect '" + e.name + "' (" + path + "); it is not pooled");
      continue;
    }
    if (!vr::TemplateStore::global().load(path)) continue;  // the store has said why
    kinds_.push_back({e.name, path, n, {}});
  }
}

void clEffectPool::build() {
  built_ = true;
  builtFrame_ = node().world().frame();
  for (Kind& k : kinds_) {
    k.copies.reserve(size_t(k.wanted));
    for (int32_t i = 0; i < k.wanted; ++i) {
      Copy* c = addCopy(k, &node(), node().position());
      // A failed clone would fail again for the same path, so the rest of this kind is skipped.
      if (!c) break;
      // Visible but still until a later step, so that the copy's behaviours start.
      rewind(*c);
    }
  }
}

// The returned pointer points into k.copies, so it holds only until that vector next grows or is
// erased from.
clEffectPool::Copy* clEffectPool::addCopy(Kind& k, vr::SceneNode* parent, vr::Vec3 aWorldPos) {
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(k.path), parent, aWorldPos, vr::Quat::identity());
  if (!n) return nullptr;
  n->setName(k.name);
  Copy c;
  c.node = n;
  c.fx = n->getComponent<clAutoDestructParticleSystem>();
  std::vector<vr::ParticleSystem*> found;
  n->getComponentsInChildren<vr::ParticleSystem>(found, true);
  // The settings are read from the fresh clone, before any user of the effect can change them;
  // rewind writes them back.
  for (vr::ParticleSystem* ps : found)
    c.systems.push_back({ps, ps->looping, ps->emissionEnabled, ps->playOnAwake, ps->emissionRate, ps->startColor});
  if (clAutoDestructParticleSystem* fx = c.fx.get()) {
    // Lets the clean-up behaviour hand the copy back through Return instead of destroying its
    // node.
    fx->pool = this;
    for (const clParticleData& d : fx->particles) c.records.push_back({d.autoDestruct, d.lifeTime});
  }
  k.copies.push_back(std::move(c));
  return &k.copies.back();
}

void clEffectPool::rewind(Copy& c) {
  for (Settings& s : c.systems)
    if (vr::ParticleSystem* ps = s.system.get()) {
      ps->stop();
      ps->clear();
      ps->looping = s.looping;
      ps->emissionEnabled = s.emissionEnabled;
      ps->emissionRate = s.emissionRate;
      ps->startColor = s.startColor;
    }
  if (clAutoDestructParticleSystem* fx = c.fx.get()) {
    // The particles list is open to other code, so the loop stops at the shorter of the two lists.
    for (size_t i = 0; i < fx->particles.size() && i < c.records.size(); ++i) {
      fx->particles[i].autoDestruct = c.records[i].autoDestruct;
      fx->particles[i].lifeTime = c.records[i].lifeTime;
      // Init() comes last, since it clears the flags of the previous showing and computes a new
      // end time from the restored values.
      fx->particles[i].Init();
    }
  }
}

vr::SceneNode* clEffectPool::Show(std::string_view aName, vr::SceneNode* aParent, vr::Vec3 aWorldPos) {
  Kind* k = findKind(aName);
  if (!k) return nullptr;
  Copy* free = nullptr;
  for (Copy& c : k->copies)
    if (c.state == eState::Free && c.node && c.fx) {
      free = &c;
      break;
    }
  // This path adds a copy for good: with three live copies all out, the log says 4, and the fourth
  // is reused later like the others.
  if (!free) {
    // Copies destroyed with a parent they were shown under are gone for good.
    k->copies.erase(std::remove_if(k->copies.begin(), k->copies.end(), [](const Copy& c) { return !c.node || !c.fx; }),
                    k->copies.end());
    if (built_)
      vr::logLine("clEffectPool: every '" + k->name + "' is out; one more is made (" +
                  std::to_string(k->copies.size() + 1) + ")");
    // Cloned where it is wanted, it plays from its creation like any fresh clone.
    Copy* c = addCopy(*k, aParent, aWorldPos);
    if (!c) return nullptr;
    // Goes straight to Playing, without Pending, because the new clone starts by itself and must
    // not be started again by onUpdate.
    c->state = eState::Playing;
    return c->node.get();
  }
  vr::SceneNode* n = free->node.get();
  rewind(*free);
  if (aParent != n->parent()) n->setParent(aParent, false);
  // Set after the parent change, so that the new parent's transform does not shift the world
  // position asked for.
  n->setPosition(aWorldPos);
  n->setRotation(vr::Quat::identity());
  free->state = eState::Pending;
  // A copy shown in frame 100 is skipped by any update in frame 100 and started in frame 101.
  free->shownFrame = node().world().frame();
  ++pending_;
  return n;
}

void clEffectPool::start(Copy& c) {
  c.state = eState::Playing;
  vr::SceneNode* n = c.node.get();
  if (!n) return;
  // The node is activated first, so that the systems play on an active node. Those that do not
  // play on awake are left stopped, as in a fresh clone.
  n->setActive(true);
  for (Settings& s : c.systems)
    if (vr::ParticleSystem* ps = s.system.get(); ps && s.playOnAwake) ps->play();
}

void clEffectPool::hide(Copy& c) {
  // Keeps pending_ right when a copy is taken back before it has started.
  if (c.state == eState::Pending) --pending_;
  c.state = eState::Free;
  vr::SceneNode* n = c.node.get();
  if (!n || n->isDestroying()) return;
  for (Settings& s : c.systems)
    if (vr::ParticleSystem* ps = s.system.get()) {
      ps->stop();
      ps->clear();
    }
  n->setActive(false);
  // Back under the pool's node, so that the copy is not lost when the parent it was shown under is
  // destroyed.
  if (n->parent() != &node()) n->setParent(&node(), false);
}

void clEffectPool::onUpdate() {
  // Made after the race engine's own first step has built the race: every behaviour of the
  // race comes before the copies in the update order, as it comes before a fresh clone, so
  // the copies' random draws fall where a clone's would.
  if (!built_) {
    build();
    return;
  }
  // Hides the copies only once the frame has moved on from the one that built them. A copy already
  // taken by Show in between is not Free and keeps its state.
  if (!warmedUp_ && node().world().frame() > builtFrame_) {
    warmedUp_ = true;
    for (Kind& k : kinds_)
      for (Copy& c : k.copies)
        if (c.state == eState::Free)
          if (vr::SceneNode* n = c.node.get()) n->setActive(false);
  }
  if (pending_ == 0) return;
  // Shown in an earlier frame: a fresh clone made then would take its first step now.
  const uint64_t frame = node().world().frame();
  for (Kind& k : kinds_)
    for (Copy& c : k.copies)
      if (c.state == eState::Pending && c.shownFrame < frame) {
        --pending_;
        start(c);
      }
}

bool clEffectPool::Return(const clAutoDestructParticleSystem& aFx) {
  for (Kind& k : kinds_)
    for (Copy& c : k.copies)
      if (c.fx.get() == &aFx) {
        // A Free copy can report too, for instance while it is still visible after build. It needs
        // no hiding, but the answer must be true or the caller would destroy it.
        if (c.state != eState::Free) hide(c);
        return true;
      }
  return false;
}

void clEffectPool::ReturnAll() {
  for (Kind& k : kinds_)
    for (Copy& c : k.copies)
      if (c.state != eState::Free) hide(c);
  pending_ = 0;
}

int32_t clEffectPool::Showing(std::string_view aName) const {
  const Kind* k = findKind(aName);
  if (!k) return 0;
  int32_t n = 0;
  // Pending copies count as showing; copies whose node is gone do not.
  for (const Copy& c : k->copies) n += c.state != eState::Free && c.node;
  return n;
}

int32_t clEffectPool::Made(std::string_view aName) const {
  const Kind* k = findKind(aName);
  // Includes copies whose node was destroyed, until Show drops them from the list.
  return k ? int32_t(k->copies.size()) : 0;
}

void clEffectPool::onDestroy() {
  // A newer pool may have registered meanwhile, and its registration must stay.
  if (instance_.get() == this) instance_ = {};
  // Copies out elsewhere (a root, another actor) would outlive the race they belong to.
  for (Kind& k : kinds_)
    for (Copy& c : k.copies)
      if (vr::SceneNode* n = c.node.get(); n && !n->isDestroying()) n->world().destroy(n);
}
