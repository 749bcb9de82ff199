/*
 * Draws one index at start and assigns that one material to each listed renderer that still
 * exists.
 */
#include "race/stage/random_material_assigner.h"

#include "platform/base/random.h"

void clRandomMaterialAssigner::declare(vr::TypeBuilder<clRandomMaterialAssigner>& t) {
  t.field<&clRandomMaterialAssigner::materialsArray>("materialsArray")
      .field<&clRandomMaterialAssigner::renderersArray>("renderersArray");
}

void clRandomMaterialAssigner::onStart() {
  // With no materials there is no valid index to draw, and the renderers keep what they have.
  if (!materialsArray.empty()) {
    const std::shared_ptr<vr::Material>& m =
        materialsArray[vr::Random::rangeInt(0, static_cast<int>(materialsArray.size()))];
    for (const vr::Ref<vr::MeshRenderer>& r : renderersArray)
      if (r) r->material = m;
  }
  setEnabled(false);
}
