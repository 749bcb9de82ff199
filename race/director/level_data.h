#pragma once
// The level table: one definition per level of the player (the table repeats past its end)
// and the hub rigs of the first player levels. A behaviour on the race engine's node; it is
// reachable as clLevelDataContainer::instance from its creation on.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
template <class T>
class TypeBuilder;
}  // namespace vr

enum class eLevelType : int32_t { HARDCODED = 0, GENERATED = 1, ON_THE_FLY = 2 };

// One level definition (scene data).
struct stLevelDef {
  eLevelType levelType = eLevelType::HARDCODED;
  bool noStartAndEndInsert = false;  // hard-coded: the hand-made piece is the whole track
  int32_t hardcodedLevelIndex = 0;   // hard-coded: index into the hand-made level templates
  int32_t levelLength = 0;           // generated: link and hub pieces between start and end
  int32_t OTF_PlatformIndex = 0;     // on the fly: piece template of the cache
  int32_t OTF_GeneratorIndex = 0;    // on the fly: generator template
  int32_t roadManagerIndex = 0;      // road the road scroller generates for the level

  static void declareFields(vr::RecordFields<stLevelDef>& f);
};

// The hubs a generated level of one player level uses, in order (scene data).
struct stHardcodedLottery {
  std::vector<int32_t> hubRig;

  static void declareFields(vr::RecordFields<stHardcodedLottery>& f);
};

class clLevelDataContainer : public vr::Behaviour {
  VR_TYPE(clLevelDataContainer, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clLevelDataContainer>& t);

  std::vector<stLevelDef> levelDefinitions;      // (scene)
  std::vector<stHardcodedLottery> hardcodedHubs;  // (scene) indexed by the player's level

  // The table of the running race scene; set at creation, none once it is destroyed.
  static inline vr::Ref<clLevelDataContainer> instance;
  static clLevelDataContainer* GetInstance() { return instance.get(); }

  // Index of the definition for a level: level modulo the number of definitions, never
  // negative (a negative or huge level wraps too); 0 for an empty table.
  int32_t mDefinitionIndex(int64_t aLevel) const;
  // The definition at an index, or null outside the table.
  const stLevelDef* mDefinition(int32_t aIndex) const;

 protected:
  // Becomes the instance.
  void onCreate() override;
  void onDestroy() override;
};

namespace vr {
template <>
struct EnumNames<eLevelType> {
  static constexpr std::pair<const char*, int> names[] = {{"HARDCODED", 0}, {"GENERATED", 1}, {"ON_THE_FLY", 2}};
};
}  // namespace vr
