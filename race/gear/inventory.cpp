/*
 * Keeps items in a fixed row of slots, each pairing a GUID with the clone shown and its meta
 * values. Adding takes the first empty slot, and removing closes the gap, so filled slots stay
 * together at the front. A GUID therefore identifies an item for good, while its slot number may
 * change with any removal.
 */
#include "race/gear/inventory.h"

#include "platform/base/log.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/gear/gear_links.h"
#include "core/game_defs.h"

void clInventory::declare(vr::TypeBuilder<clInventory>& t) {
  t.field<&clInventory::knownItemPrefabs>("knownItemPrefabs").field<&clInventory::slotPivots>("slotPivots");
}

void clInventory::onCreate() {
  // The newest inventory takes over as the instance, replacing an earlier one.
  instance = this;
  slots.fill(stSlot{});
}

void clInventory::onDestroy() {
  // An older inventory destroyed late must not clear the reference to a newer one.
  if (instance.get() == this) instance = {};
}

// Looks the value up in the enum's name table: 2 gives "DOOR_KEY_RED", while 7 has no entry and
// gives "7".
std::string clInventory::mItemText(eItem item) {
  for (const auto& [name, value] : vr::EnumNames<eItem>::names)
    if (value == int32_t(item)) return name;
  return std::to_string(int32_t(item));
}

// The scene may list fewer pivots than there are slots, so the index is checked against the list.
vr::SceneNode* clInventory::mPivot(int32_t aSlot) const {
  return aSlot >= 0 && aSlot < int32_t(slotPivots.size()) ? slotPivots[size_t(aSlot)].get() : nullptr;
}

void clInventory::mFlash(int32_t aSlot) const {
  if (const vr::SceneNode* p = mPivot(aSlot))
    gear_links::flashOnLayer(clGameDefs::cPARTICLE_INVENTORY_SLOT_FLASH, p->position(), p->layer());
}

int32_t clInventory::AddItem(eItem item, const std::string& metaString, int32_t metaInt, float metaFloat,
                             bool useGotoTrail, vr::Vec3 worldOrigin) {
  const int32_t kind = int32_t(item);
  // A template slot left empty in the scene counts as unknown too: there is nothing to show.
  if (kind < 0 || kind >= int32_t(knownItemPrefabs.size()) || knownItemPrefabs[size_t(kind)].empty()) {
    vr::logLine("ERROR: Unknown item ID supplied when trying to add an inventory item: " + mItemText(item));
    return -1;
  }
  int32_t slot = -1;
  for (int32_t i = 0; i < cSLOT_COUNT && slot < 0; ++i)
    if (slots[size_t(i)].inventoryGUID == cEMPTY_GUID) slot = i;
  if (slot < 0) {
    vr::logLine("WARNING: Can't add item. Inventory is full!");
    return -1;
  }
  stSlot& s = slots[size_t(slot)];
  // Incremented before use: the generator starts at -1, so the first GUID is 0 and does not
  // collide with cEMPTY_GUID.
  s.inventoryGUID = ++inventory_GUID_Generator;
  vr::SceneNode* pivot = mPivot(slot);
  // On the pivot itself, as an item moved down a slot sits.
  vr::SceneNode* shown = vr::instantiate(knownItemPrefabs[size_t(kind)], pivot ? pivot : &node());
  if (shown) {
    shown->setLocalPosition({0, 0, 0});
    shown->setLocalRotation(vr::Quat::identity());
  }
  // The slot counts as filled even when no clone came out; the GUID, not the node, marks it as
  // taken.
  s.item = shown;
  s.metaString = metaString;
  s.metaInt = metaInt;
  s.metaFloat = metaFloat;
  if (useGotoTrail && pivot) gear_links::overlayTrail(worldOrigin, pivot->position());
  mFlash(slot);
  return s.inventoryGUID;
}

bool clInventory::RemoveItem(int32_t guid) {
  int32_t slot = -1;
  // An empty slot's -1 is no GUID: only filled slots are searched.
  if (guid != cEMPTY_GUID)
    for (int32_t i = 0; i < cSLOT_COUNT && slot < 0; ++i)
      if (slots[size_t(i)].inventoryGUID == guid) slot = i;
  if (slot < 0) {
    vr::logLine("WARNING: Trying to remove inexistent item from inventory with inventory GUID: " +
                std::to_string(guid));
    return false;
  }
  // The clone is destroyed before the slot is reset, because the slot holds the reference used to
  // reach it.
  if (vr::SceneNode* n = slots[size_t(slot)].item.get()) n->world().destroy(n);
  slots[size_t(slot)] = stSlot{};
  mFlash(slot);
  // Close the gap: each empty slot of the first three takes the next one's contents.
  for (int32_t i = 0; i < cSLOT_COUNT - 1; ++i) {
    stSlot& here = slots[size_t(i)];
    stSlot& next = slots[size_t(i + 1)];
    if (here.inventoryGUID != cEMPTY_GUID) continue;
    here = next;
    next = stSlot{};
    if (vr::SceneNode* n = here.item.get()) {
      // The clone moves under its new slot's pivot, or under the inventory's own node when that
      // slot has none.
      n->setParent(mPivot(i) ? mPivot(i) : &node(), false);
      n->setLocalPosition({0, 0, 0});
    }
  }
  return true;
}

int32_t clInventory::GetItemGUIDWithMetaDataString(const std::string& text) const {
  // Empty slots are skipped so that their default metaString cannot match. With duplicates the
  // lowest slot wins.
  for (const stSlot& s : slots)
    if (s.inventoryGUID != cEMPTY_GUID && s.metaString == text) return s.inventoryGUID;
  return -1;
}

int32_t clInventory::mItemCount() const {
  int32_t n = 0;
  for (const stSlot& s : slots) n += s.inventoryGUID != cEMPTY_GUID;
  return n;
}
