/*
 * Checks a scene before cloning it, so that a missing file, bad text or an unregistered type
 * leaves the game running without it. loadStartScene confirms that the scene exists, collects its
 * component type names through listComponentTypes, looks each one up in the registry, and only
 * then loads and clones the scene.
 */
#include "app/start_scene.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "platform/templates/value.h"

namespace vr {
namespace {

// Walks the tree depth first: a node's own components come before those of its nodes and children.
// Values that are neither array nor object add nothing.
void collectTypes(const Value& v, std::vector<std::string>& out) {
  if (v.isArray()) {
    for (const Value& item : v.items()) collectTypes(item, out);
    return;
  }
  if (!v.isObject()) return;
  // Entries without a string type are skipped, and the linear search keeps the first place of a
  // repeated name.
  if (const Value* comps = v.find("components"); comps && comps->isArray())
    for (const Value& c : comps->items())
      if (const Value* t = c.isObject() ? c.find("type") : nullptr; t && t->isString())
        if (std::find(out.begin(), out.end(), t->asString()) == out.end()) out.push_back(t->asString());
  for (const char* key : {"nodes", "children"})
    if (const Value* list = v.find(key)) collectTypes(*list, out);
}

}  // namespace

bool listComponentTypes(const std::string& file, std::vector<std::string>& types, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!Files::readAll(file, bytes, &error)) return false;
  Value root;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!Value::parse(text, root, error)) return false;
  // Names are added to what types already holds.
  collectTypes(root, types);
  return true;
}

bool loadStartScene(std::string_view path) {
  TemplateStore& store = TemplateStore::global();
  std::string name(path);
  if (!store.exists(path)) {
    logLine("velocrun: no start scene '" + name + "' in " + store.root() + "; running an empty scene");
    return false;
  }
  std::vector<std::string> types;
  std::string error;
  if (!listComponentTypes(store.fileOf(path), types, error)) {
    logLine("velocrun: start scene '" + name + "' is unreadable (" + error + "); running an empty scene");
    return false;
  }
  // Gathers the unknown names first, so one log line lists them all, as in "A, B".
  std::string missing;
  for (const std::string& t : types)
    if (!TypeRegistry::global().find(t)) missing += (missing.empty() ? "" : ", ") + t;
  if (!missing.empty()) {
    logLine("velocrun: start scene '" + name + "' not loaded: component types not registered yet: " +
            missing + "; running an empty scene");
    return false;
  }
  if (!store.load(path)) {  // the store has logged the reason
    logLine("velocrun: start scene '" + name + "' failed to load; running an empty scene");
    return false;
  }
  loadScene(path);
  return true;
}

}  // namespace vr
