/*
 * Rotates points and tests whether they lie in simple shapes, keeping no state between calls. The
 * rotation about a point builds on the one about the origin, and the triangle test on the
 * side-of-line test.
 */
#include "core/geo_functions.h"

#include <cmath>

namespace {
constexpr float cDEG_TO_RAD = 0.017453292f;
}

void clGeoFunctions::mRotate(float RotAng, float x, float y, float& Nx, float& Ny) {
  const float a = RotAng * cDEG_TO_RAD;
  const float c = std::cos(a), s = std::sin(a);
  Nx = c * x - s * y;
  Ny = c * y + s * x;
}

void clGeoFunctions::mRotate(float RotAng, float x, float y, float ox, float oy, float& Nx, float& Ny) {
  // Moves the pivot to the origin, then back: (2, 1) turned 90 degrees about (1, 1) lands at about
  // (1, 2).
  mRotate(RotAng, x - ox, y - oy, Nx, Ny);
  Nx += ox;
  Ny += oy;
}

bool clGeoFunctions::mPointInRect(vr::Vec2 aPoint, const stRect& aRect) {
  return mPointInRect(aPoint.x, aPoint.y, aRect.x, aRect.y, aRect.width, aRect.height);
}

bool clGeoFunctions::mPointInRect(float aPx, float aPy, float aX, float aY, float aWidth, float aHeight) {
  return aPx > aX && aPx < aX + aWidth && aPy > aY && aPy < aY + aHeight;
}

bool clGeoFunctions::mPointInCircle(float pX, float pY, float cX, float cY, float cR) {
  const float dx = pX - cX, dy = pY - cY;
  return dx * dx + dy * dy <= cR * cR;
}

int32_t clGeoFunctions::mOrientation(float x1, float y1, float x2, float y2, float Px, float Py) {
  const float o = (x2 - x1) * (Py - y1) - (y2 - y1) * (Px - x1);
  return o > 0 ? 1 : (o < 0 ? -1 : 0);
}

// Only the agreement of the three sides counts, so either winding works.
bool clGeoFunctions::mPointInTriangle(float Px, float Py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const int32_t o1 = mOrientation(x1, y1, x2, y2, Px, Py);
  const int32_t o2 = mOrientation(x2, y2, x3, y3, Px, Py);
  const int32_t o3 = mOrientation(x3, y3, x1, y1, Px, Py);
  if (o1 * o2 == -1) return false;
  if (o1 == o3 || o3 == 0) return true;
  if (o1 == 0) return o2 * o3 >= 0;
  if (o2 == 0) return o1 * o3 >= 0;
  return false;
}
