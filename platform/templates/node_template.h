#pragma once
// Templates from the resource store (content/<path>.json): parsed and checked once, cached,
// cloned under a parent by replaying their flat list of node records.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/templates/field_codec.h"

namespace vr {

class SceneNode;
class TemplateData;

// A template by resource path, loaded at first use. Cheap to copy.
class NodeTemplate {
 public:
  NodeTemplate() = default;
  explicit NodeTemplate(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  // The parsed template, loading it now if needed; nullptr (after one log line) if it does
  // not load.
  const TemplateData* data() const;

 private:
  std::string path_;
  mutable std::shared_ptr<const TemplateData> data_;
  mutable bool tried_ = false;
};

class TemplateStore {
 public:
  // Templates nested in templates ("template": "Path" on a node), counting the outermost.
  static constexpr int kMaxNesting = 16;
  // Node levels of one template, nested instances included.
  static constexpr int kMaxNodeDepth = 128;

  static TemplateStore& global();
  // The content folder every resource path is relative to. Changing it empties the cache.
  void setRoot(std::string folder);
  const std::string& root() const { return root_; }
  // File of a resource path: <root>/<path>.json.
  std::string fileOf(std::string_view path) const;
  bool exists(std::string_view path) const;
  // Loads (once) and checks a template; on failure nullptr and `error` holds the one-line
  // message (also logged as "ERROR: ..."). Nested templates load through here too.
  std::shared_ptr<const TemplateData> load(std::string_view path, std::string* error = nullptr);
  // Serves `text` as the file of resource `path` from now on, ahead of the disk (tests and
  // fuzzing); drops that path's cached load. Kept until dropTexts() or setRoot().
  void putText(std::string path, std::string text);
  void dropTexts();
  // Resource paths of every template of a folder ("Particles"), sorted by file name.
  std::vector<std::string> listFolder(std::string_view folder) const;
  // Files of a folder with one of the extensions (".wav", ".ogg"), sorted by file name.
  std::vector<std::string> listFiles(std::string_view folder, const std::vector<std::string>& extensions) const;
  void clear();

 private:
  std::string root_;
  struct Entry {
    std::string path;
    std::shared_ptr<const TemplateData> data;
    std::string error;
  };
  const std::string* textOf(std::string_view path) const;
  bool cached(std::string_view path) const;
  std::vector<Entry> cache_;
  std::vector<std::pair<std::string, std::string>> texts_;  // putText: path, content
  std::vector<std::string> loading_;                        // loads in progress, outermost first
  // Node levels of the outer templates above the one loading now: nested loads recurse, so
  // the levels of the whole chain count against the limit, not only each file's own.
  int levelsAbove_ = 0;
  // Why the last nested load was refused for where it was asked from (not cached).
  enum class Refusal { None, Nesting, Levels };
  Refusal refusal_ = Refusal::None;
  friend class TemplateLoader;
};

// Clones a template under `parent` (a root when nullptr) with its root at world position and
// rotation `pos`/`rot`. Its components get onCreate once the whole clone is built. nullptr
// (after a log line) when the template does not load.
SceneNode* instantiate(const NodeTemplate& t, SceneNode* parent, Vec3 pos, Quat rot);
// Same, keeping the template root's own local position and rotation.
SceneNode* instantiate(const NodeTemplate& t, SceneNode* parent = nullptr);
// Clones every root node of a scene file ({"nodes": [...]}); empty after a log line on failure.
std::vector<SceneNode*> loadScene(std::string_view path);

// {"template": "Resource/Path"}; null is none. The file must exist at load.
template <>
struct Codec<NodeTemplate> {
  using Staged = std::string;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    out.clear();
    if (v.isNull()) return true;
    const Value* p = v.isObject() ? v.find("template") : nullptr;
    if (!p || !p->isString() || v.members().size() != 1)
      return ctx.fail("expected {\"template\": \"path\"} or null"), false;
    if (p->asString().find("..") != std::string::npos)
      return ctx.fail("template path '" + p->asString() + "' is not a resource path"), false;
    if (!ctx.templateExists(p->asString()))
      return ctx.fail("template '" + p->asString() + "' does not exist"), false;
    out = p->asString();
    return true;
  }
  static void apply(const Staged& s, NodeTemplate& out, CloneContext&) { out = NodeTemplate(s); }
};

}  // namespace vr
