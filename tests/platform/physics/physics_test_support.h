/*
 * Gives each test its own engine, a set of named layers and short builders for nodes with volumes.
 * A test places nodes, attaches a log where it wants contacts recorded, advances frames and then
 * reads the stored reports. Layer settings are static state outside the engine, so they are reset
 * on both sides of every test.
 */
#pragma once
// Shared scene-building helpers for the physics tests: a real engine (headless, default
// systems), named layers, volume nodes and a behaviour that records its contact reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/contact.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace vr::phystest {

// Records every contact-enter report its node receives; `react` runs after recording.
class ContactLog : public Behaviour {
  VR_TYPE(ContactLog, Behaviour)
 public:
  struct Report {
    bool trigger;
    // Copied as text, so it can still be compared after the other node is destroyed.
    std::string other;
    bool otherIsTrigger;
    Vec3 point;
    Vec3 normal;
  };
  std::vector<Report> reports;
  std::function<void(ContactLog&, const Contact&)> react;

  int count(bool trigger) const {
    int n = 0;
    for (const Report& r : reports) n += r.trigger == trigger;
    return n;
  }

 protected:
  void onTriggerEnter(const Contact& c) override { record(c, true); }
  void onCollisionEnter(const Contact& c) override { record(c, false); }

 private:
  void record(const Contact& c, bool trigger) {
    reports.push_back({trigger, c.other ? c.other->name() : std::string("<gone>"), c.otherIsTrigger,
                       c.point, c.normal});
    // Runs last because the callback may destroy either node; the report is already stored by
    // then.
    if (react) react(*this, c);
  }
};

inline void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public ::testing::Test {
 protected:
  // Derived fixtures call this before building nodes, since node() looks layers up by name.
  void SetUp() override {
    Layers::reset();
    Layers::define(8, "Player");
    Layers::define(9, "Enemy");
    Layers::define(10, "Ground");
    Layers::define(11, "PlayerWalls");
  }
  void TearDown() override { Layers::reset(); }

  World& world() { return engine.world(); }
  // The tests count 60 frames as one second, so steps(30) is half a second.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }

  SceneNode* node(const std::string& name, Vec3 pos, const char* layer = "Default",
                  SceneNode* parent = nullptr) {
    SceneNode* n = world().createNode(name, parent);
    // Set after parenting and in world space: a child placed at z -20 under a parent at z -20
    // stays at -20.
    n->setPosition(pos);
    n->setLayer(Layers::nameToLayer(layer));
    return n;
  }
  BoxVolume* box(SceneNode* n, Vec3 size, bool trigger = false) {
    auto* v = n->addComponent<BoxVolume>();
    v->size = size;
    v->isTrigger = trigger;
    return v;
  }
  SphereVolume* sphere(SceneNode* n, float radius, bool trigger = false) {
    auto* v = n->addComponent<SphereVolume>();
    v->radius = radius;
    v->isTrigger = trigger;
    return v;
  }
  // The car's reference capsule: height 2.5, centre (0, 1.26, 0), radius 0.31.
  CapsuleVolume* carCapsule(SceneNode* n, bool trigger = false) {
    auto* v = n->addComponent<CapsuleVolume>();
    // Full height including the round caps: 1.26 ± 1.25 spans y 0.01 to 2.51.
    v->height = 2.5f;
    v->radius = 0.31f;
    v->center = {0, 1.26f, 0};
    v->isTrigger = trigger;
    return v;
  }
  ContactLog* log(SceneNode* n) { return n->addComponent<ContactLog>(); }

  Engine engine{EngineConfig{}};
};

}  // namespace vr::phystest
