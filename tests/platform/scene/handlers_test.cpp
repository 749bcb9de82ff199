// Named handlers: dispatch by exact name over the behaviours of a node, argument checks,
// destroyed observers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace {

std::vector<std::string> gCalls;

struct ScoreMsg {
  int points = 0;
};
struct OtherMsg {
  int points = 0;
};

class PingListener : public Behaviour {
  VR_TYPE(PingListener, Behaviour)
 public:
  std::string id;
  NodeRef victim;  // destroyed by this listener's NTF_PING
  void NTF_PING() {
    gCalls.push_back(id + ".ping");
    if (victim) node().world().destroy(victim.get());
  }
  void NTF_SCORE(const ScoreMsg& m) { gCalls.push_back(id + ".score" + std::to_string(m.points)); }
  static void declare(TypeBuilder<PingListener>& t) {
    t.handler<&PingListener::NTF_PING>("NTF_PING").handler<&PingListener::NTF_SCORE>("NTF_SCORE");
  }
};

// Replaces one inherited handler, keeps the other.
class LoudListener : public PingListener {
  VR_TYPE(LoudListener, PingListener)
 public:
  void shout() { gCalls.push_back(id + ".loud"); }
  static void declare(TypeBuilder<LoudListener>& t) { t.handler<&LoudListener::shout>("NTF_PING"); }
};

class PingOnly : public Behaviour {
  VR_TYPE(PingOnly, Behaviour)
 public:
  void NTF_PING() { gCalls.push_back("only.ping"); }
  // A pointer argument lets the handler answer through the caller's record.
  void NTF_TALLY(ScoreMsg* m) { m->points += 10; }
  static void declare(TypeBuilder<PingOnly>& t) {
    t.handler<&PingOnly::NTF_PING>("NTF_PING").handler<&PingOnly::NTF_TALLY>("NTF_TALLY");
  }
};

class Silent : public Behaviour {
  VR_TYPE(Silent, Behaviour)
};

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    TypeRegistry& r = TypeRegistry::global();
    r.add<PingListener>();
    r.add<LoudListener>();
    r.add<PingOnly>();
    r.add<Silent>();
    EngineConfig c;
    c.installDefaultSystems = false;
    engine_ = std::make_unique<Engine>(c);
  }
  World& world() { return engine_->world(); }
  template <class T>
  T* add(SceneNode* n, const std::string& id) {
    auto* b = n->addComponent<T>();
    if constexpr (requires { b->id; }) b->id = id;
    return b;
  }
  // a: PingListener, Silent, PingOnly, c: LoudListener
  SceneNode* mixedNode() {
    SceneNode* n = world().createNode("Mixed");
    add<PingListener>(n, "a");
    add<Silent>(n, "");
    add<PingOnly>(n, "");
    add<LoudListener>(n, "c");
    return n;
  }
  std::unique_ptr<Engine> engine_;
};

TEST_F(HandlerTest, EveryBehaviourWithTheNameIsCalledInOrderOthersSilently) {
  SceneNode* n = mixedNode();
  LogCapture log;
  EXPECT_EQ(world().callHandlers(*n, "NTF_PING"), 3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.ping", "only.ping", "c.loud"}));

  gCalls.clear();
  ScoreMsg score{7};
  EXPECT_EQ(world().callHandlers(*n, "NTF_SCORE", HandlerArg::of(score)), 2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.score7", "c.score7"}));  // c inherits it

  // A handler without a parameter takes any call of its name, with or without a record.
  gCalls.clear();
  EXPECT_EQ(world().callHandlers(*n, NameId("NTF_PING"), HandlerArg::of(score)), 3);
  EXPECT_EQ(gCalls.size(), 3u);

  ScoreMsg tally{1};
  EXPECT_EQ(world().callHandlers(*n, "NTF_TALLY", HandlerArg::of(tally)), 1);
  EXPECT_EQ(tally.points, 11);
  EXPECT_EQ(world().callHandlers(*n, "NTF_NOBODY_HANDLES_THIS"), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HandlerTest, NamesAreExactAndArgumentTypesAreChecked) {
  struct Case {
    const char* name;
    HandlerArg arg;
    int called;
    int warnings;
  };
  static const ScoreMsg score{3};
  static const OtherMsg other{3};
  static const int number = 3;
  const Case cases[] = {
      {"ntf_ping", {}, 0, 0},
      {"NTF_Ping", {}, 0, 0},
      {"NTF_PING ", {}, 0, 0},
      {"", {}, 0, 0},
      {"NTF_SCORE", HandlerArg::of(score), 2, 0},
      {"NTF_SCORE", {}, 0, 2},
      {"NTF_SCORE", HandlerArg::of(other), 0, 2},
      {"NTF_SCORE", HandlerArg::of(number), 0, 2},
      {"NTF_TALLY", HandlerArg::of(other), 0, 1},
  };
  SceneNode* n = mixedNode();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "'");
    gCalls.clear();
    LogCapture log;
    EXPECT_EQ(world().callHandlers(*n, c.name, c.arg), c.called);
    EXPECT_EQ(int(gCalls.size()), c.called);
    EXPECT_EQ(int(log.lines().size()), c.warnings);
    EXPECT_EQ(log.count("WARNING: handler "), c.warnings);
  }
  LogCapture log;
  world().callHandlers(*n, "NTF_SCORE");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "WARNING: handler NTF_SCORE of PingListener takes another argument; call skipped",
                             "WARNING: handler NTF_SCORE of LoudListener takes another argument; call skipped"}));
}

// Posts NTF_PING to a list of observers in its update, the way a message bus does.
class Poster : public Behaviour {
  VR_TYPE(Poster, Behaviour)
 public:
  std::vector<NodeRef> observers;
  NodeRef destroyFirst;            // destroyed before posting
  Component* removeFirst = nullptr;  // removed before posting
  int delivered = 0;

 protected:
  void onUpdate() override {
    World& w = node().world();
    if (destroyFirst) w.destroy(destroyFirst.get());
    if (removeFirst) w.destroyComponent(std::exchange(removeFirst, nullptr));
    for (const NodeRef& o : observers)
      if (SceneNode* n = o.get()) delivered += w.callHandlers(*n, "NTF_PING");
  }
};

TEST_F(HandlerTest, ObserversDestroyedEarlierInTheFrameAreSkipped) {
  SceneNode* posterNode = world().createNode("Poster");
  auto* poster = posterNode->addComponent<Poster>();
  std::vector<PingListener*> obs;
  for (const char* id : {"o1", "o2", "o3", "o4", "o5"}) {
    SceneNode* n = world().createNode(id);
    obs.push_back(add<PingListener>(n, id));
    poster->observers.push_back(n->ref());
  }
  NodeRef o2 = poster->observers[1];
  poster->destroyFirst = o2;                 // before the post
  poster->removeFirst = obs[2];              // its only listener goes before the post
  obs[0]->victim = poster->observers[3];     // o1's handler destroys o4 during the post
  engine_->step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"o1.ping", "o5.ping"}));
  EXPECT_EQ(poster->delivered, 2);
  EXPECT_FALSE(o2);  // gone at the frame's end

  // Next frame the handles of destroyed observers read none; the live ones still hear it.
  gCalls.clear();
  poster->destroyFirst = NodeRef();
  obs[0]->victim = NodeRef();
  engine_->step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"o1.ping", "o5.ping"}));
}

}  // namespace
}  // namespace vr
