// The theme manager: which theme a level gets, what applying one does to the shared materials,
// and the bot bodies handed out in turn across races.
#include "race/stage/theme_manager.h"

#include "platform/render/material.h"
#include "race/stage/theme.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

// Builds theme managers in code, with each theme's index written into its colours, so a material's
// colour tells which theme was applied last. Applying a theme writes to the materials the manager
// holds, and the tests read them back from there. The turn of the bot bodies is static and
// outlives a manager; the fixture resets it around each test.
class ThemeManagerTest : public StageTest {
 protected:
  // A manager with `count` themes whose sky top colours are (i, 0, 0) bytes, and three bodies.
  clThemeManager* makeManager(int count, std::vector<std::string> avatars = {"A", "B", "C"}) {
    vr::SceneNode* n = world().createNode("ThemeManager");
    // The node stays inactive until themes, materials and bodies are in place, because the default
    // theme is applied when the manager wakes.
    n->setActive(false);
    auto* m = n->addComponent<clThemeManager>();
    for (int i = 0; i < count; ++i) {
      auto* t = world().createNode("Theme" + std::to_string(i), n)->addComponent<clTheme>();
      t->bgTopColor = {static_cast<uint8_t>(i), 0, 0};
      t->bgBottomColor = {0, static_cast<uint8_t>(100 + i), 0};
      // Theme 2, for example, gets ratio 2.5, bottom green 102, hub blue 12 and link blue 22, so a
      // mix-up of fields or themes shows.
      t->bgRatio = 0.5f + i;
      t->hubFloorMainColor = {0, 0, static_cast<uint8_t>(10 + i)};
      t->linkFloorMainColor = {0, 0, static_cast<uint8_t>(20 + i)};
      m->themes.push_back(t);
    }
    m->cameraQuadMaterial = std::make_shared<vr::Material>();
    m->hubFloorMaterial = std::make_shared<vr::Material>();
    m->linkFloorMaterial = std::make_shared<vr::Material>();
    for (const std::string& a : avatars) m->avatarArray.emplace_back(a);
    n->setActive(true);
    return m;
  }
  static int skyTheme(const clThemeManager& m) {
    // The material holds the colour as floats; converting back to bytes recovers the index from
    // red.
    return static_cast<int>(vr::Rgba32::from(m.cameraQuadMaterial->getColor("_TopColor")).r);
  }
};

TEST_F(ThemeManagerTest, EveryFourLevelsTheNextThemeWrappingOverTheList) {
  clThemeManager* m = makeManager(3);
  struct Case {
    // The theme is the level divided by four, rounded down, then wrapped over three themes: level
    // 29 gives 7, and 7 modulo 3 is 1.
    int32_t level, theme;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {11, 2}, {12, 0}, {13, 0}, {29, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    m->ApplyThemeModulus(c.level);
    EXPECT_EQ(m->currentTheme, c.theme);
    EXPECT_EQ(skyTheme(*m), c.theme);
  }
}

TEST_F(ThemeManagerTest, ApplyingAThemeColoursTheSkyAndBothFloors) {
  clThemeManager* m = makeManager(3);
  EXPECT_EQ(clThemeManager::GetInstance(), m);
  EXPECT_EQ(m->currentTheme, 0);  // the default, at creation
  m->ApplyThemeID(2);
  const vr::Material& sky = *m->cameraQuadMaterial;
  EXPECT_EQ(vr::Rgba32::from(sky.getColor("_TopColor")), vr::Rgba32(2, 0, 0));
  EXPECT_EQ(vr::Rgba32::from(sky.getColor("_BottomColor")), vr::Rgba32(0, 102, 0));
  EXPECT_FLOAT_EQ(sky.getFloat("_Ratio"), 2.5f);
  EXPECT_EQ(vr::Rgba32::from(m->hubFloorMaterial->color()), vr::Rgba32(0, 0, 12));
  EXPECT_EQ(vr::Rgba32::from(m->linkFloorMaterial->color()), vr::Rgba32(0, 0, 22));

  vr::LogCapture log;
  // Three is one past the last index. The call logs an error and leaves theme 2 in force.
  m->ApplyThemeID(3);
  EXPECT_EQ(log.count("ERROR: clThemeManager: no theme 3"), 1);
  EXPECT_EQ(m->currentTheme, 2);

  // From the last theme, 2, the next one wraps to 0.
  m->NextTheme();
  EXPECT_EQ(m->currentTheme, 0);
  m->DEBUG_NextThemeTrigger = true;
  // The trigger is cleared when a frame handles it, so two frames advance the theme only once,
  // from 0 to 1.
  frames(2);
  EXPECT_FALSE(m->DEBUG_NextThemeTrigger);
  EXPECT_EQ(m->currentTheme, 1);
  m->DEBUG_DisableNextTheme = true;
  m->NextTheme();
  EXPECT_EQ(m->currentTheme, 1);
  // The switch that blocks NextTheme does not block a return to the default.
  m->SetDefaultTheme();
  EXPECT_EQ(m->currentTheme, 0);
}

TEST_F(ThemeManagerTest, WithoutThemesNothingIsAppliedAndNothingBreaks) {
  clThemeManager* m = makeManager(0);
  // An empty list gives the wrap nothing to divide by, so this must return without computing an
  // index.
  m->ApplyThemeModulus(9);
  m->NextTheme();
  EXPECT_EQ(m->currentTheme, 0);
  // The missing property shows that neither waking nor the calls above wrote to the material.
  EXPECT_FALSE(m->cameraQuadMaterial->hasColor("_TopColor"));
}

TEST_F(ThemeManagerTest, BotBodiesAreHandedOutInTurnAndTheTurnOutlivesTheManager) {
  clThemeManager* m = makeManager(1);
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) got.push_back(m->GetNextAvatar().path());
  // The index moves on before it is read: from 0 the first body is number 1, "B", and the fourth
  // call wraps round to "B" again.
  EXPECT_EQ(got, (std::vector<std::string>{"B", "C", "A", "B"}));
  world().destroy(&m->node());
  frames(1);
  clThemeManager* next = makeManager(1);
  // The static index was left at 1, so the new manager continues with number 2, "C".
  EXPECT_EQ(next->GetNextAvatar().path(), "C");

  clThemeManager* single = makeManager(1, {"Only"});
  // The index carried over from a longer list is wrapped to this list's length, so the single body
  // is found each time.
  EXPECT_EQ(single->GetNextAvatar().path(), "Only");
  EXPECT_EQ(single->GetNextAvatar().path(), "Only");
  clThemeManager* none = makeManager(1, {});
  EXPECT_TRUE(none->GetNextAvatar().empty());
}

TEST_F(ThemeManagerTest, TheShippedThemeManagerLoadsAndThemesTheSharedMaterials) {
  useGameContent();
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/ThemeManager"), nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->name(), "ThemeManager");
  auto* m = n->getComponent<clThemeManager>();
  ASSERT_GE(m->themes.size(), 3u);
  // As many bodies as the busiest stage has bots, so no two cars of a race look alike.
  ASSERT_GE(m->avatarArray.size(), 6u);
  for (int i = 0; i < int(m->avatarArray.size()); ++i) {
    EXPECT_EQ(m->avatarArray[i].path(), "Game/Avatars/BotBody" + std::to_string(i));
    EXPECT_NE(m->avatarArray[i].data(), nullptr);
  }
  std::shared_ptr<vr::Material> sky = vr::MaterialStore::global().get("Materials/Sky");
  // Compares pointers: the manager must hold the store's own material, or its colours would not
  // reach other users of it.
  EXPECT_EQ(m->cameraQuadMaterial, sky);
  EXPECT_EQ(m->hubFloorMaterial, vr::MaterialStore::global().get("Materials/HubFloor"));
  EXPECT_EQ(m->linkFloorMaterial, vr::MaterialStore::global().get("Materials/LinkFloor"));
  // Every theme looks different from the others.
  std::vector<vr::Rgba> tops;
  for (size_t i = 0; i < m->themes.size(); ++i) {
    m->ApplyThemeID(static_cast<int32_t>(i));
    // Each new top colour is compared with all earlier ones, which covers every pair of themes.
    for (const vr::Rgba& t : tops) EXPECT_NE(t, sky->getColor("_TopColor"));
    tops.push_back(sky->getColor("_TopColor"));
  }
}

}  // namespace
