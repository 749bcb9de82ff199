/*
 * Reads the car list by building the catalogue template under a temporary node, copying the list
 * out and destroying the node again. No copy is kept between calls, so each call builds the
 * template anew.
 */
#include "progress/shop_catalogue.h"

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "progress/profile_defs.h"

void stShopCar::declareFields(vr::RecordFields<stShopCar>& f) {
  f.add<&stShopCar::name>("name");
  f.add<&stShopCar::kind>("kind");
  f.add<&stShopCar::price>("price");
  f.add<&stShopCar::body>("body");
}

void clShopCatalogue::declare(vr::TypeBuilder<clShopCatalogue>& t) { t.field<&clShopCatalogue::cars>("cars"); }

std::vector<stShopCar> clShopCatalogue::mLoad(const std::string& aPath) {
  vr::World* w = vr::World::current();
  if (!w) return {};
  // An inactive holder: the copy is read, never woken.
  vr::SceneNode* holder = w->createNode("ShopCatalogue");
  holder->setActive(false);
  vr::SceneNode* copy = vr::instantiate(vr::NodeTemplate(aPath), holder);
  const clShopCatalogue* c = copy ? copy->getComponent<clShopCatalogue>() : nullptr;
  // Copied before the holder is destroyed, because c points into its tree; afterwards c is only
  // compared with null.
  std::vector<stShopCar> out = c ? c->cars : std::vector<stShopCar>();
  w->destroyImmediate(holder);
  if (!c) {
    vr::logLine("ERROR: clShopCatalogue: '" + aPath + "' has no car list; the shop offers nothing");
    return out;
  }
  // Trimming drops the tail, so the cars that stay keep their index and with it their product
  // flag.
  if (out.size() > size_t(clProfileManagerDefs::cPRODUCT_COUNT)) {
    vr::logLine("WARNING: clShopCatalogue: '" + aPath + "' lists " + std::to_string(out.size()) + " cars; only " +
                std::to_string(clProfileManagerDefs::cPRODUCT_COUNT) + " fit the profile");
    out.resize(size_t(clProfileManagerDefs::cPRODUCT_COUNT));
  }
  return out;
}
