#pragma once
// The ghost's look: a see-through copy of the player's car, built from the car's own mesh
// renderers (whatever body the car has: its larger parts) with the same local poses under one
// root node, and no colliders, bodies or behaviours.
#include "platform/scene/scene_node.h"

struct clGhostBody {
  // Share of the car's colour kept and the opacity of the copy.
  static constexpr float cTINT = 0.3f, cALPHA = 0.42f;
  // Parts smaller than this (cubic units, before the car's own scale) are not copied.
  static constexpr float cMIN_PART_VOLUME = 0.01f;
  // Builds the copy of `aCar`'s visible meshes under a new node named "Ghost" below `aParent`
  // and returns that node (inactive, at the origin). The brake lights are left out.
  static vr::SceneNode* mBuild(const vr::SceneNode& aCar, vr::SceneNode* aParent);
};
