// Message bus: delivery by exact name to every behaviour of each live observer's node, payload,
// pruning of destroyed observers, changes to the list during a delivery, and the log lines.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "core/notification_names.h"
#include "core_fixture.h"

namespace {

// Handlers append a line here and tests compare the whole list, so a wrong order, a missing call
// or an extra call all fail. Observers are behaviours on nodes of the fixture's world, and a post
// has run its handlers by the time it returns, so results are read without stepping a frame.
// Destroying a node does need a frame before the bus can notice. The list is global and outlives a
// test, so SetUp() empties it; tests that post twice clear it in between.
std::vector<std::string> gCalls;

class Listener : public vr::Behaviour {
  VR_TYPE(Listener, vr::Behaviour)
 public:
  std::string id;
  std::function<void()> duringA;  // runs inside the NTF_TEST_A handler

  // Writes its entry before running duringA, so calls caused by the hook are listed after it.
  // Without a data table the entry is just "a:A"; with one it would read like "a:A:7/shop".
  void NTF_TEST_A(const clNotification& n) {
    std::string entry = id + ":A";
    if (n.pData) entry += ":" + n.pData->getString("dataStr") + "/" + n.pData->getString("dataStr2");
    gCalls.push_back(entry);
    if (duringA) duringA();
  }
  void NTF_TEST_B() { gCalls.push_back(id + ":B"); }
  // Binds message names to methods. One handler takes the notification and the other takes no
  // argument; both forms are delivered.
  static void declare(vr::TypeBuilder<Listener>& t) {
    t.handler<&Listener::NTF_TEST_A>("NTF_TEST_A");
    t.handler<&Listener::NTF_TEST_B>("NTF_TEST_B");
  }
};

// Shares a node with a Listener without registering itself.
class Sibling : public vr::Behaviour {
  VR_TYPE(Sibling, vr::Behaviour)
 public:
  void NTF_TEST_A() { gCalls.push_back("sibling:A"); }
  static void declare(vr::TypeBuilder<Sibling>& t) { t.handler<&Sibling::NTF_TEST_A>("NTF_TEST_A"); }
};

// Registered, but has no handler of any test name.
class Mute : public vr::Behaviour {
  VR_TYPE(Mute, vr::Behaviour)
};

// Keeps what its handler was given.
class Probe : public vr::Behaviour {
  VR_TYPE(Probe, vr::Behaviour)
 public:
  const vr::Component* sender = nullptr;
  std::string name, dataStr, dataStr2;
  // Optional, so a handler that never ran can be told from one that received 0.
  std::optional<int32_t> result;
  // Needs a post that carries a data table, as it reads pData directly. The name is copied into a
  // string of its own so it can be checked after the delivery is over.
  void NTF_TEST_A(const clNotification& n) {
    sender = n.pSender;
    name = std::string(n.pName);
    dataStr = n.pData->getString("dataStr");
    dataStr2 = n.pData->getString("dataStr2");
    result = n.pData->getInt("result");
  }
  static void declare(vr::TypeBuilder<Probe>& t) { t.handler<&Probe::NTF_TEST_A>("NTF_TEST_A"); }
};

class NotificationCenterTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Probe is missing here because the one test that uses it adds it itself.
    vr::TypeRegistry::global().add<Listener>();
    vr::TypeRegistry::global().add<Sibling>();
    vr::TypeRegistry::global().add<Mute>();
    gCalls.clear();
  }
  // Gives each listener a node of its own, so a test can destroy one without touching the others.
  // It does not register the listener as an observer.
  Listener* listener(const std::string& id) {
    auto* l = world().createNode(id)->addComponent<Listener>();
    l->id = id;
    return l;
  }
  // Posts with no sender and no data table, so Listener entries carry no payload part.
  static void post(std::string_view name) { clNotificationCenter::PostNotification(nullptr, name); }
  static clNotificationCenter& center() { return *clNotificationCenter::Instance(); }
  using Calls = std::vector<std::string>;
};

TEST_F(NotificationCenterTest, DeliversToEveryObserverOfTheNameInRegistrationOrderOnly) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  Listener* c = listener("c");
  // b registers before a although a was created first, so the expected order can only come from
  // registration.
  clNotificationCenter::AddObserver(b, "NTF_TEST_A");
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");  // twice: still delivered once
  clNotificationCenter::AddObserver(c, "NTF_TEST_B");

  vr::LogCapture log;
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"b:A", "a:A"}));
  gCalls.clear();
  post("NTF_TEST_B");
  EXPECT_EQ(gCalls, (Calls{"c:B"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationCenterTest, CarriesSenderAndNameTableToTheHandler) {
  vr::TypeRegistry::global().add<Probe>();
  auto* p = world().createNode("probe")->addComponent<Probe>();
  // Mute serves only as a sender whose pointer can be compared; it is not an observer.
  auto* sender = world().createNode("button")->addComponent<Mute>();
  clNotificationCenter::AddObserver(p, "NTF_TEST_A");

  NameTable data{{clNotificationNames::cKEY_DATA_STR, std::string("7")},
                 {clNotificationNames::cKEY_DATA_STR2, std::string("shop")},
                 {clNotificationNames::cKEY_RESULT, 333}};
  clNotificationCenter::PostNotification(sender, "NTF_TEST_A", data);
  EXPECT_EQ(p->sender, sender);
  EXPECT_EQ(p->name, "NTF_TEST_A");
  EXPECT_EQ(p->dataStr, "7");
  EXPECT_EQ(p->dataStr2, "shop");
  EXPECT_EQ(p->result, 333);
}

TEST_F(NotificationCenterTest, CallsHandlersByExactNameOnEveryBehaviourOfTheNode) {
  Listener* a = listener("a");
  a->node().addComponent<Mute>();     // no handler: skipped without a word
  a->node().addComponent<Sibling>();  // has the handler but never registered: still called
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter::AddObserver(a, "ntf_test_a");  // another name: no handler of it

  vr::LogCapture log;
  post("NTF_TEST_A");
  // One registration reaches both behaviours on the node, in the order they were added.
  EXPECT_EQ(gCalls, (Calls{"a:A", "sibling:A"}));
  gCalls.clear();
  // The name is registered, so nothing is logged, but no behaviour on the node handles this
  // spelling.
  post("ntf_test_a");
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationCenterTest, PrunesDestroyedObserversAtTheNextPostAndKeepsTheEmptyName) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter::AddObserver(b, "NTF_TEST_A");
  world().destroy(&a->node());
  frames(1);  // destruction happens at frame end

  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"b:A"}));
  // The post itself dropped a from the list; no RemoveObserver call was made.
  EXPECT_EQ(center().observerCount("NTF_TEST_A"), 1u);

  world().destroy(&b->node());
  frames(1);
  gCalls.clear();
  vr::LogCapture log;
  // The first post prunes the last entry and the second walks a list that is already empty. Both
  // must be silent, unlike a post after RemoveObserver has taken the last observer and the name
  // with it.
  post("NTF_TEST_A");
  post("NTF_TEST_A");
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(center().hasName("NTF_TEST_A"));
  EXPECT_EQ(center().observerCount("NTF_TEST_A"), 0u);
  EXPECT_TRUE(log.lines().empty()) << "an emptied list is found, so nothing is logged";
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverDropsTheName) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter::AddObserver(b, "NTF_TEST_A");
  // b is still registered, so the name stays and the next post is delivered without a.
  clNotificationCenter::RemoveObserver(a, "NTF_TEST_A");
  clNotificationCenter::RemoveObserver(a, "NTF_NEVER_REGISTERED");  // nothing to do
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"b:A"}));

  clNotificationCenter::RemoveObserver(b, "NTF_TEST_A");
  EXPECT_FALSE(center().hasName("NTF_TEST_A"));
  gCalls.clear();
  vr::LogCapture log;
  post("NTF_TEST_A");
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(log.lines(), (Calls{"Notify list not found in PostNotification: NTF_TEST_A"}));
}

TEST_F(NotificationCenterTest, RefusesEmptyNamesAndReportsUnknownOnes) {
  Listener* a = listener("a");
  vr::LogCapture log;
  // An empty name is refused both when adding and when posting, each with its own message, and
  // leaves no entry in the table.
  clNotificationCenter::AddObserver(a, "");
  post("");
  post("NTF_NOBODY");
  EXPECT_EQ(log.lines(), (Calls{"Null name specificed for notification in AddObserver.",
                                "Null name sent to PostNotification.",
                                "Notify list not found in PostNotification: NTF_NOBODY"}));
  EXPECT_FALSE(center().hasName(""));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(NotificationCenterTest, ObserversAddedDuringADeliveryWaitForTheNextPost) {
  Listener* a = listener("a");
  Listener* late = listener("late");
  // The hook runs again on the second post, when late is already registered; late is still called
  // just once.
  a->duringA = [&] { clNotificationCenter::AddObserver(late, "NTF_TEST_A"); };
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"a:A"}));
  gCalls.clear();
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"a:A", "late:A"}));
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringADeliveryAreNotCalledAfterwards) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  Listener* c = listener("c");
  // a removes itself and c; b, between them, still gets the message.
  a->duringA = [&] {
    // The walk is standing on a when a leaves. If the list closed up at once, b would move into
    // the place already passed and be skipped. c is still ahead and must not be called even though
    // it was there when the walk began.
    clNotificationCenter::RemoveObserver(a, "NTF_TEST_A");
    clNotificationCenter::RemoveObserver(c, "NTF_TEST_A");
  };
  for (Listener* l : {a, b, c}) clNotificationCenter::AddObserver(l, "NTF_TEST_A");
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"a:A", "b:A"}));
  EXPECT_EQ(center().observerCount("NTF_TEST_A"), 1u);
  gCalls.clear();
  // a is gone, so its hook does not run again and only b answers.
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"b:A"}));
}

TEST_F(NotificationCenterTest, RemovingEveryObserverDuringItsOwnDeliveryDropsTheNameAfterwards) {
  Listener* a = listener("a");
  a->duringA = [&] {
    // Removed before the nested post, so that post finds nobody and a is not entered again. The
    // name must survive until the outer walk ends, or the nested post would log a missing list;
    // only then is it dropped.
    clNotificationCenter::RemoveObserver(a, "NTF_TEST_A");
    // A nested post of the same name while the outer walk is still running.
    post("NTF_TEST_A");
  };
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  vr::LogCapture log;
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"a:A"}));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(center().hasName("NTF_TEST_A"));
}

TEST_F(NotificationCenterTest, HandlersMayRegisterManyNewNamesDuringADelivery) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  // Enough new names to make the table grow while the walk holds its entry.
  a->duringA = [&] {
    for (int i = 0; i < 200; ++i) clNotificationCenter::AddObserver(a, "NTF_GROW_" + std::to_string(i));
  };
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter::AddObserver(b, "NTF_TEST_A");
  // A destroyed observer gives this post something to prune as well, so the list must still be
  // reachable after the hook has added 200 names. The count of 1 afterwards shows that b was
  // removed and a kept.
  world().destroy(&b->node());
  frames(1);
  post("NTF_TEST_A");
  EXPECT_EQ(gCalls, (Calls{"a:A"}));
  EXPECT_EQ(center().observerCount("NTF_TEST_A"), 1u);
  EXPECT_TRUE(center().hasName("NTF_GROW_199"));
}

TEST_F(NotificationCenterTest, AFreshCenterIsMadeAfterTheOldOneIsDestroyed) {
  Listener* a = listener("a");
  clNotificationCenter::AddObserver(a, "NTF_TEST_A");
  clNotificationCenter* first = clNotificationCenter::Instance();
  ASSERT_NE(world().findByPath("/Notification Center"), nullptr);
  // The registrations go with the center's node. The post below reaches a new center that has no
  // names, so it logs a missing list and a is not called, though a itself is still alive.
  world().destroy(&first->node());
  frames(1);

  vr::LogCapture log;
  post("NTF_TEST_A");
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(log.lines(), (Calls{"Notify list not found in PostNotification: NTF_TEST_A"}));
  EXPECT_NE(world().findByPath("/Notification Center"), nullptr);
}

}  // namespace
