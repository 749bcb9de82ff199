/*
 * Exposes the theme's ratio and colours as named fields, so a theme is authored as data and needs
 * no logic.
 */
#include "race/stage/theme.h"

void clTheme::declare(vr::TypeBuilder<clTheme>& t) {
  t.field<&clTheme::bgRatio>("bgRatio")
      .field<&clTheme::bgTopColor>("bgTopColor")
      .field<&clTheme::bgBottomColor>("bgBottomColor")
      .field<&clTheme::cameraColor>("cameraColor")
      .field<&clTheme::hubFloorMainColor>("hubFloorMainColor")
      .field<&clTheme::linkFloorMainColor>("linkFloorMainColor");
}
