#pragma once
// One colour theme of the race: the sky gradient, the camera colour and the two floor colours.
// A plain record behaviour; the theme manager lists them and applies one.
#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"
#include "race/stage/color_codec.h"

class clTheme : public vr::Behaviour {
  VR_TYPE(clTheme, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clTheme>& t);

  float bgRatio = 1;  // where the sky gradient reaches the top colour
  vr::Rgba32 bgTopColor;
  vr::Rgba32 bgBottomColor;
  vr::Rgba32 cameraColor;
  vr::Rgba32 hubFloorMainColor;
  vr::Rgba32 linkFloorMainColor;
};
