// Buying and selecting the shop's cars on the profile, against the shipped catalogue and the
// profile's file: the price is taken once, a purchase the money does not cover changes nothing,
// only owned cars can be selected, and the selection survives a restart.
#include "platform/scene/world.h"
#include "profile_fixture.h"
#include "progress/car_shop.h"
#include "progress/profile_file.h"

namespace {

using Buy = clCarShop::eBuy;

class CarShopTest : public ProfileTest {
 protected:
  // The count is fixed because tests rely on it: index 25 is used below as the first one past the
  // catalogue.
  void SetUp() override {
    ProfileTest::SetUp();
    cars = clShopCatalogue::mLoad();
    ASSERT_EQ(cars.size(), 25u);
  }
  // Saves at once, so that the file already holds this money when a test compares it before and
  // after a purchase.
  clProfileManager* withMoney(int64_t aMoney) {
    clProfileManager* p = createStore();
    p->mSetShopTokens(aMoney);
    p->mSaveData();
    return p;
  }
  // Decodes the file itself instead of asking the manager, so it shows what was really written and
  // not what is in memory.
  clProfileManagerDefs::clData saved() {
    clProfileManagerDefs::clData d;
    std::string error;
    EXPECT_TRUE(clProfileFile::mDecode(fileBytes(path()), d, error)) << error;
    return d;
  }
  std::vector<stShopCar> cars;
};

// Prices must rise strictly. If the second car cost 2000, the last would have to cost at least
// 100000.
TEST_F(CarShopTest, TheCatalogueStartsFreeAndRisesToALongGoal) {
  EXPECT_EQ(cars[0].price, 0);
  for (size_t i = 1; i < cars.size(); ++i) {
    EXPECT_GT(cars[i].price, cars[i - 1].price) << "car " << i;
    EXPECT_FALSE(cars[i].body.empty()) << "car " << i;
    EXPECT_NE(cars[i].body.data(), nullptr) << cars[i].body.path();
  }
  EXPECT_LE(cars[1].price, 2000) << "the first car within a few races";
  EXPECT_GE(cars.back().price, 50 * cars[1].price) << "the last ones a long goal";
}

TEST_F(CarShopTest, BuyingTakesThePriceOnceAndSaves) {
  clProfileManager* p = withMoney(cars[2].price + 100);
  EXPECT_EQ(clCarShop::mBuy(*p, cars, 2), Buy::Bought);
  EXPECT_EQ(p->mGetShopTokens(), 100);
  EXPECT_TRUE(p->mGetShopPurchaseState(2));
  EXPECT_EQ(clCarShop::mBuy(*p, cars, 2), Buy::AlreadyOwned);
  EXPECT_EQ(p->mGetShopTokens(), 100) << "a second press takes nothing";
  const auto d = saved();
  EXPECT_EQ(d.pShop.pTokens, 100);
  EXPECT_TRUE(d.pShop.pProduct[2]);
  EXPECT_EQ(d.pShop.pIndex, 0) << "buying does not select";
}

TEST_F(CarShopTest, RefusedPurchasesChangeNothing) {
  struct Case {
    const char* what;
    int64_t money;
    int32_t idx;
    Buy result;
  };
  // One token short is still refused, and the free first car counts as owned from the start, so it
  // cannot be bought.
  for (const Case& c : {Case{"one short", cars[5].price - 1, 5, Buy::NotEnoughGold},
                        Case{"no money", 0, 1, Buy::NotEnoughGold},
                        Case{"the free first car", 1000, 0, Buy::AlreadyOwned},
                        Case{"past the catalogue", 1'000'000, 25, Buy::NoSuchCar},
                        Case{"negative", 1'000'000, -1, Buy::NoSuchCar}}) {
    SCOPED_TRACE(c.what);
    clProfileManager* p = withMoney(c.money);
    // Taken after withMoney() has saved; the file must match byte for byte after the refusal.
    const auto before = fileBytes(path());
    EXPECT_EQ(clCarShop::mBuy(*p, cars, c.idx), c.result);
    EXPECT_EQ(p->mGetShopTokens(), c.money);
    EXPECT_EQ(clCarShop::mOwnedCount(*p), 1);
    EXPECT_EQ(fileBytes(path()), before);
    restart();
  }
}

TEST_F(CarShopTest, OnlyOwnedCarsAreSelectedAndTheChoiceSurvivesARestart) {
  // Exactly the price is enough to buy.
  clProfileManager* p = withMoney(cars[3].price);
  EXPECT_FALSE(clCarShop::mSelect(*p, cars, 3)) << "not owned yet";
  EXPECT_EQ(p->mGetShopIndex(), 0);
  ASSERT_EQ(clCarShop::mBuy(*p, cars, 3), Buy::Bought);
  EXPECT_TRUE(clCarShop::mSelect(*p, cars, 3));
  // The pointer is taken anew from restart(), and the test makes no save of its own after
  // mSelect().
  p = restart();
  EXPECT_EQ(p->mGetShopIndex(), 3);
  EXPECT_EQ(clCarShop::mSelectedCar(*p, int32_t(cars.size())), 3);
}

TEST_F(CarShopTest, ASelectionTheProfileCannotRaceFallsBackToTheFirstCar) {
  clProfileManager* p = createStore();
  // Car 7 exists but is not owned, 40 is past the 25 cars, and -3 is negative. They are set
  // directly on the profile, without going through mSelect().
  for (int32_t idx : {7, 40, -3}) {
    p->mSetShopIndex(idx);
    EXPECT_EQ(clCarShop::mSelectedCar(*p, int32_t(cars.size())), 0) << idx;
  }
}

TEST_F(CarShopTest, TheCheapestAffordableCarSkipsOwnedOnes) {
  // This money covers car 1 or car 2, and the cheaper wins. Once car 1 is owned, the same money
  // gives car 2. With one token less nothing is left to buy, since later cars cost more, and the
  // result is -1.
  clProfileManager* p = withMoney(cars[2].price);
  EXPECT_EQ(clCarShop::mCheapestAffordable(*p, cars), 1);
  ASSERT_EQ(clCarShop::mBuy(*p, cars, 1), Buy::Bought);
  p->mSetShopTokens(cars[2].price);
  EXPECT_EQ(clCarShop::mCheapestAffordable(*p, cars), 2);
  p->mSetShopTokens(cars[2].price - 1);
  EXPECT_EQ(clCarShop::mCheapestAffordable(*p, cars), -1);
}

}  // namespace
