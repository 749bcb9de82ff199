#include "platform/anim/animator.h"
#include "platform/templates/type_registry.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/register_types.h"

void registerCarTypes() {
  // The car's template needs the animator; registering twice is harmless.
  vr::registerAnimationTypes();
  vr::TypeRegistry::global().add<clJumper>();
  vr::TypeRegistry::global().add<clMainCamera>();
}
