// The race builds the car the profile selected: its shop body replaces the template's, with its
// own wheels and brake lights; a selection the profile does not own races the first car.
#include "car_fixture.h"
#include "progress/car_shop.h"

namespace {

using LookTest = CarTest;

TEST_F(LookTest, TheRaceBuildsTheSelectedShopCar) {
  struct Case {
    const char* what;
    int32_t selected;
    bool owned;
    int32_t races;        // the car index raced
    const char* part;     // a part only that body has
  };
  for (const Case& c : {Case{"an owned off-roader", 9, true, 9, "SpareWheel"},
                        Case{"an owned taxi", 2, true, 2, "Sign"},
                        Case{"a car not owned", 9, false, 0, "Spoiler"}}) {
    SCOPED_TRACE(c.what);
    clProfileManager::stShop shop = profile->mGetShopData();
    shop.pProduct[size_t(c.selected)] = c.owned;
    shop.pIndex = c.selected;
    profile->mSetShopData(shop);
    vr::LogCapture log;
    car->Init();
    frames(1);  // the template's body goes at the end of the frame
    EXPECT_EQ(car->currentPlayerShopIndex, c.races);
    EXPECT_EQ(log.count("WARNING: clJumper: the profile selects car"), c.owned ? 0 : 1);
    vr::SceneNode* body = car->theMesh.get();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->findChild(c.part), nullptr);
    EXPECT_EQ(car->avatarRoot->children().size(), 1u) << "one body only";
    ASSERT_EQ(car->wheels.size(), 4u);
    for (const vr::NodeRef& w : car->wheels) EXPECT_EQ(w->parent()->parent(), body);
    ASSERT_NE(car->brakeLights.get(), nullptr);
    EXPECT_EQ(car->brakeLights->parent(), body);
  }
}

}  // namespace
