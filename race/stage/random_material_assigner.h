#pragma once
// Gives one material, drawn from a list, to every listed renderer. Acts once, before its first
// frame, then disables itself.
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clRandomMaterialAssigner : public vr::Behaviour {
  VR_TYPE(clRandomMaterialAssigner, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clRandomMaterialAssigner>& t);

  std::vector<std::shared_ptr<vr::Material>> materialsArray;  // (scene)
  std::vector<vr::Ref<vr::MeshRenderer>> renderersArray;      // (scene)

 protected:
  void onStart() override;
};
