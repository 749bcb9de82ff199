// The shipped gear templates ("Game/Gear/..."): each loads, carries its behaviour and has its
// references wired to nodes of its own; the inventory's keys are drawn by the overlay's
// camera; the figure's clips answer the triggers it raises; the moving obstacle moves.
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "race/gear/buoyancy.h"
#include "race/gear/evil_guy.h"
#include "race/gear/obstacle_interpolator.h"
#include "race/gear/weapon.h"
#include "race/gear/weapon_auto_aim.h"
#include "race/gear/weapon_directional.h"
#include "tests/race/gear/gear_fixture.h"

namespace gear_test {
namespace {

// The tests run on the templates as shipped, so a failure here points to the template's data or to
// the component that reads it.
class GearTemplatesTest : public GearTest {
 protected:
  // A failed load is recorded with ADD_FAILURE because googletest's fatal ASSERT macros need a
  // function that returns void. The method then still instantiates, so each caller asserts on the
  // returned node before using it.
  vr::SceneNode* clone(const std::string& path) {
    std::string error;
    if (!vr::TemplateStore::global().load(path, &error)) ADD_FAILURE() << error;
    return vr::instantiate(vr::NodeTemplate(path), nullptr);
  }
  // Climbs from `n` through its parents until it meets `root`. The root counts as inside itself,
  // and a null `n` gives false, so EXPECT_TRUE(inside(...)) also fails on a reference that was
  // left unwired.
  static bool inside(const vr::SceneNode* n, const vr::SceneNode* root) {
    for (; n; n = n->parent())
      if (n == root) return true;
    return false;
  }
  static int meshes(const vr::SceneNode& n) {
    std::vector<vr::MeshRenderer*> m;
    n.getComponentsInChildren(m, true);
    return int(m.size());
  }
};

// Each reference has to lead into the clone's own tree. One that pointed to some other node would
// move or show the wrong object as soon as two copies stood in a scene.
TEST_F(GearTemplatesTest, WeaponsAreWiredToTheirOwnBarrelsAndMeshes) {
  vr::SceneNode* g = clone("Game/Gear/Weapons/Gun");
  ASSERT_NE(g, nullptr);
  auto* gun = g->getComponent<clWeapon>();
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(gun->barrels.size(), 2u);
  for (const vr::NodeRef& b : gun->barrels) EXPECT_TRUE(inside(b.get(), g));
  EXPECT_TRUE(inside(gun->weaponMesh.get(), g));
  EXPECT_TRUE(inside(gun->leftHandHandle.get(), g));
  EXPECT_TRUE(inside(gun->rightHandHandle.get(), g));
  EXPECT_FLOAT_EQ(gun->fireRate, clWeapon::cRATE_SLOWEST);
  EXPECT_GT(meshes(*g), 3);

  vr::SceneNode* a = clone("Game/Gear/Weapons/AutoAimGun");
  ASSERT_NE(a, nullptr);
  auto* aim = a->getComponent<clWeaponAutoAim>();
  ASSERT_NE(aim, nullptr);
  EXPECT_TRUE(inside(aim->weaponMesh.get(), a));
  EXPECT_GT(meshes(*a), 2);

  vr::SceneNode* t = clone("Game/Gear/Weapons/DirectionalTurret");
  ASSERT_NE(t, nullptr);
  auto* turret = t->getComponent<clWeaponDirectional>();
  ASSERT_NE(turret, nullptr);
  ASSERT_EQ(turret->barrels.size(), 1u);
  EXPECT_TRUE(inside(turret->barrels[0].get(), turret->root.get()));  // the barrels turn with the root
  // This is an ASSERT where the checks on the other guns use EXPECT, because the mesh is
  // dereferenced on the next line.
  ASSERT_TRUE(inside(turret->weaponMesh.get(), t));
  EXPECT_FALSE(turret->weaponMesh->activeSelf());  // shown only while firing
  turret->StartFire();
  EXPECT_TRUE(turret->weaponMesh->activeSelf());
}

TEST_F(GearTemplatesTest, TheInventorysKeysAreDrawnByTheOverlaysCamera) {
  vr::SceneNode* root = clone("Game/Gear/Inventory");
  ASSERT_NE(root, nullptr);
  auto* inv = root->getComponent<clInventory>();
  ASSERT_NE(inv, nullptr);
  ASSERT_EQ(inv->slotPivots.size(), 4u);
  ASSERT_EQ(inv->knownItemPrefabs.size(), 4u);
  const int overlay = vr::Layers::nameToLayer("MenuCamera");
  EXPECT_EQ(root->layer(), overlay);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(inside(inv->slotPivots[size_t(i)].get(), root));
    EXPECT_EQ(inv->slotPivots[size_t(i)]->layer(), overlay);
    // AddItem returns the new GUID, or -1 when it refuses. The fixture resets the generator to -1,
    // so the first GUID is 0 and "at least 0" is the test for success. Slots fill in order, so key
    // `i` is then found in slot `i`.
    ASSERT_GE(inv->AddItem(clInventory::eItem(i), "", 0, 0, false, {}), 0);
    vr::SceneNode* key = inv->slots[size_t(i)].item.get();
    ASSERT_NE(key, nullptr);
    EXPECT_GT(meshes(*key), 2);
    std::vector<vr::MeshRenderer*> parts;
    key->getComponentsInChildren(parts, true);
    // The layer is checked on each mesh node and not just on the key's root, since a camera's
    // culling mask picks by the layer of the node that is drawn.
    for (const vr::MeshRenderer* m : parts) EXPECT_EQ(m->node().layer(), overlay) << m->node().path();
  }
  // On screen (half-height 5.12, 768 x 1024): inside the right edge, below the top panel.
  for (const vr::NodeRef& p : inv->slotPivots) {
    // The half-width is 5.12 * 768 / 1024 = 3.84. With the margin of 0.41 around the pivot, x must
    // stay below 3.43 and y between -4.71 and 3.12.
    EXPECT_LT(p->position().x + 0.41f, 3.84f);
    EXPECT_LT(p->position().y + 0.41f, 3.53f);
    EXPECT_GT(p->position().y - 0.41f, -5.12f);
  }
}

TEST_F(GearTemplatesTest, TheFiguresClipsAnswerItsTriggers) {
  // At a quarter of a second per frame, the five frames up to the state check make about 1.25
  // seconds, enough for the figure to leave its waiting state.
  setFrameTime(0.25);
  vr::SceneNode* n = clone("Game/Gear/EvilGuy");
  ASSERT_NE(n, nullptr);
  auto* guy = n->getComponent<clEvilGuy>();
  ASSERT_NE(guy, nullptr);
  ASSERT_TRUE(guy->animator);
  EXPECT_TRUE(inside(guy->helpBallon.get(), n));
  frames(1);
  ASSERT_NE(guy->animator->currentClip(), nullptr);
  EXPECT_EQ(guy->animator->currentClip()->trigger, "pAnim1");
  frames(4);
  ASSERT_EQ(guy->currentState, clEvilGuy::eState::RETREAT);
  // The clip is read one frame after the state, so the animator has an update in which to answer
  // the trigger.
  frames(1);
  EXPECT_EQ(guy->animator->currentClip()->trigger, "pAnim2");
  // Taken once the second clip is playing, so the distance below is covered by that clip alone:
  // over 3 units in four frames, about one second.
  const vr::Vec3 start = guy->animator->node().localPosition();
  frames(4);
  EXPECT_GT(guy->animator->node().localPosition().z, start.z + 3);  // walks away down the track
}

TEST_F(GearTemplatesTest, TheBuoyAndTheMovingObstacleMove) {
  setFrameTime(0.1);
  camera->node().setPosition({0, 3, -20});
  vr::SceneNode* b = clone("Game/Gear/Buoy");
  ASSERT_NE(b, nullptr);
  auto* buoy = b->getComponent<clBuoyancy>();
  ASSERT_NE(buoy, nullptr);
  EXPECT_TRUE(buoy->dip);
  EXPECT_TRUE(buoy->axisTiltZ);

  vr::SceneNode* o = clone("Game/Gear/MovingObstacle");
  ASSERT_NE(o, nullptr);
  auto* mover = o->getComponentInChildren<clObstacleInterpolator>();
  ASSERT_NE(mover, nullptr);
  ASSERT_EQ(mover->moveNodeArray.size(), 2u);
  // As siblings of the mover, the points have local positions in the same space as its own, and
  // they stay put while it moves. Children of the mover would be carried along with it.
  for (const vr::NodeRef& p : mover->moveNodeArray) EXPECT_EQ(p->parent(), mover->node().parent());

  frames(1);
  // The positions are noted after one frame, so that a jump to a starting place in the first
  // update doesn't pass for movement.
  const vr::Vec3 buoyAt = b->localPosition(), blockAt = mover->node().localPosition();
  frames(5);
  EXPECT_NE(b->localPosition(), buoyAt);
  EXPECT_NE(mover->node().localPosition(), blockAt);
  EXPECT_FALSE(log.contains("ERROR"));
}

}  // namespace
}  // namespace gear_test
