/*
 * Builds the camera position, axes and picture half extents that View's ray and projection methods
 * read.
 */
#include "tools/stagebuild/view.h"

#include <cmath>

namespace stagebuild {

View::View(const Pose& pose, const Lens& lens, int width, int height) : w(width), h(height) {
  Mat3 r = eulerMatrix(pose.euler);
  pos = {float(pose.position.x), float(pose.position.y), float(pose.position.z)};
  // Each axis is one column of the rotation matrix, so the row index varies along a line.
  right = {float(r[0][0]), float(r[1][0]), float(r[2][0])};
  up = {float(r[0][1]), float(r[1][1]), float(r[2][1])};
  forward = {float(r[0][2]), float(r[1][2]), float(r[2][2])};
  // Dividing by 360 instead of 180 halves the angle while converting it to radians: a field of
  // view of 90 gives tan(45 degrees) = 1.
  tanY = float(std::tan(lens.fieldOfView * M_PI / 360.0));
  tanX = tanY * lens.aspect();
}

}  // namespace stagebuild
