#pragma once
// The parsed form of a template: flat node and component records in depth-first order, so a
// clone is one pass over them.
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
};

class TemplateData {
 public:
  std::string path;  // resource path
  std::string file;
  std::vector<NodeRecord> nodes;
  std::vector<ComponentRecord> components;
  std::vector<int> roots;  // one for a template, several for a scene
};

}  // namespace vr
