// Geometry helpers: rotations and point-in-shape tests, edges included or excluded as stated.
#include <gtest/gtest.h>

#include "core/geo_functions.h"

namespace {

using G = clGeoFunctions;

TEST(GeoFunctions, RotateCounterClockwise) {
  float nx = 0, ny = 0;
  G::mRotate(90, 1, 0, nx, ny);
  EXPECT_NEAR(nx, 0, 1e-5f);
  EXPECT_NEAR(ny, 1, 1e-5f);
  // This overload turns about a centre: (3, 2) lies at offset (1, 0) from (2, 2), which turns into
  // (0, 1) and gives (2, 3).
  G::mRotate(90, 3, 2, 2, 2, nx, ny);  // about (2, 2)
  EXPECT_NEAR(nx, 2, 1e-5f);
  EXPECT_NEAR(ny, 3, 1e-5f);
}

TEST(GeoFunctions, RectIsStrictCircleIncludesItsEdge) {
  struct Case {
    float x, y;
    bool in;
  };
  // The fields are x, y, width and height, so the rectangle covers x from 10 to 40 and y from 20
  // to 60. Points on any of the four sides are outside.
  const G::stRect r{10, 20, 30, 40};
  for (const Case c : {Case{11, 21, true}, Case{10, 30, false}, Case{40, 30, false}, Case{20, 20, false},
                       Case{20, 60, false}, Case{39.9f, 59.9f, true}, Case{5, 30, false}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(G::mPointInRect({c.x, c.y}, r), c.in);
    EXPECT_EQ(G::mPointInRect(c.x, c.y, 10, 20, 30, 40), c.in);
  }
  EXPECT_TRUE(G::mPointInCircle(3, 0, 0, 0, 3)) << "on the circle";
  EXPECT_TRUE(G::mPointInCircle(1, 1, 0, 0, 3));
  EXPECT_FALSE(G::mPointInCircle(3, 0.01f, 0, 0, 3));
}

TEST(GeoFunctions, OrientationAndTriangleIncludingEdgesInEitherWinding) {
  // The sign tells on which side of the line from the first to the second point the third lies: 1
  // for left, -1 for right, 0 for collinear.
  EXPECT_EQ(G::mOrientation(0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(G::mOrientation(0, 0, 1, 0, 0, -1), -1);
  EXPECT_EQ(G::mOrientation(0, 0, 1, 0, 5, 0), 0);
  struct Case {
    float px, py;
    bool in;
  };
  // The sloping side is x + y = 4, so (2, 2) lies on it and counts as inside. (5, 0) and (0, 5)
  // are in line with a side but beyond its end.
  const Case cases[] = {
      {1, 1, true},   {0, 0, true},  {4, 0, true},   {2, 0, true},    {2, 2, true},  {0, 2, true},
      {-1, 1, false}, {3, 3, false}, {5, 0, false},  {0, 5, false},   {2, -0.5f, false}, {-1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
    EXPECT_EQ(G::mPointInTriangle(c.px, c.py, 0, 0, 4, 0, 0, 4), c.in) << "counter-clockwise";
    EXPECT_EQ(G::mPointInTriangle(c.px, c.py, 0, 0, 0, 4, 4, 0), c.in) << "clockwise";
  }
}

}  // namespace
