#pragma once
// Buying and selecting the shop's cars on the profile: product i of the profile's flags is car
// i of the catalogue, pShop.pIndex the selected car. Every change is saved at once. Main
// thread only.
#include <cstdint>
#include <vector>

#include "progress/shop_catalogue.h"

class clProfileManager;

struct clCarShop {
  enum class eBuy { Bought, AlreadyOwned, NotEnoughGold, NoSuchCar };

  // Takes the price from the money and marks the car owned, then saves; refused (nothing
  // changes) for a car the catalogue does not have, one already owned, or when the money does
  // not cover the price.
  static eBuy mBuy(clProfileManager& aProfile, const std::vector<stShopCar>& aCars, int32_t aIdx);
  // Makes an owned car the selected one and saves; false (nothing changes) for a car not owned
  // or not in the catalogue.
  static bool mSelect(clProfileManager& aProfile, const std::vector<stShopCar>& aCars, int32_t aIdx);
  // The selected car when it is owned and in a catalogue of `aCount` cars, else 0 (a profile
  // written elsewhere may name anything).
  static int32_t mSelectedCar(const clProfileManager& aProfile, int32_t aCount);
  // How many products the profile owns.
  static int32_t mOwnedCount(const clProfileManager& aProfile);
  // The cheapest car not owned whose price the money covers, or -1.
  static int32_t mCheapestAffordable(const clProfileManager& aProfile, const std::vector<stShopCar>& aCars);
};
