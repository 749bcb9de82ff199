#pragma once
// Small markers of the scene that belong with the playfield.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

// Hides its own node at creation: marks authoring-only nodes.
class clDEBUG_DisableOnAwake : public vr::Behaviour {
  VR_TYPE(clDEBUG_DisableOnAwake, vr::Behaviour)

 protected:
  void onCreate() override;
};

enum class eItemGenerateType : int32_t { NONE = -1, RANDOM = 0, GOLD = 1, HEALTH_POTION = 2, BARREL = 3, CHEST = 4 };

template <>
struct vr::EnumNames<eItemGenerateType> {
  static constexpr std::pair<const char*, int> names[] = {
      {"NONE", -1}, {"RANDOM", 0}, {"GOLD", 1}, {"HEALTH_POTION", 2}, {"BARREL", 3}, {"CHEST", 4}};
};

// Authored data on a node; nothing in the game reads it.
class clMetadata : public vr::Behaviour {
  VR_TYPE(clMetadata, vr::Behaviour)

 public:
  eItemGenerateType generateItemType = eItemGenerateType::NONE;
  bool useTransformRotationAsTargetAngle = false;
  static void declare(vr::TypeBuilder<clMetadata>& t);
};

// The shop's pictures, reachable through `instance` once created; nothing in the game reads
// them. Templates name the pictures by texture path.
class clStoreAtlasContainer : public vr::Behaviour {
  VR_TYPE(clStoreAtlasContainer, vr::Behaviour)

 public:
  static inline vr::Ref<clStoreAtlasContainer> instance;
  std::shared_ptr<const vr::Texture> playerLocked;
  std::vector<std::shared_ptr<const vr::Texture>> spritesArray;
  std::vector<vr::Rgba> playerMainColor;  // authored as floats; read as Rgba32 with Rgba32::from
  static void declare(vr::TypeBuilder<clStoreAtlasContainer>& t);

 protected:
  void onCreate() override;
  void onDestroy() override;
};
