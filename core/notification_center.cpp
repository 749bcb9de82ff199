#include "core/notification_center.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/scene/world.h"

clNotificationCenter* clNotificationCenter::Instance() {
  if (clNotificationCenter* c = sInstance.get()) return c;
  vr::World* w = vr::World::current();
  if (!w) return nullptr;
  vr::SceneNode* n = w->createNode("Notification Center");
  auto* c = n->addComponent<clNotificationCenter>();
  sInstance = c;
  return c;
}

void clNotificationCenter::onDestroy() {
  if (sInstance.get() == this) sInstance = {};
}

void clNotificationCenter::AddObserver(vr::Behaviour* aObserver, std::string_view aName) {
  if (aName.empty()) {
    vr::logLine("Null name specificed for notification in AddObserver.");
    return;
  }
  if (clNotificationCenter* c = Instance()) c->add(aObserver, aName);
}

void clNotificationCenter::RemoveObserver(vr::Behaviour* aObserver, std::string_view aName) {
  if (clNotificationCenter* c = Instance()) c->remove(aObserver, aName);
}

void clNotificationCenter::PostNotification(vr::Component* aSender, std::string_view aName) {
  if (clNotificationCenter* c = Instance()) c->deliver(clNotification(aSender, aName));
}

void clNotificationCenter::PostNotification(vr::Component* aSender, std::string_view aName,
                                            const NameTable& aData) {
  if (clNotificationCenter* c = Instance()) c->deliver(clNotification(aSender, aName, &aData));
}

size_t clNotificationCenter::liveEntries(const Observers& o) {
  // Empty handles are holes left during a delivery; they no longer count as registered.
  return size_t(std::count_if(o.pList.begin(), o.pList.end(),
                              [](const vr::Ref<vr::Behaviour>& r) { return !(r == vr::Ref<vr::Behaviour>()); }));
}

void clNotificationCenter::add(vr::Behaviour* aObserver, std::string_view aName) {
  auto it = pNotifications.find(aName);
  if (it == pNotifications.end()) {
    it = pNotifications.emplace(std::string(aName), Observers{}).first;
    it->second.pId = vr::NameId(aName);
  }
  Observers& o = it->second;
  o.pDropIfEmpty = false;
  if (!aObserver) return;
  vr::Ref<vr::Behaviour> ref(aObserver);
  if (std::find(o.pList.begin(), o.pList.end(), ref) == o.pList.end()) o.pList.push_back(ref);
}

void clNotificationCenter::remove(vr::Behaviour* aObserver, std::string_view aName) {
  auto it = pNotifications.find(aName);
  if (it == pNotifications.end()) return;
  Observers& o = it->second;
  vr::Ref<vr::Behaviour> ref(aObserver);
  auto pos = aObserver ? std::find(o.pList.begin(), o.pList.end(), ref) : o.pList.end();
  if (pos != o.pList.end()) {
    if (o.pWalking > 0) {
      // A delivery is walking this list: leave a hole, swept when the walk ends.
      *pos = {};
      o.pHoles = true;
    } else {
      o.pList.erase(pos);
    }
  }
  if (liveEntries(o) == 0) {
    if (o.pWalking > 0)
      o.pDropIfEmpty = true;
    else
      pNotifications.erase(it);
  }
}

void clNotificationCenter::deliver(const clNotification& aNote) {
  if (aNote.pName.empty()) {
    vr::logLine("Null name sent to PostNotification.");
    return;
  }
  auto it = pNotifications.find(aNote.pName);
  if (it == pNotifications.end()) {
    vr::logLine("Notify list not found in PostNotification: " + std::string(aNote.pName));
    return;
  }
  // A reference to the map element stays valid while handlers add other names (iterators
  // may not); the element is only erased when no walk of it is in progress.
  Observers& o = it->second;
  const vr::HandlerArg arg = vr::HandlerArg::of(aNote);
  const size_t count = o.pList.size();  // observers added by the handlers wait for the next post
  ++o.pWalking;
  for (size_t i = 0; i < count; ++i) {
    vr::Ref<vr::Behaviour> ref = o.pList[i];  // copy: handlers may grow the list
    if (ref == vr::Ref<vr::Behaviour>()) continue;
    vr::Behaviour* b = ref.get();
    if (!b) {
      o.pList[i] = {};
      o.pHoles = true;
      continue;
    }
    b->node().world().callHandlers(b->node(), o.pId, arg);
  }
  if (--o.pWalking > 0) return;
  if (o.pHoles) {
    o.pList.erase(std::remove(o.pList.begin(), o.pList.end(), vr::Ref<vr::Behaviour>()), o.pList.end());
    o.pHoles = false;
  }
  // Pruning alone keeps an empty list under the name; only RemoveObserver drops it.
  const bool drop = o.pDropIfEmpty && o.pList.empty();
  o.pDropIfEmpty = false;
  if (drop) pNotifications.erase(pNotifications.find(aNote.pName));  // handlers may have rehashed
}

bool clNotificationCenter::hasName(std::string_view aName) const {
  return pNotifications.find(aName) != pNotifications.end();
}

size_t clNotificationCenter::observerCount(std::string_view aName) const {
  auto it = pNotifications.find(aName);
  return it == pNotifications.end() ? 0 : liveEntries(it->second);
}
