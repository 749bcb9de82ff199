/*
 * Simulates one node's particle emitter: settings are checked at creation, then each update ages
 * and moves the live particles before it emits new ones. play() resets the clocks, simulate() cuts
 * the step into spans of the emission cycle, emitSpan() turns a span into a count from the rate
 * and the bursts, and emit() creates as many of those as fit. stop() ends only this automatic
 * emission; live particles run out their lifetime unless clear() drops them.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/math/quat.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace {

constexpr float kGravity = 9.81f;
// Keeps a cycle from having zero length, which would use up none of the step in simulate().
constexpr float kMinDuration = 0.05f;
constexpr int kMaxParticlesCap = 100000;
constexpr int kMaxCyclesPerStep = 64;  // a huge step (a stall) plays at most this many cycles
constexpr float kDegToRad = 0.017453292f;

bool finite(float v) { return std::isfinite(v); }

}  // namespace

void ParticleBurst::declareFields(RecordFields<ParticleBurst>& f) {
  f.add<&ParticleBurst::time>("time");
  f.add<&ParticleBurst::count>("count", 0, 100000);
}

void ParticleSystem::declare(TypeBuilder<ParticleSystem>& t) {
  t.field<&ParticleSystem::duration>("duration");
  t.field<&ParticleSystem::looping>("looping");
  t.field<&ParticleSystem::startDelay>("startDelay");
  t.field<&ParticleSystem::startLifetime>("startLifetime");
  t.field<&ParticleSystem::startLifetimeMax>("startLifetimeMax");
  t.field<&ParticleSystem::startSpeed>("startSpeed");
  t.field<&ParticleSystem::startSpeedMax>("startSpeedMax");
  t.field<&ParticleSystem::startSize>("startSize");
  t.field<&ParticleSystem::endSize>("endSize");
  t.field<&ParticleSystem::startColor>("startColor");
  t.field<&ParticleSystem::endColor>("endColor");
  t.field<&ParticleSystem::startRotation>("startRotation");
  t.field<&ParticleSystem::gravityModifier>("gravityModifier");
  t.field<&ParticleSystem::emissionRate>("emissionRate");
  t.field<&ParticleSystem::bursts>("bursts");
  t.field<&ParticleSystem::emissionEnabled>("emissionEnabled");
  t.field<&ParticleSystem::simulationSpace>("simulationSpace");
  t.field<&ParticleSystem::shape>("shape");
  t.field<&ParticleSystem::shapeRadius>("shapeRadius");
  t.field<&ParticleSystem::shapeAngle>("shapeAngle");
  t.field<&ParticleSystem::maxParticles>("maxParticles", 0, 100000);
  t.field<&ParticleSystem::playOnAwake>("playOnAwake");
  t.field<&ParticleSystem::additive>("additive");
  t.field<&ParticleSystem::texture>("texture");
  t.field<&ParticleSystem::sortingOrder>("sortingOrder");
}

// sanitize() comes first so that reserve() and play() work with corrected values.
void ParticleSystem::onCreate() {
  sanitize();
  reserve();
  setTexture(texture);
  if (playOnAwake) play();
}

// Taken by value, so onCreate() can pass the texture member itself and have it moved back from a
// separate copy.
void ParticleSystem::setTexture(std::string path) {
  texture = std::move(path);
  textureRef_ = texture.empty() ? nullptr : TextureStore::global().get(texture);
}

// Scaled time: at a time scale of 0 simulate() returns at once and the particles freeze in place.
void ParticleSystem::onUpdate() { simulate(Time::deltaTime()); }

// Content values that would hang or blow up the simulation are replaced, once, with a log line.
void ParticleSystem::sanitize() {
  auto warn = [&](const char* field, const std::string& got, const std::string& used) {
    logLine("WARNING: ParticleSystem on '" + node().path() + "': " + field + " " + got +
            " is not usable; using " + used);
  };
  // The negated comparison also catches NaN, which a plain duration < kMinDuration would let
  // through.
  if (!(duration >= kMinDuration)) {
    warn("duration", std::to_string(duration), std::to_string(kMinDuration));
    duration = kMinDuration;
  }
  if (maxParticles < 0 || maxParticles > kMaxParticlesCap) {
    int fixed = std::clamp(maxParticles, 0, kMaxParticlesCap);
    warn("maxParticles", std::to_string(maxParticles), std::to_string(fixed));
    maxParticles = fixed;
  }
  struct Setting {
    const char* name;
    float* value;
    bool mayBeNegative;
  };
  // A value that is NaN, infinite, or negative where that is not allowed becomes 0. An
  // emissionRate of -5 is replaced, while a startSpeed of -5 stays and sends particles backwards.
  const Setting settings[] = {
      {"emissionRate", &emissionRate, false}, {"startLifetime", &startLifetime, false},
      {"startDelay", &startDelay, false},     {"startSpeed", &startSpeed, true},
      {"startSize", &startSize, false},       {"gravityModifier", &gravityModifier, true},
      {"shapeRadius", &shapeRadius, false},   {"shapeAngle", &shapeAngle, false},
  };
  for (const Setting& st : settings) {
    if (finite(*st.value) && (st.mayBeNegative || *st.value >= 0)) continue;
    warn(st.name, std::to_string(*st.value), "0");
    *st.value = 0;
  }
}

void ParticleSystem::reserve() {
  // Without the clamp a negative maxParticles would turn into a huge size_t.
  size_t cap = size_t(std::clamp(maxParticles, 0, kMaxParticlesCap));
  if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::play() {
  // A call during playback does not restart it. After stop(), play() begins again from time 0,
  // including the start delay, and leaves live particles alone.
  if (playing_) return;
  // Playback reads this sorted copy, so later edits to bursts take effect only when play() next
  // starts.
  sortedBursts_.assign(bursts.begin(), bursts.end());
  // stable_sort takes a buffer from the heap even for one burst; content lists them in order.
  auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
  if (!std::is_sorted(sortedBursts_.begin(), sortedBursts_.end(), earlier))
    std::stable_sort(sortedBursts_.begin(), sortedBursts_.end(), earlier);
  reserve();
  playing_ = true;
  time_ = 0;
  cycleTime_ = 0;
  rateCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

// Adds up to n particles whether or not the system is playing. With maxParticles at 100 and 95
// alive, emit(10) adds 5.
void ParticleSystem::emit(int n) {
  if (maxParticles > int(particles_.capacity())) reserve();
  int room = std::clamp(maxParticles, 0, kMaxParticlesCap) - int(particles_.size());
  n = std::min(n, room);
  if (n <= 0) return;

  // The node's pose once per batch; a world-space particle keeps it from then on.
  const bool world = worldSpace();
  // In local space these defaults stay unused, because particles are then stored relative to the
  // node.
  Vec3 origin, scale = Vec3::one();
  Quat rot;
  if (world) {
    origin = node().position();
    rot = node().rotation();
    scale = node().lossyScale();
  }
  const float radius = shapeRadius;
  // The tangent grows without bound towards 90 degrees; at 89 it is about 57.
  const float spread = std::tan(std::clamp(shapeAngle, 0.f, 89.f) * kDegToRad);
  for (int i = 0; i < n; ++i) {
    Vec3 pos, dir;
    if (shape == EmitterShape::Sphere) {
      Vec3 u = Random::insideUnitSphere();
      pos = u * radius;
      // A particle flies outward along its own offset. One at the very centre has no such
      // direction and gets a random one.
      dir = u.lengthSquared() > 1e-12f ? u.normalized() : Random::onUnitSphere();
    } else {
      float a = Random::rangeFloat(0.f, 360.f) * kDegToRad;
      // The square root spreads points evenly over the disc instead of crowding the centre: a draw
      // of 0.25 lands at half the radius, the circle that holds a quarter of the area.
      float r = std::sqrt(Random::value01());
      Vec3 d{std::cos(a) * r, 0, std::sin(a) * r};
      pos = d * radius;
      // The lean grows with distance from the centre: straight up in the middle, the full
      // shapeAngle at the rim.
      dir = (Vec3::up() + d * spread).normalized();
    }
    // A maximum below the start value turns the random range off, and the start value is used as
    // it is. Lifetime follows the same rule.
    float speed = startSpeedMax >= startSpeed ? Random::rangeFloat(startSpeed, startSpeedMax) : startSpeed;
    float life = startLifetimeMax >= startLifetime ? Random::rangeFloat(startLifetime, startLifetimeMax)
                                                   : startLifetime;
    Particle p;
    if (world) {
      // The offset is scaled, then rotated, then moved to the node. Velocity is only rotated, so a
      // larger node widens the emitter without speeding up its particles.
      p.position = origin + rot * Vec3::scale(scale, pos);
      p.velocity = rot * dir * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    p.size = startSize;
    p.color = startColor;
    p.age = 0;
    p.lifetime = life;
    p.rotation = startRotation;
    particles_.push_back(p);
  }
}

// Emits what the stretch from..to of a cycle owes, in seconds since the cycle began. Rate and
// bursts are summed into a single emit() call, so the node's pose is read once.
void ParticleSystem::emitSpan(double from, double to, bool cycleEnd) {
  int n = 0;
  if (emissionEnabled && emissionRate > 0) {
    // The fraction is carried over: at 20/s a step of 1/60 s adds a third, so one particle appears
    // every third step.
    rateCarry_ += double(emissionRate) * (to - from);
    double whole = std::floor(rateCarry_ + 1e-9);  // 20/s over 0.05 s is one, despite rounding
    // The tolerance above can make whole slightly larger than the carry, which must not go
    // negative.
    rateCarry_ = std::max(0.0, rateCarry_ - whole);
    // Capped while still a double, because converting a value beyond the range of int is
    // undefined.
    n = int(std::min(whole, double(kMaxParticlesCap)));
  }
  // Bursts of the span are used up even with emission off, so switching it back on later
  // does not fire old ones.
  while (nextBurst_ < sortedBursts_.size()) {
    const ParticleBurst& b = sortedBursts_[nextBurst_];
    // A burst exactly at `to` waits for the next span, except at the end of a cycle, where no
    // later span would reach it. With a duration of 1, a burst at 1.0 fires as the cycle closes
    // and one at 1.2 never does.
    if (!(b.time < to || (cycleEnd && b.time <= to))) break;
    if (emissionEnabled && b.count > 0) n = std::min(n + b.count, kMaxParticlesCap);
    ++nextBurst_;
  }
  if (n > 0) emit(n);
}

void ParticleSystem::simulate(float dt) {
  // Written so that NaN is rejected along with zero, negative and infinite steps.
  if (!(dt > 0) || !finite(dt)) return;

  // Age and move; dead particles are dropped, the others keep their order.
  Vec3 gravity{0, -kGravity * gravityModifier, 0};
  // Local particles live in the node's axes, so the world's downward pull is converted to them and
  // a tilted node still drops its particles straight down.
  if (!worldSpace() && gravityModifier != 0) gravity = node().inverseTransformDirection(gravity);
  // A negative endSize, or a negative alpha in endColor, means the start value holds for the whole
  // lifetime.
  const float sizeEnd = endSize < 0 ? startSize : endSize;
  const Rgba colorEnd = endColor.a < 0 ? startColor : endColor;
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    // A zero or NaN lifetime also fails this test, so the division below has a positive divisor.
    if (!(p.age < p.lifetime)) continue;
    // Velocity changes before position, so the new speed already counts in this step: from rest
    // under 9.81, a 0.1 s step falls 0.0981.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    float t = p.age / p.lifetime;
    p.size = startSize + (sizeEnd - startSize) * t;
    p.color = Rgba::lerp(startColor, colorEnd, t);
    // kept never runs ahead of i, so this overwrites only slots that have already been read.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (!playing_) return;
  const double before = time_;
  time_ += dt;
  const double delay = startDelay > 0 ? startDelay : 0;
  if (time_ < delay) return;
  // Only the part of the step after the delay is played: with a delay of 0.5, going from 0.4 to
  // 0.7 advances 0.2.
  double advance = before < delay ? time_ - delay : dt;
  const double cycle = duration >= kMinDuration ? duration : kMinDuration;
  // With a duration of 1, cycleTime_ at 0.9 and 0.3 to play, the first pass emits 0.9 to 1.0 and
  // closes the cycle, and the second emits 0 to 0.2 of the next.
  for (int cycles = 0; advance > 0 && playing_;) {
    double left = cycle - cycleTime_;
    if (advance < left) {
      emitSpan(cycleTime_, cycleTime_ + advance, false);
      cycleTime_ += advance;
      break;
    }
    emitSpan(cycleTime_, cycle, true);
    advance -= left;
    cycleTime_ = 0;
    nextBurst_ = 0;
    // Clearing the flag also ends the loop, so the rest of the step emits nothing.
    if (!looping) playing_ = false;
    // At the shortest duration 64 cycles cover 3.2 s; what remains of a longer step is dropped.
    if (++cycles >= kMaxCyclesPerStep) break;
  }
}

void registerParticleTypes() { TypeRegistry::global().add<ParticleSystem>(); }

}  // namespace vr
