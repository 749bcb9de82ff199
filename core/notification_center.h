#pragma once
// The message bus. A sender posts a named message; every live observer registered under that
// exact name receives it at once, in the poster's call, through the handler of the same name
// on every behaviour of the observer's node (declared with t.handler<&T::NTF_X>("NTF_X"),
// taking `const clNotification&` or nothing). Main thread only.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/name_id.h"
#include "platform/templates/type_registry.h"
#include "core/notification.h"

class clNotificationCenter : public vr::Behaviour {
  VR_TYPE(clNotificationCenter, vr::Behaviour)

 public:
  // The center; made on first use (or after the previous one was destroyed) on a new root
  // node "Notification Center". Null when no world exists.
  static clNotificationCenter* Instance();

  // Registers `aObserver` for `aName` (once; later calls for the same pair do nothing).
  static void AddObserver(vr::Behaviour* aObserver, std::string_view aName);
  // Unregisters it; a name left without observers is removed from the table.
  static void RemoveObserver(vr::Behaviour* aObserver, std::string_view aName);
  // Delivers a message without data / with `aData` (read during the call only). Observers
  // registered during the delivery get the next post of the name, not this one; observers
  // removed during it are not called any more. Destroyed observers are pruned afterwards.
  static void PostNotification(vr::Component* aSender, std::string_view aName);
  static void PostNotification(vr::Component* aSender, std::string_view aName, const NameTable& aData);

  // ---- inspection (tests, the debug console) ----
  // Whether the table has an entry for `aName` (possibly an empty list).
  bool hasName(std::string_view aName) const;
  // Observers listed under `aName`, live or not yet pruned.
  size_t observerCount(std::string_view aName) const;

 protected:
  void onDestroy() override;

 private:
  struct Observers {
    vr::NameId pId;  // interned name, for handler lookup
    std::vector<vr::Ref<vr::Behaviour>> pList;
    int pWalking = 0;          // deliveries of this name in progress
    bool pHoles = false;       // empty handles left by removal or death during a delivery
    bool pDropIfEmpty = false; // RemoveObserver emptied the list during a delivery
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void deliver(const clNotification& aNote);
  void add(vr::Behaviour* aObserver, std::string_view aName);
  void remove(vr::Behaviour* aObserver, std::string_view aName);
  static size_t liveEntries(const Observers& o);

  std::unordered_map<std::string, Observers, Hash, std::equal_to<>> pNotifications;
  static inline vr::Ref<clNotificationCenter> sInstance;
};
