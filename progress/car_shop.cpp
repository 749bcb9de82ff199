/*
 * Applies shop rules to a profile passed in by the caller and keeps no state of its own. Buying
 * and selecting validate first, then change the profile and save it; the other functions only
 * read.
 */
#include "progress/car_shop.h"

#include "platform/base/log.h"
#include "progress/profile_manager.h"

namespace {
// An index must fit both the catalogue and the profile's fixed set of product flags, since it is
// used to index both.
bool inCatalogue(const std::vector<stShopCar>& aCars, int32_t aIdx) {
  return aIdx >= 0 && size_t(aIdx) < aCars.size() && aIdx < clProfileManagerDefs::cPRODUCT_COUNT;
}
}  // namespace

clCarShop::eBuy clCarShop::mBuy(clProfileManager& aProfile, const std::vector<stShopCar>& aCars, int32_t aIdx) {
  if (!inCatalogue(aCars, aIdx)) return eBuy::NoSuchCar;
  if (aProfile.mGetShopPurchaseState(aIdx)) return eBuy::AlreadyOwned;
  const int64_t price = aCars[size_t(aIdx)].price;
  // A negative price is refused as well, because subtracting it would add money.
  if (price < 0 || aProfile.mGetShopTokens() < price) return eBuy::NotEnoughGold;
  // Money and ownership change in one copy that is set back whole, so the save holds both or
  // neither.
  clProfileManager::stShop shop = aProfile.mGetShopData();
  shop.pTokens -= price;
  shop.pProduct[size_t(aIdx)] = true;
  aProfile.mSetShopData(shop);
  aProfile.mSaveData();
  vr::logLine("clCarShop: bought car " + std::to_string(aIdx) + " (" + aCars[size_t(aIdx)].name + ") for " +
              std::to_string(price));
  return eBuy::Bought;
}

bool clCarShop::mSelect(clProfileManager& aProfile, const std::vector<stShopCar>& aCars, int32_t aIdx) {
  if (!inCatalogue(aCars, aIdx) || !aProfile.mGetShopPurchaseState(aIdx)) return false;
  // Selecting the current car again succeeds without another save.
  if (aProfile.mGetShopIndex() == aIdx) return true;
  aProfile.mSetShopIndex(aIdx);
  aProfile.mSaveData();
  return true;
}

int32_t clCarShop::mSelectedCar(const clProfileManager& aProfile, int32_t aCount) {
  const int32_t idx = aProfile.mGetShopIndex();
  // The profile itself is not corrected: index 7 with a count of 5 just reads as 0.
  if (idx < 0 || idx >= aCount || idx >= clProfileManagerDefs::cPRODUCT_COUNT) return 0;
  return aProfile.mGetShopPurchaseState(idx) ? idx : 0;
}

int32_t clCarShop::mOwnedCount(const clProfileManager& aProfile) {
  int32_t n = 0;
  for (bool owned : aProfile.data().pShop.pProduct) n += owned ? 1 : 0;
  return n;
}

int32_t clCarShop::mCheapestAffordable(const clProfileManager& aProfile, const std::vector<stShopCar>& aCars) {
  int32_t best = -1;
  const int64_t money = aProfile.mGetShopTokens();
  for (int32_t i = 0; inCatalogue(aCars, i); ++i) {
    const int64_t price = aCars[size_t(i)].price;
    if (aProfile.mGetShopPurchaseState(i) || price < 0 || price > money) continue;
    // The strict comparison keeps the lower index on a tie: with 250 in money and unowned cars at
    // 300, 200 and 200, the result is 1.
    if (best < 0 || price < aCars[size_t(best)].price) best = i;
  }
  return best;
}
