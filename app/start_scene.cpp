/*
 * Checks a start scene before building it, so a launch that cannot work ends in one explained
 * refusal. loadStartScene finds the file, has listComponentTypes parse it and gather its type
 * names, compares those with the type registry, and only then loads the template and the scene.
 * The game's types must therefore be registered beforehand, or the scene is refused.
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

// Walks the tree depth first, adding a node's own components before those under "nodes" and
// "children". Values that are neither array nor object are ignored, as are components without a
// string "type". The linear search drops repeats while keeping first-seen order.
void collectTypes(const Value& v, std::vector<std::string>& out) {
  if (v.isArray()) {
    for (const Value& item : v.items()) collectTypes(item, out);
    return;
  }
  if (!v.isObject()) return;
  if (const Value* comps = v.find("components"); comps && comps->isArray())
    for (const Value& c : comps->items())
      if (const Value* t = c.isObject() ? c.find("type") : nullptr; t && t->isString())
        if (std::find(out.begin(), out.end(), t->asString()) == out.end()) out.push_back(t->asString());
  for (const char* key : {"nodes", "children"})
    if (const Value* list = v.find(key)) collectTypes(*list, out);
}

}  // namespace

// Names are appended to `types` without clearing it, and names already there are not added again.
bool listComponentTypes(const std::string& file, std::vector<std::string>& types, std::string& error) {
  std::vector<uint8_t> bytes;
  // A scene is a text of some kilobytes; a file past this is not one.
  constexpr size_t kMaxSceneBytes = size_t(16) << 20;
  // Asks for one byte beyond the limit, so a file of exactly 16,777,216 bytes still passes the
  // size check below.
  if (!Files::readAll(file, bytes, &error, kMaxSceneBytes + 1)) return false;
  if (bytes.size() > kMaxSceneBytes) return error = "over " + std::to_string(kMaxSceneBytes) + " bytes", false;
  Value root;
  // The view borrows the storage of `bytes`, which must stay alive and unchanged during the parse.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!Value::parse(text, root, error)) return false;
  collectTypes(root, types);
  return true;
}

bool loadStartScene(std::string_view path) {
  TemplateStore& store = TemplateStore::global();
  std::string name(path);
  auto refuse = [&](const std::string& why) {
    logLine("ERROR: velocrun: start scene '" + name + "' " + why + " - the game cannot start and stops.");
    return false;
  };
  if (!store.exists(path)) return refuse("is not in the content folder " + store.root());
  std::vector<std::string> types;
  std::string error;
  if (!listComponentTypes(store.fileOf(path), types, error)) return refuse("is unreadable (" + error + ")");
  std::string missing;
  // Gathers every unregistered type before refusing, so one log line names them all.
  for (const std::string& t : types)
    if (!TypeRegistry::global().find(t)) missing += (missing.empty() ? "" : ", ") + t;
  if (!missing.empty()) return refuse("names component types this build does not have: " + missing);
  if (!store.load(path)) return refuse("failed to load (see the line before)");  // the store has logged why
  loadScene(path);
  return true;
}

}  // namespace vr
