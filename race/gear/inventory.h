#pragma once
// The four-slot inventory shown in the in-race overlay: items (door keys) are shown as clones
// of their templates under the slot pivots, each with a GUID and three meta values its user
// looks it up by. One in the scene, reached through `instance`; nothing in the race flow
// fills it. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

class clInventory : public vr::Behaviour {
  VR_TYPE(clInventory, vr::Behaviour)

 public:
  // Item kinds; the value is the index of the item's template in knownItemPrefabs.
  enum class eItem : int32_t { DOOR_KEY_BLUE = 0, DOOR_KEY_GREEN = 1, DOOR_KEY_RED = 2, DOOR_KEY_YELLOW = 3 };

  static constexpr int32_t cSLOT_COUNT = 4;
  static constexpr int32_t cEMPTY_GUID = -1;

  // One slot; inventoryGUID -1 when empty.
  struct stSlot {
    int32_t inventoryGUID = cEMPTY_GUID;
    vr::NodeRef item;  // the clone shown in the slot
    std::string metaString;
    int32_t metaInt = 0;
    float metaFloat = 0;
  };

  std::vector<vr::NodeTemplate> knownItemPrefabs;  // (scene) one template per eItem
  std::array<stSlot, cSLOT_COUNT> slots;
  std::vector<vr::NodeRef> slotPivots;             // (scene) one node per slot, in slot order

  // The last GUID handed out; class-wide, so GUIDs stay unique across inventories.
  static inline int32_t inventory_GUID_Generator = -1;
  // The inventory created last; none once it is destroyed.
  static inline vr::Ref<clInventory> instance;

  static void declare(vr::TypeBuilder<clInventory>& t);

  // Puts the item in the first empty slot and answers its new GUID; -1 (logged) for an item
  // without a template or a full inventory. With useGotoTrail the overlay draws a trail from
  // worldOrigin (a race-world point) to the slot.
  int32_t AddItem(eItem item, const std::string& metaString, int32_t metaInt, float metaFloat, bool useGotoTrail,
                  vr::Vec3 worldOrigin);
  // Takes the item out and moves the ones after it down a slot; false (logged) when no filled
  // slot has that GUID.
  bool RemoveItem(int32_t guid);
  // GUID of the first filled slot whose metaString is exactly `text`, else -1.
  int32_t GetItemGUIDWithMetaDataString(const std::string& text) const;

  // Filled slots (tests, the debug console).
  int32_t mItemCount() const;
  // The item's name, or its number when it has none.
  static std::string mItemText(eItem item);

 protected:
  // Becomes the instance; every slot empty.
  void onCreate() override;
  void onDestroy() override;

 private:
  // The pivot of a slot, or null when the scene gives none.
  vr::SceneNode* mPivot(int32_t aSlot) const;
  void mFlash(int32_t aSlot) const;
};

namespace vr {
template <>
struct EnumNames<clInventory::eItem> {
  static constexpr std::pair<const char*, int> names[] = {
      {"DOOR_KEY_BLUE", 0}, {"DOOR_KEY_GREEN", 1}, {"DOOR_KEY_RED", 2}, {"DOOR_KEY_YELLOW", 3}};
};
}  // namespace vr
