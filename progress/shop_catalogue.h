#pragma once
// The shop's cars, as authored in "Game/Shop/Catalogue": a name, the body's sort (a column of
// the shop page's kind names), the price and the body template. Index i of the list is product
// i of the profile's product flags. Read on demand; main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

struct stShopCar {
  std::string name;
  int32_t kind = 0;
  int64_t price = 0;
  vr::NodeTemplate body;  // a node "Body" with "BrakeLights" and "Wheels/<four wheels>"
  static void declareFields(vr::RecordFields<stShopCar>& f);
};

class clShopCatalogue : public vr::Behaviour {
  VR_TYPE(clShopCatalogue, vr::Behaviour)

 public:
  static constexpr const char* cCATALOGUE_PATH = "Game/Shop/Catalogue";

  std::vector<stShopCar> cars;  // authored

  static void declare(vr::TypeBuilder<clShopCatalogue>& t);

  // The authored list (at most the profile's 25 products; more are dropped with a log line),
  // read under an inactive node of the current world. Empty, with one log line, when the
  // template does not load or there is no world.
  static std::vector<stShopCar> mLoad(const std::string& aPath = cCATALOGUE_PATH);
};
