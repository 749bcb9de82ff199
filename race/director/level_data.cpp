/*
 * Binds the level table to its scene fields and turns a player level of any size or sign into a
 * definition. The container publishes itself as the shared instance when it is created and
 * withdraws when destroyed. Callers wrap the level into an index first and then fetch the
 * definition by that index.
 */
#include "race/director/level_data.h"

#include "platform/templates/type_registry.h"

void stLevelDef::declareFields(vr::RecordFields<stLevelDef>& f) {
  f.add<&stLevelDef::levelType>("levelType");
  f.add<&stLevelDef::noStartAndEndInsert>("noStartAndEndInsert");
  f.add<&stLevelDef::hardcodedLevelIndex>("hardcodedLevelIndex");
  f.add<&stLevelDef::levelLength>("levelLength", 0, 500);  // pieces built in one frame
  f.add<&stLevelDef::OTF_PlatformIndex>("OTF_PlatformIndex");
  f.add<&stLevelDef::OTF_GeneratorIndex>("OTF_GeneratorIndex");
  f.add<&stLevelDef::roadManagerIndex>("roadManagerIndex");
}

void stHardcodedLottery::declareFields(vr::RecordFields<stHardcodedLottery>& f) {
  f.add<&stHardcodedLottery::hubRig>("hubRig");
}

void clLevelDataContainer::declare(vr::TypeBuilder<clLevelDataContainer>& t) {
  t.field<&clLevelDataContainer::levelDefinitions>("levelDefinitions")
      .field<&clLevelDataContainer::hardcodedHubs>("hardcodedHubs");
}

void clLevelDataContainer::onCreate() { instance = this; }

void clLevelDataContainer::onDestroy() {
  // Another container may have taken over the handle by now, so only the current holder clears it.
  if (instance.get() == this) instance = {};
}

int32_t clLevelDataContainer::mDefinitionIndex(int64_t aLevel) const {
  const int64_t n = static_cast<int64_t>(levelDefinitions.size());
  // Index 0 of an empty table still gives null in mDefinition.
  if (n == 0) return 0;
  int64_t r = aLevel % n;
  // The remainder takes the sign of the level: with 5 definitions, level 12 gives 2, while level
  // -1 gives -1 and becomes 4.
  if (r < 0) r += n;
  return static_cast<int32_t>(r);
}

const stLevelDef* clLevelDataContainer::mDefinition(int32_t aIndex) const {
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= levelDefinitions.size()) return nullptr;
  return &levelDefinitions[static_cast<size_t>(aIndex)];
}
