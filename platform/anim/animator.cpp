/*
 * Plays keyframe clips that move, turn and scale a node or one of its children, and calls named
 * handlers at set times. Each frame onUpdate runs advance, which first lets a raised trigger start
 * its clip, then moves the time on, sets the pose and calls the events passed on the way. play, a
 * trigger and a clip's next all go through start, which resets the shared playing state. Handlers
 * run in the middle of advance and may change the current clip, so that is checked again after
 * them.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"

namespace vr {

void AnimKey::declareFields(RecordFields<AnimKey>& f) {
  f.add<&AnimKey::time>("time");
  f.add<&AnimKey::value>("value");
}

void AnimEvent::declareFields(RecordFields<AnimEvent>& f) {
  f.add<&AnimEvent::time>("time");
  f.add<&AnimEvent::handler>("handler");
}

void AnimClip::declareFields(RecordFields<AnimClip>& f) {
  f.add<&AnimClip::name>("name");
  f.add<&AnimClip::trigger>("trigger");
  f.add<&AnimClip::duration>("duration");
  f.add<&AnimClip::loop>("loop");
  f.add<&AnimClip::next>("next");
  f.add<&AnimClip::target>("target");
  f.add<&AnimClip::position>("position");
  f.add<&AnimClip::rotation>("rotation");
  f.add<&AnimClip::scale>("scale");
  f.add<&AnimClip::events>("events");
}

// The track must hold at least one key, and the keys must be in order of time. Before the first
// key and after the last one their values hold. Between two keys the value is blended: with 0 at 1
// s and 10 at 3 s, t = 1.5 is a quarter of the way and gives 2.5.
Vec3 AnimClip::sample(const std::vector<AnimKey>& track, float t) {
  if (t <= track.front().time) return track.front().value;
  for (size_t i = 1; i < track.size(); ++i) {
    const AnimKey& a = track[i - 1];
    const AnimKey& b = track[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return span > 0 ? Vec3::lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return track.back().value;
}

void Animator::declare(TypeBuilder<Animator>& t) {
  t.field<&Animator::clips>("clips");
  t.field<&Animator::defaultClip>("defaultClip");
  t.field<&Animator::speed>("speed");
  t.field<&Animator::applyRootMotion>("applyRootMotion");
}

void Animator::onCreate() {
  // Trigger names are interned and the list sized now, so raising one later allocates nothing.
  size_t withTrigger = 0;
  for (const AnimClip& c : clips)
    if (!c.trigger.empty()) {
      (void)NameId(c.trigger);
      ++withTrigger;
    }
  triggers_.reserve(std::max<size_t>(withTrigger, 1));
}

void Animator::setTrigger(std::string_view name) {
  if (name.empty()) return;
  NameId id = NameId::find(name);
  if (id.empty()) id = NameId(name);  // a name no clip uses: interned once
  // A trigger already raised is not added again and keeps its place, which matters because advance
  // goes by the order of raising.
  if (std::find(triggers_.begin(), triggers_.end(), id) == triggers_.end()) triggers_.push_back(id);
}

void Animator::resetTrigger(std::string_view name) {
  const NameId id = NameId::find(name);
  if (id.empty()) return;
  auto it = std::find(triggers_.begin(), triggers_.end(), id);
  if (it != triggers_.end()) triggers_.erase(it);
}

bool Animator::isTriggerSet(std::string_view name) const {
  const NameId id = NameId::find(name);
  return !id.empty() && std::find(triggers_.begin(), triggers_.end(), id) != triggers_.end();
}

int Animator::findClip(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return int(i);
  return -1;
}

void Animator::play(std::string_view clipName) {
  int i = findClip(clipName);
  if (i < 0) {
    logLine("WARNING: Animator on '" + node().name() + "' has no clip '" + std::string(clipName) + "'");
    return;
  }
  start(i);
}

// The node keeps the pose it has, and raised triggers stay raised, so one of them can still start
// a clip.
void Animator::stop() {
  current_ = -1;
  ended_ = false;
}

const AnimClip* Animator::currentClip() const { return current_ >= 0 ? &clips[size_t(current_)] : nullptr; }

void Animator::start(int index) {
  current_ = index;
  time_ = 0;
  ended_ = false;
  // Tells advance that nothing has been played yet, so that events at time 0 are called too.
  firstStep_ = true;
  const AnimClip& c = clips[size_t(index)];
  // Root motion adds differences, so it needs a starting value. With the first key taken here, the
  // pose at time 0 does not shift the node.
  if (!c.position.empty()) rootLast_ = c.position.front().value;
  applyPose(c, 0);
}

// Finds the node a clip moves: the animator's own when target is empty, otherwise a descendant
// looked up by name, or null. The clip must be an element of clips, because its index is worked
// out from its address.
SceneNode* Animator::targetOf(const AnimClip& c) {
  if (c.target.empty()) return &node();
  SceneNode* t = node().find(c.target);
  // A node on its way out no longer finds its children (they go with it): nothing to say.
  if (!t && !node().isDestroying()) {
    // Once per clip is enough to find the fault; the clip animates nothing.
    int index = int(&c - clips.data());
    if (warnedClip_ != index) {
      warnedClip_ = index;
      logLine("WARNING: Animator on '" + node().name() + "': clip '" + c.name + "' targets '" + c.target +
              "', which is not a child");
    }
  }
  return t;
}

void Animator::applyPose(const AnimClip& c, float t) {
  SceneNode* n = targetOf(c);
  if (!n) return;
  if (!c.position.empty()) {
    Vec3 p = AnimClip::sample(c.position, t);
    if (applyRootMotion && n == &node()) {
      // Adds the change since the last sample instead of placing the node: when the track goes
      // from 2 to 2.5, a node at 10 moves to 10.5. The clip thus carries the node on from wherever
      // it stands.
      n->setLocalPosition(n->localPosition() + (p - rootLast_));
      rootLast_ = p;
    } else {
      n->setLocalPosition(p);
    }
  }
  if (!c.rotation.empty()) n->setLocalRotation(Quat::euler(AnimClip::sample(c.rotation, t)));
  if (!c.scale.empty()) n->setLocalScale(AnimClip::sample(c.scale, t));
}

void Animator::fireEvents(const AnimClip& c, float from, float to) {
  for (const AnimEvent& e : c.events) {
    // The span leaves out its start and includes its end, so an event on the border of two steps
    // is called once: a step from 0.4 to 0.6 skips an event at 0.4 and calls one at 0.6. A
    // negative from stands for the start of a lap and lets time 0 in.
    bool due = (from < 0 ? e.time >= 0 : e.time > from) && e.time <= to;
    if (due && !e.handler.empty()) {
      node().world().callHandlers(node(), e.handler);
      // A handler may have started another clip or destroyed the node: stop calling.
      if (current_ < 0 || &clips[size_t(current_)] != &c || node().isDestroying()) return;
    }
  }
}

void Animator::advance(float dt) {
  // A raised trigger with a clip starts that clip; the first one raised wins.
  for (size_t i = 0; i < triggers_.size(); ++i) {
    int found = -1;
    for (size_t k = 0; k < clips.size(); ++k)
      if (!clips[k].trigger.empty() && clips[k].trigger == triggers_[i].str()) {
        found = int(k);
        break;
      }
    if (found >= 0) {
      // The trigger is used up by starting its clip. One clip starts per call; other raised
      // triggers wait for the next one.
      triggers_.erase(triggers_.begin() + long(i));
      start(found);
      break;
    }
  }
  if (current_ < 0 || ended_) return;

  // Kept for comparing after events are called: once a handler has switched or stopped the clip,
  // time_ and ended_ no longer belong to c and must not be written.
  const int playing = current_;
  const AnimClip& c = clips[size_t(playing)];
  // A negative speed counts as standing still; clips do not run backwards.
  float step = std::max(0.f, dt * speed);
  float from = firstStep_ ? -1.f : time_;
  firstStep_ = false;
  float to = time_ + step;

  if (c.duration <= 0) {
    // A clip without length is posed once, calls its events at time 0 and ends, even when loop is
    // set.
    applyPose(c, 0);
    fireEvents(c, from, 0);
    if (current_ != playing) return;
    to = 0;
  } else if (c.loop) {
    // Wrap as often as the step covers, calling each lap's events.
    while (to > c.duration) {
      // With a duration of 1, a time of 0.9 and a step of 1.3, to is 2.2: this calls the events
      // after 0.9 up to 1, then those of a whole lap, and leaves 0.2 for the code after the loop.
      fireEvents(c, from, c.duration);
      if (current_ != playing) return;
      to -= c.duration;
      from = -1;
      // The new lap is measured from its first key. Otherwise the jump from the last key back to
      // the first would count as movement and pull the node back.
      if (!c.position.empty()) rootLast_ = c.position.front().value;
    }
    time_ = to;
    applyPose(c, to);
    fireEvents(c, from, to);
    return;
  } else {
    // A long step is cut at the end, so the last pose is met exactly and events placed there are
    // still called.
    to = std::min(to, c.duration);
    time_ = to;
    applyPose(c, to);
    fireEvents(c, from, to);
    if (current_ != playing) return;
    if (to < c.duration) return;
  }
  // The clip has ended.
  time_ = std::max(0.f, c.duration);
  ended_ = true;
  // The next clip starts at its own time 0, without the rest of this step. With no next clip the
  // last pose stays, as advance leaves early while ended_ is set.
  if (!c.next.empty()) {
    int n = findClip(c.next);
    if (n >= 0)
      start(n);
    else
      logLine("WARNING: Animator on '" + node().name() + "': clip '" + c.name + "' hands over to unknown clip '" +
              c.next + "'");
  }
}

void Animator::onStart() {
  // A clip already started before this point is kept instead of being replaced by the default.
  if (!defaultClip.empty() && current_ < 0) play(defaultClip);
}

void Animator::onUpdate() { advance(Time::deltaTime()); }

void registerAnimationTypes() { TypeRegistry::global().add<Animator>(); }

}  // namespace vr
