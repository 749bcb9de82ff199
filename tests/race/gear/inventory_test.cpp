// The four-slot inventory: filling in slot order with new GUIDs, the full and unknown cases,
// removal closing the gap, the lookup by meta text and the trail to the slot. On the shipped
// inventory ("Game/Gear/Inventory") with its four door keys.
#include "platform/scene/world.h"
#include "race/gear/inventory.h"
#include "race/interface/go_to_reload.h"
#include "race/interface/interface.h"
#include "tests/race/gear/gear_fixture.h"

namespace gear_test {
namespace {

using eItem = clInventory::eItem;

// Each test gets a fresh clone of the inventory and a generator at -1, so GUIDs count up from 0
// unless a test sets the generator itself.
class InventoryTest : public GearTest {
 protected:
  // The base SetUp must come first: it clears clInventory::instance, which the clone made below
  // has to fill. Were the order turned round, the inventory would no longer be the instance.
  void SetUp() override {
    GearTest::SetUp();
    std::string error;
    ASSERT_TRUE(vr::TemplateStore::global().load("Game/Gear/Inventory", &error)) << error;
    root = vr::instantiate(vr::NodeTemplate("Game/Gear/Inventory"), nullptr);
    ASSERT_NE(root, nullptr);
    inv = root->getComponent<clInventory>();
    ASSERT_NE(inv, nullptr);
  }
  // The node shown in a slot, or null.
  vr::SceneNode* itemIn(int32_t slot) const { return inv->slots[size_t(slot)].item.get(); }
  vr::SceneNode* pivot(int32_t slot) const { return inv->slotPivots[size_t(slot)].get(); }
  // Adds without a trail and passes on AddItem's result: the new GUID, or -1 if the item was
  // refused.
  int32_t add(eItem item, const std::string& text = "", int32_t i = 0, float f = 0) {
    return inv->AddItem(item, text, i, f, false, {});
  }
  // Flashes fired so far (they stay under the race engine's node while they play).
  std::vector<vr::SceneNode*> flashes() const {
    std::vector<vr::SceneNode*> out;
    // The flashes come out in the order of the node's children. The tests rely on this being the
    // order of firing when they match flash `i` with slot `i` or take the last one as the newest.
    for (vr::SceneNode* c : race->children())
      if (c->name() == "InventorySlotFlash" && !c->isDestroying()) out.push_back(c);
    return out;
  }

  vr::SceneNode* root = nullptr;
  clInventory* inv = nullptr;
};

TEST_F(InventoryTest, StartsEmptyAsTheInstance) {
  EXPECT_EQ(clInventory::instance.get(), inv);
  EXPECT_EQ(inv->slotPivots.size(), size_t(clInventory::cSLOT_COUNT));
  EXPECT_EQ(inv->knownItemPrefabs.size(), 4u);
  // A GUID of -1 marks a slot as empty, which is why the generator has to be stepped before its
  // value is handed out.
  for (const clInventory::stSlot& s : inv->slots) {
    EXPECT_EQ(s.inventoryGUID, -1);
    EXPECT_FALSE(s.item);
    EXPECT_EQ(s.metaString, "");
  }
  EXPECT_EQ(inv->mItemCount(), 0);
}

// The keys are added in an order that differs from their enum values: red (2), blue (0), yellow
// (3), green (1). No key lands in the slot with its own number, so a slot chosen by kind instead
// of by order would show up here.
TEST_F(InventoryTest, ItemsFillTheSlotsInOrderUnderTheirPivotsWithNewGuids) {
  const struct {
    eItem item;
    const char* text;
    int32_t metaInt;
    float metaFloat;
    const char* look;
  } items[] = {{eItem::DOOR_KEY_RED, "door-3", 3, 0.5f, "DoorKeyRed"},
               {eItem::DOOR_KEY_BLUE, "door-1", 1, 1.5f, "DoorKeyBlue"},
               {eItem::DOOR_KEY_YELLOW, "", -7, 0, "DoorKeyYellow"},
               {eItem::DOOR_KEY_GREEN, "door-2", 2, 2.5f, "DoorKeyGreen"}};
  clInventory::inventory_GUID_Generator = 41;  // class-wide: continues from where it stands
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The generator is raised first and then used: from 41 the four items get 42, 43, 44 and 45,
    // and it comes to rest on the last GUID given.
    EXPECT_EQ(inv->AddItem(items[i].item, items[i].text, items[i].metaInt, items[i].metaFloat, false, {}), 42 + i);
    const clInventory::stSlot& s = inv->slots[size_t(i)];
    EXPECT_EQ(s.inventoryGUID, 42 + i);
    EXPECT_EQ(s.metaString, items[i].text);
    EXPECT_EQ(s.metaInt, items[i].metaInt);
    EXPECT_EQ(s.metaFloat, items[i].metaFloat);
    ASSERT_NE(itemIn(i), nullptr);
    EXPECT_EQ(itemIn(i)->name(), items[i].look);
    EXPECT_EQ(itemIn(i)->parent(), pivot(i));
    EXPECT_EQ(itemIn(i)->localPosition(), vr::Vec3(0, 0, 0));
    EXPECT_EQ(itemIn(i)->layer(), pivot(i)->layer());  // drawn by the overlay's camera
  }
  EXPECT_EQ(clInventory::inventory_GUID_Generator, 45);
  // One flash per item, at its slot, on the overlay's layer, under the race engine's node.
  std::vector<vr::SceneNode*> fx = flashes();
  // No frame has run since the first item was added, so no flash has had time to end and all four
  // can be counted.
  ASSERT_EQ(fx.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fx[size_t(i)]->position(), pivot(i)->position());
    EXPECT_EQ(fx[size_t(i)]->layer(), pivot(i)->layer());
  }
}

TEST_F(InventoryTest, AFifthItemIsRefusedWithAWarning) {
  for (int i = 0; i < 4; ++i) ASSERT_GE(add(eItem::DOOR_KEY_BLUE), 0);
  // Noted after the four successful adds. A refused item must leave no trace: no GUID used up, no
  // text stored and no flash fired.
  const int32_t generator = clInventory::inventory_GUID_Generator;
  log.clear();
  EXPECT_EQ(add(eItem::DOOR_KEY_GREEN, "fifth"), -1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING: Can't add item. Inventory is full!"});
  EXPECT_EQ(clInventory::inventory_GUID_Generator, generator);
  EXPECT_EQ(inv->GetItemGUIDWithMetaDataString("fifth"), -1);
  EXPECT_EQ(flashes().size(), 4u);
}

TEST_F(InventoryTest, AnItemWithoutATemplateIsRefusedAsUnknown) {
  inv->knownItemPrefabs[size_t(eItem::DOOR_KEY_RED)] = vr::NodeTemplate();  // left empty in a scene
  const struct {
    int32_t item;
    const char* logged;
  } cases[] = {{4, "4"}, {-1, "-1"}, {1000, "1000"}, {2, "DOOR_KEY_RED"}};
  // The table of templates has four entries, so 4 is the first index past its end and -1 the last
  // one before its start. These log the plain number. Index 2 is in range but its template was
  // emptied above, and it logs the enum's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    log.clear();
    EXPECT_EQ(add(eItem(c.item)), -1);
    const std::string line =
        std::string("ERROR: Unknown item ID supplied when trying to add an inventory item: ") + c.logged;
    EXPECT_EQ(log.lines(), std::vector<std::string>{line});
  }
  EXPECT_EQ(inv->mItemCount(), 0);
  // Still at its reset value, so none of the four refusals used up a GUID.
  EXPECT_EQ(clInventory::inventory_GUID_Generator, -1);
  // Even a full inventory names the unknown item first.
  for (int i = 0; i < 4; ++i) add(eItem::DOOR_KEY_BLUE);
  log.clear();
  EXPECT_EQ(add(eItem(9)), -1);
  EXPECT_TRUE(log.contains("Unknown item ID"));
  EXPECT_FALSE(log.contains("full"));
}

TEST_F(InventoryTest, RemovingSlotZeroOfThreeMovesTheOtherTwoDown) {
  // The generator starts at -1, so `a`, `b` and `c` are 0, 1 and 2.
  const int32_t a = add(eItem::DOOR_KEY_BLUE, "a", 1, 1);
  const int32_t b = add(eItem::DOOR_KEY_GREEN, "b", 2, 2);
  const int32_t c = add(eItem::DOOR_KEY_RED, "c", 3, 3);
  // The nodes are fetched before the removal, because afterwards the same slot numbers lead to
  // other items.
  vr::SceneNode* removed = itemIn(0);
  vr::SceneNode* green = itemIn(1);
  vr::SceneNode* red = itemIn(2);
  const size_t flashesBefore = flashes().size();

  // The slots' GUIDs go from 0, 1, 2, -1 to 1, 2, -1, -1: each later item moves down one place
  // with its text and numbers, and the freed place at the end is reset.
  EXPECT_TRUE(inv->RemoveItem(a));
  const struct {
    int32_t guid;
    const char* text;
    int32_t metaInt;
    vr::SceneNode* item;
  } after[] = {{b, "b", 2, green}, {c, "c", 3, red}, {-1, "", 0, nullptr}, {-1, "", 0, nullptr}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const clInventory::stSlot& s = inv->slots[size_t(i)];
    EXPECT_EQ(s.inventoryGUID, after[i].guid);
    EXPECT_EQ(s.metaString, after[i].text);
    EXPECT_EQ(s.metaInt, after[i].metaInt);
    // Comparing pointers shows that the very same nodes were hung under the new pivots, not fresh
    // copies made from the template.
    EXPECT_EQ(itemIn(i), after[i].item);
    if (after[i].item) {
      EXPECT_EQ(after[i].item->parent(), pivot(i));
      EXPECT_EQ(after[i].item->localPosition(), vr::Vec3(0, 0, 0));
    }
  }
  // Destruction is deferred: right after the removal the node can still be read and is only
  // marked. It leaves the tree during the next frame, so `removed` must not be used beyond that
  // point.
  EXPECT_TRUE(removed->isDestroying());
  ASSERT_EQ(flashes().size(), flashesBefore + 1);
  EXPECT_EQ(flashes().back()->position(), pivot(0)->position());  // at the emptied slot
  frames(1);
  EXPECT_EQ(root->find("Slot0/Pivot/DoorKeyBlue"), nullptr);

  // The next item takes the first free slot again.
  EXPECT_EQ(add(eItem::DOOR_KEY_YELLOW, "d"), c + 1);
  EXPECT_EQ(inv->slots[2].metaString, "d");
  // Removing the last filled slot leaves the others where they are.
  EXPECT_TRUE(inv->RemoveItem(c + 1));
  EXPECT_EQ(inv->slots[0].inventoryGUID, b);
  EXPECT_EQ(inv->slots[1].inventoryGUID, c);
  EXPECT_EQ(inv->mItemCount(), 2);
}

TEST_F(InventoryTest, RemovingAGuidThatIsNotThereWarnsAndChangesNothing) {
  const int32_t a = add(eItem::DOOR_KEY_BLUE, "a");
  // Here `a` is 0, so 1 was never given out. The case of -1 matters most: three empty slots carry
  // that very value, and a plain search by GUID would find one of them and report a removal.
  for (int32_t guid : {a + 1, -1, -5}) {
    SCOPED_TRACE(guid);
    log.clear();
    EXPECT_FALSE(inv->RemoveItem(guid));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "WARNING: Trying to remove inexistent item from inventory with inventory GUID: " +
                               std::to_string(guid)});
    EXPECT_EQ(inv->slots[0].inventoryGUID, a);
    EXPECT_EQ(inv->mItemCount(), 1);
  }
  EXPECT_TRUE(inv->RemoveItem(a));
  // The first removal reset the slot's GUID, so the old one no longer matches anything.
  EXPECT_FALSE(inv->RemoveItem(a));  // only once
}

TEST_F(InventoryTest, LooksUpTheFirstFilledSlotWithExactlyThatText) {
  // Two slots share the text "door", and the lower slot wins. The third differs by its capital and
  // a trailing blank, so the lookup may neither ignore case nor trim, and "doo" shows that a
  // prefix is not enough.
  const int32_t first = add(eItem::DOOR_KEY_BLUE, "door");
  const int32_t second = add(eItem::DOOR_KEY_GREEN, "door");
  const int32_t other = add(eItem::DOOR_KEY_RED, "Door ");
  const struct {
    const char* text;
    int32_t guid;
  } cases[] = {{"door", first}, {"Door ", other}, {"Door", -1}, {"doo", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(inv->GetItemGUIDWithMetaDataString(c.text), c.guid) << '"' << c.text << '"';
  // With slot 0 gone the second "door" moves down into its place, and the lookup now gives that
  // item's GUID.
  inv->RemoveItem(first);
  EXPECT_EQ(inv->GetItemGUIDWithMetaDataString("door"), second);
  // An emptied slot's text is gone with it.
  inv->RemoveItem(other);
  EXPECT_EQ(inv->GetItemGUIDWithMetaDataString("Door "), -1);
}

TEST_F(InventoryTest, AGotoTrailRunsFromTheWorldPointToTheSlot) {
  std::string error;
  ASSERT_TRUE(vr::TemplateStore::global().load("Game/Interface/RaceInterface", &error)) << error;
  vr::SceneNode* ui = vr::instantiate(vr::NodeTemplate("Game/Interface/RaceInterface"), nullptr);
  ASSERT_NE(ui, nullptr);
  clInterface* overlay = ui->getComponent<clInterface>();
  // The trails are counted in this overlay's own array, so it has to be the registered instance
  // for the counts to mean anything.
  ASSERT_EQ(clInterface::instance.get(), overlay);
  frames(1);
  // The array can hold empty references and trails in other states, so just those under way are
  // collected. It is read afresh on each call, which lets the test compare before and after an
  // add.
  auto travelling = [&] {
    std::vector<clGoToReload*> out;
    for (const auto& t : overlay->goToArray)
      if (t && t->currentState == clGoToReload::eState::TRAVEL) out.push_back(t.get());
    return out;
  };
  add(eItem::DOOR_KEY_BLUE);  // no trail asked
  EXPECT_TRUE(travelling().empty());
  // Without cameras the world point is taken as it is.
  inv->AddItem(eItem::DOOR_KEY_GREEN, "", 0, 0, true, {1, 2, 3});
  std::vector<clGoToReload*> trails = travelling();
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_EQ(trails[0]->startPos, vr::Vec3(1, 2, 3));
  // The blue key already holds slot 0, so the green one goes to slot 1 and its trail must end
  // there. A target fixed on the first slot would fail.
  EXPECT_EQ(trails[0]->target, pivot(1)->position());
}

}  // namespace
}  // namespace gear_test
