#pragma once
// A particle emitter. It plays for `duration` seconds (again and again when looping) after a
// start delay, emitting `emissionRate` particles per second plus bursts at set times, from a
// cone or a sphere around the node. Each particle flies at its start speed under gravity
// (scaled by gravityModifier) and goes from the start to the end size and colour over its
// life. Steps itself in onUpdate by the scaled frame time, so a time scale of 0 freezes it.
// Every random draw comes from the global generator, so a seeded run repeats exactly.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/field_codec.h"

namespace vr {

template <class T>
class TypeBuilder;
class Texture;

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 0;
  static void declareFields(RecordFields<ParticleBurst>& f);
};

enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::pair<const char*, int> names[] = {{"Local", 0}, {"World", 1}};
};

// Cone: from a disc of shapeRadius across the node's local +y axis, flying up to shapeAngle
// degrees off that axis (more towards the disc's rim). Sphere: from inside a ball of
// shapeRadius, flying straight out from its centre.
enum class EmitterShape { Cone, Sphere };
template <>
struct EnumNames<EmitterShape> {
  static constexpr std::pair<const char*, int> names[] = {{"Cone", 0}, {"Sphere", 1}};
};

// One live particle; position and velocity in the system's simulation space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float size;
  Rgba color;
  float age;
  float lifetime;
  float rotation;
};

class ParticleSystem : public Behaviour {
  VR_TYPE(ParticleSystem, Behaviour)

 public:
  static void declare(TypeBuilder<ParticleSystem>& t);

  // ---- settings (template fields; may be changed at run time) ----
  float duration = 5;           // seconds of one cycle
  bool looping = true;          // start a new cycle when one ends
  float startDelay = 0;         // seconds before the first cycle
  float startLifetime = 5;      // seconds a particle lives
  float startLifetimeMax = -1;  // >= startLifetime: each particle's life is drawn in between
  float startSpeed = 5;         // units per second
  float startSpeedMax = -1;     // >= startSpeed: each particle's speed is drawn in between
  float startSize = 1;          // units
  float endSize = -1;           // size at the end of life; below 0: startSize
  Rgba startColor{1, 1, 1, 1};
  Rgba endColor{-1, -1, -1, -1};  // colour at the end of life; a negative alpha: startColor
  float startRotation = 0;        // degrees, about the view axis
  float gravityModifier = 0;      // times 9.81 units per second squared, down the world's y
  float emissionRate = 10;        // particles per second while a cycle runs
  std::vector<ParticleBurst> bursts;
  bool emissionEnabled = true;  // off: rate and bursts emit nothing, live particles go on
  SimulationSpace simulationSpace = SimulationSpace::Local;
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 1;
  float shapeAngle = 25;    // cone half-angle in degrees
  int maxParticles = 1000;  // emission beyond this many live particles is dropped
  bool playOnAwake = true;
  bool additive = false;  // drawn with additive blending
  std::string texture;    // image resource under content/; empty: a soft round dot
  int sortingOrder = 0;

  // The picture each particle is drawn with: `texture` resolved once, when the system is
  // created; null (a missing file, logged once, or no texture) draws the soft dot.
  const Texture* drawTexture() const { return textureRef_.get(); }
  // Sets `texture` and resolves it at once (a change made while running).
  void setTexture(std::string path);

  // ---- control ----
  // Starts playing from the beginning of the start delay; nothing when already playing.
  void play();
  // Stops emitting; live particles finish their lives.
  void stop();
  // Removes every live particle at once (emission goes on if playing).
  void clear();
  // Emits `n` particles now, playing or not, up to maxParticles.
  void emit(int n);
  // Advances by `dt` seconds: ages and moves particles, then emits. onUpdate calls it.
  void simulate(float dt);

  // Playing: the system still emits (or waits out its start delay).
  bool isPlaying() const { return playing_; }
  // Playing or some particle still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  // Live particles, oldest first. World positions when worldSpace(), else node-local ones.
  const std::vector<Particle>& particles() const { return particles_; }
  bool worldSpace() const { return simulationSpace == SimulationSpace::World; }
  // Seconds into the current run, start delay included.
  float time() const { return float(time_); }

 protected:
  // Checks the settings and reserves room for maxParticles; plays when playOnAwake.
  void onCreate() override;
  void onUpdate() override;

 private:
  void sanitize();
  void reserve();
  void spawnOne();
  // Emission and bursts over the cycle time span [from, to]; `cycleEnd` fires what is left.
  void emitSpan(double from, double to, bool cycleEnd);

  std::vector<Particle> particles_;
  std::vector<ParticleBurst> sortedBursts_;
  std::shared_ptr<const Texture> textureRef_;
  bool playing_ = false;
  double time_ = 0;       // since play(), delay included
  double cycleTime_ = 0;  // within the current cycle
  double rateCarry_ = 0;  // fraction of a particle owed by the emission rate
  size_t nextBurst_ = 0;  // first burst of this cycle not fired yet
};

// Registers ParticleSystem with the type registry so templates can name it. Idempotent.
void registerParticleTypes();

}  // namespace vr
