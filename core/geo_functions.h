#pragma once
// 2D rotation and point-in-shape tests. Angles are in degrees.
#include <cstdint>

#include "platform/math/vec.h"

class clGeoFunctions {
 public:
  clGeoFunctions() = delete;

  // A rectangle by its lower-left corner and size.
  struct stRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
  };

  // Counter-clockwise rotation of (x, y) about the origin.
  static void mRotate(float RotAng, float x, float y, float& Nx, float& Ny);
  // The same about the point (ox, oy).
  static void mRotate(float RotAng, float x, float y, float ox, float oy, float& Nx, float& Ny);
  // Strictly inside: a point on an edge is outside.
  static bool mPointInRect(vr::Vec2 aPoint, const stRect& aRect);
  static bool mPointInRect(float aPx, float aPy, float aX, float aY, float aWidth, float aHeight);
  // Inside or on the circle.
  static bool mPointInCircle(float pX, float pY, float cX, float cY, float cR);
  // Side of P against the line 1 -> 2: 1 (left), -1 (right) or 0 (on it).
  static int32_t mOrientation(float x1, float y1, float x2, float y2, float Px, float Py);
  // Inside or on the edges of the triangle 1, 2, 3.
  static bool mPointInTriangle(float Px, float Py, float x1, float y1, float x2, float y2, float x3, float y3);
};
