// Particle clean-up: removal once every system is over (duration + longest start lifetime +
// start delay), KillLoop in both forms, missing systems, and every shipped particle template.
#include "platform/particles/particle_system.h"
#include "race/effects/auto_destruct_particle_system.h"
#include "effects_fixture.h"

namespace {

// Builds particle effects from plain numbers, steps the engine and checks in which frame the
// clean-up behaviour removes the effect's node. makeEffect turns each SystemSpec into a live
// system plus a clParticleData record, and framesUntilGone then counts frames until the node's
// handle goes empty. The expected times are seconds at 60 frames a second, with up to two frames
// of slack. The last test clones the shipped templates instead and checks that their lists are
// complete and that each clone goes.
struct SystemSpec {
  // All in seconds. A lifetimeMax of -1 leaves lifetime as the value that counts; with 0.3 and 0.6
  // the expected end uses 0.6.
  float duration, lifetime, lifetimeMax, delay;
  bool looping;
};

class AutoDestructTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    frames(1);
  }
  // A particle node with one system per emitter description (the first on the node itself, the rest on
  // children) and its clean-up behaviour listing them all.
  clAutoDestructParticleSystem* makeEffect(const std::vector<SystemSpec>& specs, bool withMissing = false) {
    fx = world().createNode("Fx");
    std::vector<clParticleData> records;
    // The systems after the first become children of fx, so the removal of that one node takes
    // them along.
    for (size_t i = 0; i < specs.size(); ++i) {
      vr::SceneNode* n = i == 0 ? fx : world().createNode("Sub" + std::to_string(i), fx);
      auto* ps = attach<vr::ParticleSystem>(n, [&](vr::ParticleSystem& p) {
        p.duration = specs[i].duration;
        p.startLifetime = specs[i].lifetime;
        p.startLifetimeMax = specs[i].lifetimeMax;
        p.startDelay = specs[i].delay;
        p.looping = specs[i].looping;
        // Above zero so that the KillLoop test can see the rate drop to 0.
        p.emissionRate = 20;
      });
      clParticleData d;
      d.particleSystem = ps;
      d.autoDestruct = !specs[i].looping;  // a looping system does not end by itself
      records.push_back(d);
    }
    // The empty record comes last, after the valid ones, and has no system to wait for.
    if (withMissing) records.push_back(clParticleData{});
    // The list is filled in the configure callback because attach runs it before the behaviour
    // wakes.
    return attach<clAutoDestructParticleSystem>(fx, [&](clAutoDestructParticleSystem& a) { a.particles = records; });
  }
  bool alive() const { return bool(fxRef()); }
  vr::NodeRef fxRef() const { return fx ? fx->ref() : vr::NodeRef(); }
  // Frames until the effect's node is gone; -1 after `limit`.
  int framesUntilGone(int limit = 1000) {
    // The handle is taken before the first step, since the raw fx pointer does not show that its
    // node is gone. Call this while the node still exists.
    vr::NodeRef r = fx->ref();
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (!r) return i;
    }
    return -1;
  }
  vr::SceneNode* fx = nullptr;
};

TEST_F(AutoDestructTest, NonLoopingSystemsAreRemovedOnceTheLongestIsOver) {
  struct Case {
    const char* name;
    std::vector<SystemSpec> systems;
    float lastsSeconds;
  };
  // The first case ends at 0.5 + 0.3 + 0.2 = 1.0 s. In the second the systems end at 0.3, 0.5 +
  // 0.6 + 0.4 = 1.5 and 0.6 s, so the middle one decides.
  const Case cases[] = {
      {"one system", {{0.5f, 0.3f, -1, 0.2f, false}}, 1.0f},
      {"the longest of three", {{0.2f, 0.1f, -1, 0, false}, {0.5f, 0.3f, 0.6f, 0.4f, false}, {0.3f, 0.3f, -1, 0, false}},
       1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeEffect(c.systems);
    const int expected = int(c.lastsSeconds * 60);
    const int gone = framesUntilGone();
    EXPECT_GE(gone, expected);
    EXPECT_LE(gone, expected + 2);
  }
}

TEST_F(AutoDestructTest, KillLoopWithATimeRemovesALoopingEffectThenAndOnlyOnce) {
  clAutoDestructParticleSystem* a = makeEffect({{0.5f, 0.5f, -1, 0, true}});
  frames(120);
  EXPECT_TRUE(alive()) << "a looping system lives on";
  a->KillLoop(2);
  a->KillLoop(5);  // ignored
  a->KillLoop();   // ignored too
  auto* ps = fx->getComponent<vr::ParticleSystem>();
  EXPECT_TRUE(ps->looping) << "the timed form leaves the system looping";
  const int gone = framesUntilGone();
  // 2 s is 120 frames, counted from the first call. Had the later calls counted, the 5 s one would
  // give about 300 frames and the untimed one about 60 (0.5 + 0.5 s).
  EXPECT_GE(gone, 120);
  EXPECT_LE(gone, 122);
}

TEST_F(AutoDestructTest, KillLoopStopsTheLoopAndLetsTheLastParticlesLive) {
  clAutoDestructParticleSystem* a = makeEffect({{0.5f, 0.4f, -1, 0.1f, true}});
  frames(60);
  a->KillLoop();
  auto* ps = fx->getComponent<vr::ParticleSystem>();
  EXPECT_FALSE(ps->looping);
  EXPECT_EQ(ps->emissionRate, 0.f);
  const int gone = framesUntilGone();
  EXPECT_GE(gone, 60);  // 0.5 + 0.4 + 0.1 s from the call
  EXPECT_LE(gone, 62);
  EXPECT_FALSE(ps == nullptr);
}

TEST_F(AutoDestructTest, ARecordWithoutASystemIsLoggedAndLeftOut) {
  // Capturing starts before makeEffect because the warning is expected as soon as the behaviour is
  // attached, before a frame runs.
  vr::LogCapture log;
  makeEffect({{0.2f, 0.2f, -1, 0, false}}, true);
  EXPECT_EQ(log.count("Warning: No Particle System Attached! System Disabled."), 1);
  const int gone = framesUntilGone();
  // 0.2 + 0.2 s is 24 frames, so the empty record neither delays nor prevents the removal.
  EXPECT_GE(gone, 24);
  EXPECT_LE(gone, 26);
}

TEST_F(AutoDestructTest, WithoutAutoDestructTheNodeStays) {
  clAutoDestructParticleSystem* a = makeEffect({{0.1f, 0.1f, -1, 0, false}});
  // This is the behaviour's own switch; the record's autoDestruct is still true here. The 60
  // frames below are far beyond the 12 the effect lasts.
  a->autoDestruct = false;
  frames(60);
  EXPECT_TRUE(alive());
}

TEST_F(AutoDestructTest, EveryShippedEffectListsItsSystemsAndRemovesItself) {
  vr::LogCapture log;
  const std::vector<std::string> paths = vr::TemplateStore::global().listFolder("Particles");
  // Keeps the loop below from passing on an empty or half-found folder.
  ASSERT_GE(paths.size(), 14u);
  std::vector<vr::NodeRef> clones;
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    vr::SceneNode* n = clone(p);
    ASSERT_NE(n, nullptr);
    auto* a = n->getComponent<clAutoDestructParticleSystem>();
    ASSERT_NE(a, nullptr);
    std::vector<vr::ParticleSystem*> systems;
    n->getComponentsInChildren<vr::ParticleSystem>(systems, true);
    EXPECT_EQ(a->particles.size(), systems.size()) << "every system is listed";
    for (const clParticleData& d : a->particles) EXPECT_TRUE(d.particleSystem);
    clones.push_back(n->ref());
  }
  frames(8 * 60);  // the confetti rains longest, about 7 s
  // clones and paths share their indices, because a failed ASSERT in the loop above leaves the
  // test before this point.
  for (size_t i = 0; i < clones.size(); ++i) EXPECT_FALSE(clones[i]) << paths[i] << " is still there";
  EXPECT_EQ(log.count("Warning"), 0);
  EXPECT_EQ(log.count("ERROR"), 0);
}

}  // namespace
