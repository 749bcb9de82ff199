#include "platform/templates/node_template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/template_data.h"
#include "platform/templates/type_registry.h"

namespace fs = std::filesystem;

namespace vr {

// ---------------------------------------------------------------- field helpers

namespace detail {
bool stageFloats(const Value& v, float* out, int minCount, int maxCount, StageContext& ctx) {
  int n = v.isArray() ? int(v.items().size()) : -1;
  bool ok = n >= minCount && n <= maxCount;
  for (int i = 0; ok && i < n; ++i) ok = v.items()[i].isNumber();
  if (!ok) {
    std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
    ctx.fail("expected an array of " + want + " numbers, found " + (v.isArray() ? "another array" : v.kindName()));
    return false;
  }
  for (int i = 0; i < n; ++i) out[i] = float(v.items()[i].asNumber());
  return true;
}

bool stageRecord(const Value& v, const std::vector<FieldInfo>& fields,
                 std::vector<std::unique_ptr<StagedField>>& out, StageContext& ctx) {
  if (!v.isObject()) return ctx.fail(std::string("expected an object, found ") + v.kindName()), false;
  out.clear();
  for (const auto& member : v.members()) {
    const auto& key = member.first;  // a plain name: lambdas may not capture bindings in every compiler
    const auto& value = member.second;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
    ctx.pushField(key);
    if (it == fields.end()) {
      ctx.fail("unknown field");
      ctx.popField();
      return false;
    }
    auto staged = it->stage(value, ctx);
    ctx.popField();
    if (!staged) return false;
    out.push_back(std::move(staged));
  }
  return true;
}
}  // namespace detail

// ---------------------------------------------------------------- loading

namespace {

bool readText(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

class Loader final : public StageContext {
 public:
  Loader(TemplateStore& store, TemplateData& data) : store_(store), d_(data) {}

  bool parse(const Value& root) {
    if (!root.isObject()) return failAt("the file must hold one node object or {\"nodes\": [...]}");
    if (const Value* nodes = root.find("nodes")) {
      if (!nodes->isArray() || root.members().size() != 1)
        return failAt("a scene file holds only \"nodes\": [ ... ]");
      for (const Value& n : nodes->items())
        if (!parseNode(n, -1)) return false;
      scene_ = true;
    } else if (!parseNode(root, -1)) {
      return false;
    }
    // Fields last: references may point at any node or component of the file.
    for (size_t i = 0; i < d_.components.size(); ++i)
      if (!stageFields(int(i))) return false;
    return true;
  }

  const std::string& error() const { return error_; }

  // StageContext
  void fail(std::string_view message) override {
    if (!error_.empty()) return;
    std::string where = d_.file;
    if (node_ >= 0) where += ": node '" + d_.nodes[node_].path + "'";
    std::string field;
    if (type_) field = type_->name();
    for (const std::string& f : fields_) field += (f.front() == '[' || field.empty() ? "" : ".") + f;
    error_ = where + ": " + (field.empty() ? "" : field + ": ") + std::string(message);
  }
  int resolveNode(std::string_view path) override {
    int n = findPath(path);
    if (n < 0) fail("no node at path '" + std::string(path) + "'");
    return n;
  }
  int resolveComponent(int node, const TypeInfo& wanted, std::string_view typeName) override {
    const TypeInfo* named = nullptr;
    if (!typeName.empty()) {
      named = TypeRegistry::global().find(typeName);
      if (!named) return fail("unknown component type '" + std::string(typeName) + "'"), -1;
      if (!named->isA(wanted))
        return fail("component type '" + std::string(typeName) + "' is not a " + wanted.name()), -1;
    }
    const NodeRecord& r = d_.nodes[node];
    for (int i = r.firstComponent; i < r.firstComponent + r.componentCount; ++i) {
      const TypeInfo* t = d_.components[i].type;
      if (t->isA(wanted) && (!named || t->isA(*named))) return i;
    }
    fail("node '" + r.path + "' has no " + (named ? named->name() : wanted.name()) + " component");
    return -1;
  }
  bool templateExists(std::string_view path) override { return store_.exists(path); }
  void pushField(std::string_view name) override { fields_.emplace_back(name); }
  void popField() override { fields_.pop_back(); }

 private:
  bool failAt(std::string_view message) {
    fail(message);
    return false;
  }

  bool parseNode(const Value& v, int parent) {
    node_ = -1;
    type_ = nullptr;
    if (!v.isObject()) return failAt(std::string("a node must be an object, found ") + v.kindName());
    NodeRecord rec;
    rec.parent = parent;
    const Value* name = v.find("name");
    if (!name || !name->isString() || name->asString().empty() || name->asString().find('/') != std::string::npos)
      return failAt("a node needs a \"name\" without '/'" +
                    (parent >= 0 ? " (under '" + d_.nodes[parent].path + "')" : std::string()));
    rec.name = name->asString();
    rec.path = parent >= 0 ? d_.nodes[parent].path + "/" + rec.name : rec.name;
    int index = int(d_.nodes.size());
    d_.nodes.push_back(rec);
    if (parent < 0) d_.roots.push_back(index);
    node_ = index;
    NodeRecord& r = d_.nodes[index];
    const Value* children = nullptr;
    const Value* components = nullptr;
    for (const auto& [key, value] : v.members()) {
      float f[3];
      if (key == "name") {
      } else if (key == "tag") {
        if (!value.isString()) return failAt("tag: expected a string");
        r.tag = value.asString();
      } else if (key == "layer") {
        if (!value.isString()) return failAt("layer: expected a layer name");
        int l = Layers::nameToLayer(value.asString());
        if (l < 0) return failAt("layer: unknown layer '" + value.asString() + "'");
        r.layer = l;
      } else if (key == "active") {
        if (!value.isBool()) return failAt("active: expected true or false");
        r.active = value.asBool();
      } else if (key == "position" || key == "rotation" || key == "scale") {
        pushField(key);
        bool ok = detail::stageFloats(value, f, 3, 3, *this);
        popField();
        if (!ok) return false;
        if (key == "position") r.position = {f[0], f[1], f[2]};
        if (key == "rotation") r.rotation = Quat::euler(f[0], f[1], f[2]);
        if (key == "scale") r.scale = {f[0], f[1], f[2]};
      } else if (key == "children") {
        if (!value.isArray()) return failAt("children: expected an array of nodes");
        children = &value;
      } else if (key == "components") {
        if (!value.isArray()) return failAt("components: expected an array");
        components = &value;
      } else {
        return failAt("unknown key '" + key + "'");
      }
    }
    r.firstComponent = int(d_.components.size());
    if (components) {
      for (const Value& c : components->items()) {
        if (!c.isObject()) return failAt("a component must be an object");
        const Value* type = c.find("type");
        if (!type || !type->isString()) return failAt("a component needs a \"type\"");
        const TypeInfo* t = TypeRegistry::global().find(type->asString());
        if (!t) return failAt("unknown component type '" + type->asString() + "'");
        if (!t->creatable()) return failAt("component type '" + type->asString() + "' cannot be created");
        ComponentRecord cr;
        cr.type = t;
        cr.node = index;
        for (const auto& [key, value] : c.members()) {
          if (key == "type" || key == "fields") continue;
          if (key == "enabled") {
            if (!value.isBool()) return failAt(t->name() + ".enabled: expected true or false");
            cr.enabled = value.asBool();
            continue;
          }
          return failAt(t->name() + ": unknown key '" + key + "' (fields go under \"fields\")");
        }
        fieldValues_.push_back(c.find("fields"));
        d_.components.push_back(std::move(cr));
      }
    }
    d_.nodes[index].componentCount = int(d_.components.size()) - d_.nodes[index].firstComponent;
    if (children)
      for (const Value& ch : children->items())
        if (!parseNode(ch, index)) return false;
    return true;
  }

  bool stageFields(int ci) {
    ComponentRecord& cr = d_.components[ci];
    node_ = cr.node;
    type_ = cr.type;
    const Value* fields = fieldValues_[ci];
    if (!fields) return true;
    if (!fields->isObject()) return failAt("fields: expected an object");
    for (const auto& [key, value] : fields->members()) {
      fields_.clear();
      fields_.push_back(key);
      const TypeInfo* declaredBy = nullptr;
      const FieldInfo* f = cr.type->findField(key, &declaredBy);
      if (!f) return failAt("unknown field");
      auto staged = f->stage(value, *this);
      if (!staged) return false;
      cr.fields.push_back({declaredBy, std::move(staged)});
    }
    fields_.clear();
    type_ = nullptr;
    return true;
  }

  int childNamed(int parent, std::string_view name) const {
    for (size_t i = parent + 1; i < d_.nodes.size(); ++i)
      if (d_.nodes[i].parent == parent && d_.nodes[i].name == name) return int(i);
    return -1;
  }

  // Template paths start at the root ("." or "Child/Sub"); scene paths name a root first.
  int findPath(std::string_view path) const {
    int n = -1;
    bool first = true;
    if (!scene_ && !d_.roots.empty()) {
      n = d_.roots.front();
      first = false;
    }
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      if (first) {
        n = -1;
        for (int r : d_.roots)
          if (d_.nodes[r].name == part) n = r;
        first = false;
      } else if (part != "." && !part.empty()) {
        n = childNamed(n, part);
      }
      if (n < 0) return -1;
      if (slash == std::string_view::npos) break;
      path.remove_prefix(slash + 1);
    }
    return n;
  }

  TemplateStore& store_;
  TemplateData& d_;
  std::vector<const Value*> fieldValues_;
  bool scene_ = false;
  int node_ = -1;
  const TypeInfo* type_ = nullptr;
  std::vector<std::string> fields_;
  std::string error_;
};

class Cloner final : public CloneContext {
 public:
  std::vector<SceneNode*> nodes;
  std::vector<Component*> comps;
  NodeRef node(int record) override { return NodeRef(nodes[record]); }
  Component* component(int index) override { return comps[index]; }
};

// Builds the clone of every root in `roots`; the first root gets the placement when asked.
std::vector<SceneNode*> clone(const TemplateData& d, SceneNode* parent, const Vec3* pos, const Quat* rot) {
  World* w = World::current();
  std::vector<SceneNode*> roots;
  if (!w) {
    logLine("ERROR: no world to clone '" + d.path + "' into");
    return roots;
  }
  Cloner c;
  c.nodes.resize(d.nodes.size());
  c.comps.resize(d.components.size());
  for (size_t i = 0; i < d.nodes.size(); ++i) {
    const NodeRecord& r = d.nodes[i];
    SceneNode* p = r.parent >= 0 ? c.nodes[r.parent] : parent;
    SceneNode* n = w->createNode(r.name, p);
    n->setTag(r.tag);
    n->setLayer(r.layer);
    n->setLocalPosition(r.position);
    n->setLocalRotation(r.rotation);
    n->setLocalScale(r.scale);
    if (r.parent < 0) {
      if (roots.empty()) {
        if (pos) n->setPosition(*pos);
        if (rot) n->setRotation(*rot);
      }
      roots.push_back(n);
    }
    if (!r.active) n->setActive(false);
    c.nodes[i] = n;
    for (int k = r.firstComponent; k < r.firstComponent + r.componentCount; ++k) {
      const ComponentRecord& cr = d.components[k];
      Component* comp = n->attach(std::unique_ptr<Component>(cr.type->create()), /*deferCreate=*/true);
      if (!cr.enabled) comp->setEnabled(false);
      c.comps[k] = comp;
    }
  }
  for (size_t k = 0; k < d.components.size(); ++k)
    for (const auto& f : d.components[k].fields) f.value->apply(f.declaredBy->self(c.comps[k]), c);
  for (SceneNode* r : roots) w->awaken(*r);
  return roots;
}

}  // namespace

// ---------------------------------------------------------------- store

TemplateStore& TemplateStore::global() {
  static TemplateStore s;
  return s;
}

void TemplateStore::setRoot(std::string folder) {
  root_ = std::move(folder);
  clear();
}

void TemplateStore::clear() { cache_.clear(); }

std::string TemplateStore::fileOf(std::string_view path) const {
  return root_ + "/" + std::string(path) + ".json";
}

bool TemplateStore::exists(std::string_view path) const {
  if (path.empty() || path.find("..") != std::string_view::npos) return false;
  std::error_code ec;
  return fs::is_regular_file(fileOf(path), ec);
}

std::shared_ptr<const TemplateData> TemplateStore::load(std::string_view path, std::string* error) {
  for (const Entry& e : cache_)
    if (e.path == path) {
      if (error) *error = e.error;
      return e.data;
    }
  Entry e;
  e.path = std::string(path);
  auto d = std::make_shared<TemplateData>();
  d->path = e.path;
  d->file = fileOf(path);
  std::string text;
  // ".." would leave the content folder: a resource path never needs it.
  if (path.empty() || path.find("..") != std::string_view::npos) {
    e.error = "template path '" + e.path + "' is not a resource path";
  } else if (!readText(d->file, text)) {
    e.error = d->file + ": template '" + e.path + "' not found";
  } else {
    Value root;
    std::string perr;
    if (!Value::parse(text, root, perr)) {
      e.error = d->file + ": not valid JSON: " + perr;
    } else {
      Loader loader(*this, *d);
      if (loader.parse(root))
        e.data = d;
      else
        e.error = loader.error();
    }
  }
  if (!e.error.empty()) logLine("ERROR: " + e.error);
  if (error) *error = e.error;
  cache_.push_back(e);
  return e.data;
}

std::vector<std::string> TemplateStore::listFiles(std::string_view folder,
                                                  const std::vector<std::string>& extensions) const {
  std::vector<std::string> out;
  // An absolute folder would replace the root, ".." would climb out of it.
  if (folder.find("..") != std::string_view::npos || (!folder.empty() && folder.front() == '/')) {
    logLine("ERROR: '" + std::string(folder) + "' is not a resource folder");
    return out;
  }
  std::error_code ec;
  fs::path dir = fs::path(root_) / std::string(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    for (const std::string& want : extensions)
      if (ext == want) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());  // byte order of the names: stable everywhere
  return out;
}

std::vector<std::string> TemplateStore::listFolder(std::string_view folder) const {
  std::vector<std::string> out;
  for (const std::string& f : listFiles(folder, {".json"}))
    out.push_back(std::string(folder) + "/" + fs::path(f).stem().string());
  return out;
}

const TemplateData* NodeTemplate::data() const {
  if (!data_ && !tried_ && !path_.empty()) {
    tried_ = true;
    data_ = TemplateStore::global().load(path_);
  }
  return data_.get();
}

SceneNode* instantiate(const NodeTemplate& t, SceneNode* parent, Vec3 pos, Quat rot) {
  const TemplateData* d = t.data();
  if (!d) {
    if (t.empty()) logLine("ERROR: cannot clone an empty template reference");
    return nullptr;
  }
  auto roots = clone(*d, parent, &pos, &rot);
  return roots.empty() ? nullptr : roots.front();
}

SceneNode* instantiate(const NodeTemplate& t, SceneNode* parent) {
  const TemplateData* d = t.data();
  if (!d) {
    if (t.empty()) logLine("ERROR: cannot clone an empty template reference");
    return nullptr;
  }
  auto roots = clone(*d, parent, nullptr, nullptr);
  return roots.empty() ? nullptr : roots.front();
}

std::vector<SceneNode*> loadScene(std::string_view path) {
  auto d = TemplateStore::global().load(path);
  if (!d) return {};
  return clone(*d, nullptr, nullptr, nullptr);
}

}  // namespace vr
