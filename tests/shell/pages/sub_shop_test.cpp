// The shop and missions pages as a player meets them: reached from the main menu's buttons,
// a car bought and selected with the page's own buttons, a purchase the money does not cover
// refused on screen with nothing taken, and a mission's reward collected once.
#include "menus/sub_missions.h"
#include "menus/sub_shop.h"
#include "progress/car_shop.h"
#include "core/aux_functions.h"
#include "sub_main_fixture.h"
#include "ui/swipe_control.h"

namespace {

class ShopPageTest : public MainMenuTest {
 protected:
  // The main menu, then its shop (or missions) button, until the page is on screen.
  template <class Page>
  Page* openFromMenu(const char* aButton) {
    vr::SceneNode* b = find(std::string("MainPivot/") + aButton);
    EXPECT_NE(b, nullptr) << aButton;
    if (!b) return nullptr;
    tap(*b);
    for (int i = 0; i < 120 && !(menus->IsMenuIdle() && dynamic_cast<Page*>(menus->mSubMenu())); ++i) frames(1);
    frames(60);  // the panels arrive
    return dynamic_cast<Page*>(menus->mSubMenu());
  }
  // The carousel steps to `aIdx` by the arrow buttons.
  void stepTo(clSubShop& shop, int32_t aIdx) {
    for (int i = 0; i < 40 && shop.mShownCar() != aIdx; ++i) {
      tap(shop.mShownCar() < aIdx ? shop.tcBtnNext.get() : shop.tcBtnPrev.get());
      for (int f = 0; f < 120 && !shop.carousel->isIdle; ++f) frames(1);
      frames(2);
    }
    ASSERT_EQ(shop.mShownCar(), aIdx);
  }
};

TEST_F(ShopPageTest, BuyingAndSelectingWithThePagesButtons) {
  bootToMenu(player(2000, 2));
  clSubShop* shop = openFromMenu<clSubShop>("ShopButton");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->mShownCar(), 0) << "the carousel opens on the selected car";
  ASSERT_EQ(shop->mCars().size(), 25u);
  const int64_t price = shop->mCars()[1].price;
  ASSERT_LE(price, 2000);

  stepTo(*shop, 1);
  EXPECT_TRUE(shop->tcBtnBuy->node().activeSelf());
  EXPECT_FALSE(shop->tcBtnSelect->node().activeSelf());
  tap(shop->tcBtnBuy.get());
  EXPECT_EQ(profile->mGetShopTokens(), 2000 - price);
  EXPECT_TRUE(profile->mGetShopPurchaseState(1));
  EXPECT_EQ(shop->txtPrice->text(), "Owned");
  EXPECT_FALSE(shop->tcBtnBuy->node().activeSelf());
  tap(shop->tcBtnSelect.get());
  EXPECT_EQ(profile->mGetShopIndex(), 1);
  EXPECT_EQ(shop->txtBtnSelect->text(), "SELECTED");
  EXPECT_FALSE(shop->tcBtnSelect->isInputEnabled);
  EXPECT_EQ(savedData().pShop.pIndex, 1);
  EXPECT_EQ(savedData().pShop.pTokens, 2000 - price);

  // The next car costs more than what is left: refused on screen, nothing taken.
  stepTo(*shop, 2);
  const auto before = fileBytes();
  tap(shop->tcBtnBuy.get());
  EXPECT_EQ(profile->mGetShopTokens(), 2000 - price);
  EXPECT_FALSE(profile->mGetShopPurchaseState(2));
  EXPECT_EQ(fileBytes(), before);
  const int64_t missing = shop->mCars()[2].price - (2000 - price);
  EXPECT_EQ(shop->txtMessage->text(), "You need " + clAuxFunctions::mFormatValue(missing) + " more gold.");
  frames(200);
  EXPECT_EQ(shop->txtMessage->text(), "") << "the refusal goes after a while";

  tap(shop->tcBtnBack.get());
  for (int i = 0; i < 20; ++i) frames(1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
}

TEST_F(ShopPageTest, AReachedMissionPaysOnceAndShowsOnTheMenuBadge) {
  bootToMenu(player(0, 2));  // two races won: the first mission of its chain is reached
  ASSERT_NE(page->missionsBadge.get(), nullptr);
  EXPECT_TRUE(page->missionsBadge->activeSelf());
  clSubMissions* missions = openFromMenu<clSubMissions>("MissionsButton");
  ASSERT_NE(missions, nullptr);
  const stMissionRow& row = missions->rows[0];
  EXPECT_EQ(row.goal->text(), "Win 2 races");
  ASSERT_TRUE(row.collect->node().activeSelf());
  const int64_t reward = missions->mChains()[0].rewards[0];
  tap(row.collect.get());
  EXPECT_EQ(profile->mGetShopTokens(), reward);
  EXPECT_FALSE(row.collect->node().activeSelf());
  EXPECT_EQ(row.goal->text(), "Win 5 races") << "the chain moves on";
  EXPECT_EQ(missions->mCollect(0), 0) << "paid once";
  EXPECT_EQ(profile->mGetShopTokens(), reward);
  tap(missions->tcBtnBack.get());
  for (int i = 0; i < 20; ++i) frames(1);
  page = dynamic_cast<clSubMain*>(menus->mSubMenu());
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->missionsBadge->activeSelf()) << "nothing left to collect";
}

}  // namespace
