// ParticleSystem: emission timing (rate, bursts, delay, cycles), lifetimes, motion, simulation
// space, determinism, time scale, bad content and a steady state that never allocates.
#include "platform/particles/particle_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/image/image_codec.h"
#include "platform/loop/engine.h"
#include "platform/render/texture.h"
#include "platform/templates/node_template.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

using Configure = std::function<void(ParticleSystem&)>;

// Gives each test its own engine and a fixed random seed, so drawn values repeat from run to run.
// Tests advance particles either by calling simulate() on a system, directly or through runTo(),
// or by stepping the engine, which updates them by scaled time.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::seed(1234);
    EngineConfig c;
    c.installDefaultSystems = false;
    engine_ = std::make_unique<Engine>(c);
  }
  void TearDown() override {
    // The time scale is global. A failed ASSERT leaves a test early, possibly while the scale is
    // still 0, so it is restored here and not only in the test that changes it.
    Time::setTimeScale(1);
    engine_.reset();
  }
  // A system on a new node, set up before it wakes (as a template clone would be).
  ParticleSystem* make(const Configure& configure, Vec3 at = {}) {
    SceneNode* n = engine_->world().createNode("Fx");
    n->setPosition(at);
    // Kept off the node until attach(), because settings are checked and room for particles is
    // made when the system wakes.
    auto ps = std::make_unique<ParticleSystem>();
    // Quiet starting values: particles stand still, outlive most tests and are not emitted by
    // rate. A test therefore sees just what its `configure` turns on, which runs afterwards and
    // may override these.
    ps->startSpeed = 0;
    ps->startLifetime = 100;
    ps->emissionRate = 0;
    configure(*ps);
    // The node takes ownership, so the returned pointer is good for as long as the node keeps the
    // component. The cast holds because the object was created as a ParticleSystem just above.
    return static_cast<ParticleSystem*>(n->attach(std::move(ps)));
  }
  // Simulates in steps of `dt` until `until` seconds since the start of the test's clock.
  void runTo(ParticleSystem* ps, float until, float dt = 0.05f) {
    // The clock is a sum of floats and may land slightly beside `until`; half a step of tolerance
    // keeps the step count exact. For 0.1 s at 0.05 s a step, 0 and 0.05 pass the test and 0.1
    // does not, which gives two steps.
    while (clock_ + dt * 0.5f < until) {
      ps->simulate(dt);
      clock_ += dt;
    }
  }
  std::unique_ptr<Engine> engine_;
  // Carries over between runTo() calls, so their times are absolute: runTo(0.5) and then
  // runTo(0.8) simulates 0.3 s more. A test that goes on with a new system has to set it back to
  // 0.
  float clock_ = 0;
};

struct EmissionCase {
  const char* name;
  Configure configure;
  // Times must rise, because one system runs through all checkpoints of a case and runTo() does
  // not go back.
  std::vector<std::pair<float, size_t>> counts;  // (seconds, live particles) checkpoints
};
// GoogleTest finds this overload by argument type and prints the case name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }

class EmissionTest : public ParticleTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(EmissionTest, LiveCountAtCheckpoints) {
  ParticleSystem* ps = make(GetParam().configure);
  for (auto [t, want] : GetParam().counts) {
    runTo(ps, t);
    EXPECT_EQ(ps->particles().size(), want) << GetParam().name << " at " << t << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EmissionTest,
                         ::testing::Values(EmissionCase{"BurstAtStart",
                                                        [](ParticleSystem& p) {
                                                          p.bursts = {{0, 10}};
                                                        },
                                                        {{0.05f, 10}, {1, 10}}},
                                           EmissionCase{"BurstsAtTimes",
                                                        [](ParticleSystem& p) {
                                                          // The later burst is listed first on purpose: by 0.4
                                                          // s only the 10 of time 0 exist, and the 5 of time
                                                          // 0.5 bring the count to 15.
                                                          p.duration = 1;
                                                          p.bursts = {{0.5f, 5}, {0, 10}};  // any order
                                                        },
                                                        {{0.4f, 10}, {0.6f, 15}}},
                                           EmissionCase{"RatePerSecond",
                                                        [](ParticleSystem& p) { p.emissionRate = 20; },
                                                        {{0.5f, 10}, {1, 20}, {2, 40}}},
                                           EmissionCase{"StartDelay",
                                                        [](ParticleSystem& p) {
                                                          // The delay pushes all emission back: at 1.5 s the
                                                          // system has emitted for 1 s, so the count is 10 and
                                                          // not 15.
                                                          p.startDelay = 0.5f;
                                                          p.emissionRate = 10;
                                                        },
                                                        {{0.45f, 0}, {1.5f, 10}}},
                                           EmissionCase{"LoopingRepeatsBursts",
                                                        [](ParticleSystem& p) {
                                                          // Cycles begin at 0, 0.5 and 1 s and each fires the
                                                          // burst again, giving 3, 6 and 9 at the checkpoints.
                                                          p.duration = 0.5f;
                                                          p.bursts = {{0, 3}};
                                                        },
                                                        {{0.2f, 3}, {0.7f, 6}, {1.2f, 9}}},
                                           EmissionCase{"OneShotDoesNotRepeat",
                                                        [](ParticleSystem& p) {
                                                          // The checkpoint at 2 s lies four durations in, so a
                                                          // burst that repeated would show.
                                                          p.duration = 0.5f;
                                                          p.looping = false;
                                                          p.bursts = {{0, 3}};
                                                        },
                                                        {{2, 3}}},
                                           EmissionCase{"BurstAtTheEndOfAOneShot",
                                                        [](ParticleSystem& p) {
                                                          // The burst falls on the very moment the system ends
                                                          // and must still fire.
                                                          p.duration = 0.5f;
                                                          p.looping = false;
                                                          p.bursts = {{0.5f, 4}};
                                                        },
                                                        {{0.4f, 0}, {0.6f, 4}}},
                                           EmissionCase{"MaxParticlesCaps",
                                                        [](ParticleSystem& p) {
                                                          // The burst alone is over the cap and the rate would
                                                          // add 50 more within the second; whatever exceeds 5
                                                          // is not emitted.
                                                          p.maxParticles = 5;
                                                          p.bursts = {{0, 10}};
                                                          p.emissionRate = 50;
                                                        },
                                                        {{1, 5}}},
                                           EmissionCase{"EmissionOff",
                                                        [](ParticleSystem& p) {
                                                          // This switch has to silence both sources, the burst
                                                          // and the rate.
                                                          p.emissionEnabled = false;
                                                          p.bursts = {{0, 10}};
                                                          p.emissionRate = 50;
                                                        },
                                                        {{1, 0}}},
                                           EmissionCase{"NoPlayOnAwake",
                                                        [](ParticleSystem& p) {
                                                          p.playOnAwake = false;
                                                          p.bursts = {{0, 10}};
                                                        },
                                                        {{1, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, OneShotStopsAfterItsDurationAndDiesWithItsLastParticle) {
  ParticleSystem* ps = make([](ParticleSystem& p) {
    p.duration = 1;
    p.looping = false;
    p.emissionRate = 10;
    p.startLifetime = 0.5f;
  });
  // Emission ends at 1 s, but particles born just before live 0.5 s longer. The system therefore
  // passes through playing, then not playing but alive, and by 1.6 s neither.
  runTo(ps, 0.9f);
  EXPECT_TRUE(ps->isPlaying());
  runTo(ps, 1.1f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isAlive()) << "particles emitted near the end still live";
  size_t left = ps->particles().size();
  EXPECT_GT(left, 0u);
  runTo(ps, 1.3f);
  // Below left + 1 means at most `left`: the count may stay or fall, but not rise.
  EXPECT_LT(ps->particles().size(), left + 1) << "nothing new after the end";
  runTo(ps, 1.6f);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, StopAndEmissionOffLetLiveParticlesFinish) {
  for (bool useStop : {true, false}) {
    ParticleSystem* ps = make([](ParticleSystem& p) {
      p.emissionRate = 20;
      p.startLifetime = 1;
    });
    // The second pass makes a new system. With the clock still at 1.6 from the first, runTo(0.5)
    // would return without a step.
    clock_ = 0;
    runTo(ps, 0.5f);
    size_t before = ps->particles().size();
    ASSERT_EQ(before, 10u);
    if (useStop)
      ps->stop();
    else
      ps->emissionEnabled = false;
    // stop() ends playing, while switching emission off leaves the system playing with nothing to
    // emit. That is also why it still counts as alive at the end, when its particles are gone.
    EXPECT_EQ(ps->isPlaying(), !useStop);
    // At 0.8 s the oldest particle is younger than its lifetime of 1 s, so none may be missing. By
    // 1.6 s even those emitted at 0.5 s have run out.
    runTo(ps, 0.8f);
    EXPECT_EQ(ps->particles().size(), before)
        << (useStop ? "stop" : "emission off") << ": no new ones, none lost";
    runTo(ps, 1.6f);
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_EQ(ps->isAlive(), !useStop);
  }
}

TEST_F(ParticleTest, PlayAfterStopStartsOverAndClearEmpties) {
  ParticleSystem* ps = make([](ParticleSystem& p) { p.bursts = {{0, 4}}; });
  runTo(ps, 0.1f);
  // stop() leaves the four live particles alone and play() begins again at time 0, so the burst
  // adds four more to make eight.
  ps->stop();
  ps->play();
  ps->simulate(0.05f);
  EXPECT_EQ(ps->particles().size(), 8u) << "the burst at 0 fires again";
  ps->clear();
  EXPECT_TRUE(ps->particles().empty());
  // emit() adds its particles at once, with no simulate() step in between.
  ps->emit(3);
  EXPECT_EQ(ps->particles().size(), 3u);
}

TEST_F(ParticleTest, SizeAndColourGoFromStartToEndOverLife) {
  struct Case {
    float endSize;
    Rgba endColor;
    float wantSize;
    Rgba wantColor;
  };
  const Rgba red{1, 0, 0, 1};
  for (const Case& c : {Case{3, {0, 0, 1, 0}, 2, {0.5f, 0, 0.5f, 0.5f}},
                        Case{-1, {-1, -1, -1, -1}, 1, red}}) {  // unset ends keep the start
    ParticleSystem* ps = make([&](ParticleSystem& p) {
      p.playOnAwake = false;
      p.startSize = 1;
      p.endSize = c.endSize;
      p.startColor = red;
      p.endColor = c.endColor;
      // Ten steps of 0.1 s bring the particle to half of this lifetime, so values are midway: size
      // 1 to 3 gives 2, and opaque red to transparent blue gives (0.5, 0, 0.5, 0.5).
      p.startLifetime = 2;
    });
    ps->emit(1);
    for (int i = 0; i < 10; ++i) ps->simulate(0.1f);
    // at() throws if nothing was emitted, where [] on an empty vector would be undefined.
    const Particle& q = ps->particles().at(0);
    EXPECT_NEAR(q.age, 1, 1e-5);
    EXPECT_NEAR(q.size, c.wantSize, 1e-4);
    EXPECT_NEAR(q.color.r, c.wantColor.r, 1e-4);
    EXPECT_NEAR(q.color.b, c.wantColor.b, 1e-4);
    EXPECT_NEAR(q.color.a, c.wantColor.a, 1e-4);
  }
}

TEST_F(ParticleTest, GravityModifierPullsDown) {
  ParticleSystem* ps = make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.gravityModifier = 2;
    p.simulationSpace = SimulationSpace::World;
  });
  ps->emit(1);
  for (int i = 0; i < 60; ++i) ps->simulate(1.f / 60);
  // Twice 9.81 m/s² over 60 steps of 1/60 s gives a downward speed of 19.62.
  EXPECT_NEAR(ps->particles()[0].velocity.y, -19.62f, 1e-3);
  // The exact fall is 9.81, but moving in steps lands a little above or below it depending on
  // whether velocity or position is updated first, so the check only sets a bound.
  EXPECT_LT(ps->particles()[0].position.y, -9.5f);
}

TEST_F(ParticleTest, WorldParticlesStayWhereEmittedLocalOnesFollowTheNode) {
  struct Case {
    SimulationSpace space;
    Vec3 wantAfterMove;  // particle position as stored
  };
  for (Case c : {Case{SimulationSpace::World, {10, 0, 0}}, Case{SimulationSpace::Local, {0, 0, 0}}}) {
    ParticleSystem* ps = make(
        [&](ParticleSystem& p) {
          p.simulationSpace = c.space;
          // With no radius and the fixture's start speed of 0, the particle is born exactly at the
          // node and does not move by itself.
          p.shapeRadius = 0;
          p.bursts = {{0, 1}};
        },
        {10, 0, 0});
    ps->simulate(0.05f);
    // The node moves after the emission. A world particle keeps its stored (10, 0, 0), while a
    // local one keeps the offset (0, 0, 0) and so travels with the node. Stored positions mean
    // something only together with worldSpace().
    ps->node().setPosition({20, 0, 0});
    ps->simulate(0.05f);
    ASSERT_EQ(ps->particles().size(), 1u);
    EXPECT_EQ(ps->particles()[0].position, c.wantAfterMove);
    EXPECT_EQ(ps->worldSpace(), c.space == SimulationSpace::World);
  }
}

TEST_F(ParticleTest, WorldSpaceVelocityFollowsTheNodesRotation) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    ParticleSystem* ps = make([&](ParticleSystem& p) {
      p.simulationSpace = space;
      p.playOnAwake = false;
      // Without radius and spread the direction is exact: straight along the node's up axis at
      // speed 2.
      p.shapeRadius = 0;
      p.shapeAngle = 0;
      p.startSpeed = 2;
    });
    ps->node().setEulerAngles({0, 0, 90});
    ps->emit(1);
    // In world space the velocity is turned by the node's rotation when the particle is emitted;
    // in local space it is stored unturned. The 90 degree turn takes up onto the x axis, so mixing
    // up the two cases cannot pass.
    Vec3 want = space == SimulationSpace::World ? ps->node().up() * 2 : Vec3{0, 2, 0};
    Vec3 v = ps->particles()[0].velocity;
    EXPECT_NEAR(v.x, want.x, 1e-5);
    EXPECT_NEAR(v.y, want.y, 1e-5);
  }
}

TEST_F(ParticleTest, ShapesKeepParticlesInsideAndAimed) {
  ParticleSystem* cone = make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.shapeRadius = 2;
    p.shapeAngle = 30;
    p.startSpeed = 1;
  });
  cone->emit(200);
  for (const Particle& q : cone->particles()) {
    // The cone emits from a disc in the XZ plane, hence the check that y is 0. The extra 0.0001
    // allows for float rounding.
    EXPECT_LE(std::hypot(q.position.x, q.position.z), 2.0001f);
    EXPECT_EQ(q.position.y, 0);
    // For a unit vector, y is the cosine of its angle to the up axis. Rounding can push it just
    // past 1, where acos would return NaN, so it is clamped first; the factor turns radians into
    // degrees.
    float angle = std::acos(std::clamp(q.velocity.normalized().y, -1.f, 1.f)) * 57.29578f;
    EXPECT_LE(angle, 30.01f);
  }
  ParticleSystem* ball = make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.shape = EmitterShape::Sphere;
    p.shapeRadius = 2;
    p.startSpeed = 1;
  });
  ball->emit(200);
  for (const Particle& q : ball->particles()) {
    EXPECT_LE(q.position.length(), 2.0001f);
    EXPECT_NEAR(q.velocity.length(), 1, 1e-4);
    // Close to the centre the position is too short to give a dependable direction, so those
    // particles are left out.
    if (q.position.length() > 1e-3f) {
      // Both vectors have length 1, as the start speed is 1, so a dot product near 1 means the
      // particle flies straight outwards.
      EXPECT_GT(Vec3::dot(q.position.normalized(), q.velocity), 0.999f);
    }
  }
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  auto run = [&] {
    // Seeded inside the lambda, so both runs draw from the same point of the random sequence.
    Random::seed(99);
    ParticleSystem* ps = make([](ParticleSystem& p) {
      p.shape = EmitterShape::Sphere;
      p.startSpeed = 1;
      p.startSpeedMax = 3;
      p.startLifetime = 1;
      p.startLifetimeMax = 2;
      p.emissionRate = 30;
      p.gravityModifier = 1;
    });
    // 40 steps are about 0.67 s, below the shortest lifetime of 1 s, so no particle dies and the
    // two runs can be compared index by index.
    for (int i = 0; i < 40; ++i) ps->simulate(1.f / 60);
    // The lambda's deduced return type is a value, so each run hands back its own copy of the
    // particles.
    return ps->particles();
  };
  std::vector<Particle> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(a[i].lifetime, b[i].lifetime);
  }
  // A system that ignored the range would also pass the comparison above, so two particles of one
  // run must differ.
  EXPECT_NE(a[0].lifetime, a[1].lifetime) << "lifetimes are drawn in their range";
}

TEST_F(ParticleTest, StepsItselfByScaledTimeAndTimeScaleZeroFreezes) {
  ParticleSystem* ps = make([](ParticleSystem& p) {
    p.emissionRate = 60;
    p.startSpeed = 1;
  });
  // Goes through the engine instead of simulate(), to cover the system's own update and the time
  // scale it follows.
  for (int i = 0; i < 30; ++i) engine_->step();
  size_t count = ps->particles().size();
  // Half a second at 60 a second is 30; one either way is allowed, since a particle may fall on
  // the edge of a step.
  EXPECT_NEAR(double(count), 30, 1);
  // A copy taken before the freeze, so that the ages and positions after it have something to be
  // compared with.
  std::vector<Particle> before = ps->particles();
  Time::setTimeScale(0);
  for (int i = 0; i < 30; ++i) engine_->step();
  // Checked with ASSERT because the loop below indexes both vectors up to `count`.
  ASSERT_EQ(ps->particles().size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(ps->particles()[i].age, before[i].age);
    EXPECT_EQ(ps->particles()[i].position, before[i].position);
  }
  Time::setTimeScale(1);
  for (int i = 0; i < 30; ++i) engine_->step();
  EXPECT_GT(ps->particles().size(), count);
}

TEST_F(ParticleTest, SteadyStateStepDoesNotAllocate) {
  ParticleSystem* ps = make([](ParticleSystem& p) {
    // 600 a second with a lifetime of 1 s settles at about 600 live particles, plus the 50 of each
    // burst from the last second. That stays under maxParticles, so births and deaths go on
    // throughout.
    p.emissionRate = 600;
    p.startLifetime = 1;
    p.startSpeed = 2;
    p.gravityModifier = 1;
    p.maxParticles = 1000;
    p.bursts = {{0.25f, 50}};
    p.duration = 0.5f;
  });
  // Counted from the first step: room for maxParticles was made when the system woke.
  vrtest::AllocationCount allocations;
  // Four seconds cover the filling up, the first deaths and several duration cycles.
  for (int i = 0; i < 240; ++i) ps->simulate(1.f / 60);
  // Read before the checks, which may allocate themselves and would then be counted.
  const uint64_t made = allocations.count();
  EXPECT_GT(ps->particles().size(), 500u);
  EXPECT_EQ(made, 0u);
}

TEST_F(ParticleTest, UnusableSettingsAreReplacedAndLogged) {
  LogCapture log;
  ParticleSystem* ps = make([](ParticleSystem& p) {
    p.duration = 0;
    p.bursts = {{0, 1}};
    p.maxParticles = -5;
    // NaN compares false with every number, so a plain test such as `rate < 0` does not catch it.
    p.emissionRate = std::nanf("");
  });
  // The warning names the node by its path, so the object with the wrong setting can be found from
  // the log.
  EXPECT_TRUE(log.contains("WARNING: ParticleSystem on '/Fx': duration"));
  EXPECT_TRUE(log.contains("maxParticles -5"));
  EXPECT_TRUE(log.contains("emissionRate"));
  ps->simulate(1000.f);  // a long stall: a bounded number of cycles, no hang
  ps->simulate(std::nanf(""));
  // Even a direct emit() obeys the replaced cap.
  ps->emit(10);
  EXPECT_TRUE(ps->particles().empty()) << "maxParticles became 0";

  // A new capture for the second system, whose settings are all usable: cutting its long step
  // short must not log anything.
  LogCapture quiet;
  ParticleSystem* capped = make([](ParticleSystem& p) {
    p.duration = 0.05f;
    p.bursts = {{0, 1}};
    p.maxParticles = 100000;
  });
  // 1000 s at 0.05 s a cycle would be 20000 cycles of one particle each. The particle cap is far
  // higher, so a result of 64 comes from the limit on cycles.
  capped->simulate(1000.f);
  EXPECT_EQ(capped->particles().size(), 64u) << "at most 64 cycles are played in one step";
  EXPECT_TRUE(quiet.lines().empty());
}

// Adds what loading from template files needs: the registered particle types, a temporary folder
// as the template root and an empty texture store. Both stores are global, so they are set up
// before each test and put back after it.
class ParticleTemplateTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    registerParticleTypes();
    TemplateStore::global().setRoot(dir_.str());
    // Drops textures that an earlier test may have loaded under the same name.
    TextureStore::global().clear();
  }
  void TearDown() override {
    // Lets go of the folder while it still exists, since dir_ is destroyed with the fixture after
    // TearDown().
    TemplateStore::global().setRoot("");
    TextureStore::global().clear();
    ParticleTest::TearDown();
  }
  // Writes to the place where NodeTemplate("Particles/" + name) looks.
  void write(const std::string& name, const std::string& json) { dir_.write("Particles/" + name + ".json", json); }
  vrtest::TempDir dir_{"vr_particles_"};
};

// The picture is found once, when the system wakes; drawing never looks it up by name.
TEST_F(ParticleTemplateTest, TextureIsResolvedWhenTheSystemIsCreated) {
  const std::vector<uint8_t> png = encodePng(Image(2, 2, Rgba32{255, 0, 0, 255}));
  // PNG data contains zero bytes, so it is passed with its size; taken as a C string it would end
  // at the first of them.
  dir_.write("Textures/Spark.png", {reinterpret_cast<const char*>(png.data()), png.size()});
  // Hides the fixture's make(): these systems come from a written template, so the texture name
  // arrives as a field and is resolved on creation.
  auto make = [&](const std::string& name, const std::string& texture) {
    write(name, R"({"name": ")" + name + R"(", "components": [{"type": "ParticleSystem", "fields": {"texture": ")" +
                    texture + R"("}}]})");
    SceneNode* n = instantiate(NodeTemplate("Particles/" + name));
    // A template that fails to load gives null here, which the ASSERT below catches before any
    // use.
    return n ? n->getComponent<ParticleSystem>() : nullptr;
  };
  LogCapture log;
  ParticleSystem* spark = make("PAR_Spark", "Textures/Spark");
  ParticleSystem* lost = make("PAR_Lost", "Textures/Missing");
  ParticleSystem* dot = make("PAR_Dot", "");
  ASSERT_TRUE(spark && lost && dot);
  // Compared by address, so `spark` must draw the very object the store hands out and not a second
  // copy of the picture.
  const std::shared_ptr<const Texture> want = TextureStore::global().get("Textures/Spark");
  ASSERT_NE(want, nullptr);
  EXPECT_EQ(spark->drawTexture(), want.get());
  EXPECT_EQ(lost->drawTexture(), nullptr) << "a missing picture draws the soft dot";
  EXPECT_EQ(dot->drawTexture(), nullptr);
  EXPECT_EQ(log.count("WARNING: texture 'Textures/Missing'"), 1);

  // The system holds what it resolved, even once the store has let go of it.
  TextureStore::global().clear();
  for (int i = 0; i < 3; ++i) engine_->step();
  EXPECT_EQ(spark->drawTexture(), want.get());
  spark->setTexture("");
  EXPECT_EQ(spark->drawTexture(), nullptr);
  // The store was cleared, so the picture is loaded again and need not have the old address. Its
  // width of 2 identifies it instead.
  spark->setTexture("Textures/Spark");
  ASSERT_NE(spark->drawTexture(), nullptr);
  EXPECT_EQ(spark->drawTexture()->width(), 2);
}

TEST_F(ParticleTemplateTest, TemplateFieldsIncludingBurstsAndNames) {
  write("PAR_CollectCoin",
        R"({"name": "PAR_CollectCoin", "components": [{"type": "ParticleSystem", "fields": {
      "duration": 0.5, "looping": false, "startLifetime": 0.4, "startSpeed": 3, "startSize": 0.2,
      "endSize": 0, "startColor": [1, 0.9, 0.2], "endColor": [1, 0.9, 0.2, 0], "emissionRate": 0,
      "bursts": [{"time": 0, "count": 12}, {"time": 0.1, "count": 6}], "simulationSpace": "World",
      "shape": "Sphere", "shapeRadius": 0.1, "maxParticles": 30, "additive": true,
      "texture": "Textures/Spark", "sortingOrder": 3}}]})");
  // Placed at x = 5, away from the origin, so that the world positions checked below show where
  // the particles were emitted.
  SceneNode* n = instantiate(NodeTemplate("Particles/PAR_CollectCoin"), nullptr, {5, 0, 0}, Quat());
  ASSERT_NE(n, nullptr);
  auto* ps = n->getComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->worldSpace());
  EXPECT_EQ(ps->shape, EmitterShape::Sphere);
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_EQ(ps->bursts[1].count, 6);
  EXPECT_TRUE(ps->additive);
  EXPECT_EQ(ps->texture, "Textures/Spark");
  EXPECT_EQ(ps->sortingOrder, 3);
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  // Twelve steps pass the burst at 0.1 s but not the first deaths at 0.4 s, so 12 + 6 = 18 are
  // alive, still below the cap of 30.
  for (int i = 0; i < 12; ++i) engine_->step();
  EXPECT_EQ(ps->particles().size(), 18u);
  // In about 0.2 s at speed 3 a particle gets some 0.6 away, plus the radius of 0.1, so it stays
  // within 1 of the node.
  EXPECT_NEAR(ps->particles()[0].position.x, 5, 1);
  // By now the one-shot's 0.5 s are over and the last burst, 0.1 s plus a lifetime of 0.4 s, has
  // died out.
  for (int i = 0; i < 60; ++i) engine_->step();
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTemplateTest, UnknownSpaceNameFailsTheLoad) {
  write("PAR_Bad", R"({"name": "PAR_Bad", "components": [{"type": "ParticleSystem", "fields": {
      "simulationSpace": "Global"}}]})");
  LogCapture log;
  // One unknown enum name fails the whole template: no node comes back, rather than one with a
  // default space.
  EXPECT_EQ(instantiate(NodeTemplate("Particles/PAR_Bad")), nullptr);
  EXPECT_TRUE(log.contains("ParticleSystem.simulationSpace: unknown name 'Global'"));
}

}  // namespace
}  // namespace vr
