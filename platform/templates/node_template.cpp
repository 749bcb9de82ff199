/*
 * Turns JSON text into checked TemplateData records and builds node trees from them.
 * TemplateStore::load takes the text given for a path or reads its file, and runs a
 * TemplateLoader, which adds node and component records first and stages field values after. A
 * node with "template" calls back into load, so loading_, levelsAbove_ and refusal_ are shared
 * between the nested loads. The outcome, good or bad, is cached unless it depended on how deep the
 * load was asked from. instantiate and loadScene hand the records to clone, which creates the
 * nodes, applies the fields and awakens the roots.
 */
#include "platform/templates/node_template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/template_data.h"
#include "platform/templates/field_checks.h"
#include "platform/templates/type_registry.h"

namespace fs = std::filesystem;

namespace vr {

// ---------------------------------------------------------------- field helpers

namespace detail {
// Writes to out only after every number has passed, and only as many as the array holds. With 3 to
// 4 allowed and out preset to {0, 0, 0, 1}, the value [1, 0.5, 0] leaves the fourth number at 1.
bool stageFloats(const Value& v, float* out, int minCount, int maxCount, StageContext& ctx) {
  // -1 stands for "not an array": it fails the minCount test, so items() is not indexed for other
  // kinds.
  int n = v.isArray() ? int(v.items().size()) : -1;
  bool ok = n >= minCount && n <= maxCount;
  for (int i = 0; ok && i < n; ++i) ok = v.items()[i].isNumber();
  if (!ok) {
    std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
    ctx.fail("expected an array of " + want + " numbers, found " + (v.isArray() ? "another array" : v.kindName()));
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (!fitsFloat<float>(v.items()[i].asNumber()))
      return ctx.fail("number " + std::to_string(i) + " out of range"), false;
  for (int i = 0; i < n; ++i) out[i] = float(v.items()[i].asNumber());
  return true;
}

std::unique_ptr<StagedField> stageWithin(const FieldInfo& f, const Value& v, StageContext& ctx) {
  // Only a bare number is compared with the limits; any other kind goes on to the field's own
  // stage function, which reports a wrong kind. The negated form also refuses NaN, for which both
  // comparisons are false.
  if (v.isNumber() && !(v.asNumber() >= f.lo && v.asNumber() <= f.hi)) {
    auto text = [](double d) {
      std::ostringstream o;
      o << d;
      return o.str();
    };
    ctx.fail(text(v.asNumber()) + " is outside the field's limits, " + text(f.lo) + " to " + text(f.hi));
    return nullptr;
  }
  return f.stage(v, ctx);
}

// Follows the object's members, not the declared fields, so a field the object leaves out gets no
// staged value and keeps its default in the clone. Limits are applied here too, through
// stageWithin.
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
    auto staged = stageWithin(*it, value, ctx);
    // Popped before the result is tested, so the name stack is balanced on both paths; the failure
    // text was already built while the name was on it.
    ctx.popField();
    if (!staged) return false;
    out.push_back(std::move(staged));
  }
  return true;
}
}  // namespace detail

// ---------------------------------------------------------------- loading

namespace {

// A template or scene is text of some kilobytes: a file past this limit is not read.
constexpr size_t kMaxTemplateBytes = size_t(16) << 20;

// The file's text; false when it cannot be opened, with `tooLarge` set when it is past the limit.
bool readText(const std::string& file, std::string& out, bool& tooLarge) {
  std::vector<uint8_t> bytes;
  tooLarge = false;
  // The cap passed is one byte past the limit, so that an oversized file shows as larger than
  // kMaxTemplateBytes while one of exactly 16777216 bytes is accepted.
  if (!Files::readAll(file, bytes, nullptr, kMaxTemplateBytes + 1)) return false;
  tooLarge = bytes.size() > kMaxTemplateBytes;
  out.assign(bytes.begin(), bytes.end());
  return !tooLarge;
}

// Refuses ".." anywhere in the text, so a name such as "a..b" is refused as well as a climb to a
// parent folder.
bool isResourcePath(std::string_view path) {
  return !path.empty() && path.find("..") == std::string_view::npos;
}

}  // namespace

// Checks one file into a TemplateData. A node with "template" is an instance of that
// template: its records are copied in, and the outer node's keys override its root's.
class TemplateLoader final : public StageContext {
 public:
  // One loader serves one file: its error, name stack and field values are not reset between
  // parses. It fills `data` in place, and a failed parse can leave it half filled, so load hands
  // it out only on success.
  TemplateLoader(TemplateStore& store, TemplateData& data) : store_(store), d_(data) {}

  // A "nodes" key makes the file a scene with any number of roots; otherwise the object itself is
  // the single root, at depth 1.
  bool parse(const Value& root) {
    if (!root.isObject()) return failAt("the file must hold one node object or {\"nodes\": [...]}");
    if (const Value* nodes = root.find("nodes")) {
      if (!nodes->isArray() || root.members().size() != 1)
        return failAt("a scene file holds only \"nodes\": [ ... ]");
      scene_ = true;
      for (const Value& n : nodes->items())
        if (!parseNode(n, -1, 1)) return false;
    } else if (!parseNode(root, -1, 1)) {
      return false;
    }
    // Kept with the data because a file that nests this one checks them in loadNested, also when
    // this one comes from the cache.
    d_.scene = scene_;
    d_.nesting = nesting_;
    // Fields last: references may point at any node or component of the file.
    for (size_t i = 0; i < d_.components.size(); ++i)
      if (!stageFields(int(i))) return false;
    return true;
  }

  const std::string& error() const { return error_; }
  // Set when the failure depends on where the load was asked from (nested too deep below
  // another template): not a property of the file, so not to be cached.
  TemplateStore::Refusal contextual() const { return contextual_; }

  // StageContext
  void fail(std::string_view message) override {
    // The first failure wins, so a more general message reported while unwinding cannot replace
    // the precise one.
    if (!error_.empty()) return;
    std::string where = d_.file;
    if (node_ >= 0) where += ": node '" + d_.nodes[node_].path + "'";
    else if (!pendingPath_.empty()) where += ": node '" + pendingPath_ + "'";
    std::string field;
    // Nested names are joined with dots, list indices without: type Light with the stack "colors",
    // "[2]" gives "Light.colors[2]". Without a type the first name stands alone, as for
    // "position".
    if (type_) field = type_->name();
    for (const std::string& f : fields_)
      field += (field.empty() || (!f.empty() && f.front() == '[') ? "" : ".") + f;
    error_ = where + ": " + (field.empty() ? "" : field + ": ") + std::string(message);
  }
  int resolveNode(std::string_view path) override {
    int n = findPath(path);
    if (n < 0) fail("no node at path '" + std::string(path) + "'");
    return n;
  }
  // The result indexes the whole component list, not the node's own. When several components
  // match, the first one on the node is taken, and one derived from the named type matches too.
  int resolveComponent(int node, const TypeInfo& wanted, std::string_view typeName) override {
    const TypeInfo* named = nullptr;
    if (!typeName.empty()) {
      named = TypeRegistry::global().find(typeName);
      if (!named) return fail("unknown component type '" + std::string(typeName) + "'"), -1;
      // Checked before the search, so a name that could not fit the field is reported as such and
      // not as a missing component.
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

  // Adds the node's record, then its components, then its children. A parent therefore has a lower
  // index than its children, and a node's components form one unbroken range; childNamed, flatten
  // and clone rely on this order.
  bool parseNode(const Value& v, int parent, int depth) {
    // Forgets the previous node, so that a failure before this one has a record is not reported
    // against its sibling.
    node_ = -1;
    type_ = nullptr;
    if (!v.isObject()) return failAt(std::string("a node must be an object, found ") + v.kindName());
    std::string under = parent >= 0 ? " (under '" + d_.nodes[parent].path + "')" : std::string();
    // depth is 1 at this file's root and levelsAbove_ counts the levels of the templates around
    // it. When the file's own depth is still within the limit, the refusal comes from those outer
    // levels and is marked as contextual.
    if (depth + store_.levelsAbove_ > TemplateStore::kMaxNodeDepth) {
      // Stop here, before recursing further: the outer templates' levels count too.
      if (depth <= TemplateStore::kMaxNodeDepth) contextual_ = TemplateStore::Refusal::Levels;
      return failAt("nodes nested deeper than " + std::to_string(TemplateStore::kMaxNodeDepth) + " levels" + under);
    }
    const Value* name = v.find("name");
    bool goodName = name && name->isString() && !name->asString().empty() &&
                    name->asString().find('/') == std::string::npos;
    const Value* tpl = v.find("template");
    std::shared_ptr<const TemplateData> sub;
    if (tpl) {
      // The nested load runs before the name is judged, so a missing or bad name is shown as "?"
      // in its messages.
      std::string shown = goodName ? name->asString() : "?";
      pendingPath_ = parent >= 0 ? d_.nodes[parent].path + "/" + shown : shown;
      bool ok = loadNested(*tpl, depth, sub);
      pendingPath_.clear();
      if (!ok) return false;
    }
    // An instance may keep its template root's name.
    if (!goodName && (name || !sub))
      return failAt("a node needs a \"name\" without '/'" + under);

    NodeRecord rec;
    if (sub) {
      // An instance starts as a copy of the nested root, so its tag, layer, active state and
      // placement hold unless a key below overrides them. The copied component range belongs to
      // the nested list and is replaced in flatten.
      rec = sub->nodes[0];
      rec.instanceOf = tpl->asString();
    }
    rec.parent = parent;
    if (name) rec.name = name->asString();
    rec.path = parent >= 0 ? d_.nodes[parent].path + "/" + rec.name : rec.name;
    int index = int(d_.nodes.size());
    d_.nodes.push_back(rec);
    if (parent < 0) d_.roots.push_back(index);
    node_ = index;
    // The instance takes the place of the nested root, so that level is counted once: at depth 2,
    // a template 3 levels tall reaches 2 - 1 + 3 = 4.
    d_.depth = std::max(d_.depth, depth - 1 + (sub ? sub->depth : 1));
    NodeRecord& r = d_.nodes[index];  // no node is added until the children
    // Only remembered while the keys are read, since they may come in any order: the components
    // must go in before any child's, or the node's range would be broken up.
    const Value* children = nullptr;
    const Value* components = nullptr;
    for (const auto& [key, value] : v.members()) {
      float f[3];
      if (key == "name" || key == "template") {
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
        // Puts the key on the name stack so that the shared number check can name it in its
        // message.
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
    // flatten adds the nested nodes before the children below are parsed, so children given on an
    // instance join the template's own and do not replace them.
    if (sub) {
      if (!flatten(sub, index, components)) return false;
    } else {
      // Set even for a node without components: flatten shifts this position when the file is
      // nested, so it has to be a place in the list.
      d_.nodes[index].firstComponent = int(d_.components.size());
      if (components && !parseComponents(*components, index)) return false;
      d_.nodes[index].componentCount = int(d_.components.size()) - d_.nodes[index].firstComponent;
    }
    if (children)
      for (const Value& ch : children->items())
        if (!parseNode(ch, index, depth + 1)) return false;
    return true;
  }

  // Only checks the shape and adds the records. The field values wait for stageFields, when all
  // nodes and components they may refer to are known.
  bool parseComponents(const Value& components, int index) {
    for (const Value& c : components.items()) {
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
      // Pushed together with the record to keep both lists the same length; null when the
      // component has no "fields".
      fieldValues_.push_back(c.find("fields"));
      d_.components.push_back(std::move(cr));
    }
    return true;
  }

  // Checks and loads the template a node is an instance of (through the store's cache).
  bool loadNested(const Value& tpl, int depth, std::shared_ptr<const TemplateData>& sub) {
    if (!tpl.isString()) return failAt("template: expected a resource path");
    const std::string& path = tpl.asString();
    if (!isResourcePath(path)) return failAt("template path '" + path + "' is not a resource path");
    // Holds the paths being loaded, outermost first, this file's included. If "a" nests "b" and
    // "b" nests "a", the message shows "a -> b -> a".
    const auto& loading = store_.loading_;
    for (size_t i = 0; i < loading.size(); ++i)
      if (loading[i] == path) {
        std::string chain;
        for (size_t k = i; k < loading.size(); ++k) chain += loading[k] + " -> ";
        return failAt("template '" + path + "' nests itself (" + chain + path + ")");
      }
    std::string tooDeep = "templates nested deeper than " + std::to_string(TemplateStore::kMaxNesting) + " levels";
    std::string tooTall = "nodes nested deeper than " + std::to_string(TemplateStore::kMaxNodeDepth) +
                          " levels (through template '" + path + "')";
    // The load below recurses: stop at the limit before going further down.
    if (int(loading.size()) >= TemplateStore::kMaxNesting) {
      // The same file may load well from a shallower place, so load must not cache this refusal
      // when it is itself a nested load.
      contextual_ = TemplateStore::Refusal::Nesting;
      return failAt(tooDeep + " (at template '" + path + "')");
    }
    if (!store_.exists(path)) return failAt("template '" + path + "' does not exist");
    // Tells the nested load how many levels lie above its root: a node at depth 3 adds 2, as its
    // own level is the nested root's. Taken off again right after the load, whether it worked or
    // not.
    store_.levelsAbove_ += depth - 1;
    // Cleared so that the value read after a failure comes from this load and not from an earlier
    // one.
    store_.refusal_ = TemplateStore::Refusal::None;
    sub = store_.load(path);
    store_.levelsAbove_ -= depth - 1;
    if (!sub) {
      // load caches a failure that is the file's own but not one due to depth, so a path absent
      // from the cache here was refused for its place in the chain.
      if (store_.cached(path)) return failAt("template '" + path + "' does not load");
      // Refused only for being this far down: the chain from here is too long or too tall.
      contextual_ = store_.refusal_;
      if (contextual_ == TemplateStore::Refusal::Levels) return failAt(tooTall);
      contextual_ = TemplateStore::Refusal::Nesting;
      return failAt(tooDeep + " (through template '" + path + "')");
    }
    if (sub->scene) return failAt("template '" + path + "' is a scene, not one node");
    // A cached template was not counted on the way down, so its recorded size is added here. These
    // sums involve only this file and what it nests, so exceeding them is this file's own failure
    // and contextual_ stays unset.
    if (sub->nesting + 1 > TemplateStore::kMaxNesting) return failAt(tooDeep + " (through template '" + path + "')");
    if (depth - 1 + sub->depth > TemplateStore::kMaxNodeDepth) return failAt(tooTall);
    nesting_ = std::max(nesting_, sub->nesting + 1);
    return true;
  }

  // Copies a nested template's records in below record `index` (its root, already added).
  // Components the outer node adds go right after the nested root's own.
  bool flatten(const std::shared_ptr<const TemplateData>& held, int index, const Value* extra) {
    const TemplateData& sub = *held;
    const int compBase = int(d_.components.size());
    const int rootComps = sub.nodes[0].componentCount;
    // Copies a run of nested components in two parts, so that those the outer node adds can go
    // between the root's and the rest.
    auto copy = [&](int from, int to) {
      for (int i = from; i < to; ++i) {
        const ComponentRecord& sc = sub.components[i];
        ComponentRecord cr;
        cr.type = sc.type;
        cr.enabled = sc.enabled;
        cr.node = index + sc.node;
        // Points at the record that holds the staged fields, straight to the deepest one, so
        // values are staged once however often the template is nested. The d_.nested entry added
        // at the end keeps that record alive.
        cr.shared = sc.shared ? sc.shared : &sc;
        cr.map = sc.map;  // nested map for now; rebased below
        // Null makes stageFields pass over a copied component, whose fields were staged when its
        // own template loaded.
        fieldValues_.push_back(nullptr);
        d_.components.push_back(std::move(cr));
      }
    };
    copy(0, rootComps);
    if (extra && !parseComponents(*extra, index)) return false;
    // Nested components after the root's own move up by this count. With compBase 5, two root
    // components and one added, nested component 1 lands at 6 and nested component 2 at 5 + 2 + 1
    // = 8.
    const int added = int(d_.components.size()) - compBase - rootComps;
    copy(rootComps, int(sub.components.size()));

    // Translates the nested template's record indices into this file's. Nodes need only an offset,
    // as they are appended in one run after the instance; components need a table because the
    // added ones split theirs.
    auto map = std::make_unique<IndexMap>();
    map->nodeBase = index;
    map->components.resize(sub.components.size());
    for (int i = 0; i < int(sub.components.size()); ++i)
      map->components[i] = compBase + i + (i < rootComps ? 0 : added);
    // Components the nested template had itself copied from deeper ones: compose the maps,
    // one composed map per distinct source map.
    std::vector<std::pair<const IndexMap*, const IndexMap*>> composed;
    // Visits only the copied components. One without a map was the nested template's own and uses
    // the new map directly; those the outer node added keep no map, as their indices are already
    // this file's.
    for (int i = 0; i < int(sub.components.size()); ++i) {
      ComponentRecord& cr = d_.components[map->components[i]];
      if (!cr.map) {
        cr.map = map.get();
        continue;
      }
      const IndexMap* from = cr.map;
      auto it = std::find_if(composed.begin(), composed.end(), [&](const auto& p) { return p.first == from; });
      if (it == composed.end()) {
        auto c = std::make_unique<IndexMap>();
        // Both steps are added up: a deeper template at node 2 of the nested one, itself placed at
        // node 5 here, starts at node 7.
        c->nodeBase = map->nodeBase + from->nodeBase;
        c->components.resize(from->components.size());
        for (size_t k = 0; k < from->components.size(); ++k) c->components[k] = map->components[from->components[k]];
        composed.emplace_back(from, c.get());
        d_.maps.push_back(std::move(c));
        // Taken anew because emplace_back may have moved the elements and left the old iterator
        // invalid.
        it = composed.end() - 1;
      }
      cr.map = it->second;
    }
    // Computed, not looked up in map->components: a last node without components can have a
    // firstComponent equal to the component count, one past the end of that table.
    auto mapComponent = [&](int i) { return compBase + i + (i < rootComps ? 0 : added); };
    d_.nodes[index].firstComponent = compBase;
    d_.nodes[index].componentCount = rootComps + added;
    const std::string& subRootPath = sub.nodes[0].path;
    // A copy, since adding nodes below may move the records and leave a reference dangling.
    const std::string prefix = d_.nodes[index].path;
    for (size_t j = 1; j < sub.nodes.size(); ++j) {
      NodeRecord rec = sub.nodes[j];
      // Parent 0 is the nested root and becomes index; in the path, the nested root's name gives
      // way to this node's. "Lamp/Bulb" under an instance at "Room/Light" becomes
      // "Room/Light/Bulb".
      rec.parent = index + rec.parent;
      rec.path = prefix + rec.path.substr(subRootPath.size());
      rec.firstComponent = mapComponent(rec.firstComponent);
      d_.nodes.push_back(std::move(rec));
    }
    // The records hold plain pointers to this map; moving the unique_ptr into the data leaves the
    // map at the same address and makes it live as long as they do.
    d_.maps.push_back(std::move(map));
    d_.nested.push_back(held);
    return true;
  }

  // Sets node_ and type_ so that failures name the component. Runs after all records are in place,
  // and stages the values against this file's own indices.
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
      // The field may be declared by a base type. That type is kept beside the value, because
      // clone has to turn the component into a pointer to the declaring class before the value can
      // be written.
      const TypeInfo* declaredBy = nullptr;
      const FieldInfo* f = cr.type->findField(key, &declaredBy);
      if (!f) return failAt("unknown field");
      auto staged = detail::stageWithin(*f, value, *this);
      if (!staged) return false;
      cr.fields.push_back({declaredBy, std::move(staged)});
    }
    // Runs after each field has passed on its own, and walks up the base types because
    // fieldsChecks gives only a type's own rules.
    for (const TypeInfo* t = cr.type; t; t = t->base())
      for (FieldsCheck check : fieldsChecks(*t)) {
        std::string field, what;
        if (check(*fields, field, what)) continue;
        // The rule names the field at fault, which replaces the last one read in the message.
        fields_.assign(1, field);
        return failAt(what);
      }
    fields_.clear();
    type_ = nullptr;
    return true;
  }

  // Starts after the parent because children have higher indices. Among children of the same name
  // the first one is taken.
  int childNamed(int parent, std::string_view name) const {
    for (size_t i = parent + 1; i < d_.nodes.size(); ++i)
      if (d_.nodes[i].parent == parent && d_.nodes[i].name == name) return int(i);
    return -1;
  }

  // Template paths start at the root ("." or "Child/Sub"); scene paths name a root first.
  int findPath(std::string_view path) const {
    // Stays -1 for a scene, so the first part must name a root and an empty path finds nothing; in
    // a template an empty path is the root itself.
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
        // Later parts look among children. Empty parts and "." stay on the same node, so in a
        // template "/Arm//Hand" finds the same node as "Arm/Hand".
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
  // Parallel to d_.components. The pointers lead into the parsed JSON, which load keeps alive
  // until the loader is done.
  std::vector<const Value*> fieldValues_;
  bool scene_ = false;
  // Counts this file itself, so a template without instances has 1 and one that nests it has at
  // least 2.
  int nesting_ = 1;
  TemplateStore::Refusal contextual_ = TemplateStore::Refusal::None;
  int node_ = -1;
  std::string pendingPath_;  // the node being read before it has a record (nested loads)
  const TypeInfo* type_ = nullptr;
  std::vector<std::string> fields_;
  std::string error_;
};

namespace {

// Both lists are indexed by record and filled as the clone is built, so a staged reference can be
// resolved only once all its targets have been created.
class Cloner final : public CloneContext {
 public:
  std::vector<SceneNode*> nodes;
  std::vector<Component*> comps;
  NodeRef node(int record) override { return NodeRef(nodes[record]); }
  Component* component(int index) override { return comps[index]; }
};

// The clone as a nested template's staged fields see it: their record indices are its own.
class MappedCloner final : public CloneContext {
 public:
  MappedCloner(Cloner& c, const IndexMap& m) : c_(c), m_(m) {}
  NodeRef node(int record) override { return NodeRef(c_.nodes[m_.nodeBase + record]); }
  Component* component(int index) override { return c_.comps[m_.components[index]]; }

 private:
  Cloner& c_;
  const IndexMap& m_;
};

// Builds the clone of every root in `roots`; the first root gets the placement when asked.
std::vector<SceneNode*> clone(const TemplateData& d, SceneNode* parent, const Vec3* pos, const Quat* rot) {
  // Without a current world the result is an empty list, which instantiate turns into null.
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
    // The parent's node exists by now, because its record comes first. Root records go under the
    // caller's parent, which is null for a scene.
    SceneNode* p = r.parent >= 0 ? c.nodes[r.parent] : parent;
    SceneNode* n = w->createNode(r.name, p);
    n->setTag(r.tag);
    n->setLayer(r.layer);
    n->setLocalPosition(r.position);
    n->setLocalRotation(r.rotation);
    n->setLocalScale(r.scale);
    if (r.parent < 0) {
      // Comes after the record's own placement, so the caller's position and rotation replace it
      // while the scale stays the template's. Further roots keep theirs.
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
  // A second pass, because a field may refer to a node or component with a higher index, which
  // exists only when the first pass has ended.
  for (size_t k = 0; k < d.components.size(); ++k) {
    const ComponentRecord& cr = d.components[k];
    if (cr.shared) {
      // Shared fields were staged with the indices of the template they came from, so references
      // go through the map; a component staged by this file uses the clone directly.
      MappedCloner mapped(c, *cr.map);
      for (const auto& f : cr.shared->fields) f.value->apply(f.declaredBy->self(c.comps[k]), mapped);
    } else {
      for (const auto& f : cr.fields) f.value->apply(f.declaredBy->self(c.comps[k]), c);
    }
  }
  // Last, so that no root is awakened before the fields of all roots have been applied.
  for (SceneNode* r : roots) w->awaken(*r);
  return roots;
}

}  // namespace

// ---------------------------------------------------------------- store

TemplateStore& TemplateStore::global() {
  static TemplateStore s;
  return s;
}

// Both the given texts and the cached results belong to the old root, so both are dropped; clear
// alone keeps the texts.
void TemplateStore::setRoot(std::string folder) {
  root_ = std::move(folder);
  texts_.clear();
  clear();
}

// Forgets failures as well, so a path that did not load is tried again. Data that a NodeTemplate
// already holds stays alive through its shared pointer.
void TemplateStore::clear() { cache_.clear(); }

void TemplateStore::putText(std::string path, std::string text) {
  // Drops the earlier outcome for this path, a failure included, so that the next load parses the
  // new text.
  cache_.erase(std::remove_if(cache_.begin(), cache_.end(), [&](const Entry& e) { return e.path == path; }),
               cache_.end());
  for (auto& t : texts_)
    if (t.first == path) {
      t.second = std::move(text);
      return;
    }
  texts_.emplace_back(std::move(path), std::move(text));
}

// Leaves the cache alone: templates already loaded from given texts stay loaded.
void TemplateStore::dropTexts() { texts_.clear(); }

// The pointer leads into texts_ and holds only until that list is changed.
const std::string* TemplateStore::textOf(std::string_view path) const {
  for (const auto& t : texts_)
    if (t.first == path) return &t.second;
  return nullptr;
}

// True for a cached failure too, which loadNested needs to tell a bad file from a refusal for
// depth.
bool TemplateStore::cached(std::string_view path) const {
  for (const Entry& e : cache_)
    if (e.path == path) return true;
  return false;
}

std::string TemplateStore::fileOf(std::string_view path) const {
  return root_ + "/" + std::string(path) + ".json";
}

// Tells whether there is something to load, not whether it loads: a cached failure falls through
// to the text and disk checks. The error_code form makes a file system error count as absent
// instead of throwing.
bool TemplateStore::exists(std::string_view path) const {
  if (!isResourcePath(path)) return false;
  // A template that loaded is there: games ask this before every clone, so no disk, no string.
  for (const Entry& e : cache_)
    if (e.data && e.path == path) return true;
  if (textOf(path)) return true;
  std::error_code ec;
  return fs::is_regular_file(fileOf(path), ec);
}

std::shared_ptr<const TemplateData> TemplateStore::load(std::string_view path, std::string* error) {
  // A cached failure returns null with its first message and is not logged again.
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
  bool tooLarge = false;
  bool contextual = false;
  // A given text takes precedence over the file of the same path, which is then not read.
  const std::string* given = isResourcePath(path) ? textOf(path) : nullptr;
  // ".." would leave the content folder: a resource path never needs it.
  if (!isResourcePath(path)) {
    e.error = "template path '" + e.path + "' is not a resource path";
  } else if (!given && !readText(d->file, text, tooLarge)) {
    e.error = tooLarge ? d->file + ": over " + std::to_string(kMaxTemplateBytes) + " bytes, not a template"
                       : d->file + ": template '" + e.path + "' not found";
  } else {
    // Must outlive the loader, which keeps pointers into it until the fields are staged.
    Value root;
    std::string perr;
    if (!Value::parse(given ? *given : text, root, perr)) {
      e.error = d->file + ": not valid JSON: " + perr;
    } else {
      // Nested templates load while this one is on the stack: that is how cycles show.
      loading_.push_back(e.path);
      TemplateLoader loader(*this, *d);
      bool ok = loader.parse(root);
      loading_.pop_back();
      if (ok)
        e.data = d;
      else
        e.error = loader.error();
      // Only a nested load can fail for where it was asked from; the outermost decides.
      contextual = !ok && loader.contextual() != Refusal::None && !loading_.empty();
      // Passes the reason out to the enclosing loader, which reads it in loadNested after getting
      // null.
      if (contextual) refusal_ = loader.contextual();
    }
  }
  // A contextual failure is the outer template's fault: only the outermost one says it.
  if (!e.error.empty() && !contextual) logLine("ERROR: " + e.error);
  if (error) *error = e.error;
  // A contextual refusal is left out, since the same path may load from a shallower place; its
  // absence is also the sign loadNested looks for.
  if (!contextual) cache_.push_back(e);
  return e.data;
}

// Lists the folder itself without its subfolders. Extensions include the dot and must match in
// case. The paths returned begin with the root, and a folder that cannot be opened gives an empty
// list without a message.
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

// Gives paths in the form load takes: "ui/menu.json" is listed as "ui/menu". Only the last
// extension is removed, so "a.b.json" gives "a.b".
std::vector<std::string> TemplateStore::listFolder(std::string_view folder) const {
  std::vector<std::string> out;
  for (const std::string& f : listFiles(folder, {".json"}))
    out.push_back(std::string(folder) + "/" + fs::path(f).stem().string());
  return out;
}

// Loads on first use. tried_ also remembers a failure, so a reference to a bad template does not
// ask the store again. The pointer stays valid while this reference holds the data.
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
    // Only an empty reference is reported here, because load has already logged why a named
    // template failed.
    if (t.empty()) logLine("ERROR: cannot clone an empty template reference");
    return nullptr;
  }
  auto roots = clone(*d, parent, &pos, &rot);
  // If the path names a scene, all its roots are cloned, but only the first is placed and
  // returned.
  return roots.empty() ? nullptr : roots.front();
}

// Without a given placement, the root keeps the position and rotation written in its template, as
// local values under `parent`.
SceneNode* instantiate(const NodeTemplate& t, SceneNode* parent) {
  const TemplateData* d = t.data();
  if (!d) {
    if (t.empty()) logLine("ERROR: cannot clone an empty template reference");
    return nullptr;
  }
  auto roots = clone(*d, parent, nullptr, nullptr);
  return roots.empty() ? nullptr : roots.front();
}

// Also accepts a file holding a single node, which gives one root. The list is empty when the load
// fails, when there is no current world or when the scene has no nodes.
std::vector<SceneNode*> loadScene(std::string_view path) {
  auto d = TemplateStore::global().load(path);
  if (!d) return {};
  return clone(*d, nullptr, nullptr, nullptr);
}

}  // namespace vr
