#pragma once
// The parsed form of a template: flat node and component records in depth-first order, so a
// clone is one pass over them. A nested template instance is flattened in: its records are
// copied, and its components' staged fields are shared with the nested template's own data
// through an index map (its references keep pointing at its own nodes and components).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/type_info.h"

namespace vr {

struct NodeRecord {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  int parent = -1;  // record index; -1 for a root
  std::string path;  // "Root/Child", for messages
  int firstComponent = 0;
  int componentCount = 0;
  std::string instanceOf;  // resource path of the nested template this record is the root of
};

// Where the record indices of a nested template's staged fields land in the outer template.
struct IndexMap {
  int nodeBase = 0;             // nested node record i is outer record nodeBase + i
  std::vector<int> components;  // nested component index -> outer component index
};

struct ComponentRecord {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  int node = 0;
  struct Field {
    const TypeInfo* declaredBy;
    std::unique_ptr<StagedField> value;
  };
  std::vector<Field> fields;
  // A component copied from a nested template: its fields are `shared->fields`, applied
  // through `map`. Both point into data that TemplateData::nested keeps alive.
  const ComponentRecord* shared = nullptr;
  const IndexMap* map = nullptr;
};

class TemplateData {
 public:
  std::string path;  // resource path
  std::string file;
  std::vector<NodeRecord> nodes;
  std::vector<ComponentRecord> components;
  std::vector<int> roots;  // one for a template, several for a scene
  bool scene = false;      // written as {"nodes": [...]}
  int depth = 0;           // node levels of the deepest branch (a lone root is 1)
  int nesting = 1;         // templates in the longest chain of nested instances, this one included
  std::vector<std::shared_ptr<const TemplateData>> nested;  // templates flattened in
  std::vector<std::unique_ptr<IndexMap>> maps;
};

}  // namespace vr
