// The car's look: the body of the shop car the profile has selected replaces the template's.
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "progress/car_shop.h"
#include "progress/profile_manager.h"
#include "core/game_refs.h"
#include "race/car/jumper.h"

namespace {
// Looked up in this order under the body's "Wheels" node; a name that is not found is skipped, so
// the wheel list gets shorter instead of holding a gap.
const char* const kWheelNames[] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
}

// Returns false whenever the template's body stays in use: no holder, no profile, an empty
// catalogue, no body for the car, or a body that fails to load.
bool clJumper::mApplyShopLook() {
  vr::SceneNode* holder = avatarRoot.get();
  const clProfileManager* pm = clGameRefs::pProfileManager.get();
  if (!holder || !pm) return false;
  const std::vector<stShopCar> cars = clShopCatalogue::mLoad();
  if (cars.empty()) return false;
  const int32_t idx = clCarShop::mSelectedCar(*pm, int32_t(cars.size()));
  if (idx != currentPlayerShopIndex)
    vr::logLine("WARNING: clJumper: the profile selects car " + std::to_string(currentPlayerShopIndex) +
                ", which it does not own or the shop does not have; racing car " + std::to_string(idx));
  // Stored before the body is tried, so the index names the raced car even when its body falls
  // back to the default.
  currentPlayerShopIndex = idx;
  const vr::NodeTemplate& look = cars[size_t(idx)].body;
  if (look.empty()) return false;
  // The new body is built before the old one is touched, so a failed load still leaves a car to
  // show.
  vr::SceneNode* body = vr::instantiate(look, holder);
  if (!body) {
    vr::logLine("ERROR: clJumper: the body of car " + std::to_string(idx) + " does not load; racing the default one");
    return false;
  }
  body->setLocalPosition({0, 0, 0});
  body->setLocalRotation(vr::Quat::identity());
  if (vr::SceneNode* old = theMesh.get()) {
    old->setActive(false);
    node().world().destroy(old);
  }
  theMesh = vr::NodeRef(body);
  brakeLights = vr::NodeRef(body->findChild("BrakeLights"));
  // The old entries belong to the replaced body and must not be mixed with the new wheels.
  wheels.clear();
  if (vr::SceneNode* set = body->findChild("Wheels"))
    for (const char* name : kWheelNames)
      if (vr::SceneNode* w = set->findChild(name)) wheels.emplace_back(w);
  return true;
}
