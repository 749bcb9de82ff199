// Playfield from its template: folders by element kind, clearing the projectile and particle
// folders between races, showing and hiding; the scene markers; the registry's holders.
#include "platform/render/mesh_renderer.h"
#include "platform/templates/node_template.h"
#include "core/game_defs.h"
#include "core/game_refs.h"
#include "core/playfield.h"
#include "core/scene_markers.h"
#include "core_fixture.h"

namespace {

// Builds a playfield from the game's own template for each test and checks it through the folder
// nodes that mGetParentFolder() returns. Destroyed nodes leave at the end of a frame, so tests
// step one frame before they count children or read a reference again. The marker and holder tests
// at the end need only a world, so they use CoreTest directly.
class PlayfieldTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(clGameDefs::cPREFAB_PLAYFIELD_PATH), nullptr);
    ASSERT_NE(n, nullptr);
    playfield = n->getComponent<clPlayfield>();
    ASSERT_NE(playfield, nullptr);
  }
  // Puts count empty nodes into the folder for kind and returns the folder for later checks; kind
  // must be one that has a folder.
  vr::SceneNode* fill(int32_t kind, int count) {
    vr::SceneNode* folder = playfield->mGetParentFolder(kind);
    for (int i = 0; i < count; ++i) world().createNode("obj" + std::to_string(i), folder);
    return folder;
  }
  clPlayfield* playfield = nullptr;
};

TEST_F(PlayfieldTest, FolderPerElementKind) {
  struct Case {
    int32_t kind;
    const char* folder;  // null: none
  };
  // The last rows are numbers with no folder: they must give null, not some default folder.
  const Case cases[] = {{clGameDefs::cGAME_ELEMENT_PLAYER, "Players"},   {1, "Platforms"}, {2, "Items"},
                        {3, "Barriers"}, {4, "Hazards"}, {5, "Enemies"}, {6, "Props"},
                        {clGameDefs::cGAME_ELEMENT_PROJECTILE, "Projectiles"},
                        {clGameDefs::cGAME_ELEMENT_PARTICLE, "Particles"},
                        {clGameDefs::cGAME_ELEMENT_NULL, nullptr}, {7, nullptr}, {99, nullptr}, {102, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    vr::SceneNode* f = playfield->mGetParentFolder(c.kind);
    if (!c.folder) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), c.folder);
    EXPECT_EQ(f->parent(), &playfield->node());
  }
  EXPECT_EQ(playfield->pTransform.get(), &playfield->node());
}

TEST_F(PlayfieldTest, ResetClearsOnlyProjectilesAndParticles) {
  vr::SceneNode* projectiles = fill(clGameDefs::cGAME_ELEMENT_PROJECTILE, 3);
  vr::SceneNode* particles = fill(clGameDefs::cGAME_ELEMENT_PARTICLE, 2);
  // A child with a child of its own, so clearing also has to cope with a deeper tree.
  world().createNode("grandchild", particles->child(0));
  vr::SceneNode* items = fill(clGameDefs::cGAME_ELEMENT_ITEM, 2);
  vr::SceneNode* enemies = fill(clGameDefs::cGAME_ELEMENT_ENEMY, 1);
  playfield->mReset();
  frames(1);
  EXPECT_EQ(projectiles->childCount(), 0u);
  EXPECT_EQ(particles->childCount(), 0u);
  EXPECT_EQ(items->childCount(), 2u);
  EXPECT_EQ(enemies->childCount(), 1u);
  // The same node as before the reset: the folder is emptied, not replaced, so pointers to it stay
  // good.
  EXPECT_EQ(playfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE), particles) << "folders stay";

  playfield->mReset();  // empty folders: nothing to do
  frames(1);
  EXPECT_EQ(items->childCount(), 2u);
}

TEST_F(PlayfieldTest, EnabledShowsAndHidesEverythingUnderIt) {
  vr::SceneNode* items = fill(clGameDefs::cGAME_ELEMENT_ITEM, 1);
  playfield->mEnabled(false);
  // activeInHierarchy() also depends on the parents, so hiding the playfield shows up on a node
  // two levels down.
  EXPECT_FALSE(items->child(0)->activeInHierarchy());
  playfield->mEnabled(true);
  EXPECT_TRUE(items->child(0)->activeInHierarchy());
}

TEST_F(CoreTest, SceneMarkers) {
  vr::SceneNode* authoring = world().createNode("gizmo");
  authoring->addComponent<clDEBUG_DisableOnAwake>();
  // No frame has been stepped: the component switches its node off while it is being added.
  EXPECT_FALSE(authoring->activeSelf());

  vr::SceneNode* atlas = world().createNode("atlas");
  auto* a = atlas->addComponent<clStoreAtlasContainer>();
  EXPECT_EQ(clStoreAtlasContainer::instance.get(), a);
  world().destroy(atlas);
  frames(1);
  // The static reference reads null once the node is gone, so it does not keep the container
  // alive.
  EXPECT_EQ(clStoreAtlasContainer::instance.get(), nullptr);
}

// Exists only to give clGenericHolder a script type to look for.
class Scripted : public vr::Behaviour {
  VR_TYPE(Scripted, vr::Behaviour)
};

TEST_F(CoreTest, HolderFindsTheNodesPartsAndReadsNoneOnceItIsGone) {
  vr::SceneNode* n = world().createNode("Engine");
  auto* mesh = n->addComponent<vr::MeshRenderer>();
  auto* script = n->addComponent<Scripted>();
  clGenericHolder<Scripted> h;
  // Filled in after construction here, while the bare holder below takes its node in the
  // constructor; both look up the parts at that moment.
  h.mAssign(n);
  EXPECT_EQ(h.pObject.get(), n);
  EXPECT_EQ(h.pTransform.get(), n);
  EXPECT_EQ(h.pMeshRender.get(), mesh);
  // A part the node lacks is simply null, and the others are still found.
  EXPECT_EQ(h.pAnimation.get(), nullptr);
  EXPECT_EQ(h.pScript.get(), script);

  clGenericHolder<Scripted> bare(world().createNode("bare"));
  EXPECT_EQ(bare.pMeshRender.get(), nullptr);
  EXPECT_EQ(bare.pScript.get(), nullptr);

  world().destroy(n);  // the holder does not own the node
  frames(1);
  EXPECT_FALSE(h.mIsSet());
  // The script reference was set before the node went, and it must read null now rather than point
  // at a destroyed object.
  EXPECT_EQ(h.pScript.get(), nullptr);
}

}  // namespace
