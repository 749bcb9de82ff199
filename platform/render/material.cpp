/*
 * Keeps a material's parameters in name-value lists and builds materials from parsed template
 * values. A template field arrives at Codec::stage, which hands a path to MaterialStore::get and
 * parses an object on the spot; a path not yet cached and an inline object both go through
 * parseMaterial. Codec::apply then gives each clone the cached pointer or a copy of its own.
 */
#include "platform/render/material.h"

#include "platform/base/files.h"

#include <fstream>
#include <sstream>

#include "platform/render/texture.h"
#include "platform/templates/node_template.h"

namespace vr {
namespace {
// Linear search; null when the name is absent. The pointer leads into the vector, so it holds only
// until the next append to that list: setColor and setFloat write through it at once and append
// only when it is null.
template <class T>
T* findParam(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}
template <class T>
const T* findParam(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

// `out` is written only after each component has passed, so a bad colour leaves it as it was.
// Alpha starts at 1, so [1, 0, 0] gives (1, 0, 0, 1). Values are not clamped.
bool readColor(const Value& v, Rgba& out) {
  if (!v.isArray() || v.items().size() < 3 || v.items().size() > 4) return false;
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.items().size(); ++i) {
    if (!v.items()[i].isNumber()) return false;
    f[i] = float(v.items()[i].asNumber());
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}
}  // namespace

// Overwrites in place or appends, which keeps a name at most once in the list, so findParam's
// first match is the only one.
void Material::setColor(std::string_view name, Rgba c) {
  if (Rgba* p = findParam(colors_, name))
    *p = c;
  else
    colors_.emplace_back(std::string(name), c);
}

Rgba Material::getColor(std::string_view name, Rgba fallback) const {
  const Rgba* p = findParam(colors_, name);
  return p ? *p : fallback;
}

bool Material::hasColor(std::string_view name) const { return findParam(colors_, name) != nullptr; }

void Material::setFloat(std::string_view name, float v) {
  if (float* p = findParam(floats_, name))
    *p = v;
  else
    floats_.emplace_back(std::string(name), v);
}

float Material::getFloat(std::string_view name, float fallback) const {
  const float* p = findParam(floats_, name);
  return p ? *p : fallback;
}

bool Material::hasFloat(std::string_view name) const { return findParam(floats_, name) != nullptr; }

// Members are applied to `out` as they are read, so a failure leaves the earlier ones set; both
// callers here parse into a new Material and drop it on failure. A key that is absent keeps what
// `out` already held.
bool parseMaterial(const Value& v, Material& out, std::string& error) {
  if (!v.isObject()) return error = "a material is an object or a resource path", false;
  for (const auto& [key, val] : v.members()) {
    if (key == "shader") {
      std::string s = val.isString() ? val.asString() : "";
      if (s == "Lit") out.shader = Material::Shader::Lit;
      else if (s == "Unlit") out.shader = Material::Shader::Unlit;
      else if (s == "Gradient") out.shader = Material::Shader::Gradient;
      else return error = "shader: expected \"Lit\", \"Unlit\" or \"Gradient\"", false;
    } else if (key == "blend") {
      std::string s = val.isString() ? val.asString() : "";
      if (s == "Opaque") out.blend = Material::Blend::Opaque;
      else if (s == "Alpha") out.blend = Material::Blend::Alpha;
      else if (s == "Additive") out.blend = Material::Blend::Additive;
      else return error = "blend: expected \"Opaque\", \"Alpha\" or \"Additive\"", false;
    } else if (key == "color") {
      Rgba c;
      if (!readColor(val, c)) return error = "color: expected [r, g, b] or [r, g, b, a]", false;
      // This is the "_Color" entry, which a "_Color" inside "colors" also writes: with both
      // present, the later member wins.
      out.setColor(c);
    } else if (key == "texture") {
      if (!val.isString()) return error = "texture: expected a resource path", false;
      out.mainTexture = TextureStore::global().get(val.asString());
      if (!out.mainTexture) return error = "texture: '" + val.asString() + "' not found", false;
    } else if (key == "floats" || key == "colors") {
      if (!val.isObject()) return error = key + ": expected an object", false;
      for (const auto& [name, p] : val.members()) {
        if (key == "floats") {
          if (!p.isNumber()) return error = "floats." + name + ": expected a number", false;
          out.setFloat(name, float(p.asNumber()));
        } else {
          Rgba c;
          if (!readColor(p, c)) return error = "colors." + name + ": expected [r, g, b] or [r, g, b, a]", false;
          out.setColor(name, c);
        }
      }
    } else {
      return error = "unknown material key '" + key + "'", false;
    }
  }
  return true;
}

MaterialStore& MaterialStore::global() {
  static MaterialStore store;
  return store;
}

// A cached path returns before the checks below. Failures are not cached, so a bad path is tried
// again on the next call; `error` is written only on failure.
std::shared_ptr<Material> MaterialStore::get(std::string_view path, std::string* error) {
  for (auto& [p, m] : cache_)
    if (p == path) return m;
  auto fail = [&](std::string why) -> std::shared_ptr<Material> {
    if (error) *error = "material '" + std::string(path) + "': " + why;
    return nullptr;
  };
  // Two dots are refused anywhere in the path, even inside a name such as "a..b".
  if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos)
    return fail("not a resource path");
  std::string file = TemplateStore::global().fileOf(path);
  // A material is a few lines of text: a file past this limit is not read.
  constexpr size_t kMaxMaterialBytes = size_t(1) << 20;
  std::vector<uint8_t> bytes;
  if (!Files::readAll(file, bytes, nullptr, kMaxMaterialBytes + 1)) return fail("no file " + file);
  const std::string text(bytes.begin(), bytes.end());
  // Exactly 1048576 bytes still pass; one more fails. The read above is allowed that extra byte so
  // that an oversized file can be told from one at the limit.
  if (text.size() > kMaxMaterialBytes) return fail(file + ": over " + std::to_string(kMaxMaterialBytes) + " bytes");
  Value v;
  std::string why;
  if (!Value::parse(text, v, why)) return fail(file + ": " + why);
  auto m = std::make_shared<Material>();
  if (!parseMaterial(v, *m, why)) return fail(file + ": " + why);
  // Reached only after a full parse, so the cache never holds a half-read material.
  cache_.emplace_back(std::string(path), m);
  return m;
}

// Null succeeds with both pointers empty, which apply turns into a null material.
bool Codec<std::shared_ptr<Material>>::stage(const Value& v, Staged& out, StageContext& ctx) {
  out = {};
  if (v.isNull()) return true;
  std::string error;
  if (v.isString()) {
    out.shared = MaterialStore::global().get(v.asString(), &error);
    if (!out.shared) return ctx.fail(error), false;
    return true;
  }
  auto m = std::make_shared<Material>();
  if (!parseMaterial(v, *m, error)) return ctx.fail(error), false;
  out.inlined = std::move(m);
  return true;
}

// The copy keeps one clone's colour changes from reaching the others; the main texture is still
// shared, since only its pointer is copied.
void Codec<std::shared_ptr<Material>>::apply(const Staged& s, std::shared_ptr<Material>& out, CloneContext&) {
  if (s.inlined)
    out = std::make_shared<Material>(*s.inlined);
  else
    out = s.shared;
}

}  // namespace vr
